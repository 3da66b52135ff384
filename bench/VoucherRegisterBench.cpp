// The register of a voucher type over 100,000 invoices (a line each, half of them settled by a
// receipt): building the register with its allocations and reading it, against reading the same
// ledger lines and allocations with the bare SQL, as a ratio.
#include "accounts/statements/RegisterData.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include "bench/BenchReads.h"
#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Stands in for each %1 of the fill script, as the loop's end and as the offset of the receipt
// numbers, and sets the row count Register expects. The 100,000 in main's printed line is fixed
// text and does not follow it.
constexpr int kInvoices = 100000;
const QDate kFrom(2023, 1, 1);
const QDate kTo(2023, 12, 31);

// The first call fills the database and both benchmarks then read the same rows. Each invoice is a
// debit head with one credit detail of equal amount; each even one also gets a receipt head and an
// allocation of 5. Invoice 2, for example, is dated 3 January over 12.01, and its receipt has
// TRAN_CODE 3 and TRAN_NO 100002.
testkit::CompanyDatabase& company()
{
    static std::unique_ptr<testkit::CompanyDatabase> scratch = [] {
        auto db = std::make_unique<testkit::CompanyDatabase>();
        // Written with the posting triggers off: the register reads the vouchers, not balances.
        platform::db::execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE X VARCHAR(10); BEGIN "
            "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y'); "
            "WHILE (I <= %1) DO BEGIN "
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, NARRATION, USER_ID, LASTUSER, "
            "TRAN_DATE) VALUES (1, :I, 1, :I, DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'), '12010001', 'AED', 1, "
            "10.005 + MOD(:I, 100), 10.01 + MOD(:I, 100), 0, 0, 'D', 'A', 'Invoice ' || :I, 'ADMIN', 'ADMIN', "
            "CURRENT_TIMESTAMP); "
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, NARRATION) VALUES (1, :I, 1, '41010001', 'C', 10.005 + MOD(:I, 100), 10.01 + MOD(:I, 100), 0, 0, "
            "'Freight ' || :I); "
            "IF (MOD(:I, 2) = 0) THEN BEGIN "
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) VALUES (3, :I + %1, 1, :I, "
            "DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'), '12030003', 'AED', 1, 5, 5, 0, 0, 'D', 'A'); "
            "INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE, "
            "APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (1, :I, 999, 3, :I + %1, 1, '12010001', 5, 5, 1, 'D'); "
            "END I = I + 1; END END").arg(kInvoices));
        return db;
    }();
    return *scratch;
}

// One dataset serves all passes. With a head and a detail per invoice 200,000 rows are due each
// time, so rows left over from the pass before would show up as a wrong count.
void Register(benchmark::State& state)
{
    platform::db::ClientDataSet report;
    for (auto _ : state) {
        BuildRegister(report, company().connection(), 1, kFrom, kTo);
        benchmark::DoNotOptimize(bench::readAll(report));
        if (report.RecordCount() != 2 * kInvoices)
            state.SkipWithError("wrong row count");
    }
}
// main finds the ratio by the names of the two benchmark functions; renaming one means changing
// the string there too.
BENCHMARK(Register)->Unit(benchmark::kMillisecond)->Iterations(3);

double bare(const QString& sql, const QVariantList& params)
{
    QSqlQuery query(company().connection());
    // The rows are read once from front to back, so Qt need not cache those already passed. It has
    // to be set before the query is prepared.
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& p : params)
        query.addBindValue(p);
    query.exec();
    return bench::readAll(query);
}

// Reads the ledger lines with their heads, then the allocations with the settling voucher's
// number. The second query has only an upper date, so a settlement dated before kFrom would count
// too. Adding the results gives DoNotOptimize one value that depends on both reads.
void RegisterBareSql(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bare(QStringLiteral("SELECT L.TRAN_CODE, L.TRAN_NO, L.VOUCHER_NO, L.VOUCHER_DATE, L.SERIAL_NO, L.AC_CODE, "
                                "L.AC_NAME, L.NARRATION, L.CHEQUE_NO, L.CHEQUE_DATE, L.BANK, L.AMOUNT - L.DISC_AMOUNT, L.DR_CR, "
                                "H.LASTUSER, H.USER_ID, H.TRAN_DATE, L.UNALLOCSLNO FROM VI_LEDGER L JOIN TRANHEAD H "
                                "ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO WHERE L.TRAN_CODE = ? "
                                "AND L.VOUCHER_DATE BETWEEN ? AND ? ORDER BY L.VOUCHER_DATE, L.VOUCHER_NO, L.SERIAL_NO"),
                 {1, kFrom, kTo}) +
            bare(QStringLiteral("SELECT B.TRAN_NO, B.SERIAL_NO, A.VOUCHER_NO, B.APPL_AMOUNT FROM BILLALLO B "
                                "JOIN TRANHEAD A ON A.TRAN_CODE = B.ALLOC_TRAN_CODE AND A.TRAN_NO = B.ALLOC_TRAN_NO "
                                "WHERE B.TRAN_CODE = ? AND CAST(A.VOUCHER_DATE AS DATE) <= ? "
                                "ORDER BY A.VOUCHER_NO, B.SERIAL_NO, A.VOUCHER_DATE"),
                 {1, kTo}));
}
BENCHMARK(RegisterBareSql)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt loads its SQL drivers as plugins and needs the application object before the first
    // connection is opened.
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { company(); });
    if (const auto r = reporter.ratio("Register", "RegisterBareSql")) {
        std::printf("Register of 100,000 invoices / bare SQL: %.2f (must stay within 2)\n", *r);
        // The unrounded ratio decides: 1.8 exits with 0, while 2.004 prints as 2.00 and still
        // exits with 1.
        return *r <= 2 ? 0 : 1;
    }
    return 0;
}
