/*
 * Shows web pages whose addresses come from the installation settings and starts a support tool on
 * request. The constructor builds the widgets and ends with FormCreate(), which fills the contact
 * label and loads the first page; the link buttons load other pages into the same view. The tool
 * button asks TrustedSupportTool() for a path and falls back to the download page when it gets
 * none or the start fails.
 */
#include "integrations/desk/SupportTicket.h"

#include "app/shared/InstallationSettings.h"
#include "app/shared/Session.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UpdateKit.h"
#include "integrations/desk/WebPage.h"
#include "platform/sys/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

// Reads the settings file through a new IniFile on each call, so the form keeps no copy of a
// setting. Trimming makes a value of blanks count as empty.
QString supportSetting(const QString& key)
{
    return sys::IniFile(InstallationIniFile()).readString(QStringLiteral("Support"), key).trimmed();
}

} // namespace

QString TrustedSupportTool(const QString& toolName, const QString& programFolder, const QString& updateFolder,
                           const QString& publicKey)
{
    // A plain file name only: the setting cannot point the search elsewhere.
    const QString name = QFileInfo(toolName).fileName();
    // Any folder part makes the name differ from the setting: "tools/helper.exe" yields
    // "helper.exe" and is refused. An empty setting is refused too.
    if (name.isEmpty() || name != toolName)
        return {};
    // The program folder is tried first and needs no manifest; the update folder counts only if
    // its manifest can be read and matches this file.
    const QString beside = QDir(programFolder).filePath(name);
    if (QFileInfo(beside).isFile())
        return beside;
    const auto manifest = ReadSignedUpdateManifest(updateFolder, publicKey);
    if (manifest && MatchesManifest(*manifest, updateFolder, name))
        return QDir(updateFolder).filePath(name);
    return {};
}

TSupportTicketForm::TSupportTicketForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Support"));
    lblLoading = new QLabel(QStringLiteral("Loading Support page...  Please wait...."), this);
    lblContacts = new QLabel(this);
    imageHome = new QPushButton(QStringLiteral("Support Page"), this);
    lblWhatsapp = new QPushButton(QStringLiteral("Chat"), this);
    btnTeamViewer = new QPushButton(QStringLiteral("Quick Support"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* link : {imageHome, lblWhatsapp})
        link->setFlat(true);
    connect(imageHome, &QPushButton::clicked, this, &TSupportTicketForm::imageHomeClick);
    connect(lblWhatsapp, &QPushButton::clicked, this, &TSupportTicketForm::lblWhatsappClick);
    connect(btnTeamViewer, &QPushButton::clicked, this, &TSupportTicketForm::btnTeamViewerClick);
    connect(btnClose, &QPushButton::clicked, this, &TSupportTicketForm::btnCloseClick);
    WebBrowser1 = NewWebPage(this);
    // Connected before FormCreate() starts the first load. The label hides when a load ends,
    // whether or not it succeeded, and nothing shows it again for later pages.
    connect(WebBrowser1, &QWebEngineView::loadFinished, lblLoading, &QLabel::hide);

    auto* side = new QVBoxLayout;
    for (QWidget* item : std::initializer_list<QWidget*>{imageHome, lblWhatsapp, btnTeamViewer, lblContacts})
        side->addWidget(item);
    side->addStretch();
    side->addWidget(btnClose);
    auto* page = new QVBoxLayout;
    page->addWidget(lblLoading);
    page->addWidget(WebBrowser1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(page, 1);
    layout->addLayout(side);
    // Comes last because it uses lblContacts and WebBrowser1.
    FormCreate();
}

void TSupportTicketForm::FormCreate()
{
    QStringList contacts;
    // Blank entries are left out, so the label has no empty lines; the telephone stands above the
    // email.
    for (const QString& key : {QStringLiteral("Telephone"), QStringLiteral("Email")})
        if (const QString value = supportSetting(key); !value.isEmpty())
            contacts << value;
    lblContacts->setText(contacts.join(u'\n'));
    showPage(QStringLiteral("Page"));
}

void TSupportTicketForm::showPage(const QString& settingKey)
{
    const QUrl address(supportSetting(settingKey));
    // A missing or malformed address leaves the current page in place.
    if (address.isValid() && !address.isEmpty())
        WebBrowser1->setUrl(address);
}

void TSupportTicketForm::imageHomeClick()
{
    showPage(QStringLiteral("Page"));
}

void TSupportTicketForm::lblWhatsappClick()
{
    showPage(QStringLiteral("ChatLink"));
}

void TSupportTicketForm::btnTeamViewerClick()
{
    if (const QString service = supportSetting(QStringLiteral("Service")); !service.isEmpty())
        StopService(QString(), service);
    // Under browser access the tool would start on the server, not at the user's desk: the user
    // fetches it from the download page.
    const QString tool = gvWebMode ? QString()
                                   : TrustedSupportTool(supportSetting(QStringLiteral("Tool")),
                                                        QCoreApplication::applicationDirPath(),
                                                        QDir(gvShareName).filePath(QStringLiteral("Updates")),
                                                        UpdatePublicKey());
    // An empty path, as in web mode or when neither folder offers the tool, skips RunProgram() and
    // goes to the download page; so does a failed start.
    if (tool.isEmpty() || !RunProgram(tool, {}))
        showPage(QStringLiteral("DownloadPage"));
}

void TSupportTicketForm::btnCloseClick()
{
    close();
}
