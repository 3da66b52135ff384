#pragma once
// The report templates of the report manager without its window: the voucher print templates of
// RPTTEMPLATES per package with their new-row defaults, the installed packages, the voucher types
// a package names, each package's reports folder, and the copying of template files into it.
#include "platform/db/ClientDataSet.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace company {

// The reports folder of a package ("AC", "IV", "RE", "SP", "E"); empty for any other.
QString packageReportsFolder(const QString& package);
// The ".rtm" files of a folder by name, folders left out.
QStringList reportTemplateFiles(const QString& folder);

// What became of a template file chosen for a package's folder.
enum class TemplateCopy { Copied, AlreadyInFolder, Kept };
// Copies the file into the folder unless it lies there already. A file of that name already in
// the folder is replaced only when the user agrees; otherwise it is kept and nothing is copied.
// Throws std::runtime_error when the copy fails.
TemplateCopy copyTemplateFile(const QString& file, const QString& folder);

class ReportTemplates : public QObject
{
    Q_OBJECT
public:
    explicit ReportTemplates(const QSqlDatabase& db, QObject* parent = nullptr);

    platform::db::ClientDataSet cdsRptTemplate;  // RPTTEMPLATES by VCHRPTDESC, filtered by package
    platform::db::ClientDataSet cdsPackages;     // QUORIX: PROGCODE, MODULENAME by MODULENAME
    platform::db::ClientDataSet cdsVoucherTypes; // TRAN_CODE, TRAN_NAME of the package

    void open();
    void close();
    // Shows the package's templates and loads the voucher types it names.
    void selectPackage(const QString& package);
    const QString& package() const { return package_; }

    // A new template of the current package: the next RPTID, VCHRPTDEFAULT 1 and the package's
    // VCHRTMTYPE (AC 100, IV 200, RE 300, SP 400).
    void appendTemplate();
    // Posts the row and writes it with its log line in one transaction. Throws with the
    // database's text when refused; the row stays posted in the set.
    void saveTemplate();
    // Deletes the current row with its log line in one transaction; the file stays in the folder.
    void deleteTemplate();

private:
    void applyLogged(const QString& type, const QString& remarks);

    QSqlDatabase db_;
    QString package_;
};

} // namespace company
