#pragma once
// The asset schedule and the monthly depreciation journal of the depreciation screen, without a
// window.
//
// - The schedule (cdsAssetTrans): the active assets bought by the as-on date with their
//   straight-line depreciation by calendar month; the purchase month counts in full, the last
//   month of an asset's life takes only what is left. Assets without a positive percentage and
//   assets whose expiry month has come are left out by CalcDepreciation. The list's changes are
//   never written back.
// - The journal preview (cdsDeprJv): one credit per reserve account (the sum of its assets'
//   monthly amounts, each rounded to the base decimals) and one debit to the company's
//   depreciation account for their total.
// - PostDepreciation writes that journal (code 5, TRAN_TYPE "D", header account "0", base currency
//   at rate 1) through the accounting module's voucher save, and in the same transaction marks
//   as posted only the assets the journal depreciates. A month is refused when an active journal
//   already posts it: one with its narration, or any depreciation journal dated in that month.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QObject>
#include <QString>

class TDepreciationSets : public QObject
{
    Q_OBJECT
public:
    explicit TDepreciationSets(QObject* parent = nullptr);
    ~TDepreciationSets() override;

    platform::db::ClientDataSet cdsAssetTrans;  // the schedule as on AsOnDate()
    platform::db::ClientDataSet cdsDeprJv;      // Ac_code, Ac_name, Debit, Credit
    platform::db::ClientDataSet cdsPostedJV;    // depreciation journals of the open year
    platform::db::ClientDataSet cdsPeriods;     // periods of the open year with MonthYear

    QDate AsOnDate() const { return asOn_; }

    // Reads the assets as on the date (their calculated fields follow the date).
    void LoadAssets(const QDate& asOn);
    // Reloads the schedule for the date and builds the journal preview. Without a depreciation
    // account in the control accounts it raises EZnException "Depreciation A/c not selected in
    // Control Accounts." after the credit rows are made.
    void CalcDepreciation(const QDate& asOn);
    void LoadPostedJournals();
    void LoadPeriods();

    // "Depreciation Posting for the month of " and the as-on month ("Mar 2023").
    static QString NarrationFor(const QDate& asOn);
    // An active journal posts the month of the date: one with the narration, or a depreciation
    // journal (TRAN_TYPE "D") dated in the month. A journal of the given TRAN_NO is not counted.
    static bool IsDepreciationPosted(const QSqlDatabase& db, const QString& narration, const QDate& asOn,
                                     int exceptTranNo = 0);

    enum class PostOutcome { Posted, AlreadyPosted, Failed };
    struct PostResult
    {
        PostOutcome outcome = PostOutcome::Failed;
        int voucherNo = 0;
        QString message;  // what the screen shows: the refusal or "Error: " and the reason
    };
    // Posts the journal of the preview for the as-on date of the last CalcDepreciation (the
    // caller checked that the date lies in the open year). The voucher sets are closed afterwards
    // whatever happened; the posted list is reloaded.
    PostResult PostDepreciation(const QString& remarks);

private:
    void computeRow(platform::db::ClientDataSet& assets) const;
    PostResult writeJournal(const QString& narration, const QString& remarks);

    QDate asOn_;
};

inline const QString DepreciationAccountMissing = QStringLiteral("Depreciation A/c not selected in Control Accounts.");
inline const QString DepreciationAlreadyPosted = QStringLiteral("This month depreciation already posted!");
inline const QString NothingToDepreciate = QStringLiteral("There is no depreciation to post for this month.");
