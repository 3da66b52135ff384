/*
 * Builds the statements behind the account group tree and the account list, and works out the
 * opening of one profit-and-loss account. A user's rule travels as two parameters: allowedGroup
 * writes them into the statement text and bindRule gives them values. Each Define function sets up
 * a data set's statement, and its Open partner closes, binds and opens the set, so the first must
 * have run before the second. Balances are signed, debit positive, and are split into two sides at
 * the end. GetRetainedEarnings takes no rule and runs its own statement.
 */
#include "accounts/ledgers/LedgerAccounts.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/SqlParams.h"
#include "app/shared/UserRights.h"
#include "platform/money/Rounding.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The level-3 groups the rule lets through, for the group alias given.
QString allowedGroup(const QString& l3Alias)
{
    // The alias is spliced into the text, so it must be a table alias chosen in code, while the
    // group id stays a bound parameter.
    return QStringLiteral("(:ALL_GROUPS = 1 OR EXISTS (SELECT 1 FROM LEDGERFILTER F WHERE F.GROUPID = :GROUPID "
                          "AND F.L3_CODE = %1.L3_CODE))")
        .arg(l3Alias);
}

// Must run before Open on a set whose statement contains allowedGroup. ALL_GROUPS is the inverse
// of restricted: 1 makes the condition true for every group, whatever LEDGERFILTER holds.
void bindRule(ClientDataSet& set, const LedgerFilterRule& rule)
{
    set.SetParam(QStringLiteral("ALL_GROUPS"), rule.restricted ? 0 : 1);
    set.SetParam(QStringLiteral("GROUPID"), rule.groupId);
}

} // namespace

LedgerFilterRule UserLedgerFilter(const QSqlDatabase& db, const QString& userId)
{
    LedgerFilterRule rule;
    // The administrator test comes before the count, so that group stays unrestricted even if it
    // has filter rows.
    rule.groupId = GetGroupID(QStringLiteral("AC"), userId);
    if (rule.groupId.compare(QStringLiteral("ADMINISTRATOR"), Qt::CaseInsensitive) == 0)
        return rule;
    QSqlQuery count = ExecuteWithParams(db, QStringLiteral("SELECT COUNT(*) FROM LEDGERFILTER WHERE GROUPID = :GROUPID"),
                                        {{QStringLiteral("GROUPID"), rule.groupId}});
    rule.restricted = count.next() && count.value(0).toInt() > 0;
    return rule;
}

// Codes are cast to integers to serve as node ids, so they must be numeric and distinct across the
// three levels. Code '11' with PARENT_CODE '1' becomes node 11 under node 1, which hangs under
// root 0. The rule is applied to level 3 alone, so a level-2 group stays in the tree even when
// none of its children is allowed.
void DefineAcGroupTree(ClientDataSet& cdsAcGroup)
{
    UseAccountsConnection(
        cdsAcGroup,
        QStringLiteral("SELECT CAST(0 AS INTEGER) AS ID, CAST(-1 AS INTEGER) AS PARENTID, "
                       "CAST('Accounts' AS VARCHAR(30)) AS ACNAME, CAST('' AS VARCHAR(4)) AS CODE "
                       "FROM ACLEVE1 WHERE L1_CODE = '1' "
                       "UNION ALL SELECT CAST(L1_CODE AS INTEGER), 0, L1_NAME, L1_CODE FROM ACLEVE1 "
                       "UNION ALL SELECT CAST(L2_CODE AS INTEGER), CAST(PARENT_CODE AS INTEGER), L2_NAME, L2_CODE "
                       "FROM ACLEVEL2 "
                       "UNION ALL SELECT CAST(L3.L3_CODE AS INTEGER), CAST(L3.PARENT_CODE AS INTEGER), L3.L3_NAME, "
                       "L3.L3_CODE FROM ACLEVEL3 L3 WHERE ")
            + allowedGroup(QStringLiteral("L3")));
    cdsAcGroup.SetReadOnly(true);
}

void OpenAcGroupTree(ClientDataSet& cdsAcGroup, const LedgerFilterRule& rule)
{
    CloseDataSet(cdsAcGroup);
    bindRule(cdsAcGroup, rule);
    cdsAcGroup.Open();
}

// The lookup is exact and case-sensitive: "T" gives "Tax", while "t" or an empty code gives "N/A".
QString AccountTypeText(const QString& subgroupType)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("C"), QStringLiteral("Cash")},       {QStringLiteral("B"), QStringLiteral("Bank")},
        {QStringLiteral("R"), QStringLiteral("Receivable")}, {QStringLiteral("P"), QStringLiteral("Payable")},
        {QStringLiteral("A"), QStringLiteral("Asset")},      {QStringLiteral("O"), QStringLiteral("Other")},
        {QStringLiteral("T"), QStringLiteral("Tax")}};
    return names.value(subgroupType, QStringLiteral("N/A"));
}

// With FIN_YR_CODE 3 and yearly sums of 100, 50 and -20, a balance-sheet account gets 130 in
// DEBIT, and a profit-and-loss account gets -20, shown as 20 in CREDIT. A balance of exactly 0
// passes both tests and shows 0 on both sides.
void DefineAcList(ClientDataSet& cdsAcList)
{
    // One pass over the balances gives each account both sums; its top group picks one.
    UseAccountsConnection(
        cdsAcList,
        QStringLiteral(
            "SELECT L3.L3_CODE, L3.L3_NAME, M.AC_CODE, M.AC_NAME, "
            "IIF(S.AC_CODE IS NULL, NULL, IIF(S.BAL >= 0, S.BAL, NULL)) AS DEBIT, "
            "IIF(S.AC_CODE IS NULL, NULL, IIF(S.BAL <= 0, -S.BAL, NULL)) AS CREDIT, "
            "L3.SUBGROUP_TYPE, L1.PL_BS, CAST(0 AS INTEGER) AS SEL "
            "FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
            "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
            "LEFT JOIN (SELECT B.AC_CODE, "
            "  ROUND(SUM(COALESCE(B.OP_AMOUNT, 0) + COALESCE(B.CUR_AMOUNT, 0)), CAST(:DECIMALS AS SMALLINT)) AS BAL "
            "  FROM ACBALANCE B JOIN ACMASTER BM ON BM.AC_CODE = B.AC_CODE "
            "  JOIN ACLEVEL3 B3 ON B3.L3_CODE = BM.PARENT_CODE JOIN ACLEVEL2 B2 ON B2.L2_CODE = B3.PARENT_CODE "
            "  JOIN ACLEVE1 P ON P.L1_CODE = B2.PARENT_CODE "
            "  WHERE B.FIN_YR_CODE <= :FIN_YR_CODE AND (P.PL_BS <> 'P' OR B.FIN_YR_CODE = :FIN_YR_CODE) "
            "  GROUP BY B.AC_CODE) S ON S.AC_CODE = M.AC_CODE "
            "WHERE ")
            + allowedGroup(QStringLiteral("L3")) + QStringLiteral(" ORDER BY M.AC_CODE"));
    // Ten characters just hold "Receivable", the longest text of AccountTypeText, so a longer name
    // there needs a wider field here.
    cdsAcList.AddCalcField(QStringLiteral("type"), FieldType::String, 10);
    cdsAcList.OnCalcFields = [](ClientDataSet& set) {
        set.FieldByName(QStringLiteral("type"))
            .SetAsString(AccountTypeText(set.FieldByName(QStringLiteral("SUBGROUP_TYPE")).AsString()));
    };
    cdsAcList.SetIndexFieldNames(QStringLiteral("AC_CODE"));
}

void OpenAcList(ClientDataSet& cdsAcList, const LedgerFilterRule& rule, int finYrCode, int decimals)
{
    CloseDataSet(cdsAcList);
    bindRule(cdsAcList, rule);
    cdsAcList.SetParam(QStringLiteral("FIN_YR_CODE"), finYrCode);
    cdsAcList.SetParam(QStringLiteral("DECIMALS"), decimals);
    cdsAcList.Open();
}

// Each part is coalesced because a SUM over no rows is null and would turn the whole result null.
// In year 1 both year tests of the first part meet the same rows, which still count once. Rounding
// is done once, on the total.
DebitCredit GetRetainedEarnings(const QSqlDatabase& db, const QString& plAcCode, int finYrCode, const QDate& asOnDate,
                                int decimals)
{
    // The account's own opening amounts of the first and the active year (a balance-sheet
    // account), its ledger amounts before the date up to the active year (opening vouchers are
    // in those opening amounts), and the earlier years' balances plus the active year's opening
    // of every profit-and-loss account. Header discounts are posted lines on the discount
    // accounts, which are profit-and-loss accounts, so they are in those balances already.
    QSqlQuery query = ExecuteWithParams(
        db,
        QStringLiteral(
            "SELECT "
            "COALESCE((SELECT SUM(B.OP_AMOUNT) FROM ACBALANCE B JOIN ACMASTER M ON M.AC_CODE = B.AC_CODE "
            "  JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
            "  JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
            "  WHERE B.AC_CODE = :PL_ACCODE AND L1.PL_BS = 'B' AND (B.FIN_YR_CODE = 1 OR B.FIN_YR_CODE = :FIN_YR_CODE)), 0) "
            "+ COALESCE((SELECT SUM(V.NET_AMOUNT) FROM VI_LEDGER V WHERE V.AC_CODE = :PL_ACCODE AND V.TRAN_CODE <> 0 "
            "  AND V.FIN_YR_CODE <= :FIN_YR_CODE AND V.VOUCHER_DATE < :AS_ON), 0) "
            "+ COALESCE((SELECT SUM(IIF(B.FIN_YR_CODE < :FIN_YR_CODE, COALESCE(B.OP_AMOUNT, 0) + COALESCE(B.CUR_AMOUNT, 0), "
            "      COALESCE(B.OP_AMOUNT, 0))) "
            "  FROM ACBALANCE B JOIN ACMASTER M ON M.AC_CODE = B.AC_CODE "
            "  JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
            "  JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
            "  WHERE L1.PL_BS = 'P' AND B.FIN_YR_CODE <= :FIN_YR_CODE), 0) "
            "FROM RDB$DATABASE"),
        {{QStringLiteral("PL_ACCODE"), plAcCode},
         {QStringLiteral("FIN_YR_CODE"), finYrCode},
         {QStringLiteral("AS_ON"), asOnDate}});
    const double balance = query.next() ? RoundN(decimals, query.value(0).toDouble()) : 0;
    // One side is filled and the other stays 0: parts of -500, -200 and 300 total -400, which
    // gives credit 400.
    DebitCredit result;
    (balance >= 0 ? result.debit : result.credit) = std::abs(balance);
    return result;
}
