/*
 * Gives the attachment screens their database connection and turns stored bytes into files the
 * user can open. DocumentConnection either shares the company's connection or opens and later
 * removes its own. AttachmentFolder::Show makes its temporary folder on first use, writes through
 * WriteAttachment and picks the viewer by extension.
 */
#include "accounts/core/DocumentFiles.h"

#include "app/base/Exceptions.h"
#include "app/shared/FileProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/FormHost.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DatabaseName.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

#include <stdexcept>

// Starts on the company's connection; an empty connectionName_ marks it as shared, which
// separate() and the destructor rely on.
DocumentConnection::DocumentConnection() : database_(AccountsConnection())
{
    if (!gvDocDatabase)
        return;
    // Qt keeps connections by name, so the unique name lets several of these objects live at once
    // without replacing each other's connection.
    connectionName_ = QStringLiteral("Documents-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    database_ = QSqlDatabase::cloneDatabase(AccountsConnection(), connectionName_);
    // The document database lies beside the company's, on the same server.
    platform::db::DatabaseName folder = platform::db::DatabaseName::parse(AccountsConnection().databaseName());
    // Only the folder is kept of the path: /data/company.fdb becomes /data, and the file name of
    // the document database is put in it below.
    folder.path = QFileInfo(folder.path).path();
    database_.setDatabaseName(
        folder.inFolder(platform::db::companyFileName(platform::db::CompanyFile::Documents, gvCompanyCode)).toString());
    if (!database_.open()) {
        const QString error = database_.lastError().text();
        // The destructor does not run when a constructor throws, so the cleanup is done here. The
        // handle is dropped before removeDatabase, which expects no copy of the connection to be
        // in use.
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw std::runtime_error(QStringLiteral("The document database cannot be opened: %1").arg(error).toStdString());
    }
}

DocumentConnection::~DocumentConnection()
{
    // The shared company connection belongs to the session and has to stay open.
    if (connectionName_.isEmpty())
        return;
    // Copies taken from database(), and queries on them, should be gone by now for the same reason
    // as in the constructor.
    database_.close();
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

QString WriteAttachment(const QString& folder, const QString& storedFileName, const QByteArray& contents)
{
    // Only the last part of the stored name counts, whichever separator it was stored with.
    QString name = storedFileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = ReportFileBaseName(QFileInfo(name).fileName());
    // ".pdf" becomes "Attachment.pdf", which keeps the extension that Show chooses the viewer by.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("Attachment") + name;
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // A short write counts as a failure. A file of the same name already in the folder is
    // replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        throw std::runtime_error(QStringLiteral("The attachment could not be written to %1.").arg(path).toStdString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

AttachmentNames AttachmentNamesOf(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    return {suffix.isEmpty() ? info.fileName() : info.completeBaseName(), info.fileName(),
            suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix};
}

QString AskAttachmentFile(QWidget* parent)
{
    QFileDialog dialog(parent, QString(), gvUserFolder,
                       QStringLiteral("PDF Files (*.pdf);;Word Files (*.doc *.docx);;Text Files (*.txt *.rtf);;"
                                      "Excel Files (*.xls *.xlsx *.xlsm);;Image Files (*.jpg *.tiff *.png *.jpeg)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

AttachmentFolder& ViewedAttachments()
{
    // Created on first use and destroyed at program exit, when the temporary folder is removed
    // with its files.
    static AttachmentFolder folder;
    return folder;
}

QString AttachmentFolder::Show(const QString& storedFileName, const QByteArray& contents)
{
    if (!folder_) {
        folder_ = std::make_unique<QTemporaryDir>(QDir(GetTempDir()).filePath(QStringLiteral("Documents-XXXXXX")));
        if (!folder_->isValid()) {
            // Reset so that the next call tries again and does not find an unusable folder.
            folder_.reset();
            throw std::runtime_error("No temporary folder could be made for the attachment.");
        }
    }
    const QString file = WriteAttachment(folder_->path(), storedFileName, contents);
    // "PDF" and "pdf" are treated alike. Without a host no viewer opens, yet the path is still
    // returned.
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        if (FormHost* host = Host())
            host->CreateForm(QStringLiteral("TPDFViewerForm"), FormSender::control(QFileInfo(file).fileName(), 417), file);
    } else if (!ShellOpenDocument(file)) {
        throw EZnException(QStringLiteral("No program is set up to open %1.").arg(QFileInfo(file).fileName()));
    }
    return file;
}
