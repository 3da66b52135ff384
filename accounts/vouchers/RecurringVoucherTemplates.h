#pragma once
// Saving and deleting the recurring-voucher template of the module's template sets
// (TPeriodicJournalSets::cdsPJHdrTrans and its lines and narration), each in one transaction on
// the accounts connection: checks, the number of a new template, the log line, the rows.
#include <QString>

class TdmAccounts;

namespace recurring {

inline const QString Mismatch = QStringLiteral("Debit Credit mismatch");
inline const QString DeleteQuestion = QStringLiteral("Are you sure you want to Delete this voucher?");

struct TemplateWrite
{
    bool written = false;
    int voucherNo = 0;
    QString error;  // what to show when nothing was written; empty also when nothing was asked
};

// The template screen's checks before a save: the date in the open year (throws), the line being
// entered posted (or dropped when it has no account); Mismatch when the sides do not balance.
QString CheckTemplate(TdmAccounts& dm);
// Writes the template (CheckTemplate passed). A failure rolls all back and keeps the entry.
TemplateWrite SaveTemplate(TdmAccounts& dm, const QString& remarks);
// Deletes the shown template: lines, narration and header together (the delete right asked by the
// header's rule); nothing is removed when any of it is refused.
TemplateWrite DeleteTemplate(TdmAccounts& dm);

} // namespace recurring
