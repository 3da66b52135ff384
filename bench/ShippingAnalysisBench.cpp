// The shipping profit analysis over 100,000 jobs (two houses, an invoice with lines on two
// departments, and a purchase each): opening the screen's rows with their calculated profit,
// against the bare GROUP BY of the same voucher lines, as a ratio.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "shipping/reports/ShippingProfitRows.h"

#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kJobs = 100000;
const QDate kFrom(2023, 1, 1);
const QDate kTo(2023, 12, 31);

std::unique_ptr<testkit::CompanyDatabase>& company()
{
    static std::unique_ptr<testkit::CompanyDatabase> scratch;
    return scratch;
}

void fill(const QSqlDatabase& db)
{
    using platform::db::execute;
    execute(db, QStringLiteral("UPDATE CURRENCY SET DECIMALS = 2, CONV_FACTOR = 1 WHERE CURRENCY_CODE = 'AED'"));
    execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES ('C1', 'AED')"));
    execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010001', 'GULF TRADERS', '1201')"));
    execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('21010001', 'OCEAN LINES', '2101')"));
    execute(db, QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J VARCHAR(15); DECLARE D DATE; BEGIN WHILE (I <= %1) DO BEGIN "
        "J = 'SI/' || LPAD(:I, 6, '0'); D = DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'); "
        "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) VALUES (:I, :J, 'SI', :D, 'O', 'SI'); "
        "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (:I, 1, 'H' || :I); "
        "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (:I, 2, 'G' || :I); "
        "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, "
        "  FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
        "  VALUES (1, :I, 1, :I, :D, '12010001', 'AED', 1, 110.015, 110.02, 0, 0, 'D', 'A'); "
        "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, "
        "  DEPTCODE, JOB_NO) VALUES (1, :I, 1, '41010001', 'C', 100.005, 100.01, 0, 0, 'SI', :J); "
        "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, "
        "  DEPTCODE, JOB_NO) VALUES (1, :I, 2, '41010002', 'C', 10.01, 10.01, 0, 0, 'AI', :J); "
        "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_TYPE, JOB_KEY, JOB_NO, "
        "  AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (:I, :I, :D, 1, :I, '12010001', 'SI', :I, :J, 110.015, 1, 'A'); "
        "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, "
        "  FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
        "  VALUES (2, :I, 1, :I, :D, '21010001', 'AED', 1, 60.015, 60.02, 0, 0, 'C', 'A'); "
        "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, "
        "  DEPTCODE, JOB_NO) VALUES (2, :I, 1, '51010001', 'D', 60.015, 60.02, 0, 0, 'SI', :J); "
        "I = I + 1; END END").arg(kJobs));
}

QSqlDatabase accounts()
{
    return QSqlDatabase::database(QString::fromLatin1(platform::db::connection_names::Accounts));
}

platform::db::ClientDataSet& rows()
{
    static platform::db::ClientDataSet profit;
    return profit;
}

void ProfitAnalysis(benchmark::State& state)
{
    platform::db::ClientDataSet& profit = rows();
    for (auto _ : state) {
        profit.Close();
        profit.Open();
        double sum = 0;
        for (profit.First(); !profit.Eof(); profit.Next())
            sum += profit.FieldByName(QStringLiteral("profit")).AsFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = profit.RecordCount();
}
BENCHMARK(ProfitAnalysis)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same lines summed per department, job and date with nothing else looked up.
void BareGroupBy(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(accounts());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral(
            "SELECT P.DEPTNAME, D.JOB_NO, CAST(H.VOUCHER_DATE AS DATE), "
            "SUM(IIF(D.DR_CR = 'C', D.AMOUNT, 0)), SUM(IIF(D.DR_CR = 'D', D.AMOUNT, 0)) "
            "FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
            "JOIN DEPT P ON P.DEPTCODE = D.DEPTCODE "
            "WHERE H.TRAN_STATUS = 'A' AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN ? AND ? AND D.JOB_NO > '' "
            "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
        query.addBindValue(kFrom);
        query.addBindValue(kTo);
        query.exec();
        double sum = 0;
        while (query.next())
            sum += query.value(3).toDouble() - query.value(4).toDouble();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BareGroupBy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] {
        company() = std::make_unique<testkit::CompanyDatabase>();
        fill(company()->connection());
        QSqlDatabase::cloneDatabase(company()->connection(), QString::fromLatin1(platform::db::connection_names::Accounts)).open();
        platform::db::ClientDataSet& profit = rows();
        profit.AddCalcField(QStringLiteral("profit"), platform::db::FieldType::Currency);
        profit.OnCalcFields = [](platform::db::ClientDataSet& r) {
            r.FieldByName(QStringLiteral("profit"))
                .SetValue(r.FieldByName(QStringLiteral("INV_AMOUNT")).AsFloat() - r.FieldByName(QStringLiteral("EXP_AMOUNT")).AsFloat());
        };
        profit.SetConnection(accounts());
        profit.SetReadOnly(true);
        profit.SetCommandText(ShippingProfitSql());
        profit.SetParam(QStringLiteral("fromdate"), kFrom);
        profit.SetParam(QStringLiteral("todate"), kTo);
    });
    rows().Close();
    bool ok = true;
    if (const auto r = reporter.ratio("ProfitAnalysis", "BareGroupBy")) {
        std::printf("Profit analysis of %d jobs / bare GROUP BY: %.2f (must stay within 2)\n", kJobs, *r);
        ok = *r <= 2;
    }
    return ok ? 0 : 1;
}
