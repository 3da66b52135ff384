// The accounting data module's lookups by condition, the usage checks of masters, the party checks
// before a save and the account lookup of a voucher side. Every value is bound; table and column
// names come from code and are checked against the table's columns.
#include "accounts/core/dmAccounts.h"

#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "accounts/core/AccountsQuery.h"
#include "app/shared/TextProcs.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QRegularExpression>
#include <QSqlField>

#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::Field;
using accounts_query::exists;

namespace {

// Table names cannot be bound and go into the SQL text, so only capitals, digits, _ and $ pass,
// beginning with a letter. The caller must put the name in capitals first.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

} // namespace

// Reads a table's columns once and then answers from columns_, under the name in capitals. A bad
// or unknown table throws and is not cached, so it is asked for again next time. The result is a
// reference into the cache, not a copy.
const QStringList& TdmAccounts::columnsOf(const QString& table)
{
    const QString name = table.trimmed().toUpper();
    auto known = columns_.find(name);
    if (known == columns_.end()) {
        if (!isIdentifier(name))
            throw std::invalid_argument("The table name is not a name: " + table.toStdString());
        const QSqlRecord record = AccountsConnection().record(name);
        // The driver reports an unknown table as an empty record, not as an error.
        if (record.isEmpty())
            throw std::invalid_argument("The company has no table " + table.toStdString());
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toUpper();
        known = columns_.insert(name, names);
    }
    return *known;
}

// Joins all conditions with AND and returns the first match. There is no ordering, so use
// conditions that fit one row if it matters which one comes. A null value finds nothing, because
// "= NULL" is never true in SQL.
std::optional<QSqlRecord> TdmAccounts::FindRow(const QString& table, const Conditions& where)
{
    // Without a condition the statement would return an arbitrary row of the table.
    if (where.empty())
        throw std::invalid_argument("A lookup of " + table.toStdString() + " needs a condition.");
    const QStringList& columns = columnsOf(table);
    QStringList terms;
    QVariantList values;
    for (const auto& [column, value] : where) {
        const QString name = column.trimmed().toUpper();
        // Checking against the real columns is what allows the name into the text. AC_CODE becomes
        // the term "AC_CODE = ?" and its value is bound in the same position.
        if (!columns.contains(name))
            throw std::invalid_argument("The table " + table.toStdString() + " has no column " + column.toStdString());
        terms << name + QStringLiteral(" = ?");
        values << value;
    }
    QSqlQuery query = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT FIRST 1 * FROM ") + table.trimmed().toUpper() + QStringLiteral(" WHERE ") +
            terms.join(QStringLiteral(" AND ")),
        values);
    if (!query.next())
        return std::nullopt;
    return query.record();
}

// True means the account is in use, so DeleteAccountOwnRows refuses on true. The tables that
// function clears are not among the holders, or an account's own rows would block its deletion. A
// new table that stores an account code needs an entry here.
bool TdmAccounts::ValidateAccount(const QString& acCode)
{
    // Every record that names the account: were it deleted, these would point at nothing.
    static const char* const holders[][2] = {
        {"TRANHEAD", "AC_CODE"},  {"TRANHEAD", "RECEIVED_AC_CODE"}, {"TRANDET", "AC_CODE"},
        {"UNALLOC", "AC_CODE"},   {"BILLALLO", "AC_CODE"},          {"PDHEAD", "AC_CODE"},
        {"PDHEAD", "PD_AC_CODE"}, {"PDDET", "AC_CODE"},             {"PJDET", "AC_CODE"},
        {"BUDGET", "AC_CODE"},    {"JOB_BUDG", "ACCODE"},           {"JOB_DEPT", "AC_CODE"},
        {"JOB_CCENTRE", "AC_CODE"}, {"E_EMPMAS", "AC_CODE"},
        {"ASSET", "AC_CODE"},     {"ASSET", "RES_AC_CODE"},         {"BANKSTHDR", "AC_CODE"},
        {"BANKRECON", "AC_CODE"}, {"TAX", "PAC_CODE"},              {"TAX", "RAC_CODE"},
        {"PAYMENT_METHOD", "PM_AC_CODE"}, {"TRANCTRL", "DEF_HEADER_ACCODE"}, {"TRANCTRL", "DEF_DETAIL_ACCODE"},
        {"DEFA_AC", "PL_ACCODE"}, {"DEFA_AC", "EXCH_DIFF_ACCODE"},  {"DEFA_AC", "SALES_DISC_ACCODE"},
        {"DEFA_AC", "PURCH_DISC_ACCODE"}, {"DEFA_AC", "DEPR_ACCODE"}, {"DEFA_AC", "ROUNDING_DIFF_ACCODE"},
        {"DEFA_AC", "PDC_ACCODE"}, {"E_SETTINGS", "SALARY_AC_CODE"}};
    // Built once, on the first call. RDB$DATABASE has exactly one row, so the statement returns
    // one row if any test holds and none otherwise.
    static const QString sql = [] {
        QStringList tests;
        for (const auto& holder : holders)
            tests << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)").arg(QLatin1String(holder[0]), QLatin1String(holder[1]));
        // A balance that is not nil (an opening balance) is the account's use too: deleting it
        // would take the amount out of the trial balance.
        tests << QStringLiteral("EXISTS (SELECT 1 FROM ACBALANCE WHERE AC_CODE = ? AND "
                                "(COALESCE(OP_AMOUNT, 0) <> 0 OR COALESCE(CUR_AMOUNT, 0) <> 0))");
        return QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE ") + tests.join(QStringLiteral(" OR "));
    }();
    QVariantList values;
    // The <= is intended: the 31 holders take one value each and the balance test after them takes
    // one more, 32 in all.
    for (size_t i = 0; i <= std::size(holders); ++i)
        values << acCode;
    return exists(sql, values);
}

// As in ValidateAccount, true means in use, here by a voucher header. The checks of the other
// masters below answer in the same sense.
bool TdmAccounts::ValidateCurrency(const QString& currencyCode)
{
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM TRANHEAD WHERE CURRENCY_CODE = ?"), {currencyCode});
}

// The code is bound twice, for headers and for lines, since either can name a department.
bool TdmAccounts::ValidateDept(const QString& deptCode)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM TRANHEAD WHERE DEPTCODE = ?) "
                                "OR EXISTS (SELECT 1 FROM TRANDET WHERE DEPTCODE = ?)"),
                 {deptCode, deptCode});
}

// Jobs are looked for on voucher lines only.
bool TdmAccounts::ValidateJobNo(const QString& jobNo)
{
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM TRANDET WHERE JOB_NO = ?"), {jobNo});
}

bool TdmAccounts::ValidateCCentre(int ccKey)
{
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM TRANDET WHERE CCKEY = ?"), {ccKey});
}

bool TdmAccounts::ValidateSalesMan(const QString& salesManCode)
{
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM TRANHEAD WHERE SALESMAN_CODE = ?"), {salesManCode});
}

// Areas are held by parties, not by vouchers, hence the different table.
bool TdmAccounts::ValidateAreaCode(const QString& areaCode)
{
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM PARTYMAS WHERE AREA_CODE = ?"), {areaCode});
}

// Blocks only if the company has the rule switched on and an item with TRAN_CODE 1 is overdue. The
// balance is rounded to whole units, so 0.40 left over does not block while 0.60 does. An item due
// on the work date itself is not yet late, and one due on its own voucher date is left out.
bool TdmAccounts::DueDaysBlocking(const QString& acCode)
{
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM COMPANY C WHERE C.COMPANY_CODE = ? AND C.DUEDAYS_BLOCKING = 'Y' "
                                "AND EXISTS (SELECT 1 FROM VI_LEDGER L WHERE L.AC_CODE = ? AND L.TRAN_CODE = 1 "
                                "AND ROUND(L.BAL_AMOUNT, 0) > 0 AND CAST(L.DUE_DATE AS DATE) < ? "
                                "AND L.DUE_DATE <> L.VOUCHER_DATE)"),
                 {AC_ActiveCompCode(), acCode, gvWorkDate});
}

// The tests run from the strictest to the mildest: overdue invoices, then the party's restriction,
// then the credit limit. An account without a party row is subject to the first only.
void TdmAccounts::ValidateCustomer(const QString& acCode, double newAmount, double prevAmount, double convRate)
{
    if (DueDaysBlocking(acCode))
        throw InitError(QStringLiteral("This Customer is blocked due to Outstanding Invoice(s)"));
    const std::optional<QSqlRecord> party = FindRow(QStringLiteral("PARTYMAS"), {{QStringLiteral("AC_CODE"), acCode}});
    if (!party)
        return;
    if (party->value(QStringLiteral("CRESTRICT")).toString().trimmed() == QLatin1String("Y"))
        throw InitError(QStringLiteral("Cannot make transactions for this customer/supplier."));
    const double limit = party->value(QStringLiteral("CLIMIT")).toDouble();
    // A limit of zero or less means no limit.
    if (limit <= 0)
        return;
    // The old amount is taken off because the balance already contains it. With a balance of 900
    // and a voucher changed from 100 to 250 at rate 2, the new balance is 900 + 150 * 2 = 1200,
    // which exceeds a limit of 1000.
    const double newBalance = GetCurrentBalance(acCode) + (newAmount - prevAmount) * convRate;
    if (newBalance <= limit)
        return;
    // This flag decides whether exceeding the limit stops the save or only informs the user and
    // lets it go on.
    if (gvLocalLookup)
        throw InitError(QStringLiteral("Credit Limit exceeds for this Customer."));
    ui::MessageDlg(QStringLiteral("Credit Limit exceeds for this Customer!"), ui::MsgType::Information, ui::MsgButton::Ok);
}

int TdmAccounts::AcReconcileStatus(const QString& acCode, const QDate& rDate, QString& status)
{
    // Set before the query, so that "A" with a result of 0 is the answer when no bank statement
    // covers the date. Where several do, the one with the lowest ID is used.
    status = QStringLiteral("A");
    QSqlQuery query = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT FIRST 1 ID, TRAN_STATUS FROM BANKSTHDR WHERE AC_CODE = ? AND FROM_DATE <= ? "
                       "AND TO_DATE >= ? ORDER BY ID"),
        {acCode, rDate, rDate});
    if (!query.next())
        return 0;
    status = query.value(1).toString();
    return query.value(0).toInt();
}

// Walks the whole data set and adds each amount to the side its row names; rows with another side
// are ignored. Both fields must belong to the same data set, since only the amount's set is moved.
void TdmAccounts::GetCrDrTotal(Field& amount, Field& side, double& drTot, double& crTot)
{
    drTot = 0;
    crTot = 0;
    ClientDataSet& set = amount.DataSet();
    // Keeps bound controls from following the walk. Each call needs its EnableControls, which is
    // why the failure path below makes it too before rethrowing.
    set.DisableControls();
    const platform::db::Bookmark position = set.GetBookmark();
    try {
        for (set.First(); !set.Eof(); set.Next()) {
            const QString drCr = side.AsString();
            if (drCr == QLatin1String("D"))
                drTot += amount.AsFloat();
            else if (drCr == QLatin1String("C"))
                crTot += amount.AsFloat();
        }
        // Puts the user back on the row they were on, if that place still exists.
        if (set.BookmarkValid(position))
            set.GotoBookmark(position);
    } catch (...) {
        set.EnableControls();
        throw;
    }
    set.EnableControls();
}

// Builds the statement for the account list of one voucher side; the caller runs it. Without
// filter rows for the type and side it offers every active account, and otherwise only accounts in
// the listed groups. If at least one of those groups is of kind R or P, contact columns are added
// for all of them.
TdmAccounts::AccountLookup TdmAccounts::OpenCodeFilterAC(const QString& hdTag, int tranCode)
{
    // The CASE has no ELSE, so other kinds give null and are not counted: groups of kinds R, P and
    // C give 3 and 2.
    QSqlQuery groups = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT COUNT(*), COUNT(CASE WHEN L3.SUBGROUP_TYPE IN ('R', 'P') THEN 1 END) FROM CODEFIL3 C "
                       "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = C.AC_CODE WHERE C.TRAN_CODE = ? AND C.CTYPE = ?"),
        {tranCode, hdTag});
    // A count without grouping always returns one row, so the result needs no test.
    groups.next();
    AccountLookup lookup;
    if (groups.value(0).toInt() == 0) {
        lookup.sql = QStringLiteral("SELECT AC_CODE, UPPER(AC_NAME) AS AC_NAME FROM ACMASTER WHERE ACTIVEACC = 1");
        // This statement has no placeholders, so the parameters stay empty.
        return lookup;
    }
    // The caption becomes a column name in the text, so it passes through MakeSafeName first. If
    // nothing is left of it, the column is omitted.
    const auto registration = [](const QString& column, const QString& caption) {
        const QString alias = MakeSafeName(caption);
        return alias.isEmpty() ? QString() : QStringLiteral(", P.%1 AS \"%2\"").arg(column, alias);
    };
    const QString from = QStringLiteral(" FROM CODEFIL3 C LEFT JOIN ACMASTER M ON M.PARENT_CODE = C.AC_CODE");
    // The conditions on M drop the groups without accounts that the LEFT JOIN would keep as empty
    // rows.
    const QString where = QStringLiteral(" WHERE C.TRAN_CODE = :TRAN_CODE AND C.CTYPE = :CTYPE "
                                         "AND M.AC_CODE IS NOT NULL AND M.ACTIVEACC = 1");
    // The party table is joined with LEFT JOIN, so accounts without a party row stay in the list
    // with empty contact columns.
    if (groups.value(1).toInt() > 0)
        lookup.sql = QStringLiteral("SELECT M.AC_CODE, M.AC_NAME, P.TELEPHONE1 AS TELEPHONE, P.POSTAL_CODE, "
                                    "P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.CITY, P.STATE, P.COUNTRY") +
                     registration(QStringLiteral("REGNO1"), gvReg1Caption) +
                     registration(QStringLiteral("REGNO2"), gvReg2Caption) + from +
                     QStringLiteral(" LEFT JOIN PARTYMAS P ON P.AC_CODE = M.AC_CODE") + where;
    else
        lookup.sql = QStringLiteral("SELECT M.AC_CODE, UPPER(M.AC_NAME) AS AC_NAME") + from + where;
    // The names must match the placeholders in the WHERE text above.
    lookup.params.insert(QStringLiteral("TRAN_CODE"), tranCode);
    lookup.params.insert(QStringLiteral("CTYPE"), hdTag);
    return lookup;
}
