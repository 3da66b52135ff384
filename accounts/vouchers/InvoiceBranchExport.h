#pragma once
// The branch export files of a saved invoice: "cm_1" + branch + the voucher number in six digits +
// ".cds" with its active header row and "cm_2" + the same + ".cds" with its lines by serial, each a
// data packet file of all the table's columns, written into the synchronisation folder for the
// other branches to read.
#include <QString>
#include <QStringList>

namespace invoice_tools {

inline const QString NoBranch = QStringLiteral("Branch Code not entered!");

// Writes the files of the voucher (TRAN_CODE, TRAN_NO) into the folder and returns their names; a
// file whose rows are empty is not written (a cancelled voucher has no header file). The branch
// becomes part of a file name, so only letters and digits are accepted (EZnException otherwise);
// an empty branch throws NoBranch. A file that cannot be written throws.
QStringList ExportVoucherToBranch(int tranCode, int tranNo, int voucherNo, const QString& branchCode,
                                  const QString& folder);
// An on/off setting of the installation ("Y", "Yes", "1" or "True"); off when absent.
bool InstallationSwitchOn(const QString& key);
// The installation's setting BranchExportFiles.
bool BranchExportFilesOn();

} // namespace invoice_tools
