/*
 * Holds the template records of the reports screen and the file work that goes with them. All
 * packages are loaded at once by open(); selectPackage() then filters them and loads the matching
 * transaction names. Changes stay in the client data set until saveTemplate() or deleteTemplate()
 * sends them through applyLogged(), which logs and writes them under one open transaction. The
 * free functions tie a package code to its folder, its name column and its template type.
 */
#include "company/ReportTemplates.h"

#include "app/base/Exceptions.h"
#include "app/shared/ReportFolders.h"
#include "company/MaintenanceLog.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace company {

using platform::db::ClientDataSet;

namespace {

constexpr int reportModificationEvent = -6;

QString voucherNameColumn(const QString& package)
{
    if (package == QLatin1String("IV"))
        return QStringLiteral("TRAN_NAME_IV");
    if (package == QLatin1String("RE"))
        return QStringLiteral("TRAN_NAME_RE");
    if (package == QLatin1String("SP"))
        return QStringLiteral("TRAN_NAME_SP");
    // AC and codes without a column of their own, such as E, use this one, so the query is always
    // built with a real column name.
    return QStringLiteral("TRAN_NAME_AC");
}

QVariant templateType(const QString& package)
{
    if (package == QLatin1String("AC"))
        return 100;
    if (package == QLatin1String("IV"))
        return 200;
    if (package == QLatin1String("RE"))
        return 300;
    if (package == QLatin1String("SP"))
        return 400;
    // Other codes get a null value, so a new template of package E is stored without a type.
    return {};
}

QString quotedFilterValue(QString value)
{
    // Quotes inside the value are doubled so that they do not end the text early: O'B becomes
    // 'O''B'.
    return QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

QString packageReportsFolder(const QString& package)
{
    if (package == QLatin1String("AC"))
        return gvACReportsPath;
    if (package == QLatin1String("IV"))
        return gvIVReportsPath;
    if (package == QLatin1String("RE"))
        return gvREReportsPath;
    if (package == QLatin1String("SP"))
        return gvSPReportsPath;
    if (package == QLatin1String("E"))
        return gvEReportsPath;
    return {};
}

QStringList reportTemplateFiles(const QString& folder)
{
    // Gives bare names, not paths, sorted without regard to case; the pattern ignores case too, so
    // "A.RTM" is listed. A folder that does not exist gives an empty list.
    return QDir(folder).entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

TemplateCopy copyTemplateFile(const QString& file, const QString& folder)
{
    const QFileInfo source(file);
    const QString target = QDir(folder).filePath(source.fileName());
    // Canonical paths see through links and relative parts. Without this test a file chosen from
    // the reports folder itself would be removed below before it could be copied. The target must
    // exist first, because the canonical path of a missing file is empty and two missing files
    // would seem the same.
    if (QFileInfo(target).exists() && QFileInfo(target).canonicalFilePath() == source.canonicalFilePath())
        return TemplateCopy::AlreadyInFolder;
    if (QFileInfo::exists(target)) {
        if (!ui::ConfirmYesNo(QStringLiteral("The reports folder already holds \"%1\". Replace it?").arg(source.fileName())))
            return TemplateCopy::Kept;
        // QFile::copy() does not overwrite, so the old file has to go first.
        if (!QFile::remove(target))
            throw std::runtime_error(QStringLiteral("Cannot replace %1").arg(target).toStdString());
    }
    // mkpath() also succeeds when the folder is already there; the copy is tried only once the
    // folder exists.
    if (!QDir().mkpath(folder) || !QFile::copy(file, target))
        throw std::runtime_error(QStringLiteral("Cannot copy %1 to %2").arg(file, folder).toStdString());
    return TemplateCopy::Copied;
}

ReportTemplates::ReportTemplates(const QSqlDatabase& db, QObject* parent) : QObject(parent), db_(db)
{
    cdsRptTemplate.SetConnection(db_);
    cdsRptTemplate.SetCommandText(QStringLiteral(
        "SELECT RPTID, PKGCODE, TRAN_CODE, VCHRPTDESC, VCHRTMNAME, SORTORDER, VCHRPTDEFAULT, VCHRTMTYPE "
        "FROM RPTTEMPLATES ORDER BY VCHRPTDESC"));
    // The screen offers the places 1 to 100.
    cdsRptTemplate.AddField(QStringLiteral("SORTORDER"), platform::db::FieldType::Integer).OnValidate =
        [](platform::db::Field& field) {
            // An empty place is allowed, and so are 1 and 100 themselves; 0 and 101 are refused.
            if (!field.IsNull() && (field.AsInteger() < 1 || field.AsInteger() > 100))
                throw InitError(QStringLiteral("Sort Order must be from 1 to 100."));
        };
    cdsPackages.SetConnection(db_);
    cdsPackages.SetCommandText(QStringLiteral("SELECT PROGCODE, MODULENAME FROM QUORIX ORDER BY MODULENAME"));
    cdsVoucherTypes.SetConnection(db_);
}

void ReportTemplates::open()
{
    cdsRptTemplate.Open();
    cdsPackages.Open();
}

void ReportTemplates::close()
{
    if (cdsRptTemplate.Active()) {
        // A pending edit is posted but not written.
        cdsRptTemplate.CheckBrowseMode();
        // The filter is dropped as well, so after the next open() the records of all packages show
        // until selectPackage() is called.
        cdsRptTemplate.SetFiltered(false);
        cdsRptTemplate.SetFilter(QString());
    }
    cdsRptTemplate.Close();
    cdsVoucherTypes.Close();
    cdsPackages.Close();
}

void ReportTemplates::selectPackage(const QString& package)
{
    // Remembered because appendTemplate() writes it into new records, which then pass the filter
    // set here.
    package_ = package;
    cdsRptTemplate.SetFilter(QStringLiteral("PKGCODE=") + quotedFilterValue(package));
    cdsRptTemplate.SetFiltered(true);
    // The name column is one of four fixed names; the package only chooses among them.
    const QString column = voucherNameColumn(package);
    // Closed before its command changes, so that opening it again reads the names for the new
    // package.
    cdsVoucherTypes.Close();
    // The call of arg() puts the column name in all three places marked %1. Its alias is the same
    // for each package, so the grid and the combo box can look up TRAN_NAME throughout.
    cdsVoucherTypes.SetCommandText(QStringLiteral("SELECT TRAN_CODE, %1 AS TRAN_NAME FROM TRANCTRL "
                                                  "WHERE TRAN_CODE > 0 AND COALESCE(TRIM(%1), '') <> '' "
                                                  "ORDER BY MENUORDER, %1")
                                       .arg(column));
    cdsVoucherTypes.Open();
}

void ReportTemplates::appendTemplate()
{
    // The database is asked for the highest number. An empty table gives null and the first record
    // gets 1; with 41 as the highest, the new one gets 42.
    const QVariant highest = platform::db::selectValue(db_, QStringLiteral("SELECT MAX(RPTID) FROM RPTTEMPLATES"));
    cdsRptTemplate.Append();
    cdsRptTemplate.FieldByName(QStringLiteral("RPTID")).SetValue(highest.isNull() ? 1 : highest.toInt() + 1);
    cdsRptTemplate.FieldByName(QStringLiteral("PKGCODE")).SetValue(package_);
    cdsRptTemplate.FieldByName(QStringLiteral("VCHRPTDEFAULT")).SetValue(1);
    cdsRptTemplate.FieldByName(QStringLiteral("VCHRTMTYPE")).SetValue(templateType(package_));
}

void ReportTemplates::saveTemplate()
{
    cdsRptTemplate.Post();
    // Read after the post, so the log names the file as it was saved.
    const QString file = cdsRptTemplate.FieldByName(QStringLiteral("VCHRTMNAME")).AsString();
    applyLogged(QStringLiteral("Edit"), QStringLiteral("Report Template ") + file + QStringLiteral(" modified"));
}

void ReportTemplates::deleteTemplate()
{
    // Read before the deletion, because afterwards the record is no longer the current one.
    const QString file = cdsRptTemplate.FieldByName(QStringLiteral("VCHRTMNAME")).AsString();
    cdsRptTemplate.Delete();
    applyLogged(QStringLiteral("Delete"), QStringLiteral("Report Template ") + file + QStringLiteral(" deleted"));
}

void ReportTemplates::applyLogged(const QString& type, const QString& remarks)
{
    platform::db::Transaction transaction(db_);
    LogMaintenanceEvent(reportModificationEvent, type, remarks);
    // With 0 no failed row is tolerated. The throw, which carries the first error's message, skips
    // commit(), so the changes are not made final.
    if (cdsRptTemplate.ApplyUpdates(0) > 0)
        throw std::runtime_error(cdsRptTemplate.LastApplyErrors().front().Message().toStdString());
    transaction.commit();
}

} // namespace company
