/*
 * Writes the active header row and the lines of one voucher as two data packet files and reports
 * which of them came to be. ExportVoucherToBranch checks the branch code, builds the ending that
 * both file names share and runs writeRows once per table on the accounts connection. The on/off
 * settings are read from the installation's ini file when they are asked for.
 */
#include "accounts/vouchers/InvoiceBranchExport.h"

#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketFile.h"

#include <QDir>
#include <QRegularExpression>

namespace invoice_tools {
namespace {

// Returns false when the query finds no row, before the path is used, so the caller lists only
// names of files that were written.
bool writeRows(const QString& select, int tranCode, int tranNo, const QString& path)
{
    platform::db::ClientDataSet rows;
    UseAccountsConnection(rows, select);
    rows.SetReadOnly(true);
    rows.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    rows.SetParam(QStringLiteral("TRAN_NO"), tranNo);
    rows.Open();
    if (rows.IsEmpty())
        return false;
    platform::db::saveToFile(rows, path);
    return true;
}

} // namespace

QStringList ExportVoucherToBranch(int tranCode, int tranNo, int voucherNo, const QString& branchCode,
                                  const QString& folder)
{
    const QString branch = branchCode.trimmed();
    if (branch.isEmpty())
        throw EZnException(NoBranch);
    // The branch names the files: anything but letters and digits could lead them out of the folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!plain.match(branch).hasMatch())
        throw EZnException(QStringLiteral("Branch Code \"%1\" may hold only letters and digits.").arg(branch));
    // The number is padded to six digits but not cut: branch "B2" with voucher 123 gives
    // "B2000123.cds", while 1234567 keeps its seven digits. The padding works on the literal
    // alone; the branch is joined on afterwards.
    const QString stem = branch + QStringLiteral("%1.cds").arg(voucherNo, 6, 10, QLatin1Char('0'));
    const QDir dir(folder);
    QStringList written;
    if (writeRows(QStringLiteral("SELECT * FROM TRANHEAD WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO "
                                 "AND TRAN_STATUS = 'A'"),
                  tranCode, tranNo, dir.filePath(QStringLiteral("cm_1") + stem)))
        written << QStringLiteral("cm_1") + stem;
    if (writeRows(QStringLiteral("SELECT * FROM TRANDET WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO "
                                 "ORDER BY SERIAL_NO"),
                  tranCode, tranNo, dir.filePath(QStringLiteral("cm_2") + stem)))
        written << QStringLiteral("cm_2") + stem;
    return written;
}

bool InstallationSwitchOn(const QString& key)
{
    // Trimmed and upper-cased before the comparison, so " yes " counts as on; a value outside the
    // four below counts as off.
    const QString value =
        sys::IniFile(InstallationIniFile()).readString(QLatin1String(SettingsSection), key).trimmed().toUpper();
    return value == QLatin1String("Y") || value == QLatin1String("YES") || value == QLatin1String("1") ||
           value == QLatin1String("TRUE");
}

bool BranchExportFilesOn()
{
    return InstallationSwitchOn(QStringLiteral("BranchExportFiles"));
}

} // namespace invoice_tools
