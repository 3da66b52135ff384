/*
 * Stores a customer's statement as one S_STMHDR row plus an S_STMDET row per chosen invoice, and
 * later turns the stored rows into a memory table with one row per invoice and one column per
 * charge. Only the keys, the house number and the remarks are stored; amounts, parties and ports
 * are read afresh from the invoices and jobs whenever the table is built. BuildStatementTable
 * therefore needs a statement that WriteStatement has already written under the same ID.
 * StatementFieldName links the two halves of the build, since it names the charge columns and then
 * finds them again for each line.
 */
#include "shipping/invoicing/InvoiceStatements.h"

#include "app/shared/DateProcs.h"
#include "app/shared/TextProcs.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/money/Money.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Charge names that agree in their first 40 characters, once spaces are tidied, end up sharing one
// column.
constexpr int FieldNameWidth = 40;

// What a job family's houses give the statement: the master number, the house's bill, goods,
// ports, carrier, order number and chargeable weight, and the table the ports are read from.
struct FamilyColumns
{
    const char* header;
    const char* houses;
    // From here on the strings are SQL expressions rather than plain names, apart from portTable.
    // They may use the aliases H (header) and D (house) and whatever moreJoins brings in.
    const char* masterNo;
    const char* blNo;
    const char* goods;
    const char* portTable;
    const char* loadingPort;
    const char* destinationPort;
    const char* vessel;
    const char* poNo;
    const char* chargeableWt;
    // Goes directly in front of WHERE in jobListSql, so a text that is not empty must end in a
    // space.
    const char* moreJoins;
};

// The three rows feed one UNION ALL, so a column that a family lacks is a NULL cast to a type
// instead of being left out. Air reads its ports from the house and S_AIRPORT, while the other two
// read them from the header and S_PORT.
const FamilyColumns families[] = {
    {"S_SEAHDR", "S_SEADET", "H.MASTER_BL_NO", "D.BL_NO", "D.DESC_GOODS", "S_PORT", "H.LOADING_PORTKEY", "H.DISCHARGE_PORTKEY",
     "H.VESSEL_NAME", "D.PONO", "CAST(NULL AS DOUBLE PRECISION)", ""},
    {"S_AIRHDR", "S_AIRDET", "H.MAWB_NO", "CAST(NULL AS VARCHAR(35))", "D.ITEM_DESC", "S_AIRPORT", "D.ORIGIN_PORTKEY",
     "D.DEST_PORTKEY", "AL.AIRLINE", "D.PO_NO", "D.CHARGABLE_WT", "LEFT JOIN S_AIRLINE AL ON AL.FLIGHTKEY = H.FLIGHT_KEY "},
    {"S_MISCHDR", "S_MISCDET", "H.MBL_NO", "D.BL_NO", "D.DESC_GOODS", "S_PORT", "H.LOADING_PORTKEY", "H.DISCHARGE_PORTKEY",
     "CAST(NULL AS VARCHAR(30))", "CAST(NULL AS VARCHAR(20))", "CAST(NULL AS DOUBLE PRECISION)", ""},
};

// One row per house of every sea, air and miscellaneous job that is not cancelled, with what the
// statement shows of it. Parties are the shipping customers the house names, else its typed names.
QString jobListSql()
{
    QStringList parts;
    // The first arg call fills %1 to %9 in one pass and leaves %10 to %12 for the second, so the
    // split must follow the numbering. The left joins keep a house whose category, customer or
    // port is not found, and COALESCE keeps a job whose status is null.
    for (const FamilyColumns& f : families)
        parts.append(QStringLiteral(
                         "SELECT H.JOB_NO, H.JOB_DATE, (SELECT FIRST 1 N.JOB_DESC FROM S_JOBNO N WHERE N.JOB_TYPE = H.JOB_TYPE) AS JOB_DESC, "
                         "JC.JOB_CATDESCRIPTION AS JOB_CATEGORY, %1 AS MAWB_NO, %2 AS BL_NO, "
                         "CASE WHEN COALESCE(D.SHIPPER_KEY, 0) <> 0 THEN SH.CUSTNAME ELSE LEFT(D.SHIPPER, 80) END AS SHIPPER_NAME, "
                         "CASE WHEN COALESCE(D.CONS_KEY, 0) <> 0 THEN CO.CUSTNAME ELSE LEFT(D.CONSIGNEE, 80) END AS CONSIGNEE_NAME, "
                         "LEFT(%3, 80) AS DESC_GOODS, LP.PORTNAME AS LOADING_PORT, DP.PORTNAME AS DESTINATION_PORT, %4 AS VESSEL, "
                         "%5 AS PO_NO, %6 AS CHARGABLE_WT, D.SLNO "
                         "FROM %7 H JOIN %8 D ON D.JOB_KEY = H.JOB_KEY "
                         "LEFT JOIN S_JOBCATEGORY JC ON JC.JOB_CATKEY = H.JOB_CATKEY "
                         "LEFT JOIN S_SHIPCUSTOMER SH ON SH.SHIPCUSTKEY = D.SHIPPER_KEY "
                         "LEFT JOIN S_SHIPCUSTOMER CO ON CO.SHIPCUSTKEY = D.CONS_KEY "
                         "LEFT JOIN %9 LP ON LP.PORTKEY = %10 LEFT JOIN %9 DP ON DP.PORTKEY = %11 %12"
                         "WHERE COALESCE(H.JOB_STATUS, '') <> 'U'")
                         .arg(QLatin1String(f.masterNo), QLatin1String(f.blNo), QLatin1String(f.goods), QLatin1String(f.vessel),
                              QLatin1String(f.poNo), QLatin1String(f.chargeableWt), QLatin1String(f.header), QLatin1String(f.houses),
                              QLatin1String(f.portTable))
                         .arg(QLatin1String(f.loadingPort), QLatin1String(f.destinationPort), QLatin1String(f.moreJoins)));
    return parts.join(QStringLiteral(" UNION ALL "));
}

// One row per charge line of every active invoice of the statement's houses to its customer in
// its period, in voucher order.
QString statementSql()
{
    // The three question marks are, in order, the from date, the to date and the statement ID.
    // Invoices are found by job, house, customer and period, not by the voucher number stored in
    // S_STMDET. The job list is left joined, so an invoice whose job is cancelled still appears,
    // with the job's columns null.
    return QStringLiteral(
               "SELECT J.JOB_NO, J.JOB_DATE, J.JOB_DESC, I.JOB_TYPE, I.VOUCHER_NO AS INVOICE_NO, "
               "CAST(I.VOUCHER_DATE AS DATE) AS INVOICE_DATE, J.JOB_CATEGORY, J.MAWB_NO, J.BL_NO, S.HAW_NO, "
               "J.SHIPPER_NAME, J.CONSIGNEE_NAME, J.DESC_GOODS, J.LOADING_PORT, J.DESTINATION_PORT, J.VESSEL, J.PO_NO, "
               "J.CHARGABLE_WT, C.CHARGENAME, I.CURR_CODE, I.REMARKS AS REF1, I.COMM_INV_NO AS REF2, I.EXCH_RATE, "
               "I.ORIGIN_CODE, I.DEST_CODE, D.TOTAL, S.REMARKS2 "
               "FROM S_STMDET S JOIN S_STMHDR M ON M.ID = S.ID AND M.FROM_DATE = ? AND M.TO_DATE = ? "
               "JOIN S_INVHDR I ON I.JOB_NO = S.JOB_NO AND I.HOUSE_KEY = S.SLNO AND I.AC_CODE = M.AC_CODE "
               "AND I.TRAN_STATUS = 'A' AND CAST(I.VOUCHER_DATE AS DATE) BETWEEN M.FROM_DATE AND M.TO_DATE "
               "JOIN S_INVDET D ON D.INV_KEY = I.INV_KEY LEFT JOIN S_CHARGE C ON C.CHARGEKEY = D.CHARGEKEY "
               "LEFT JOIN (%1) J ON J.JOB_NO = S.JOB_NO AND J.SLNO = S.SLNO "
               "WHERE S.ID = ? ORDER BY I.VOUCHER_NO, D.SL_KEY")
        .arg(jobListSql());
}

// A null column marks a field that no query column fills, which is how Sl_No gets its running
// number instead.
struct FixedField
{
    const char* name;  // null: a reference field, named by the caller
    FieldType type;
    const char* column;
};

// The order here is the order of the table's columns. Each column name must be one that
// statementSql returns, and REF1 and REF2 are also compared by text in BuildStatementTable.
const FixedField fixedFields[StatementFixedFields] = {
    {"Sl_No", FieldType::Integer, nullptr},
    {"Job_No", FieldType::String, "JOB_NO"},
    {"Job_Date", FieldType::Date, "JOB_DATE"},
    {"Job_Type", FieldType::String, "JOB_DESC"},
    {"Job_Category", FieldType::String, "JOB_CATEGORY"},
    {"Invoice_No", FieldType::Integer, "INVOICE_NO"},
    {"Invoice_Date", FieldType::Date, "INVOICE_DATE"},
    {"MAWB_No", FieldType::String, "MAWB_NO"},
    {"BL_No", FieldType::String, "BL_NO"},
    {"HAWB_No", FieldType::String, "HAW_NO"},
    {"Shipper_Name", FieldType::String, "SHIPPER_NAME"},
    {"Consignee_Name", FieldType::String, "CONSIGNEE_NAME"},
    {"Description_of_Goods", FieldType::String, "DESC_GOODS"},
    {"Remarks", FieldType::String, "REMARKS2"},
    {nullptr, FieldType::String, "REF1"},
    {nullptr, FieldType::String, "REF2"},
    {"Origin", FieldType::String, "ORIGIN_CODE"},
    {"Dest", FieldType::String, "DEST_CODE"},
    {"Carrier", FieldType::String, "VESSEL"},
    {"Chargeable_Wt", FieldType::Float, "CHARGABLE_WT"},
    {"Currency", FieldType::String, "CURR_CODE"},
    {"Exch_Rate", FieldType::Float, "EXCH_RATE"},
};

} // namespace

// The last statement is the one with the highest ID in the financial year, which need not be the
// one with the latest end date. Its end date is the answer.
QDate StatementReferenceDate(const QSqlDatabase& db, int finYrCode, const QDate& workDate)
{
    // The last statement as the screen lists them.
    QSqlQuery last = platform::db::execute(
        db, QStringLiteral("SELECT TO_DATE FROM S_STMHDR WHERE FIN_YR_CODE = ? ORDER BY ID DESC, FROM_DATE DESC, AC_CODE DESC ROWS 1"),
        {finYrCode});
    if (last.next() && !last.value(0).isNull())
        return last.value(0).toDate();
    // Reached when the year has no statement yet, or when the last one has no end date.
    return StartOfMonthOf(workDate);
}

QString StatementInvoicesSql()
{
    // SEL is a constant 0, not a column of S_INVHDR, so every row starts with the same value. The
    // cast drops the time of day, so an invoice made during the last day of the period is still
    // inside BETWEEN.
    return QStringLiteral(
        "SELECT 0 AS SEL, VOUCHER_NO, VOUCHER_DATE, JOB_NO, JOB_DATE, JOB_TYPE, MASTER_NO, HOUSE_NO, CURR_CODE, "
        "TOTAL_AMOUNT, NO_OF_PACKAGE, ORIGIN_CODE, DEST_CODE, EXCH_RATE, GROSS_WT, TOTAL_VOL, HOUSE_KEY, REMARKS2, TRAN_CODE "
        "FROM S_INVHDR WHERE AC_CODE = :ac_code AND TRAN_STATUS = 'A' "
        "AND CAST(VOUCHER_DATE AS DATE) BETWEEN :fromdate AND :todate ORDER BY VOUCHER_NO, VOUCHER_DATE, JOB_NO");
}

QString StatementCustomersSql()
{
    // EXISTS lists an account once however many houses are invoiced to it; a join to the house
    // tables would repeat it. Sea, air and miscellaneous houses count here, the same three
    // families as in the job list.
    return QStringLiteral(
        "SELECT A.AC_CODE, A.AC_NAME FROM ACMASTER A JOIN ACLEVEL3 L ON L.L3_CODE = A.PARENT_CODE "
        "WHERE L.SUBGROUP_TYPE = 'R' AND (EXISTS (SELECT 1 FROM S_AIRDET D WHERE D.INVOICE_TO = A.AC_CODE) "
        "OR EXISTS (SELECT 1 FROM S_SEADET D WHERE D.INVOICE_TO = A.AC_CODE) "
        "OR EXISTS (SELECT 1 FROM S_MISCDET D WHERE D.INVOICE_TO = A.AC_CODE)) ORDER BY A.AC_NAME");
}

void WriteStatement(const QSqlDatabase& db, int id, const QDate& from, const QDate& to, const QString& acCode,
                    int finYrCode, const std::vector<StatementInvoice>& invoices)
{
    // Details and header stand or fall together: an exception before the commit leaves neither.
    // The function only inserts, so rows already stored under the ID are not replaced;
    // DeleteStatement removes those.
    platform::db::Transaction transaction(db);
    // The house key goes into SLNO, which statementSql later matches against the invoice's
    // HOUSE_KEY. An empty list writes a header without details.
    for (const StatementInvoice& invoice : invoices)
        platform::db::execute(db,
                              QStringLiteral("INSERT INTO S_STMDET (ID, VOUCHER_NO, VOUCHER_DATE, JOB_NO, JOB_TYPE, SLNO, HAW_NO, "
                                             "REMARKS2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                              {id, invoice.voucherNo, invoice.voucherDate, invoice.jobNo, invoice.jobType, invoice.houseKey,
                               invoice.houseNo, invoice.remarks2});
    platform::db::execute(db,
                          QStringLiteral("INSERT INTO S_STMHDR (ID, FROM_DATE, TO_DATE, AC_CODE, FIN_YR_CODE) VALUES (?, ?, ?, ?, ?)"),
                          {id, from, to, acCode, finYrCode});
    transaction.commit();
}

void DeleteStatement(const QSqlDatabase& db, int id)
{
    // One transaction, so a failure cannot leave a header without its details. An ID that is not
    // stored deletes nothing and raises no error here.
    platform::db::Transaction transaction(db);
    platform::db::execute(db, QStringLiteral("DELETE FROM S_STMDET WHERE ID = ?"), {id});
    platform::db::execute(db, QStringLiteral("DELETE FROM S_STMHDR WHERE ID = ?"), {id});
    transaction.commit();
}

QString StatementFieldName(const QString& chargeName)
{
    // For example "Handling ( Export )" becomes "Handling (Export)" and then "Handling_(Export)".
    // The brackets are closed up before the underscores go in, because the patterns look for
    // spaces. Columns and lines must both be named through this function, or amounts would not
    // find their column.
    QString name = CompressSpaces(chargeName.trimmed());
    name.replace(QStringLiteral("( "), QStringLiteral("("));
    name.replace(QStringLiteral(" )"), QStringLiteral(")"));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.left(FieldNameWidth);
}

QString StatementColumnCaption(const QString& fieldName)
{
    // Works on a copy, because replace changes the string it is called on.
    return ProperCase(QString(fieldName).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

QString StatementReferenceName(const QString& caption, const QString& fallback)
{
    // Unlike a charge name, a reference name is neither shortened nor tidied around brackets, and
    // the fallback is returned exactly as given.
    const QString name = caption.trimmed();
    return name.isEmpty() ? fallback : QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
}

// The table is a fresh memory table: its fields are made here.
void BuildStatementTable(const QSqlDatabase& db, ClientDataSet& table, int id, const QDate& from, const QDate& to,
                         const QString& ref1Name, const QString& ref2Name, QStringList& problems)
{
    table.Close();
    QSet<QString> names;
    std::vector<std::pair<QString, const char*>> fixed;  // field, statement column
    for (const FixedField& spec : fixedFields) {
        const QString name = spec.name ? QLatin1String(spec.name) : QString::fromLatin1(spec.column) == QLatin1String("REF1") ? ref1Name : ref2Name;
        // An empty reference name drops that column, and a name already used, in whatever case,
        // keeps only its first field. If both references are called "Ref", the table has one such
        // column, filled from REF1.
        if (name.isEmpty() || names.contains(name.toUpper()))
            continue;
        names.insert(name.toUpper());
        table.AddField(name, spec.type, spec.type == FieldType::String ? 250 : 0);
        if (spec.column)
            fixed.emplace_back(name, spec.column);
    }
    // One column per charge the statement's own invoices sell, in the order the names come.
    QSqlQuery charges = platform::db::execute(
        db, QStringLiteral("SELECT DISTINCT C.CHARGENAME FROM S_INVDET D JOIN S_INVHDR I ON I.INV_KEY = D.INV_KEY "
                           "JOIN S_CHARGE C ON C.CHARGEKEY = D.CHARGEKEY WHERE D.TOTAL > 0 AND I.TRAN_STATUS = 'A' "
                           "AND EXISTS (SELECT 1 FROM S_STMDET S WHERE S.ID = ? AND S.VOUCHER_NO = I.VOUCHER_NO "
                           "AND S.JOB_NO = I.JOB_NO)"),
        {id});
    QStringList chargeFields;
    while (charges.next()) {
        const QString name = StatementFieldName(charges.value(0).toString());
        // A charge whose name equals a fixed field, such as "Remarks", gets no column of its own;
        // its lines are reported as problems further down.
        if (name.isEmpty() || names.contains(name.toUpper()))
            continue;
        names.insert(name.toUpper());
        table.AddField(name, FieldType::Currency);
        chargeFields.append(name);
    }
    table.AddField(QStringLiteral("Total"), FieldType::Currency);
    // The fields must all be added before this call, since it creates the data set from them.
    table.CreateDataSet();

    // The dates must equal those stored in the statement's header, because the join compares them;
    // with other dates no row comes back and the table stays empty.
    QSqlQuery rows = platform::db::execute(db, statementSql(), {from, to, id});
    QVariant previous;
    int serial = 0;
    while (rows.next()) {
        const QSqlRecord row = rows.record();
        const QVariant invoiceNo = row.value(QStringLiteral("INVOICE_NO"));
        // Rows come ordered by voucher number, so a change of number starts a new invoice. With
        // 101 Freight 500, 101 Handling 40 and 102 Freight 300, the first line appends row 1, the
        // second edits it and the third appends row 2. The test on serial makes the first line
        // append whatever its number is.
        if (serial == 0 || invoiceNo != previous) {
            table.Append();
            table.FieldByName(QStringLiteral("Sl_No")).SetValue(++serial);
            // The fixed columns are taken from the invoice's first line only; its later lines add
            // charges and nothing else.
            for (const auto& [name, column] : fixed)
                table.FieldByName(name).SetValue(row.value(QLatin1String(column)));
            table.FieldByName(QStringLiteral("Total")).SetValue(0);
        } else {
            // The row appended last is still the current one, so this reopens the same invoice's
            // row.
            table.Edit();
        }
        previous = invoiceNo;
        const QString charge = row.value(QStringLiteral("CHARGENAME")).toString();
        const QString name = StatementFieldName(charge);
        const double total = row.value(QStringLiteral("TOTAL")).toDouble();
        // The same limit as in the query for the charge columns. An invoice with nothing but zero
        // or unnamed charges still keeps its row, with a total of 0.
        if (!name.isEmpty() && total > 0) {
            // The column query matches voucher and job number while the rows are matched by house,
            // so a line can carry a charge without a column. Its amount is then left out of the
            // row and its total, and the caller learns of it through problems.
            if (chargeFields.contains(name, Qt::CaseInsensitive))
                table.FieldByName(name).SetValue(total);
            else
                problems.append(QStringLiteral("Inv# %1 - %2 - %3\n")
                                    .arg(invoiceNo.toString(), charge.trimmed(), QStringLiteral("Field '%1' not found").arg(name)));
        }
        table.Post();
    }
    // Each row's total is the sum of its charges.
    for (table.First(); !table.Eof(); table.Next()) {
        // Summed as Money rather than double, so that binary rounding does not build up. A charge
        // the invoice does not have is null and is skipped: in the example above, row 1 gets 540
        // and row 2 gets 300.
        Money sum;
        for (const QString& name : chargeFields)
            if (!table.FieldByName(name).IsNull())
                sum += Money::fromDouble(table.FieldByName(name).AsFloat());
        table.Edit();
        table.FieldByName(QStringLiteral("Total")).SetValue(sum.toDouble());
        table.Post();
    }
    // The loop ends past the last row, so the caller is handed the table back at its first.
    table.First();
}
