/*
 * Builds the rows behind the ageing reports and the outstanding bills. The as-on forms rebuild
 * each balance in SQL from the allocations up to a chosen day and let the database assign the age
 * bucket. The current-date forms read the stored balances and age each row in calculated fields;
 * the account summary is then added up from those rows in memory. The statements take their
 * accounts from TMPCUST, so it must be filled before a set is opened. The calculated fields depend
 * on acType_, asOn_ and bounds_, which openCurrent stores first.
 */
#include "accounts/ledgers/AgeingSets.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"

#include <QHash>
#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The open items of the accounts in TMPCUST with their allocations as on :TO_DATE<n>; "dated"
// is the voucher date or the due date. BAL_AMOUNT is rounded to the base decimals and BUCKET
// numbers the age buckets from 1 (five or seven of them).
QString asOnItems(bool byDueDate, bool seven)
{
    // Allocations are signed by the side of the item that allocates. R adds them up for the item
    // that received them, M for the item that gave them, and the balance is amount + R - M. A
    // debit invoice of 1000 with a credit receipt of 400 allocated to it has R = -400 and keeps
    // 600; the receipt has M = -400, so -400 + 0 + 400 = 0 and the filter in G drops it.
    const QString dated = byDueDate ? QStringLiteral("DUE_DATE") : QStringLiteral("VOUCHER_DATE");
    // The first condition that holds wins, so the bounds must rise from P1 on.
    QString buckets = QStringLiteral("CASE WHEN DAYS_PAST_DUE <= :P1 THEN 1 WHEN DAYS_PAST_DUE <= :P2 THEN 2 "
                                     "WHEN DAYS_PAST_DUE <= :P3 THEN 3 WHEN DAYS_PAST_DUE <= :P4 THEN 4 ");
    buckets += seven ? QStringLiteral("WHEN DAYS_PAST_DUE <= :P5 THEN 5 WHEN DAYS_PAST_DUE <= :P6 THEN 6 ELSE 7 END")
                     : QStringLiteral("ELSE 5 END");
    // Both vouchers of an allocation must be dated by the day, so a later receipt does not reduce
    // an earlier balance. The same test on the item keeps DAYS_PAST_DUE at 0 or above; with
    // DUE_DATE it also leaves out items that fall due later or have no due date. The day appears
    // under four parameter names, and OpenAsOn fills them all.
    return QStringLiteral(
               "WITH A AS ("
               " SELECT B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO, B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO, B.ALLOC_SERIAL_NO,"
               "  IIF(U.DR_CR = 'D', B.APPL_AMOUNT, -B.APPL_AMOUNT) AS SIGNED"
               " FROM TMPCUST T JOIN UNALLOC U ON U.AC_CODE = T.AC_CODE"
               " JOIN BILLALLO B ON B.TRAN_CODE = U.TRAN_CODE AND B.TRAN_NO = U.TRAN_NO AND B.SERIAL_NO = U.SERIAL_NO"
               " JOIN TRANHEAD H1 ON H1.TRAN_CODE = B.TRAN_CODE AND H1.TRAN_NO = B.TRAN_NO"
               " JOIN TRANHEAD H2 ON H2.TRAN_CODE = B.ALLOC_TRAN_CODE AND H2.TRAN_NO = B.ALLOC_TRAN_NO"
               " WHERE H1.TRAN_STATUS = 'A' AND H2.TRAN_STATUS = 'A'"
               "  AND CAST(H1.%1 AS DATE) <= :TO_DATE1 AND CAST(H2.%1 AS DATE) <= :TO_DATE2), "
               "R AS (SELECT ALLOC_TRAN_CODE AS C, ALLOC_TRAN_NO AS N, ALLOC_SERIAL_NO AS S, SUM(SIGNED) AS AMT"
               " FROM A GROUP BY 1, 2, 3), "
               "M AS (SELECT TRAN_CODE AS C, TRAN_NO AS N, SERIAL_NO AS S, SUM(SIGNED) AS AMT FROM A GROUP BY 1, 2, 3), "
               "I AS ("
               " SELECT U.AC_CODE, H.VOUCHER_DATE, U.TRAN_CODE, H.VOUCHER_NO, H.REF_DOC_NO, H.DOC_CR_REF,"
               "  DATEDIFF(DAY FROM CAST(H.%1 AS DATE) TO CAST(:TO_DATE3 AS DATE)) AS DAYS_PAST_DUE,"
               "  IIF(U.DR_CR = 'D', U.AMOUNT, -U.AMOUNT) AS AMOUNT,"
               "  COALESCE(R.AMT, 0) AS APPL_AMOUNT, COALESCE(M.AMT, 0) AS APPL_AMOUNT2,"
               "  ROUND(IIF(U.DR_CR = 'D', U.AMOUNT, -U.AMOUNT) + COALESCE(R.AMT, 0) - COALESCE(M.AMT, 0), :DEC1)"
               "   AS BAL_AMOUNT"
               " FROM TMPCUST T JOIN UNALLOC U ON U.AC_CODE = T.AC_CODE"
               " JOIN TRANHEAD H ON H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = U.TRAN_NO"
               " LEFT JOIN R ON R.C = U.TRAN_CODE AND R.N = U.TRAN_NO AND R.S = U.SERIAL_NO"
               " LEFT JOIN M ON M.C = U.TRAN_CODE AND M.N = U.TRAN_NO AND M.S = U.SERIAL_NO"
               " WHERE H.TRAN_STATUS = 'A' AND CAST(H.%1 AS DATE) <= :TO_DATE4), "
               "G AS (SELECT I.*, %2 AS BUCKET FROM I WHERE BAL_AMOUNT <> 0) ")
        .arg(dated, buckets);
}

// The last column is named after the bound before it: five buckets give DUE_PERIOD1 to DUE_PERIOD4
// and ABOVE_PERIOD4, seven end in ABOVE_PERIOD6. With perItem each column shows the row's own
// balance or 0; otherwise the columns are sums and the statement must group.
QString bucketSums(int buckets, bool perItem)
{
    QStringList columns;
    for (int b = 1; b <= buckets; ++b) {
        const QString name = b < buckets ? QStringLiteral("DUE_PERIOD%1").arg(b) : QStringLiteral("ABOVE_PERIOD%1").arg(b - 1);
        const QString value = QStringLiteral("IIF(G.BUCKET = %1, G.BAL_AMOUNT, 0)").arg(b);
        columns << QStringLiteral("CAST(%1 AS DOUBLE PRECISION) AS %2").arg(perItem ? value : QStringLiteral("SUM(%1)").arg(value), name);
    }
    return columns.join(QStringLiteral(", "));
}

// An opening item carries its source document in its reference: the type abbreviation, a blank
// and the number; the number counts only when it is all digits.
const QString Blank = QStringLiteral("POSITION(' ' IN H.REF_DOC_NO)");
QString abbreviation()
{
    // "INV 123" gives INV, and a reference without a blank is taken whole. Items with another
    // TRAN_CODE take theirs from TRANCTRL, so the statement must join it as C.
    return QStringLiteral("CAST(IIF(U.TRAN_CODE = 0, IIF(%1 > 0, LEFT(H.REF_DOC_NO, %1 - 1), H.REF_DOC_NO), C.TRAN_ABBREV) "
                          "AS VARCHAR(20)) AS TRAN_ABBREV")
        .arg(Blank);
}
QString voucherNo()
{
    // "INV 123" gives 123, while "INV 12A" falls back to the voucher number. At most nine digits
    // are accepted, which fit an INTEGER.
    return QStringLiteral("IIF(U.TRAN_CODE = 0 AND %1 > 0 AND SUBSTRING(H.REF_DOC_NO FROM %1 + 1) SIMILAR TO '[0-9]{1,9}', "
                          "CAST(SUBSTRING(H.REF_DOC_NO FROM %1 + 1) AS INTEGER), H.VOUCHER_NO) AS VOUCHER_NO")
        .arg(Blank);
}

// Current-date items: extra columns and joins for the department and salesman forms.
QString currentSql(const QString& extraColumns, const QString& extraJoins, const QString& order)
{
    // Extra columns and joins are pasted in as they are, so the columns must end in a comma and a
    // blank, the joins in a blank. REF_DOC_NO is null for opening items, whose reference is
    // already split into abbreviation and number.
    return QStringLiteral("SELECT %1U.AC_CODE, M.AC_NAME, U.BAL_AMOUNT, U.BAL_DR_CR, %2, U.TRAN_CODE, %3, H.VOUCHER_DATE, "
                          "CAST(IIF(U.TRAN_CODE = 0, NULL, H.REF_DOC_NO) AS VARCHAR(20)) AS REF_DOC_NO, H.DOC_CR_REF "
                          "FROM TMPCUST T JOIN UNALLOC U ON U.AC_CODE = T.AC_CODE "
                          "JOIN TRANHEAD H ON H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = U.TRAN_NO "
                          "JOIN ACMASTER M ON M.AC_CODE = U.AC_CODE LEFT JOIN TRANCTRL C ON C.TRAN_CODE = U.TRAN_CODE %4"
                          "WHERE H.TRAN_STATUS = 'A' AND ROUND(U.BAL_AMOUNT, :DEC) > :S "
                          "AND CAST(H.VOUCHER_DATE AS DATE) <= :ASON ORDER BY %5")
        .arg(extraColumns, abbreviation(), voucherNo(), extraJoins, order);
}

const QString DeptColumns = QStringLiteral("H.SALESMAN_CODE, S.SALESMAN_NAME, H.DEPTCODE, D.DEPTNAME, ");
const QString DeptJoins = QStringLiteral("LEFT JOIN DEPT D ON D.DEPTCODE = H.DEPTCODE "
                                         "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = H.SALESMAN_CODE ");
// The salesman here is the one linked to the account, while DeptColumns takes the one on the
// voucher. The column names are the same, so one dataset serves both. The left joins keep accounts
// without a salesman, and an account linked to several repeats its items under each.
const QString SalesmanColumns = QStringLiteral("SC.SALESMAN_CODE, S.SALESMAN_NAME, H.DEPTCODE, D.DEPTNAME, ");
const QString SalesmanJoins = QStringLiteral("LEFT JOIN DEPT D ON D.DEPTCODE = H.DEPTCODE "
                                             "LEFT JOIN SALESMANCUSTOMER SC ON TRIM(SC.CUST_CODE) = TRIM(U.AC_CODE) "
                                             "LEFT JOIN SALESMAN S ON TRIM(S.SALESMAN_CODE) = TRIM(SC.SALESMAN_CODE) ");

const char* const Buckets[] = {"AGE1AMT", "AGE2AMT", "AGE3AMT", "AGE4AMT", "AGE5AMT", "AGE6AMT", "AGE7AMT"};

// The count must match the flag given to age in the constructor, because age writes all of these
// fields for each row.
void addAgeFields(ClientDataSet& set, int buckets)
{
    set.AddCalcField(QStringLiteral("DAYS"), FieldType::Float);
    for (int b = 0; b < buckets; ++b)
        set.AddCalcField(QLatin1String(Buckets[b]), FieldType::Currency);
    set.AddCalcField(QStringLiteral("UNALLOCATED"), FieldType::Currency);
    set.AddCalcField(QStringLiteral("TOTAL"), FieldType::Currency);
}

} // namespace

QString AsOnAgeingSql(AsOnAgeing kind, bool byDueDate)
{
    const bool seven = kind == AsOnAgeing::Summary7;
    const QString items = asOnItems(byDueDate, seven);
    // The detail compares each item with :S, the summaries the total of the account; ABS lets
    // credit balances through as well. The ORDER BY is left to OpenAsOn.
    if (kind == AsOnAgeing::Detail)
        return items + QStringLiteral(
                           "SELECT G.AC_CODE, M.AC_NAME, G.VOUCHER_DATE, C.TRAN_ABBREV, G.VOUCHER_NO, G.REF_DOC_NO, "
                           "G.DOC_CR_REF, G.DAYS_PAST_DUE, G.AMOUNT, G.APPL_AMOUNT, G.APPL_AMOUNT2, G.BAL_AMOUNT, "
                           "P.CLIMIT, P.CR_PERIOD, ") +
               bucketSums(5, true) +
               QStringLiteral(" FROM G JOIN ACMASTER M ON M.AC_CODE = G.AC_CODE "
                              "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = G.TRAN_CODE "
                              "LEFT JOIN PARTYMAS P ON P.AC_CODE = G.AC_CODE WHERE ABS(G.BAL_AMOUNT) > :S");
    return items + QStringLiteral("SELECT G.AC_CODE, M.AC_NAME, CAST(SUM(G.BAL_AMOUNT) AS DOUBLE PRECISION) AS BAL_AMOUNT, ") +
           bucketSums(seven ? 7 : 5, false) +
           QStringLiteral(" FROM G JOIN ACMASTER M ON M.AC_CODE = G.AC_CODE GROUP BY M.AC_NAME, G.AC_CODE "
                          "HAVING ABS(ROUND(SUM(G.BAL_AMOUNT), :DEC2)) >= :S");
}

TAgeingSets::TAgeingSets(QObject* parent) : QObject(parent)
{
    // cdsAgeingSummary is not in this list because buildSummary fills it in memory.
    for (ClientDataSet* set : {&fdqAgeingSummaryEx, &fdqAgeingSummaryEx3, &fdqAgeingDetailEx, &cdsAgeing, &cdsDeptAgeing, &fdqOsBills}) {
        UseAccountsConnection(*set, QString());
        set->SetReadOnly(true);
    }
    addAgeFields(cdsAgeing, 7);
    addAgeFields(cdsDeptAgeing, 5);
    // Puts one item in its column. For customers and bounds of 30 and 60, a debit of 600 that is
    // 45 days old gives AGE2AMT 600 and TOTAL 600; a credit of 400 gives UNALLOCATED -400 and
    // TOTAL -400, with the ages at 0. The signs are the same for suppliers, so their credits are
    // aged as negative amounts.
    const auto age = [this](ClientDataSet& set, bool five) {
        const QDate date = set.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime().date();
        const int days = int(date.daysTo(asOn_));
        set.FieldByName(QStringLiteral("DAYS")).SetValue(days);
        const double remaining = set.FieldByName(QStringLiteral("BAL_AMOUNT")).AsFloat();
        const QString side = set.FieldByName(QStringLiteral("BAL_DR_CR")).AsString().trimmed();
        const Money amount = Money::fromDouble(side == QLatin1String("D") ? remaining : -remaining);
        // An item on the account's own side is aged; a customer's receipt or a supplier's debit
        // note is not.
        const bool aged = (side == QLatin1String("D") && acType_ == QLatin1String("R")) ||
                          (side == QLatin1String("C") && acType_ == QLatin1String("P"));
        // A copy, so that the department set can fall back to five buckets without changing
        // bounds_, which buildSummary reads. AGE5AMT then takes everything above the fourth bound.
        AgeingBounds bounds = bounds_;
        if (five)
            bounds.sevenColumns = false;
        // Bucket 0 matches no column, so the loop below writes 0 to each of them.
        const int bucket = aged ? Bucket(days, bounds) : 0;
        for (int b = 1; b <= (five ? 5 : 7); ++b)
            set.FieldByName(QLatin1String(Buckets[b - 1])).SetValue(bucket == b ? amount.toDouble() : 0.0);
        set.FieldByName(QStringLiteral("UNALLOCATED")).SetValue(aged ? 0.0 : amount.toDouble());
        set.FieldByName(QStringLiteral("TOTAL")).SetValue(amount.toDouble());
    };
    cdsAgeing.OnCalcFields = [age](ClientDataSet& set) { age(set, false); };
    cdsDeptAgeing.OnCalcFields = [age](ClientDataSet& set) { age(set, true); };

    fdqOsBills.AddCalcField(QStringLiteral("COLLECTED_AMOUNT"), FieldType::Currency);
    fdqOsBills.OnCalcFields = [](ClientDataSet& set) {
        // A bill of 1000 with 600 still open shows 400.
        const Money collected = Money::fromDouble(set.FieldByName(QStringLiteral("AMOUNT")).AsFloat()) -
                                Money::fromDouble(set.FieldByName(QStringLiteral("BAL_AMOUNT")).AsFloat());
        set.FieldByName(QStringLiteral("COLLECTED_AMOUNT")).SetValue(collected.toDouble());
    };

    cdsAgeingSummary.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    cdsAgeingSummary.AddField(QStringLiteral("AC_NAME"), FieldType::String, 100);
    for (const char* name : Buckets)
        cdsAgeingSummary.AddField(QLatin1String(name), FieldType::Currency);
    for (const char* name : {"UNALLOCATED", "TOTAL", "PDCAMT"})
        cdsAgeingSummary.AddField(QLatin1String(name), FieldType::Currency);
}

// Each bound is the last day of its bucket: with 30, 60, 90 and 120, an age of 30 gives 1, 31
// gives 2 and 121 gives 5. A negative age falls under the first bound. The bounds must rise, and
// the rule must agree with the CASE in asOnItems, or the as-on and current-date reports would age
// differently.
int TAgeingSets::Bucket(int days, const AgeingBounds& bounds)
{
    const int last = bounds.sevenColumns ? 6 : 4;
    for (int b = 0; b < last; ++b)
        if (days <= bounds.bound[size_t(b)])
            return b + 1;
    return last + 1;
}

ClientDataSet& TAgeingSets::AsOnSet(AsOnAgeing kind)
{
    switch (kind) {
    case AsOnAgeing::Summary: return fdqAgeingSummaryEx;
    case AsOnAgeing::Summary7: return fdqAgeingSummaryEx3;
    case AsOnAgeing::Detail: break;
    }
    return fdqAgeingDetailEx;
}

// The statement must come from AsOnAgeingSql for the same kind, because the parameters set here
// follow from the kind: DEC2 exists only in the summaries, P5 and P6 only with seven buckets.
// accountOrder must name columns of the outer select, such as M.AC_NAME.
void TAgeingSets::OpenAsOn(AsOnAgeing kind, const QString& statement, const QString& accountOrder, const QDate& asOn,
                           const AgeingBounds& bounds, double suppress)
{
    ClientDataSet& set = AsOnSet(kind);
    set.Close();
    QString order = accountOrder;
    if (kind == AsOnAgeing::Detail)
        order += QStringLiteral(", G.VOUCHER_DATE, C.TRAN_ABBREV, G.VOUCHER_NO");
    set.SetCommandText(statement + QStringLiteral(" ORDER BY ") + order);
    for (int i = 1; i <= 4; ++i)
        set.SetParam(QStringLiteral("TO_DATE%1").arg(i), asOn);
    const int decimals = decimals_;
    set.SetParam(QStringLiteral("DEC1"), decimals);
    if (kind != AsOnAgeing::Detail)
        set.SetParam(QStringLiteral("DEC2"), decimals);
    set.SetParam(QStringLiteral("S"), suppress);
    for (int i = 1; i <= (kind == AsOnAgeing::Summary7 ? 6 : 4); ++i)
        set.SetParam(QStringLiteral("P%1").arg(i), bounds.bound[size_t(i - 1)]);
    set.Open();
}

// The caller closes the set and gives it its statement first. The three stored values are shared
// by cdsAgeing and cdsDeptAgeing, so opening one of them also changes what the other would
// calculate with.
void TAgeingSets::openCurrent(ClientDataSet& set, const QString& acType, const QDate& asOn, const AgeingBounds& bounds,
                              double suppress)
{
    acType_ = acType;
    asOn_ = asOn;
    bounds_ = bounds;
    set.SetFiltered(false);
    const int decimals = decimals_;
    set.SetParam(QStringLiteral("DEC"), decimals);
    set.SetParam(QStringLiteral("S"), suppress);
    set.SetParam(QStringLiteral("ASON"), asOn);
    set.Open();
}

void TAgeingSets::BuildAgeing(bool summary, const QString& acType, const QDate& asOn, const AgeingBounds& bounds,
                              double suppress)
{
    cdsAgeing.Close();
    // The 7 is the position of VOUCHER_NO in a select without extra columns; a column added before
    // it moves the position. AC_CODE must stay first, as buildSummary needs the rows of an account
    // together.
    cdsAgeing.SetCommandText(currentSql({}, {}, QStringLiteral("U.AC_CODE, H.VOUCHER_DATE, U.TRAN_CODE, 7")));
    openCurrent(cdsAgeing, acType, asOn, bounds, suppress);
    if (summary)
        buildSummary(asOn);
}

void TAgeingSets::buildSummary(const QDate& asOn)
{
    // Unposted post-dated cheques of the accounts, dated on or before the date.
    QHash<QString, double> cheques;
    // Debits count as positive. The codes are trimmed here and in the loop below, so that padded
    // ones still match.
    for (QSqlQuery q = platform::db::execute(
             AccountsConnection(),
             QStringLiteral("SELECT PD.AC_CODE, SUM(IIF(PD.DR_CR = 'D', PD.AMOUNT, -PD.AMOUNT)) FROM TMPCUST T "
                            "JOIN PDDET PD ON PD.AC_CODE = T.AC_CODE "
                            "JOIN PDHEAD PH ON PH.TRAN_CODE = PD.TRAN_CODE AND PH.TRAN_NO = PD.TRAN_NO "
                            "WHERE PH.TRAN_STATUS = 'A' AND PD.POSTED = 'N' AND CAST(PH.VOUCHER_DATE AS DATE) <= ? "
                            "GROUP BY PD.AC_CODE"),
             {asOn});
         q.next();)
        cheques.insert(q.value(0).toString().trimmed(), q.value(1).toDouble());

    const int buckets = bounds_.sevenColumns ? 7 : 5;
    cdsAgeingSummary.CreateDataSet();
    std::vector<const platform::db::Field*> ages;
    for (int b = 0; b < 7; ++b)
        ages.push_back(&cdsAgeing.FieldByName(QLatin1String(Buckets[b])));
    const platform::db::Field& code = cdsAgeing.FieldByName(QStringLiteral("AC_CODE"));
    const platform::db::Field& name = cdsAgeing.FieldByName(QStringLiteral("AC_NAME"));
    const platform::db::Field& unallocated = cdsAgeing.FieldByName(QStringLiteral("UNALLOCATED"));
    const auto money = [this](int row, const platform::db::Field& field) {
        return Money::fromDouble(cdsAgeing.ValueAt(row, field).toDouble());
    };
    const int rows = cdsAgeing.ViewCount();
    // The outer loop has no step of its own: the inner one moves row past the account and takes at
    // least the row it starts on, so the walk ends. An account whose rows were not adjacent would
    // get more than one summary row.
    for (int row = 0; row < rows;) {
        const QString account = cdsAgeing.ValueAt(row, code).toString().trimmed();
        std::array<Money, 7> sums{};
        Money open;
        const int first = row;
        for (; row < rows && cdsAgeing.ValueAt(row, code).toString().trimmed() == account; ++row) {
            for (int b = 0; b < buckets; ++b)
                sums[size_t(b)] += money(row, *ages[size_t(b)]);
            open += money(row, unallocated);
        }
        cdsAgeingSummary.Append();
        cdsAgeingSummary.FieldByName(QStringLiteral("AC_CODE")).SetValue(account);
        cdsAgeingSummary.FieldByName(QStringLiteral("AC_NAME")).SetValue(cdsAgeing.ValueAt(first, name));
        // Without cheques PDCAMT stays unset. An account that has cheques but no open item gets no
        // row, and the cheques are not part of TOTAL.
        if (cheques.contains(account))
            cdsAgeingSummary.FieldByName(QStringLiteral("PDCAMT")).SetValue(cheques.value(account));
        // Ages of 600 and an unallocated -400 give a total of 200.
        Money total = open;
        for (int b = 0; b < 7; ++b) {
            cdsAgeingSummary.FieldByName(QLatin1String(Buckets[b])).SetValue(sums[size_t(b)].toDouble());
            total += sums[size_t(b)];
        }
        cdsAgeingSummary.FieldByName(QStringLiteral("UNALLOCATED")).SetValue(open.toDouble());
        cdsAgeingSummary.FieldByName(QStringLiteral("TOTAL")).SetValue(total.toDouble());
        cdsAgeingSummary.Post();
    }
    // The appended rows become the base data, so the set holds no pending changes.
    cdsAgeingSummary.MergeChangeLog();
    cdsAgeingSummary.SetIndexFieldNames(QStringLiteral("AC_CODE"));
    cdsAgeingSummary.First();
}

void TAgeingSets::BuildDeptAgeing(const QString& acType, const QDate& asOn, const AgeingBounds& bounds, double suppress)
{
    cdsDeptAgeing.Close();
    // Rows of a department stay together, and within it those of an account name, in date order.
    cdsDeptAgeing.SetCommandText(
        currentSql(DeptColumns, DeptJoins, QStringLiteral("H.DEPTCODE, M.AC_NAME, H.VOUCHER_DATE, U.AC_CODE")));
    openCurrent(cdsDeptAgeing, acType, asOn, bounds, suppress);
}

void TAgeingSets::BuildSalesmanAgeing(const QString& acType, const QDate& asOn, const AgeingBounds& bounds,
                                      double suppress)
{
    // Replaces any department rows, since both forms use this dataset; each has to be built again
    // before it is printed after the other.
    cdsDeptAgeing.Close();
    cdsDeptAgeing.SetCommandText(
        currentSql(SalesmanColumns, SalesmanJoins, QStringLiteral("S.SALESMAN_NAME, M.AC_NAME, H.VOUCHER_DATE")));
    openCurrent(cdsDeptAgeing, acType, asOn, bounds, suppress);
}

// An item without a due date fails the comparison and is left out. Nothing is aged here, so
// acType_, asOn_ and bounds_ keep the values of the last current-date build.
void TAgeingSets::BuildOutstandingBills(const QDate& dueDate)
{
    fdqOsBills.Close();
    fdqOsBills.SetCommandText(QStringLiteral(
        "SELECT H.DEPTCODE, D.DEPTNAME, H.VOUCHER_DATE, H.VOUCHER_NO, H.DUE_DATE, U.AC_CODE, U.TRAN_CODE, "
        "H.REF_DOC_NO, U.AMOUNT, U.BAL_AMOUNT, M.AC_NAME "
        "FROM TMPCUST T JOIN UNALLOC U ON U.AC_CODE = T.AC_CODE "
        "JOIN TRANHEAD H ON H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = U.TRAN_NO "
        "JOIN ACMASTER M ON M.AC_CODE = U.AC_CODE LEFT JOIN DEPT D ON D.DEPTCODE = H.DEPTCODE "
        "WHERE U.BAL_AMOUNT > 0 AND H.TRAN_STATUS = 'A' AND CAST(H.DUE_DATE AS DATE) <= :DUE_DATE "
        "ORDER BY H.DEPTCODE, H.DUE_DATE, H.VOUCHER_DATE, M.AC_NAME"));
    fdqOsBills.SetParam(QStringLiteral("DUE_DATE"), dueDate);
    fdqOsBills.Open();
}
