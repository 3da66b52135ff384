/*
 * Lists the voucher types a user may print and fills a memory table with the ledger lines of one
 * of them. BuildRegister reads the lines first and notes their positions under voucher number and
 * open-item serial, then runs a second query over the allocations and hangs each on the line it
 * finds. The table is written only after both queries are read, so a row is appended with its
 * allocations already known. The SELECT list, the field list and the column count are tied
 * together by position and have to change together.
 */
#include "accounts/statements/RegisterData.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QHash>

#include <array>
#include <tuple>
#include <vector>

using platform::db::ClientDataSet;
using platform::db::FieldType;

void OpenRegisterTypes(ClientDataSet& types, const QSqlDatabase& db, const QString& groupId)
{
    const bool administrator = groupId == QLatin1String("ADMINISTRATOR");
    types.Close();
    types.SetConnection(db);
    types.SetReadOnly(true);
    // MOD(FORMNO, 100) keeps the last two digits, so a right on form 20000003 opens type 3. An
    // administrator's text has no rights clause at all.
    types.SetCommandText(
        QStringLiteral("SELECT TRAN_CODE, TRAN_ABBREV, TRAN_NAME_AC FROM TRANCTRL WHERE ENABLED = 1 "
                       "AND TRAN_CODE NOT IN (8, 9) AND ISACTRAN = 1 AND TRAN_NAME_AC > '' %1ORDER BY TRAN_CODE")
            .arg(administrator ? QString()
                               : QStringLiteral("AND TRAN_CODE IN (SELECT MOD(R.FORMNO, 100) FROM RIGHTS R "
                                                "WHERE R.FORMNO > 20000000 AND R.PKGCODE = 'AC' AND R.CANVIEW = 1 "
                                                "AND R.CANPRINT = 1 AND R.GROUPID = :GROUPID) ")));
    // The GROUPID marker is in the text only for groups other than the administrators', so it is
    // bound under the same condition.
    if (!administrator)
        types.SetParam(QStringLiteral("GROUPID"), groupId);
    types.Open();
}

void BuildRegister(ClientDataSet& report, const QSqlDatabase& db, int tranCode, const QDate& from, const QDate& to)
{
    report.Close();
    // The fields are laid down on the first call and kept, so a second build on the same set adds
    // none twice. The first thirteen stand in the order of the ledger SELECT, because the values
    // are copied by index.
    if (report.FieldCount() == 0) {
        const std::vector<std::tuple<const char*, FieldType, int>> fields{
            {"TRAN_CODE", FieldType::Integer, 0},   {"TRAN_NO", FieldType::Integer, 0},
            {"VOUCHER_NO", FieldType::Integer, 0},  {"VOUCHER_DATE", FieldType::Date, 0},
            {"SERIAL_NO", FieldType::Integer, 0},   {"AC_CODE", FieldType::String, 8},
            {"AC_NAME", FieldType::String, 100},    {"NARRATION", FieldType::String, 100},
            {"CHEQUE_NO", FieldType::String, 15},   {"CHEQUE_DATE", FieldType::DateTime, 0},
            {"BANK", FieldType::String, 10},        {"AMOUNT", FieldType::Currency, 0},
            {"DR_CR", FieldType::String, 1}};
        for (const auto& [name, type, size] : fields)
            report.AddField(QLatin1String(name), type, size);
        // The number is padded to two digits: 1 gives INV01 and AMT01, 10 gives INV10 and AMT10.
        // Each pair stays adjacent, which the index arithmetic further down relies on.
        for (int i = 1; i <= RegisterAllocations; ++i) {
            report.AddField(QStringLiteral("INV%1").arg(i, 2, 10, QLatin1Char('0')), FieldType::Integer);
            report.AddField(QStringLiteral("AMT%1").arg(i, 2, 10, QLatin1Char('0')), FieldType::Currency);
        }
        report.AddField(QStringLiteral("LASTUSER"), FieldType::String, 20);
        report.AddField(QStringLiteral("USER_ID"), FieldType::String, 20);
        report.AddField(QStringLiteral("TRAN_DATE"), FieldType::DateTime);
    }

    // The ledger lines: the amount is the line's ledger amount, net of its discount.
    constexpr int ledgerColumns = 13;
    // An amount of 500 with a discount of 20 comes out as 480, and a null discount counts as zero.
    // UNALLOCSLNO comes last because it serves only to match allocations and is not copied into
    // the row.
    QSqlQuery lines = platform::db::execute(
        db,
        QStringLiteral("SELECT L.TRAN_CODE, L.TRAN_NO, L.VOUCHER_NO, L.VOUCHER_DATE, L.SERIAL_NO, L.AC_CODE, L.AC_NAME, "
                       "CAST(L.NARRATION AS VARCHAR(100)), L.CHEQUE_NO, L.CHEQUE_DATE, L.BANK, "
                       "L.AMOUNT - COALESCE(L.DISC_AMOUNT, 0), L.DR_CR, H.LASTUSER, H.USER_ID, H.TRAN_DATE, L.UNALLOCSLNO "
                       "FROM VI_LEDGER L JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO "
                       "WHERE L.TRAN_CODE = ? AND L.VOUCHER_DATE BETWEEN ? AND ? "
                       "ORDER BY L.VOUCHER_DATE, L.VOUCHER_NO, L.SERIAL_NO"),
        {tranCode, from, to});
    struct Row {
        std::array<QVariant, ledgerColumns + 3> values;
        std::vector<std::pair<QVariant, QVariant>> allocations;
    };
    std::vector<Row> rows;
    // Holds positions rather than pointers, since rows may move in memory as the vector grows.
    // When two lines give the same key, the later one replaces the earlier and receives the
    // allocations.
    QHash<QString, size_t> rowOfLine;
    const auto key = [](const QVariant& no, const QVariant& serial) {
        return no.toString() + QLatin1Char('/') + serial.toString();
    };
    while (lines.next()) {
        Row row;
        for (int c = 0; c < ledgerColumns + 3; ++c)
            row.values[size_t(c)] = lines.value(c);
        // Taken before the push, so rows.size() is the index this row is about to get.
        rowOfLine.insert(key(row.values[1], lines.value(ledgerColumns + 3)), rows.size());
        rows.push_back(std::move(row));
    }

    // What each line settled, by the number of the voucher it met. An allocation names the open
    // item it settles from by its serial: a line's own serial (receipts and payments), or the
    // header's, 1000 less the voucher's code.
    QSqlQuery allocations = platform::db::execute(
        db,
        QStringLiteral("SELECT B.TRAN_NO, B.SERIAL_NO, A.VOUCHER_NO, B.APPL_AMOUNT FROM BILLALLO B "
                       "JOIN TRANHEAD A ON A.TRAN_CODE = B.ALLOC_TRAN_CODE AND A.TRAN_NO = B.ALLOC_TRAN_NO "
                       "WHERE B.TRAN_CODE = ? AND CAST(A.VOUCHER_DATE AS DATE) <= ? "
                       "ORDER BY A.VOUCHER_NO, B.SERIAL_NO, A.VOUCHER_DATE"),
        {tranCode, to});
    while (allocations.next()) {
        const auto found = rowOfLine.constFind(key(allocations.value(0), allocations.value(1)));
        // The allocation query has no lower date limit, so it also returns allocations of vouchers
        // before the range; these have no row here and are passed over.
        if (found == rowOfLine.constEnd())
            continue;
        Row& row = rows[*found];
        // The query is ordered by the met voucher's number, so a line with twelve allocations
        // keeps the ten with the lowest numbers.
        if (row.allocations.size() < size_t(RegisterAllocations))
            row.allocations.emplace_back(allocations.value(2), allocations.value(3));
    }

    report.CreateDataSet();
    // With thirteen ledger fields in front, INV01 has index 13. The third allocation (a = 2) then
    // goes to 13 + 4 = 17 for its number and 18 for its amount.
    const int inv01 = report.FieldByName(QStringLiteral("INV01")).Index();
    const int lastUser = report.FieldByName(QStringLiteral("LASTUSER")).Index();
    for (const Row& row : rows) {
        report.Append();
        for (int c = 0; c < ledgerColumns; ++c)
            report.Fields(c).SetValue(row.values[size_t(c)]);
        for (size_t a = 0; a < row.allocations.size(); ++a) {
            report.Fields(inv01 + 2 * int(a)).SetValue(row.allocations[a].first);
            report.Fields(inv01 + 2 * int(a) + 1).SetValue(row.allocations[a].second);
        }
        for (int c = 0; c < 3; ++c)
            report.Fields(lastUser + c).SetValue(row.values[size_t(ledgerColumns + c)]);
        report.Post();
    }
    report.First();
}
