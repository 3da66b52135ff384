#pragma once
// The tools of a voucher screen's line grid over the accounting module's voucher line set:
// duplicating a line (for itself or for every other open job of its department), copying the
// header's narration, and the spreadsheet export, import and direct import of lines. Every line
// they add goes through the set's own line rules, as a typed line does, so they run without a
// window.
#include <QString>
#include <QStringList>

class TdmAccounts;

namespace voucher_lines {

// Appends a copy of the focused line (account, narration, cheque, bank, department, job,
// amount and side) under the next serial number.
void DuplicateLine(TdmAccounts& module);
// One copy of the focused line for each other open job of its department, each with that job;
// none when the line has no department. The number of lines added.
int DuplicateAllJobs(TdmAccounts& module);
// The header's narration into the focused line; with onlyWhenEmpty a line that has one keeps it.
void CopyNarration(TdmAccounts& module, bool onlyWhenEmpty);

// The lines as an exchange workbook the user names; false when the user cancelled.
bool ExportLines(TdmAccounts& module, const QString& caption);
// Lines from an exchange workbook the user picks: rows of unknown accounts are left out, a line
// the rules refuse stops the import with the lines before it kept. The number of lines added.
// With refused given, rows of unknown accounts refuse the whole sheet instead: nothing is added
// and each such row is named in it ("Row " + its sheet row + ": " + the reason).
int ImportLines(TdmAccounts& module, QStringList* refused = nullptr);

// The rows a direct import refused, each as "Row " + its sheet row + ": " + the reason.
struct DirectImportResult
{
    int added = 0;
    QStringList refused;
};
// The signed amounts of the first sheet of the workbook as lines (negative a debit, positive a
// credit): account in column 1, narration in 3 (the header's when it has one), department in 4,
// job in 5, amount in 6. A first row whose amount is no number is the heading; rows with an
// empty or zero amount are left out. Each row goes through the line rules; when any row is
// refused no line stays and the refused rows are returned. Throws std::runtime_error when the
// file is not a workbook.
DirectImportResult DirectImport(TdmAccounts& module, const QString& path);
// The message listing the refused rows.
QString RefusedRowsMessage(const DirectImportResult& result);

} // namespace voucher_lines
