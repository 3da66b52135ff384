#pragma once
// "Add to Recurring Voucher": a saved journal or invoice copied into the recurring-voucher template
// made from it (PJHEAD, PJDET, PJADNARR), or that template refreshed when it exists: same number,
// lines rebuilt, twelve postings to go. Runs without a window; the screens ask and show.
#include <QSqlDatabase>
#include <QString>

namespace recurring {

inline const QString AddQuestion = QStringLiteral("Add this voucher to Recurring Voucher?");
inline const QString NumberTaken = QStringLiteral("Voucher No already allocated to another user.\rSave again!!");

enum class CopyLayout {
    Journal,  // lines 1, 2, ... from the journal's lines; the header's amounts kept
    Invoice,  // the header account as line 2, the visible lines from 3; header amounts 0
};

// Copies the saved voucher of that TRAN_NO into its template in one transaction on the connection
// and returns the template's number. The number of a new template is drawn for the open year.
// Throws EZnException with the reason (a narration line or reference the template cannot hold,
// a number another user took, the database's refusal); nothing is written then.
int AddToRecurringVoucher(const QSqlDatabase& db, int tranNo, CopyLayout layout, int openYear,
                          const QString& userId);

} // namespace recurring
