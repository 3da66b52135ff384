#include "accounts/statements/BalanceSheetData.h"

#include "app/shared/SqlParams.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Per account: its class, the earlier years' closing amounts and the year's opening amount
// (balance-sheet accounts only count them), the movement of the range without and with the
// opening vouchers (type 0) on their own. The movement starts from the year's movement that the
// balances hold (the sum of the same rounded ledger amounts, kept by the posting triggers) and
// corrects it by the posting rows that lie on the other side of the range: rows of the year
// dated outside it go out, rows of other years (opening vouchers too) dated inside it come in.
// Only those rows are priced (LEDGER_AMOUNT over VI_POSTINGS, as the ledger view and the balances
// take them), so a balance sheet at the year's end prices no ledger row at all.
const char* const accountParts =
    "SELECT X.AC_CODE, M.AC_NAME, M.PARENT_CODE, L1.PL_BS, X.EARLIER, X.OPENING, X.MOVEMENT, X.OPENING_VOUCHERS "
    "FROM (SELECT AC_CODE, SUM(EARLIER) AS EARLIER, SUM(OPENING) AS OPENING, SUM(MOVEMENT) AS MOVEMENT, "
    "  SUM(OPENING_VOUCHERS) AS OPENING_VOUCHERS FROM ("
    "    SELECT AC_CODE, "
    "      IIF(FIN_YR_CODE < :FIN_YR_CODE, COALESCE(OP_AMOUNT, 0) + COALESCE(CUR_AMOUNT, 0), 0) AS EARLIER, "
    "      IIF(FIN_YR_CODE = :FIN_YR_CODE, COALESCE(OP_AMOUNT, 0), 0) AS OPENING, "
    "      IIF(FIN_YR_CODE = :FIN_YR_CODE, COALESCE(CUR_AMOUNT, 0), 0) AS MOVEMENT, "
    "      CAST(0 AS DOUBLE PRECISION) AS OPENING_VOUCHERS "
    "    FROM ACBALANCE WHERE FIN_YR_CODE <= :FIN_YR_CODE "
    "    UNION ALL "
    "    SELECT P.AC_CODE, 0, 0, IIF(P.TRAN_CODE = 0, 0, IIF(P.INSIDE = 1, 1, -1) * P.AMOUNT), "
    "      IIF(P.TRAN_CODE = 0, P.AMOUNT, 0) "
    "    FROM (SELECT R.AC_CODE, R.TRAN_CODE, "
    "      IIF(R.VOUCHER_DATE >= :YEAR_START AND R.VOUCHER_DATE < :DAY_AFTER, 1, 0) AS INSIDE, "
    "      LEDGER_AMOUNT(R.DR_CR, R.FC_AMOUNT, R.DISC_FC_AMOUNT, R.CONV_RATE, D.DECIMALS) AS AMOUNT "
    "      FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) D CROSS JOIN VI_POSTINGS R "
    "      WHERE IIF(R.VOUCHER_DATE >= :YEAR_START AND R.VOUCHER_DATE < :DAY_AFTER, 1, 0) "
    "        <> IIF(R.TRAN_CODE <> 0 AND R.FIN_YR_CODE = :FIN_YR_CODE, 1, 0)) P) "
    "  GROUP BY AC_CODE) X "
    // The accounts joined to the sums, not the sums to each account: the sums are made once.
    "LEFT JOIN ACMASTER M ON M.AC_CODE = X.AC_CODE "
    "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "LEFT JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
    "LEFT JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
    "ORDER BY M.PARENT_CODE, M.AC_NAME, X.AC_CODE";

struct AccountParts {
    QString acCode, acName, parentCode;
    bool balanceSheet = false;
    Money earlier, opening, movement, openingVouchers;
};

std::vector<AccountParts> readParts(const QSqlDatabase& db, const BalanceSheetRequest& request)
{
    QSqlQuery query = ExecuteWithParams(db, QLatin1String(accountParts),
                                        {{QStringLiteral("FIN_YR_CODE"), request.finYrCode},
                                         {QStringLiteral("YEAR_START"), request.yearStart},
                                         {QStringLiteral("DAY_AFTER"), request.asOn.addDays(1)}});
    std::vector<AccountParts> parts;
    while (query.next()) {
        if (query.value(2).isNull())
            continue;  // rows of accounts that are no longer in the chart belong to no group
        AccountParts p;
        p.acCode = query.value(0).toString();
        p.acName = query.value(1).toString();
        p.parentCode = query.value(2).toString();
        p.balanceSheet = query.value(3).toString() == QLatin1String("B");
        p.earlier = Money::fromDouble(query.value(4).toDouble());
        p.opening = Money::fromDouble(query.value(5).toDouble());
        p.movement = Money::fromDouble(query.value(6).toDouble());
        p.openingVouchers = Money::fromDouble(query.value(7).toDouble());
        if (!p.balanceSheet)
            p.earlier = p.opening = Money();
        parts.push_back(std::move(p));
    }
    return parts;
}

// The line that carries retained earnings and the period result: the first line of a sub group
// flagged as the profit-and-loss group, else a place of its own under Equity.
StatementLine anchorOf(const std::vector<StatementLine>& lines, int finSchKey)
{
    for (const StatementLine& line : lines)
        if (line.plGroup == QLatin1String("Y"))
            return line;
    StatementLine anchor;
    anchor.finSchKey = finSchKey;
    anchor.slNo = 99;
    anchor.groupName = QStringLiteral("Equity");
    anchor.subGroupName = QStringLiteral("(Profit) / Loss");
    anchor.plBsType = QStringLiteral("1");
    anchor.printOrder1 = 99;
    anchor.printOrder2 = 99;
    anchor.parentCode = QStringLiteral("3101");
    return anchor;
}

StatementLine placedAt(const StatementLine& anchor, const QString& name, const QString& parentCode)
{
    StatementLine line;
    line.finSchKey = anchor.finSchKey;
    line.slNo = anchor.slNo;
    line.subSlNo = anchor.subSlNo;
    line.printOrder1 = anchor.printOrder1;
    line.printOrder2 = anchor.printOrder2;
    line.plBsType = anchor.plBsType;
    line.plGroup = QStringLiteral("N");
    line.groupName = anchor.groupName;
    line.subGroupName = anchor.subGroupName;
    line.parentCode = parentCode;
    line.l3Name = name;
    return line;
}

void sortLines(std::vector<StatementLine>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const StatementLine& a, const StatementLine& b) {
        if (a.printOrder1 != b.printOrder1)
            return a.printOrder1 < b.printOrder1;
        if (a.printOrder2 != b.printOrder2)
            return a.printOrder2 < b.printOrder2;
        return a.parentCode < b.parentCode;
    });
}

// The drill-down leaves out parts within the threshold (or, with none, parts of zero).
bool shown(Money part, double threshold)
{
    return threshold > 0 ? std::abs(part.toDouble()) > threshold : !part.isZero();
}

} // namespace

BalanceSheet BuildBalanceSheet(const QSqlDatabase& db, const BalanceSheetRequest& request)
{
    BalanceSheet sheet;
    sheet.lines = LoadScheduleLines(db, request.finSchKey);
    const std::vector<AccountParts> parts = readParts(db, request);

    // Brought-forward balances count on every line of their group, the movement on the first.
    QHash<QString, Money> broughtForward;
    QHash<QString, Money> movement;
    Money broughtForwardTotal;
    for (const AccountParts& p : parts) {
        broughtForward[p.parentCode] += p.earlier + p.opening;
        broughtForwardTotal += p.earlier + p.opening;
        movement[p.parentCode] += p.movement;
        if (!p.balanceSheet)
            sheet.periodResult += p.movement + p.openingVouchers;
    }
    for (StatementLine& line : sheet.lines)
        line.curbal = broughtForward.value(line.parentCode);
    for (auto it = movement.cbegin(); it != movement.cend(); ++it)
        if (StatementLine* line = FirstLineOf(sheet.lines, it.key()))
            line->curbal += it.value();

    // Retained earnings balance what the balance-sheet accounts brought into the year: the
    // earlier years' results and any difference of the opening amounts.
    sheet.retainedEarnings = -broughtForwardTotal;
    const StatementLine anchor = anchorOf(sheet.lines, request.finSchKey);
    if (!sheet.retainedEarnings.isZero()) {
        auto flagged = std::find_if(sheet.lines.begin(), sheet.lines.end(),
                                    [](const StatementLine& l) { return l.plGroup == QLatin1String("Y"); });
        if (flagged == sheet.lines.end()) {
            sheet.lines.push_back(placedAt(anchor, QString(), anchor.parentCode));
            flagged = sheet.lines.end() - 1;
        }
        const Money balance = flagged->curbal;
        *flagged = placedAt(anchor, QStringLiteral("Retained Earnings"), anchor.parentCode);
        flagged->curbal = balance + sheet.retainedEarnings;
    }
    StatementLine result = placedAt(anchor, QStringLiteral("Current Period (Profit) / Loss"), QStringLiteral("9"));
    result.curbal = sheet.periodResult;
    sheet.lines.push_back(result);
    sortLines(sheet.lines);

    // The drill-down: each account's parts, those within the threshold left out.
    for (const AccountParts& p : parts) {
        Money amount;
        bool any = false;
        for (Money part : {p.earlier, p.opening, p.movement}) {
            if (shown(part, request.suppressDecimal)) {
                amount += part;
                any = true;
            }
        }
        if (any)
            sheet.accounts.push_back({p.parentCode, p.acCode, p.acName, amount, {}, {}, {}, {}, {}});
    }
    auto anchorAccount = [&sheet, &anchor]() -> StatementAccount& {
        for (StatementAccount& account : sheet.accounts)
            if (account.parentCode == anchor.parentCode)
                return account;
        sheet.accounts.push_back({anchor.parentCode, anchor.parentCode, QStringLiteral("Retained Earnings"), {}, {}, {},
                                  {}, {}, {}});
        return sheet.accounts.back();
    };
    if (!sheet.retainedEarnings.isZero())
        anchorAccount().opbal += sheet.retainedEarnings;
    sheet.accounts.push_back({QStringLiteral("9"), anchor.parentCode, QStringLiteral("Current Period (Profit) / Loss"),
                              sheet.periodResult, {}, {}, {}, {}, {}});

    // Rounded, the lines sum to zero: the anchor's line takes what is left, and its first account
    // the same difference, so that the drill-down still adds up to the line.
    Money sum;
    for (StatementLine& line : sheet.lines) {
        line.curbal = RoundedMoney(line.curbal, request.baseDecimals);
        sum += line.curbal;
    }
    sum = RoundedMoney(sum, request.baseDecimals);
    if (!sum.isZero()) {
        if (StatementLine* line = FirstLineOf(sheet.lines, anchor.parentCode)) {
            const Money corrected = RoundedMoney(line->curbal - sum, request.baseDecimals);
            sheet.correction = corrected - line->curbal;
            line->curbal = corrected;
            anchorAccount().opbal += sheet.correction;
        }
    }

    std::erase_if(sheet.accounts, [](const StatementAccount& a) { return a.opbal.isZero(); });
    std::erase_if(sheet.lines, [](const StatementLine& l) { return l.curbal.isZero(); });
    SortAccounts(sheet.accounts);
    return sheet;
}
