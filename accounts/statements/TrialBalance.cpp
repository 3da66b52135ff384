#include "accounts/statements/TrialBalance.h"

#include "app/shared/SqlParams.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <QHash>
#include <QSqlQuery>

#include <optional>
#include <vector>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Every account with its three group levels, in the order of the chart.
const QString accountsStatement = QStringLiteral(
    "SELECT L1.L1_CODE, L1.L1_NAME, L2.L2_CODE, L2.L2_NAME, L3.L3_CODE, L3.L3_NAME, M.AC_CODE, M.AC_NAME, "
    "L3.SUBGROUP_TYPE "
    "FROM ACMASTER M "
    "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
    "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
    "ORDER BY 1, 3, 5, 7");

// The rows that post (as VI_POSTINGS has them: the headers of active vouchers but journals' of
// types 5 and 7, the lines of active vouchers) other than opening vouchers, dated before the
// bound, each with what its ledger amount takes. Headers lead and each finds its lines by the
// lines' key ("+ 0" keeps the engine from looking up a header for every line instead, which
// takes half as long again over a year of vouchers).
const QString postingRows = QStringLiteral(
    "SELECT H.AC_CODE, H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, H.VOUCHER_DATE, H.FIN_YR_CODE "
    "FROM TRANHEAD H WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (0, 5, 7) AND H.VOUCHER_DATE < :TO_NEXT "
    "UNION ALL "
    "SELECT D.AC_CODE, D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, L.CONV_RATE, L.VOUCHER_DATE, L.FIN_YR_CODE "
    "FROM TRANHEAD L JOIN TRANDET D ON D.TRAN_CODE = L.TRAN_CODE + 0 AND D.TRAN_NO = L.TRAN_NO + 0 "
    "WHERE L.TRAN_STATUS = 'A' AND L.TRAN_CODE <> 0 AND L.VOUCHER_DATE < :TO_NEXT");

// The posting rows summed per account and part in one pass: those dated in the range are the
// period's, by their side ("D", "C"); those of the open year dated before it, and the
// retained-earnings account's own rows of earlier years, are the opening's ("O"). Opening
// vouchers (type 0) live in the opening amounts of the balances; header discounts are lines of
// their own, so nothing here adds discounts.
const QString movementsStatement =
    QStringLiteral("SELECT X.AC_CODE, X.PART, SUM(X.AMOUNT) "
                   "FROM (SELECT P.AC_CODE, IIF(P.VOUCHER_DATE >= :FROM_DATE, P.DR_CR, 'O') AS PART, %1 AS AMOUNT "
                   "      FROM (%2) P "
                   "      WHERE P.VOUCHER_DATE >= :FROM_DATE OR P.FIN_YR_CODE = :FIN_YR_CODE "
                   "            OR (P.FIN_YR_CODE < :FIN_YR_CODE AND P.AC_CODE = :RE_ACCODE)) X "
                   "GROUP BY X.AC_CODE, X.PART")
        .arg(LedgerAmountExpression, postingRows);

// What the balances bring into the opening: the earlier years' closing amounts of balance-sheet
// accounts and the open year's opening amounts; profit-and-loss accounts carry theirs into
// retained earnings, whose own earlier years come from its voucher rows above but for the
// opening amount of the first year.
const QString balancesStatement = QStringLiteral(
    "SELECT Y.AC_CODE, SUM(Y.AMOUNT) "
    "FROM (SELECT IIF(C.PL_BS = 'B', A.AC_CODE, CAST(:RE_ACCODE AS VARCHAR(8))) AS AC_CODE, "
    "        CASE "
    "          WHEN C.PL_BS = 'B' AND A.FIN_YR_CODE = :FIN_YR_CODE THEN COALESCE(A.OP_AMOUNT, 0) "
    "          WHEN C.PL_BS = 'B' AND A.AC_CODE <> :RE_ACCODE "
    "            THEN COALESCE(A.OP_AMOUNT, 0) + COALESCE(A.CUR_AMOUNT, 0) "
    "          WHEN C.PL_BS = 'B' AND A.FIN_YR_CODE = 1 THEN COALESCE(A.OP_AMOUNT, 0) "
    "          WHEN C.PL_BS = 'P' AND A.FIN_YR_CODE = :FIN_YR_CODE THEN COALESCE(A.OP_AMOUNT, 0) "
    "          WHEN C.PL_BS = 'P' THEN COALESCE(A.OP_AMOUNT, 0) + COALESCE(A.CUR_AMOUNT, 0) "
    "          ELSE 0 END AS AMOUNT "
    "      FROM ACBALANCE A "
    "      JOIN ACMASTER AM ON AM.AC_CODE = A.AC_CODE "
    "      JOIN ACLEVEL3 C3 ON C3.L3_CODE = AM.PARENT_CODE "
    "      JOIN ACLEVEL2 C2 ON C2.L2_CODE = C3.PARENT_CODE "
    "      JOIN ACLEVE1 C ON C.L1_CODE = C2.PARENT_CODE "
    "      WHERE A.FIN_YR_CODE <= :FIN_YR_CODE) Y "
    "GROUP BY Y.AC_CODE");

struct Sums {
    double opening = 0, debit = 0, credit = 0;
};

struct AccountRow {
    QString l1Code, l1Name, l2Code, l2Name, l3Code, l3Name, acCode, acName, subGroupType;
    Money opening, debit, credit;
};

Money rounded(int decimals, double value)
{
    return Money::fromDouble(RoundN(decimals, value));
}

QString defaultAccount(const QSqlDatabase& db, const char* column)
{
    QSqlQuery query = ExecuteWithParams(db, QStringLiteral("SELECT FIRST 1 TRIM(%1) FROM DEFA_AC").arg(QLatin1String(column)));
    return query.next() ? query.value(0).toString() : QString();
}

// What a difference of total debits and credits puts on the residual line: the side that
// evens the totals, or nothing when the difference is not a rounding residual.
std::optional<Money> residualFor(Money difference)
{
    const Money limit = Money::fromDouble(TrialBalanceResidualLimit);
    if (difference <= -limit || difference >= limit)
        return std::nullopt;
    return -difference;
}

// Closing: the opening and the period's movement netted, on the side it falls.
void appendRow(ClientDataSet& rows, const AccountRow& row, int residual, Money opening, Money debit, Money credit)
{
    const Money closing = opening + debit - credit;
    rows.Append();
    auto set = [&rows](const char* name, const QVariant& value) { rows.FieldByName(QLatin1String(name)).SetValue(value); };
    set("L1_CODE", row.l1Code);
    set("L1_NAME", row.l1Name);
    set("L2_CODE", row.l2Code);
    set("L2_NAME", row.l2Name);
    set("L3_CODE", row.l3Code);
    set("L3_NAME", row.l3Name);
    set("AC_CODE", row.acCode);
    set("AC_NAME", residual ? TrialBalanceResidualName : row.acName);
    set("SUB_GROUP_TYPE", row.subGroupType);
    set("RESIDUAL", residual);
    set("OP_DEBIT", opening >= Money() ? opening.toDouble() : 0.0);
    set("OP_CREDIT", opening < Money() ? (-opening).toDouble() : 0.0);
    set("CUR_DEBIT", debit.toDouble());
    set("CUR_CREDIT", credit.toDouble());
    set("CL_DEBIT", closing >= Money() ? closing.toDouble() : 0.0);
    set("CL_CREDIT", closing < Money() ? (-closing).toDouble() : 0.0);
    rows.Post();
}

} // namespace

void TrialBalance::DefineRows(ClientDataSet& cdsTB)
{
    const struct {
        const char* name;
        FieldType type;
        int size;
    } columns[] = {{"L1_CODE", FieldType::String, 1},   {"L1_NAME", FieldType::String, 40},
                   {"L2_CODE", FieldType::String, 2},   {"L2_NAME", FieldType::String, 40},
                   {"L3_CODE", FieldType::String, 4},   {"L3_NAME", FieldType::String, 40},
                   {"AC_CODE", FieldType::String, 8},   {"AC_NAME", FieldType::String, 100},
                   {"SUB_GROUP_TYPE", FieldType::String, 1}, {"RESIDUAL", FieldType::Integer, 0},
                   {"OP_DEBIT", FieldType::Currency, 0}, {"OP_CREDIT", FieldType::Currency, 0},
                   {"CUR_DEBIT", FieldType::Currency, 0}, {"CUR_CREDIT", FieldType::Currency, 0}};
    for (const auto& c : columns)
        cdsTB.AddField(QLatin1String(c.name), c.type, c.size);
    cdsTB.AddInternalCalcField(QStringLiteral("CL_DEBIT"), FieldType::Currency);
    cdsTB.AddInternalCalcField(QStringLiteral("CL_CREDIT"), FieldType::Currency);
    cdsTB.CreateDataSet();
    cdsTB.SetIndexFieldNames(QStringLiteral("L1_CODE;L2_CODE;L3_CODE;AC_CODE;RESIDUAL"));
}

TrialBalanceTotals TrialBalance::Fill(const QSqlDatabase& db, const TrialBalanceRange& range, ClientDataSet& cdsTB)
{
    const int d = range.decimals;
    const QString retainedEarnings = defaultAccount(db, "PL_ACCODE");
    const SqlParams params{{QStringLiteral("FROM_DATE"), range.from.startOfDay()},
                           {QStringLiteral("TO_NEXT"), range.to.addDays(1).startOfDay()},
                           {QStringLiteral("FIN_YR_CODE"), range.finYrCode},
                           {QStringLiteral("RE_ACCODE"), retainedEarnings},
                           {QStringLiteral("DECIMALS"), d}};
    // Three set-based reads merged by account: a join of the accounts with the grouped voucher
    // rows would have the engine group them again for every account.
    QHash<QString, Sums> sums;
    for (QSqlQuery q = ExecuteWithParams(db, movementsStatement, params); q.next();) {
        Sums& s = sums[q.value(0).toString()];
        const QString part = q.value(1).toString();
        const double amount = q.value(2).toDouble();
        if (part == QLatin1String("O"))
            s.opening += amount;
        else if (part == QLatin1String("D"))
            s.debit += amount;
        else if (part == QLatin1String("C"))
            s.credit -= amount;
    }
    for (QSqlQuery q = ExecuteWithParams(db, balancesStatement,
                                         {{QStringLiteral("FIN_YR_CODE"), range.finYrCode},
                                          {QStringLiteral("RE_ACCODE"), retainedEarnings}});
         q.next();)
        sums[q.value(0).toString()].opening += q.value(1).toDouble();

    std::vector<AccountRow> rows;
    Money opDebit, opCredit, curDebit, curCredit;
    for (QSqlQuery query = ExecuteWithParams(db, accountsStatement); query.next();) {
        AccountRow row;
        QString* texts[] = {&row.l1Code, &row.l1Name, &row.l2Code, &row.l2Name, &row.l3Code,
                            &row.l3Name, &row.acCode, &row.acName, &row.subGroupType};
        for (int i = 0; i < 9; ++i)
            *texts[i] = query.value(i).toString();
        const Sums s = sums.value(row.acCode);
        row.opening = rounded(d, s.opening);
        row.debit = rounded(d, s.debit);
        row.credit = rounded(d, s.credit);
        (row.opening >= Money() ? opDebit : opCredit) += row.opening.abs();
        curDebit += row.debit;
        curCredit += row.credit;
        rows.push_back(std::move(row));
    }

    TrialBalanceTotals totals;
    const std::optional<Money> opResidual = residualFor(opDebit - opCredit);
    const std::optional<Money> curResidual = residualFor(curDebit - curCredit);
    const QString roundingAccount =
        opResidual || curResidual ? defaultAccount(db, "ROUNDING_DIFF_ACCODE") : QString();
    const AccountRow* residualAccount = nullptr;
    for (const AccountRow& row : rows)
        if (!roundingAccount.isEmpty() && row.acCode == roundingAccount)
            residualAccount = &row;

    cdsTB.DisableControls();
    cdsTB.EmptyDataSet();
    for (const AccountRow& row : rows)
        if (!range.suppressZero || !row.opening.isZero() || !row.debit.isZero() || !row.credit.isZero())
            appendRow(cdsTB, row, 0, row.opening, row.debit, row.credit);
    if (residualAccount) {
        const Money opening = opResidual.value_or(Money());
        const Money period = curResidual.value_or(Money());
        if (!opening.isZero() || !period.isZero()) {
            appendRow(cdsTB, *residualAccount, 1, opening, period >= Money() ? period : Money(),
                      period < Money() ? -period : Money());
            (opening >= Money() ? opDebit : opCredit) += opening.abs();
            (period >= Money() ? curDebit : curCredit) += period.abs();
            totals.opResidual = opening.toDouble();
            totals.curResidual = period.toDouble();
        }
    }
    Money clDebit, clCredit;
    for (cdsTB.First(); !cdsTB.Eof(); cdsTB.Next()) {
        clDebit += Money::fromDouble(cdsTB.FieldByName(QStringLiteral("CL_DEBIT")).AsFloat());
        clCredit += Money::fromDouble(cdsTB.FieldByName(QStringLiteral("CL_CREDIT")).AsFloat());
    }
    cdsTB.First();
    cdsTB.EnableControls();
    totals.opDebit = opDebit.toDouble();
    totals.opCredit = opCredit.toDouble();
    totals.curDebit = curDebit.toDouble();
    totals.curCredit = curCredit.toDouble();
    totals.clDebit = clDebit.toDouble();
    totals.clCredit = clCredit.toDouble();
    return totals;
}
