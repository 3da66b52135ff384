/*
 * Reads the account list, the as-on balances and one account's statement lines into three
 * read-only datasets, and loads and saves the company's statement footer. The constructor ties
 * each dataset to the accounts connection and its query; the opening methods then close the set,
 * give it new parameters and open it. Only the as-on query changes its text between runs, because
 * type "G" needs two procedure calls. The Show choices become filter text in ShowCriterion and
 * work on rows already read, so changing a choice needs no new query.
 */
#include "accounts/ledgers/StatementSets.h"

#include "accounts/ledgers/LedgerAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

using platform::db::ClientDataSet;

namespace {

// The level-3 groups of the type: its own letter, or for "G" receivables and payables.
const QString TypeOfGroup = QStringLiteral(
    "(L3.SUBGROUP_TYPE = :ACTYPE1 OR (:ACTYPE2 = 'G' AND L3.SUBGROUP_TYPE IN ('R', 'P')))");

// The chain from an account up to its level-1 group. These are inner joins, so an account with a
// missing parent at any level is not listed.
const QString AccountGroups = QStringLiteral(
    "FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE ");

// One row per account: balances and cheques are summed by account in subqueries before they are
// joined, and FIRST 1 takes a single salesman, so none of them can multiply the rows. The left
// joins keep accounts without party data, balance or cheques, with the missing amounts read as 0.
QString accountListSql()
{
    // Amounts are debit positive. An opening 100 and a current -250 give BALANCE -150, shown as
    // ACURBAL 150 with ACURDR_CR 'C'. An unposted credit cheque of 40 gives PDCAMOUNT -40, and
    // CURBAL becomes -190. A zero balance has an empty side.
    return QStringLiteral(
               "SELECT M.AC_CODE, M.AC_NAME, L3.L3_NAME, L3.SUBGROUP_TYPE, "
               "CAST(CASE L3.SUBGROUP_TYPE WHEN 'R' THEN 'Debtor' WHEN 'P' THEN 'Creditor' WHEN 'A' THEN 'Asset' "
               "WHEN 'C' THEN 'Cash' WHEN 'B' THEN 'Bank' WHEN 'N' THEN 'N/A' ELSE 'Others' END AS VARCHAR(8)) AS GRPTYPE, "
               "P.EMAIL, P.CONTACT_PERSON, "
               "(SELECT FIRST 1 S.SALESMAN_NAME FROM SALESMANCUSTOMER SC "
               " JOIN SALESMAN S ON TRIM(S.SALESMAN_CODE) = TRIM(SC.SALESMAN_CODE) "
               " WHERE TRIM(SC.CUST_CODE) = TRIM(M.AC_CODE) ORDER BY S.SALESMAN_CODE) AS SALESMAN_NAME, "
               "CAST(COALESCE(B.BALANCE, 0) AS DOUBLE PRECISION) AS BALANCE, "
               "CAST(COALESCE(D.PDCAMOUNT, 0) AS DOUBLE PRECISION) AS PDCAMOUNT, "
               "P.CLIMIT, P.CR_PERIOD, M.BILL_ALLOCATION, P.TAGS, "
               "CAST(COALESCE(B.BALANCE, 0) + COALESCE(D.PDCAMOUNT, 0) AS DOUBLE PRECISION) AS CURBAL, "
               "CAST(ABS(COALESCE(B.BALANCE, 0)) AS DOUBLE PRECISION) AS ACURBAL, "
               "CAST(CASE WHEN COALESCE(B.BALANCE, 0) > 0 THEN 'D' WHEN COALESCE(B.BALANCE, 0) < 0 THEN 'C' ELSE '' END "
               "AS VARCHAR(1)) AS ACURDR_CR ") +
           AccountGroups +
           QStringLiteral(
               "LEFT JOIN PARTYMAS P ON P.AC_CODE = M.AC_CODE "
               "LEFT JOIN (SELECT A.AC_CODE, SUM(COALESCE(A.OP_AMOUNT, 0) + COALESCE(A.CUR_AMOUNT, 0)) AS BALANCE "
               "  FROM ACBALANCE A JOIN ACMASTER AM ON AM.AC_CODE = A.AC_CODE "
               "  JOIN ACLEVEL3 A3 ON A3.L3_CODE = AM.PARENT_CODE JOIN ACLEVEL2 A2 ON A2.L2_CODE = A3.PARENT_CODE "
               "  JOIN ACLEVE1 A1 ON A1.L1_CODE = A2.PARENT_CODE "
               "  WHERE (A1.PL_BS = 'P' AND A.FIN_YR_CODE = :FINYR1) OR (A1.PL_BS <> 'P' AND A.FIN_YR_CODE <= :FINYR2) "
               "  GROUP BY A.AC_CODE) B ON B.AC_CODE = M.AC_CODE "
               "LEFT JOIN (SELECT PD.AC_CODE, SUM(IIF(PD.DR_CR = 'D', PD.AMOUNT, -PD.AMOUNT)) AS PDCAMOUNT "
               "  FROM PDDET PD JOIN PDHEAD PH ON PH.TRAN_CODE = PD.TRAN_CODE AND PH.TRAN_NO = PD.TRAN_NO "
               "  WHERE PH.TRAN_STATUS = 'A' AND PD.POSTED = 'N' AND PH.VOUCHER_DATE <= CURRENT_TIMESTAMP "
               "  GROUP BY PD.AC_CODE) D ON D.AC_CODE = M.AC_CODE "
               "WHERE ") +
           TypeOfGroup + QStringLiteral(" ORDER BY M.AC_CODE");
}

// The as-on rows of a letter from the procedure, with the side of each balance from its
// level-1 group; "G" reads the two letters it stands for. A call of the procedure costs a pass
// over the ledger whatever the letter, so a single letter makes a single call.
QString balanceListSql(bool both)
{
    // arg replaces %1 at both places, so arg(1) yields :ASONDATE1 and :TYPE1 and arg(2) a second
    // pair that can be bound on its own. In a level-1 group with DR_CR 'C' a BALANCE of 500
    // becomes DRBALANCE -500; in other groups the two are equal.
    const QString part = QStringLiteral(
        "SELECT P.AC_CODE, P.AC_NAME, P.BALANCE, "
        "CAST(IIF(L1.DR_CR = 'C', -P.BALANCE, P.BALANCE) AS DOUBLE PRECISION) AS DRBALANCE "
        "FROM PROC_BALANCELIST(:ASONDATE%1, :TYPE%1) P JOIN ACMASTER M ON M.AC_CODE = P.AC_CODE "
        "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
        "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE");
    // The ORDER BY stands once, after the union, and sorts the rows of both halves together by
    // code and then name.
    return (both ? part.arg(1) + QStringLiteral(" UNION ALL ") + part.arg(2) : part.arg(1)) +
           QStringLiteral(" ORDER BY 1, 2");
}

// Fixed notation with six decimals keeps exponents out of the filter text: 0.00001 is written
// 0.000010, not 1e-05. The decimal sign is a point in any locale.
QString number(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

// The queries are only set here; nothing is read until one of the opening methods has bound the
// parameters.
TStatementSets::TStatementSets(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(fdqAcList, accountListSql());
    fdqAcList.SetReadOnly(true);
    UseAccountsConnection(fdqBalanceList, balanceListSql(false));
    fdqBalanceList.SetReadOnly(true);
    // The sign of NET_AMOUNT picks the column: -75 gives BALDEBIT 0 and BALCREDIT 75. Both end
    // dates belong to the range. Lines of one date are ordered by type, voucher number and
    // UNALLOCSLNO, which keeps the lines of a voucher together.
    UseAccountsConnection(
        cdsLedger,
        QStringLiteral(
            "SELECT L.TRAN_CODE, L.TRAN_NO, L.UNALLOCSLNO, L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, L.FIN_YR_CODE, "
            "L.REF_DOC_NO, L.CURRENCY_CODE, L.CONV_RATE, L.FC_AMOUNT, L.DISC_FC_AMOUNT, L.DR_CR, L.NARRATION, "
            "L.AC_CODE, C.TRAN_NAME_AC, "
            "CAST(IIF(L.NET_AMOUNT > 0, L.NET_AMOUNT, 0) AS DOUBLE PRECISION) AS BALDEBIT, "
            "CAST(IIF(L.NET_AMOUNT < 0, -L.NET_AMOUNT, 0) AS DOUBLE PRECISION) AS BALCREDIT "
            "FROM VI_LEDGER L LEFT JOIN TRANCTRL C ON C.TRAN_CODE = L.TRAN_CODE "
            "WHERE L.AC_CODE = :AC_CODE AND L.VOUCHER_DATE BETWEEN :FROMDATE AND :TODATE "
            "ORDER BY L.VOUCHER_DATE, L.TRAN_CODE, L.VOUCHER_NO, L.UNALLOCSLNO"));
    cdsLedger.SetReadOnly(true);
}

// Type and year are each bound twice because the query names each of its places separately. Both
// names of a pair must get the same value, or the group test and the balances would follow
// different choices.
void TStatementSets::LoadAccountList(const QString& acType, int finYrCode)
{
    fdqAcList.Close();
    fdqAcList.SetParam(QStringLiteral("ACTYPE1"), acType);
    fdqAcList.SetParam(QStringLiteral("ACTYPE2"), acType);
    fdqAcList.SetParam(QStringLiteral("FINYR1"), finYrCode);
    fdqAcList.SetParam(QStringLiteral("FINYR2"), finYrCode);
    fdqAcList.Open();
}

// The limit itself counts as zero. With suppress 0.5 on BALANCE, a debit is > 0.500000, a credit <
// -0.500000, and zero runs from -0.500000 to 0.500000 with both ends included. DebitOrCredit is
// the exact opposite of ZeroBalance, so a balance falls under one or the other.
QString TStatementSets::ShowCriterion(int show, const QString& field, double suppress, bool email)
{
    const QString s = number(suppress);
    const QString minus = number(-suppress);
    QString criterion;
    switch (show) {
    case DebitBalance: criterion = field + QStringLiteral(" > ") + s; break;
    case CreditBalance: criterion = field + QStringLiteral(" < ") + minus; break;
    case DebitOrCredit:
        criterion = QStringLiteral("NOT (") + field + QStringLiteral(" >= ") + minus + QStringLiteral(" AND ") + field +
                    QStringLiteral(" <= ") + s + QStringLiteral(")");
        break;
    case ZeroBalance:
        criterion = field + QStringLiteral(" >= ") + minus + QStringLiteral(" AND ") + field + QStringLiteral(" <= ") + s;
        break;
    default: return {};
    }
    // The added test reads an EMAIL field. The account list has one but the as-on rows do not, so
    // FilterBalanceList leaves this argument at false.
    if (email)
        criterion = QStringLiteral("(") + criterion + QStringLiteral(") AND NOT (EMAIL IS NULL) AND EMAIL <> ''");
    return criterion;
}

namespace {
// Filtering is off while the text changes, so the new criterion takes effect only with the last
// call. An empty criterion leaves it off and all rows show.
void applyFilter(ClientDataSet& set, const QString& criterion)
{
    set.SetFiltered(false);
    set.SetFilter(criterion);
    set.SetFiltered(!criterion.isEmpty());
}
} // namespace

void TStatementSets::FilterAccountList(int show, double suppress, bool email)
{
    applyFilter(fdqAcList, ShowCriterion(show, QStringLiteral("BALANCE"), suppress, email));
}

void TStatementSets::FilterBalanceList(int show, double suppress)
{
    applyFilter(fdqBalanceList, ShowCriterion(show, QStringLiteral("DRBALANCE"), suppress));
}

// "G" is not passed to the procedure as a letter; it is read as "R" and "P" in two calls.
void TStatementSets::OpenBalanceList(const QString& acType, const QDate& asOn)
{
    const bool both = acType == QLatin1String("G");
    fdqBalanceList.Close();
    // The rows keep their fields whichever form is read, so the grid's second level over them
    // stays as it is.
    fdqBalanceList.SetCommandText(balanceListSql(both));
    // The second pair of parameters exists only in the union text, so it is bound only when both
    // letters are read.
    fdqBalanceList.SetParam(QStringLiteral("ASONDATE1"), asOn);
    fdqBalanceList.SetParam(QStringLiteral("TYPE1"), both ? QStringLiteral("R") : acType);
    if (both) {
        fdqBalanceList.SetParam(QStringLiteral("ASONDATE2"), asOn);
        fdqBalanceList.SetParam(QStringLiteral("TYPE2"), QStringLiteral("P"));
    }
    fdqBalanceList.Open();
}

// The set is closed first, so the parameters of the new account apply to a fresh read.
void TStatementSets::OpenStatementLines(const QString& acCode, const QDate& from, const QDate& to)
{
    cdsLedger.Close();
    cdsLedger.SetParam(QStringLiteral("AC_CODE"), acCode);
    cdsLedger.SetParam(QStringLiteral("FROMDATE"), from);
    cdsLedger.SetParam(QStringLiteral("TODATE"), to);
    cdsLedger.Open();
}

void TStatementSets::FillTempCustomers(const QStringList& codes)
{
    ::FillTempCustomers(AccountsConnection(), std::vector<QString>(codes.cbegin(), codes.cend()));
}

// The footer is stored as UTF-8 bytes, matching the save below; a null column gives an empty text.
QString TStatementSets::StatementFooter()
{
    const QVariant value = platform::db::selectValue(
        AccountsConnection(), QStringLiteral("SELECT STATEMENTFOOTER FROM COMPANY WHERE COMPANY_CODE = ?"),
        {gvCompanyCode});
    return value.isNull() ? QString() : QString::fromUtf8(value.toByteArray());
}

void TStatementSets::SaveStatementFooter(const QString& text)
{
    const QSqlDatabase db = AccountsConnection();
    platform::db::Transaction transaction(db);
    QSqlQuery query = platform::db::execute(db, QStringLiteral("UPDATE COMPANY SET STATEMENTFOOTER = ? WHERE COMPANY_CODE = ?"),
                                            {text.toUtf8(), gvCompanyCode});
    // Exactly one row must have changed. If no row has the company code, the exception leaves
    // before the commit, and the caller can tell that nothing was saved.
    if (query.numRowsAffected() != 1)
        throw platform::db::DbError(QStringLiteral("The company's row was not found; the footer was not saved."));
    transaction.commit();
}
