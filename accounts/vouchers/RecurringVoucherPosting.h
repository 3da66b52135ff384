#pragma once
// The posting run of recurring vouchers: each ticked template of the module's posting list with
// postings left becomes a voucher of the chosen type dated on the posting date (journals may go
// into one voucher together), saved through the module's voucher save. Each template's count
// goes down inside the save of its voucher, and only from the count the list read: a template
// another workstation posted meanwhile is refused, never posted twice.
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

class TdmAccounts;

namespace recurring {

inline const QString MixedCurrencies =
    QStringLiteral("The selected recurring vouchers are in different currencies: post them in separate vouchers.");
inline const QString PostedMeanwhile =
    QStringLiteral("Recurring voucher %1 was posted by another user meanwhile: reopen the list.");

struct PostingRun
{
    QStringList postedNumbers;  // voucher numbers saved, in order
    QStringList errors;         // "Error: " + the reason of each voucher not saved
};

// Lowers the template's count by one and sets its last posting date, inside the caller's
// transaction on the connection, when its count is still the one given; throws PostedMeanwhile
// otherwise.
void ClaimPosting(const QSqlDatabase& db, int templateTranNo, int remainingRead, const QDate& postingDate);

// Posts the ticked rows (checkcol 1) of the module's posting list as vouchers of the type. A
// mixed-currency selection in one voucher is refused (EZnException) before anything is built; a
// refusal while a voucher is built ends the run after the vouchers saved before it, its reason in
// the run's errors. The list rows of posted templates show their new count and date.
PostingRun PostTickedTemplates(TdmAccounts& dm, int tranType, const QDate& postingDate, bool singleVoucher,
                               const QString& remarks);

} // namespace recurring
