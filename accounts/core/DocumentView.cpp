#include "accounts/core/DocumentView.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/FileProcs.h"
#include "app/shared/FormHost.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DatabaseName.h"
#include "platform/ui/DataGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlError>
#include <QUuid>
#include <QVBoxLayout>

#include <stdexcept>

QString WriteAttachment(const QString& folder, const QString& storedFileName, const QByteArray& contents)
{
    // Only the last part of the stored name counts, whichever separator it was stored with.
    QString name = storedFileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = ReportFileBaseName(QFileInfo(name).fileName());
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("Attachment") + name;
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        throw std::runtime_error(QStringLiteral("The attachment could not be written to %1.").arg(path).toStdString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

TDocumentViewForm::TDocumentViewForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Document View"));
    QSqlDatabase db = AccountsConnection();
    if (gvDocDatabase) {
        connectionName_ = QStringLiteral("DocumentView-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        documents_ = QSqlDatabase::cloneDatabase(db, connectionName_);
        // The document database lies beside the company's, on the same server.
        platform::db::DatabaseName folder = platform::db::DatabaseName::parse(db.databaseName());
        folder.path = QFileInfo(folder.path).path();
        documents_.setDatabaseName(
            folder.inFolder(platform::db::companyFileName(platform::db::CompanyFile::Documents, gvCompanyCode)).toString());
        if (!documents_.open())
            throw std::runtime_error(QStringLiteral("The document database cannot be opened: %1")
                                         .arg(documents_.lastError().text())
                                         .toStdString());
        db = documents_;
    }
    cdsDocuments.SetConnection(db);
    cdsDocuments.SetCommandText(QStringLiteral("select DOC_ID, ATTACH_NAME, ATTACH_DOC, ATTACH_FILENAME, ISSUE_DATE, "
                                               "EXPIRY_DATE, AC_CODE, TRAN_CODE, TRAN_NO, JOB_NO, USERID "
                                               "from DOCUMENTS order by DOC_ID"));
    cdsDocuments.SetReadOnly(true);
    TdmAccounts::OpenWhenClosed(dmAccounts().cdsAcmasterL);
    cdsDocuments.AddLookupField(QStringLiteral("acname"), platform::db::FieldType::String, 100, QStringLiteral("AC_CODE"),
                                dmAccounts().cdsAcmasterL, QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    cdsDocuments.Open();

    auto* layout = new QVBoxLayout(this);
    grdDocuments = new ui::DataGrid(this);
    grdDocuments->setDataSet(&cdsDocuments);
    grdDocuments->setColumns({{.field = "ATTACH_NAME", .caption = "Attachment Name", .readOnly = true},
                              {.field = "acname", .caption = "A/c Name", .readOnly = true},
                              {.field = "ISSUE_DATE", .caption = "Issued on", .readOnly = true},
                              {.field = "EXPIRY_DATE", .caption = "Expiry date", .readOnly = true},
                              {.field = "USERID", .caption = "Attached From", .readOnly = true}});
    layout->addWidget(grdDocuments, 1);
    auto* buttons = new QHBoxLayout;
    btnView = new QPushButton(QStringLiteral("View"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(btnView);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnView, &QPushButton::clicked, this, [this] { btnViewClick(); });
    connect(grdDocuments, &ui::DataGrid::rowActivated, this, [this] { btnViewClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

TDocumentViewForm::~TDocumentViewForm()
{
    cdsDocuments.Close();
    if (!connectionName_.isEmpty()) {
        documents_.close();
        documents_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

QString TDocumentViewForm::btnViewClick()
{
    if (cdsDocuments.IsEmpty())
        return {};
    const QString stored = cdsDocuments.FieldByName(QStringLiteral("ATTACH_FILENAME")).AsString().trimmed();
    if (stored.isEmpty())
        return {};
    if (!folder_) {
        folder_ = std::make_unique<QTemporaryDir>(QDir(GetTempDir()).filePath(QStringLiteral("Documents-XXXXXX")));
        if (!folder_->isValid())
            throw std::runtime_error("No temporary folder could be made for the attachment.");
    }
    const QString file = WriteAttachment(folder_->path(), stored,
                                         cdsDocuments.FieldByName(QStringLiteral("ATTACH_DOC")).Value().toByteArray());
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        if (FormHost* host = Host())
            host->CreateForm(QStringLiteral("TPDFViewerForm"), FormSender::control(QFileInfo(file).fileName(), 417), file);
    } else {
        ShellOpenDocument(file);
    }
    return file;
}
