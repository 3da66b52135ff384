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

// Whether a copied line takes the side of the line it copies or the side any new line gets.
enum class DuplicateSide { Copied, NewLineDefault };
// Appends a copy of the focused line (account, narration, cheque, bank, department, job,
// amount and, when asked, side) under the next serial number.
void DuplicateLine(TdmAccounts& module, DuplicateSide side = DuplicateSide::Copied);
// One copy of the focused line for each other open job of its department, each with that job;
// none when the line has no department. The number of lines added.
int DuplicateAllJobs(TdmAccounts& module);
// The header's narration into the focused line; with onlyWhenEmpty a line that has one keeps it.
void CopyNarration(TdmAccounts& module, bool onlyWhenEmpty);

// The lines an import added, or the rows it refused, each as "Row " + its sheet row + ": " + the
// reason.
struct LineImportResult
{
    int added = 0;
    QStringList refused;
};

// Whether the exchange rows carry the lines' cheque number and date (cash and bank vouchers).
enum class Cheques { Left, Included };
// The lines as an exchange workbook the user names; false when the user cancelled. A line
// without a cheque date leaves that cell empty.
bool ExportLines(TdmAccounts& module, const QString& caption, Cheques cheques = Cheques::Left);
// Whether an exchange row naming an unknown account is left out or refuses the sheet.
enum class UnknownAccounts { Skipped, Refused };
// Lines from an exchange workbook the user picks: rows of unknown accounts are left out (or, when
// asked, refused and named), the others go through the line rules; when any is refused no line
// stays and the refused rows are returned. With the cheque columns, a sheet without them imports
// without them, and a cheque date is taken only from a date cell.
LineImportResult ImportLines(TdmAccounts& module, Cheques cheques = Cheques::Left,
                             UnknownAccounts unknown = UnknownAccounts::Skipped);

// The signed amounts of the first sheet of the workbook as lines (negative a debit, positive a
// credit): account in column 1, narration in 3 (the header's when it has one), department in 4,
// job in 5, amount in 6. A first row whose amount is no number is the heading; rows with an
// empty or zero amount are left out. Each row goes through the line rules; when any row is
// refused no line stays and the refused rows are returned. Throws std::runtime_error when the
// file is not a workbook.
LineImportResult DirectImport(TdmAccounts& module, const QString& path);
// The message listing the refused rows.
QString RefusedRowsMessage(const LineImportResult& result);

} // namespace voucher_lines
