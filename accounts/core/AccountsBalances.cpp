// The accounting data module's answers about currencies, periods, balances and accounts. Each
// reads with one statement, its values bound.
#include "accounts/core/dmAccounts.h"

#include "accounts/core/AccountsQuery.h"
#include "accounts/core/VoucherRules.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <cmath>

using accounts_query::exists;
using accounts_query::value;

// Besides answering, makes this currency the current one: both the cached and the looked-up path
// set TranCurrencyCode and TranCurrencyDecimals. Callers such as SetTransDecimalFormat therefore
// change that state too.
int TdmAccounts::GetDecimal(const QString& currencyCode)
{
    const auto known = decimals_.constFind(currencyCode);
    if (known != decimals_.constEnd()) {
        TranCurrencyCode = currencyCode;
        TranCurrencyDecimals = *known;
        return *known;
    }
    const std::optional<CurrencyRow> row = FindCurrency(currencyCode, true);
    TranCurrencyCode = currencyCode;
    // An unknown currency gets the base currency's decimals, and that answer is cached as well. It
    // stays until forgetDecimals, even if the currency is added meanwhile.
    TranCurrencyDecimals = row ? row->decimals : baseCurrencyDecimals_;
    decimals_.insert(currencyCode, TranCurrencyDecimals);
    return TranCurrencyDecimals;
}

// The current currency is cleared along with the cache, since its decimals came from there.
void TdmAccounts::forgetDecimals()
{
    decimals_.clear();
    TranCurrencyCode.clear();
    TranCurrencyDecimals = 0;
}

void TdmAccounts::CurrenciesChanged()
{
    forgetDecimals();
    // A closed list needs nothing, because FindCurrency reads it afresh when it opens it.
    if (cdsCurrencyL.Active()) {
        cdsCurrencyL.Close();
        cdsCurrencyL.Open();
    }
}

// Locate moves the cursor of the shared currency list, so whatever else reads that list's current
// row sees the change. An empty result means either an unknown currency or, without
// openWhenClosed, a list that is not open; the caller cannot tell which.
std::optional<CurrencyRow> TdmAccounts::FindCurrency(const QString& currencyCode, bool openWhenClosed)
{
    if (!cdsCurrencyL.Active()) {
        if (!openWhenClosed)
            return std::nullopt;
        cdsCurrencyL.Open();
    }
    if (!cdsCurrencyL.Locate(QStringLiteral("CURRENCY_CODE"), currencyCode))
        return std::nullopt;
    CurrencyRow row;
    row.decimals = cdsCurrencyL.FieldByName(QStringLiteral("DECIMALS")).AsInteger();
    row.prefix = cdsCurrencyL.FieldByName(QStringLiteral("PREFIX")).AsString();
    row.suffix = cdsCurrencyL.FieldByName(QStringLiteral("SUFFIX")).AsString();
    row.convFactor = cdsCurrencyL.FieldByName(QStringLiteral("CONV_FACTOR")).AsFloat();
    return row;
}

// The setting belongs to the Field class, not to one field. An unknown currency leaves the
// previous setting in force.
void TdmAccounts::SetDecimal(const QString& currencyCode)
{
    if (const std::optional<CurrencyRow> row = FindCurrency(currencyCode, true))
        platform::db::Field::SetCurrencyDecimals(row->decimals);
}

// Display and edit formats are set together, so an amount keeps its number of decimals when the
// user starts typing in it.
void TdmAccounts::SetTransDecimalFormat(const QString& currencyCode)
{
    const QString format = voucher_rules::AmountFormat(GetDecimal(currencyCode));
    const std::pair<platform::db::ClientDataSet*, const char*> amounts[] = {
        {&cdsTranHdrTrans, "FC_AMOUNT"},  {&cdsTranHdrTrans, "DISC_FC_AMOUNT"}, {&cdsTranHdrTrans, "TOTALFC"},
        {&cdsTranDetTrans, "FC_AMOUNT"},  {&cdsTranDetTrans, "DISC_FC_AMOUNT"}, {&cdsTranDetTrans, "NET_AMOUNT"},
        {&cdsTranDetDTrans, "AMOUNT"},    {&cdsTranDetDTrans, "TotAmount"}};
    for (const auto& [set, name] : amounts) {
        platform::db::Field& amount = set->FieldByName(QLatin1String(name));
        amount.SetDisplayFormat(format);
        amount.SetEditFormat(format);
    }
}

// Asks the table itself, so the cache, the current currency and the list's cursor stay untouched,
// unlike in GetDecimal. The fallback for an unknown currency is the same.
int TdmAccounts::GetTransCurrDecimal(const QString& currencyCode)
{
    const QVariant decimals =
        value(QStringLiteral("SELECT DECIMALS FROM CURRENCY WHERE CURRENCY_CODE = ?"), {currencyCode});
    return decimals.isNull() ? baseCurrencyDecimals_ : decimals.toInt();
}

// An unknown currency converts at 1, which leaves amounts unchanged.
double TdmAccounts::GetCurrencyRate(const QString& currencyCode)
{
    const std::optional<CurrencyRow> row = FindCurrency(currencyCode, true);
    return row ? row->convFactor : 1.0;
}

// Here a missing voucher or an empty rate gives 0, not the 1 of GetCurrencyRate, so test the
// result before dividing by it.
double TdmAccounts::GetTransCurrencyRate(int tranCode, int tranNo)
{
    const QVariant rate = value(
        QStringLiteral("SELECT CONV_RATE FROM TRANHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?"), {tranCode, tranNo});
    return rate.isNull() ? 0.0 : rate.toDouble();
}

bool TdmAccounts::GetPeriod(const QDate& vchDate)
{
    return GetPeriodEx(vchDate) != 0;
}

// Searches the active financial year only, with both end dates included. The casts drop the time
// of day, so a stored time cannot shut out the first or last day. 0 means no period, which is what
// GetPeriod tests; where periods overlap the lowest number wins.
int TdmAccounts::GetPeriodEx(const QDate& voucherDate)
{
    const QVariant period = value(
        QStringLiteral("SELECT FIRST 1 PERIOD FROM PERIODS WHERE FIN_YR_CODE = ? AND CAST(START_DATE AS DATE) <= ? "
                       "AND CAST(END_DATE AS DATE) >= ? ORDER BY PERIOD"),
        {AC_ActiveFinYrCode(), voucherDate, voucherDate});
    return period.isNull() ? 0 : period.toInt();
}

// Searches the periods of all years, not just the active one, and the earliest match decides. A
// date without a period counts as not closed; CheckPeriodOpen catches that case with its second
// test.
bool TdmAccounts::IsPeriodClosed(const QDate& vchDate)
{
    const QVariant closed = value(
        QStringLiteral("SELECT FIRST 1 CLOSED FROM PERIODS WHERE CAST(START_DATE AS DATE) <= ? "
                       "AND CAST(END_DATE AS DATE) >= ? ORDER BY FIN_YR_CODE, PERIOD"),
        {vchDate, vchDate});
    return !closed.isNull() && closed.toInt() == 1;
}

void TdmAccounts::CheckPeriodOpen(const QDate& vchDate)
{
    // Closed is tested first: a date in a closed period of another year is then reported as
    // closed, not as a period that cannot be found.
    if (IsPeriodClosed(vchDate))
        throw EZnException(QStringLiteral("Period is Closed, Can't create/alter transaction."));
    if (!GetPeriod(vchDate))
        throw EZnException(QStringLiteral("Cannot locate period."));
}

int TdmAccounts::PreviewVoucherNo(int tranCode)
{
    // Read once, so that the filter's parameter and the year passed to GetNextNo are the same.
    const int year = AC_ActiveFinYrCode();
    return GetNextNo(AccountsConnection(), QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                     QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"), tranCode,
                     AC_ActiveCompCode(), year,
                     {{QStringLiteral("TRAN_CODE"), tranCode}, {QStringLiteral("FIN_YR_CODE"), year}});
}

// The mere existence of a later financial year counts as done.
bool TdmAccounts::IsYearEndDone()
{
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM FINYEAR WHERE FIN_YR_CODE > ?"), {AC_ActiveFinYrCode()});
}

// Adds opening and current amounts of the active year, those of earlier years if the top group has
// PL_BS 'B', and the unposted post-dated lines, debits plus and credits minus. In year 5, with 100
// opening and 50 current, 30 from year 4 under 'B', and unposted lines of 20 debit and 5 credit,
// the result is 195. Without 'B' it is 165. Each part falls back to 0, so an account without rows
// has balance 0.
double TdmAccounts::GetCurrentBalance(const QString& acCode)
{
    const int year = AC_ActiveFinYrCode();
    const QVariant total = value(
        QStringLiteral(
            "SELECT (SELECT COALESCE(SUM(COALESCE(B.OP_AMOUNT, 0) + COALESCE(B.CUR_AMOUNT, 0)), 0) "
            "        FROM ACBALANCE B "
            "        JOIN ACMASTER M ON M.AC_CODE = B.AC_CODE "
            "        JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
            "        JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
            "        JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
            "        WHERE B.AC_CODE = ? AND (B.FIN_YR_CODE = ? OR (B.FIN_YR_CODE < ? AND L1.PL_BS = 'B'))) "
            "     + (SELECT COALESCE(SUM(CASE D.DR_CR WHEN 'D' THEN D.AMOUNT WHEN 'C' THEN -D.AMOUNT ELSE 0 END), 0) "
            "        FROM PDDET D JOIN PDHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
            "        WHERE D.AC_CODE = ? AND D.POSTED = 'N' AND H.TRAN_STATUS = 'A' AND H.FIN_YR_CODE <= ?) "
            "FROM RDB$DATABASE"),
        {acCode, year, year, acCode, year});
    const double balance = std::round(total.toDouble() * 10000) / 10000;
    // Leftovers of rounding up to 0.007 either way count as nil: -0.005 gives 0, while 0.0071
    // stays.
    return std::abs(balance) <= 0.007 ? 0.0 : balance;
}

// The code is trimmed and put in capitals first, so typed input finds the account; an unknown one
// gives an empty string.
QString TdmAccounts::GetAcName(const QString& acCode)
{
    return value(QStringLiteral("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?"), {acCode.trimmed().toUpper()})
        .toString();
}

// The type is that of the account's level-3 group. The code is used exactly as given, unlike in
// GetAcName, and a missing account or group gives an empty string.
QString TdmAccounts::GetAcType(const QString& acCode)
{
    return value(QStringLiteral("SELECT L3.SUBGROUP_TYPE FROM ACMASTER M "
                                        "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE WHERE M.AC_CODE = ?"),
                         {acCode})
        .toString();
}

// A voucher type without a control row counts as not using the new form.
bool TdmAccounts::IsNewReceiptForm(int tranCode)
{
    return value(QStringLiteral("SELECT DET_VCH FROM TRANCTRL WHERE TRAN_CODE = ?"), {tranCode})
               .toString()
               .trimmed() == QLatin1String("Y");
}

void TdmAccounts::UpdateAccRemarks(const QString& acCode, const QString& remarks)
{
    try {
        // MATCHING keeps one row for each account: an existing remark is overwritten, otherwise a
        // row is added. The text is stored as UTF-8 bytes, so readers must decode it as such.
        platform::db::execute(AccountsConnection(),
                              QStringLiteral("UPDATE OR INSERT INTO ACREMARKS (AC_CODE, REMARKS) VALUES (?, ?) "
                                             "MATCHING (AC_CODE)"),
                              {acCode, remarks.toUtf8()});
    } catch (const platform::db::DbError& error) {
        // The database's own message comes first, then the general one, and Abort ends the
        // operation after the user has seen both. Only database errors are handled here; others
        // pass through.
        ui::ShowError(error.message());
        ui::ShowError(QStringLiteral("Error: Updation to A/c Remarks failed."));
        platform::db::Abort();
    }
}
