/*
 * Works out straight-line depreciation per asset, gathers the month's amounts into a journal and
 * saves it as a voucher. LoadAssets fixes the as-on date and opens the assets, whose calculated
 * fields computeRow fills; CalcDepreciation then drops assets that take no charge and builds the
 * preview rows; PostDepreciation turns those rows into voucher lines. These steps share asOn_,
 * cdsAssetTrans and cdsDeprJv, so posting works on whatever the last calculation left there and
 * CalcDepreciation has to run first, with no LoadAssets for another date in between.
 */
#include "accounts/ledgers/DepreciationSets.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DateProcs.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/Rounding.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using platform::db::ClientDataSet;
using platform::db::FieldType;
using voucher_rules::field;

namespace {

// A null amount reads as zero, so an asset without a percentage is handled like one with 0
// percent, and the still empty Credit of a new preview row can be added to.
Money amountOf(const ClientDataSet& set, const char* name)
{
    const platform::db::Field& f = field(set, name);
    return f.IsNull() ? Money() : Money::fromDouble(f.AsFloat());
}

void setMoney(ClientDataSet& set, const char* name, Money value)
{
    field(set, name).SetValue(value.toDouble());
}

// Rounded to the base decimals as the journal stores it; 0 when the amount cannot be rounded.
Money rounded(Money amount)
{
    // RoundN works on doubles, so the amount leaves Money and comes back. A failure yields zero
    // instead of stopping the run; such an asset then adds nothing to the journal and is not
    // marked as posted.
    try {
        return Money::fromDouble(RoundN(dmAccounts().AC_BaseCurrencyDecimals(), amount.toDouble()));
    } catch (const std::exception&) {
        return Money();
    }
}

QDate monthStart(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

TDepreciationSets::TDepreciationSets(QObject* parent) : QObject(parent)
{
    TdmAccounts& dm = dmAccounts();
    // The cast drops the time of day, so an asset bought at 15:00 on the as-on date is still
    // included.
    UseAccountsConnection(cdsAssetTrans, QStringLiteral("SELECT * FROM ASSET WHERE WRITEOFF = 'N' "
                                                        "AND CAST(PCH_DATE AS DATE) <= :PDATE "
                                                        "ORDER BY AC_CODE, ASSET_CODE"));
    // Both account names are looked up in cdsAcmasterL, which LoadAssets opens before this set.
    cdsAssetTrans.AddLookupField(QStringLiteral("ac_name"), FieldType::String, 45, QStringLiteral("AC_CODE"),
                                 dm.cdsAcmasterL, QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    cdsAssetTrans.AddLookupField(QStringLiteral("resac_name"), FieldType::String, 45, QStringLiteral("RES_AC_CODE"),
                                 dm.cdsAcmasterL, QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    cdsAssetTrans.AddCalcField(QStringLiteral("expirydate"), FieldType::DateTime);
    for (const char* amount : {"depreciable_value", "op_curyear", "op_Depreciation", "monthly_depreciation"})
        cdsAssetTrans.AddCalcField(QLatin1String(amount), FieldType::Currency);
    cdsAssetTrans.AddCalcField(QStringLiteral("months_depreciated"), FieldType::Integer);
    for (const char* amount : {"totalamount", "bookValue"})
        cdsAssetTrans.AddCalcField(QLatin1String(amount), FieldType::Currency);
    // Unlike the fields above, these two are not filled by computeRow. CalcDepreciation writes the
    // rounded month into them, and they stay unset after a plain LoadAssets.
    for (const char* amount : {"CURRENT_DEPRECIATION", "DEPRECIATIONCURRENTMONTH"})
        cdsAssetTrans.AddInternalCalcField(QLatin1String(amount), FieldType::Currency);
    cdsAssetTrans.OnCalcFields = [this](ClientDataSet& assets) { computeRow(assets); };

    // The preview has no query behind it: it is created once here, and CalcDepreciation empties
    // and refills it.
    cdsDeprJv.AddField(QStringLiteral("Ac_code"), FieldType::String, 8);
    cdsDeprJv.AddField(QStringLiteral("Ac_name"), FieldType::String, 45);
    cdsDeprJv.AddField(QStringLiteral("Debit"), FieldType::Float);
    cdsDeprJv.AddField(QStringLiteral("Credit"), FieldType::Float);
    cdsDeprJv.CreateDataSet();
    for (const char* amount : {"Debit", "Credit"})
        field(cdsDeprJv, amount).SetDisplayFormat(dm.BaseAmountFormat());

    UseAccountsConnection(cdsPostedJV, QStringLiteral("SELECT VOUCHER_NO, VOUCHER_DATE, NARRATION FROM TRANHEAD "
                                                      "WHERE FIN_YR_CODE = :FIN_YR_CODE AND TRAN_CODE = 5 "
                                                      "AND TRAN_TYPE = 'D' ORDER BY VOUCHER_NO"));
    cdsPostedJV.SetReadOnly(true);

    UseAccountsConnection(cdsPeriods, QStringLiteral("SELECT FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED "
                                                     "FROM PERIODS WHERE FIN_YR_CODE = :FIN_YR_CODE ORDER BY PERIOD"));
    cdsPeriods.AddCalcField(QStringLiteral("MonthYear"), FieldType::String, 20);
    // The C locale gives English month names whatever the workstation's language.
    cdsPeriods.OnCalcFields = [](ClientDataSet& periods) {
        field(periods, "MonthYear")
            .SetValue(QLocale::c().toString(field(periods, "START_DATE").AsDate(), QStringLiteral("MMMM yyyy")));
    };
    cdsPeriods.SetReadOnly(true);
}

TDepreciationSets::~TDepreciationSets() = default;

// Runs for a row whenever its calculated fields are needed and depends on asOn_, so that date must
// be set before the set is opened. Amounts stay unrounded here; CalcDepreciation rounds the month
// it posts.
void TDepreciationSets::computeRow(ClientDataSet& a) const
{
    const QDate bought = field(a, "PCH_DATE").AsDate();
    const Money perc = amountOf(a, "DEPR_PERC");
    const Money salvage = amountOf(a, "SALVAGE_VALUE");
    const Money depreciable = amountOf(a, "COST") - salvage;

    // The life is 100 / percentage years of 365 days, cut to whole days. At 20 percent that is
    // 1825 days, so an asset bought on 15 June 2020 expires on 14 June 2025, a leap day having
    // taken one day off. Without a positive percentage or a purchase date the field is cleared,
    // which CalcDepreciation treats as expired.
    if (perc > Money() && bought.isValid())
        field(a, "expirydate")
            .SetValue(QDateTime(bought.addDays(qint64(std::trunc(100.0 / perc.toDouble() * 365.0))), QTime(0, 0)));
    else
        field(a, "expirydate").Clear();
    setMoney(a, "depreciable_value", depreciable);

    // What was left to depreciate when the working range began, and what went before it.
    const QDate rangeStart = dmAccounts().AC_TrStDate();
    Money opening;
    Money before;
    if (bought.isValid() && bought < rangeStart) {
        // The divisor 1200 is 12 months times 100 percent. With 12000 depreciable at 20 percent
        // and a month difference of 10, 12000 * 20 * 10 / 1200 = 2000 went before and 10000 is
        // left. Assets bought within the range keep zero in both fields.
        opening = depreciable - depreciable * perc * Money(MonthDiff(bought, rangeStart)) / Money(1200);
        before = depreciable - opening;
    }
    setMoney(a, "op_curyear", opening);
    setMoney(a, "op_Depreciation", before);

    // Straight line by calendar month: the purchase month counts in full whatever the day.
    Money monthly = depreciable * perc / Money(1200);
    // The + 1 counts the purchase month itself: as on a date in that same month the difference is
    // 0 and one month is charged.
    const int months = bought.isValid() ? MonthDiff(bought, asOn_) + 1 : 0;
    Money total = monthly * Money(months);
    Money book = asOn_ < bought ? Money() : depreciable - total;
    // Take 900 depreciable at 32 percent, or 24 a month. After 38 months the total is 912 and book
    // is -12, so the month shrinks to 24 - 12 = 12 and the total is held at 900. One month later
    // book is -36, and max turns the resulting -12 into zero.
    if (book < Money()) {
        // The last month of the asset's life takes only what is left.
        monthly = std::max(monthly + book, Money());
        total = depreciable;
        book = salvage;
    }
    setMoney(a, "monthly_depreciation", monthly);
    field(a, "months_depreciated").SetValue(months);
    setMoney(a, "totalamount", total);
    setMoney(a, "bookValue", book);
}

void TDepreciationSets::LoadAssets(const QDate& asOn)
{
    // Set before Open, because the calculated fields read it as soon as rows arrive.
    asOn_ = asOn;
    TdmAccounts::OpenWhenClosed(dmAccounts().cdsAcmasterL);
    cdsAssetTrans.Close();
    cdsAssetTrans.SetParam(QStringLiteral("PDATE"), asOn);
    cdsAssetTrans.Open();
    for (const char* date : {"PCH_DATE", "OP_DATE", "WRITEOFF_DATE", "expirydate"})
        field(cdsAssetTrans, date).SetDisplayFormat(gvDateFormat);
    for (const char* amount : {"COST", "SALVAGE_VALUE", "depreciable_value", "OP_BOOKVALUE", "CURRENT_DEPRECIATION",
                               "DEPRECIATIONCURRENTMONTH", "totalamount", "op_Depreciation", "bookValue", "op_curyear"})
        field(cdsAssetTrans, amount).SetDisplayFormat(dmAccounts().BaseAmountFormat());
}

// Reads the active year at each call, so a change of year shows only after the next load.
// PostDepreciation calls it after a refusal or failure as well as after a success.
void TDepreciationSets::LoadPostedJournals()
{
    cdsPostedJV.Close();
    cdsPostedJV.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    cdsPostedJV.Open();
    field(cdsPostedJV, "VOUCHER_DATE").SetDisplayFormat(gvDateFormat);
}

void TDepreciationSets::LoadPeriods()
{
    cdsPeriods.Close();
    cdsPeriods.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    cdsPeriods.Open();
}

void TDepreciationSets::CalcDepreciation(const QDate& asOn)
{
    LoadAssets(asOn);
    // Clears the rows of an earlier run; otherwise Locate below would add the new amounts to the
    // old credits.
    cdsDeprJv.EmptyDataSet();
    cdsAssetTrans.DisableControls();
    // Runs on every way out, including the exception for a missing depreciation account, so the
    // controls are not left disabled.
    const auto restore = qScopeGuard([this] {
        cdsAssetTrans.EnableControls();
        cdsAssetTrans.First();
        cdsDeprJv.First();
    });

    const QDate asOnMonth = monthStart(asOn);
    // The loop header has no step because Delete already brings the following row into place;
    // calling Next after it would skip an asset.
    for (cdsAssetTrans.First(); !cdsAssetTrans.Eof();) {
        const platform::db::Field& expiry = field(cdsAssetTrans, "expirydate");
        // Compares whole months. An asset expiring on 14 June 2025 is still charged as on 31 May
        // 2025 but is left out from 1 June 2025 on.
        const bool expired = expiry.IsNull() || monthStart(expiry.AsDate()) <= asOnMonth;
        if (expired || amountOf(cdsAssetTrans, "DEPR_PERC") <= Money()) {
            cdsAssetTrans.Delete();
            continue;
        }
        // What this month posts for the asset: the schedule shows the amount the journal takes.
        const Money month = rounded(amountOf(cdsAssetTrans, "monthly_depreciation"));
        cdsAssetTrans.Edit();
        setMoney(cdsAssetTrans, "CURRENT_DEPRECIATION", month);
        setMoney(cdsAssetTrans, "DEPRECIATIONCURRENTMONTH", month);
        cdsAssetTrans.Post();
        cdsAssetTrans.Next();
    }

    Money total;
    for (cdsAssetTrans.First(); !cdsAssetTrans.Eof(); cdsAssetTrans.Next()) {
        const QString reserve = field(cdsAssetTrans, "RES_AC_CODE").AsString().trimmed();
        const Money month = amountOf(cdsAssetTrans, "DEPRECIATIONCURRENTMONTH");
        // Assets sharing a reserve account fall into one row: 200 and 50 become a single credit of
        // 250. The total grows by the same amounts, so the later debit matches the credits.
        if (cdsDeprJv.Locate(QStringLiteral("Ac_code"), reserve)) {
            cdsDeprJv.Edit();
        } else {
            cdsDeprJv.Append();
            field(cdsDeprJv, "Ac_code").SetValue(reserve);
            field(cdsDeprJv, "Ac_name").SetValue(field(cdsAssetTrans, "resac_name").AsString());
            field(cdsDeprJv, "Debit").SetValue(0.0);
        }
        setMoney(cdsDeprJv, "Credit", amountOf(cdsDeprJv, "Credit") + month);
        cdsDeprJv.Post();
        total += month;
    }

    // The inner join returns no row when the depreciation account is unset or is not in ACMASTER,
    // and both end in the exception below. The credit rows remain in the preview without a debit,
    // a state writeJournal refuses.
    QSqlQuery account = platform::db::execute(AccountsConnection(),
                                              QStringLiteral("SELECT M.AC_CODE, M.AC_NAME FROM DEFA_AC D "
                                                             "JOIN ACMASTER M ON M.AC_CODE = D.DEPR_ACCODE"));
    const QString code = account.next() ? account.value(0).toString().trimmed() : QString();
    if (code.isEmpty())
        throw EZnException(DepreciationAccountMissing);
    cdsDeprJv.Append();
    field(cdsDeprJv, "Ac_code").SetValue(code);
    field(cdsDeprJv, "Ac_name").SetValue(account.value(1).toString());
    setMoney(cdsDeprJv, "Debit", total);
    field(cdsDeprJv, "Credit").SetValue(0.0);
    cdsDeprJv.Post();
}

QString TDepreciationSets::NarrationFor(const QDate& asOn)
{
    // IsDepreciationPosted compares this text exactly, so changing the wording or the date format
    // would stop it from matching journals already saved. The C locale keeps the text the same on
    // every workstation.
    return QStringLiteral("Depreciation Posting for the month of ") + QLocale::c().toString(asOn, QStringLiteral("MMM yyyy"));
}

bool TDepreciationSets::IsDepreciationPosted(const QSqlDatabase& db, const QString& narration, const QDate& asOn,
                                             int exceptTranNo)
{
    // The narration alone would let an edited narration post the month again.
    const QDate first = monthStart(asOn);
    // The date range is half open: for March 2023 it runs from 1 March 00:00 up to but not
    // including 1 April 00:00, so any time on 31 March is inside. A null result means that no
    // journal matched.
    return !platform::db::selectValue(db,
                                      QStringLiteral("SELECT FIRST 1 TRAN_NO FROM TRANHEAD WHERE TRAN_CODE = 5 "
                                                     "AND TRAN_STATUS = 'A' AND TRAN_NO <> ? AND (NARRATION = ? "
                                                     "OR (TRAN_TYPE = 'D' AND VOUCHER_DATE >= ? AND VOUCHER_DATE < ?))"),
                                      {exceptTranNo, narration, QDateTime(first, QTime(0, 0)),
                                       QDateTime(first.addMonths(1), QTime(0, 0))})
                .isNull();
}

TDepreciationSets::PostResult TDepreciationSets::PostDepreciation(const QString& remarks)
{
    // The narration is built once from asOn_ and serves for the check, the header and every line.
    const QString narration = NarrationFor(asOn_);
    PostResult result;
    // This first look spares the voucher work when the month is already taken; writeJournal
    // repeats it inside the save.
    if (IsDepreciationPosted(AccountsConnection(), narration, asOn_)) {
        result.outcome = PostOutcome::AlreadyPosted;
        result.message = DepreciationAlreadyPosted;
    } else {
        result = writeJournal(narration, remarks);
    }
    LoadPostedJournals();
    return result;
}

// Checks the preview, fills the voucher sets, then saves. The result starts as Failed, so each
// early return reports a failure unless the outcome is changed.
TDepreciationSets::PostResult TDepreciationSets::writeJournal(const QString& narration, const QString& remarks)
{
    PostResult result;
    // A journal without its debit, or without any amount, would not balance or post nothing.
    bool hasDebit = false;
    bool hasCredit = false;
    for (cdsDeprJv.First(); !cdsDeprJv.Eof(); cdsDeprJv.Next()) {
        hasDebit = hasDebit || amountOf(cdsDeprJv, "Debit") > Money();
        hasCredit = hasCredit || amountOf(cdsDeprJv, "Credit") > Money();
    }
    // Tested before the debit because a zero total makes the debit zero too; the other order would
    // blame a missing account when there is simply nothing to post.
    if (!hasCredit) {
        result.message = NothingToDepreciate;
        return result;
    }
    if (!hasDebit) {
        result.message = QStringLiteral("Error: ") + DepreciationAccountMissing;
        return result;
    }
    // The assets this journal depreciates, marked posted with it.
    std::vector<std::pair<QString, QString>> depreciated;
    // Collected as plain strings before the save, so the callback need not walk the dataset.
    // Assets whose month rounded to zero are left out and keep their POSTED value.
    for (cdsAssetTrans.First(); !cdsAssetTrans.Eof(); cdsAssetTrans.Next())
        if (amountOf(cdsAssetTrans, "DEPRECIATIONCURRENTMONTH") > Money())
            depreciated.emplace_back(field(cdsAssetTrans, "AC_CODE").AsString(), field(cdsAssetTrans, "ASSET_CODE").AsString());

    TdmAccounts& dm = dmAccounts();
    ClientDataSet& h = dm.cdsTranHdrTrans;
    ClientDataSet& lines = dm.cdsTranDetTrans;
    // Covers every return from here on, so a failed attempt leaves no half-filled voucher sets
    // open.
    const auto closeSets = qScopeGuard([&dm] {
        for (ClientDataSet* set : {&dm.cdsAddlNarrTrans, &dm.cdsTranDetDTrans, &dm.cdsTranDetTrans, &dm.cdsTranHdrTrans})
            set->Close();
    });
    try {
        gvTranCode = 5;
        dm.GetTranControlDefaults(5);
        dm.SetAC_ActiveTranCode(5);
        dm.SetAC_ActiveTranType(QStringLiteral("N"));
        dm.OpenVoucher(5, 0);
        h.Append();
        field(h, "VOUCHER_DATE").SetValue(QDateTime(asOn_, QTime(0, 0)));
        field(h, "AC_CODE").SetValue(QStringLiteral("0"));
        field(h, "CURRENCY_CODE").SetValue(dm.AC_BaseCurrency());
        field(h, "CONV_RATE").SetValue(1);
        field(h, "NARRATION").SetValue(narration);
        // This value is what cdsPostedJV and IsDepreciationPosted look for; the active type set
        // above is "N" and does not replace it.
        field(h, "TRAN_TYPE").SetValue(QStringLiteral("D"));
        h.Post();
        for (cdsDeprJv.First(); !cdsDeprJv.Eof(); cdsDeprJv.Next()) {
            const Money debit = amountOf(cdsDeprJv, "Debit");
            // Each preview row becomes one line: a positive Debit makes it a debit, anything else
            // a credit taken from the Credit column.
            const bool isDebit = debit > Money();
            const Money amount = rounded(isDebit ? debit : amountOf(cdsDeprJv, "Credit"));
            lines.Append();
            field(lines, "AC_CODE").SetValue(field(cdsDeprJv, "Ac_code").AsString());
            field(lines, "DR_CR").SetValue(isDebit ? QStringLiteral("D") : QStringLiteral("C"));
            field(lines, "FC_AMOUNT").SetValue(amount.toDouble());
            field(lines, "NARRATION").SetValue(narration);
            lines.Post();
        }
    } catch (const platform::db::SilentAbort&) {
        // An abort returns Failed with an empty message, leaving the caller no text to show.
        return result;
    } catch (const std::exception& error) {
        result.message = QStringLiteral("Error: ") + QString::fromStdString(error.what());
        return result;
    }

    const QDate asOn = asOn_;
    // The callback works on the connection it is handed, so the second check and the asset updates
    // belong to the save. It passes written.tranNo because the new journal carries the same
    // narration and month and would otherwise be found as its own duplicate.
    const VoucherSaveResult saved =
        dm.SaveVoucher(remarks, [&](const QSqlDatabase& db, const VoucherSaveResult& written) {
            // Another workstation may have posted the month since the first look.
            if (IsDepreciationPosted(db, narration, asOn, written.tranNo))
                throw EZnException(DepreciationAlreadyPosted);
            for (const auto& [account, asset] : depreciated)
                platform::db::execute(db,
                                      QStringLiteral("UPDATE ASSET SET POSTED = 'Y' WHERE AC_CODE = ? AND ASSET_CODE = ?"),
                                      {account, asset});
        });
    // The duplicate raised in the callback comes back only as error text and is recognised by
    // comparing it with the same constant, so the throw and the comparison must keep using
    // DepreciationAlreadyPosted.
    if (saved.saved) {
        result.outcome = PostOutcome::Posted;
        result.voucherNo = saved.voucherNo;
    } else if (saved.error == DepreciationAlreadyPosted) {
        result.outcome = PostOutcome::AlreadyPosted;
        result.message = DepreciationAlreadyPosted;
    } else if (!saved.error.isEmpty()) {
        result.message = QStringLiteral("Error: ") + saved.error;
    }
    // A save that neither succeeded nor gave an error text arrives here still as Failed, with an
    // empty message.
    return result;
}
