#pragma once
// TSupportTicketForm ("Support"): the maker's support page in a tab, the chat link, the contact
// details and "Quick Support", which starts the remote-support tool. The tool is started only
// from the program's own folder or from the shared update kit when the maker's signed manifest
// vouches for it; a copy elsewhere (the user's downloads, where anything may lie) is never run,
// and when there is none the tool's download page is shown instead.
//
// Installation settings, section "Support" of the settings file: Page (the support page),
// ChatLink, DownloadPage (the tool's download page), Tool (the tool's file name), Service (the
// local service stopped before the tool starts; none when empty), Telephone and Email.
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QWebEngineView;

// Where the tool may be started from: the program's folder, else the kit in the update folder
// when its signed manifest vouches for the tool; empty when neither holds it.
QString TrustedSupportTool(const QString& toolName, const QString& programFolder, const QString& updateFolder,
                           const QString& publicKey);

class TSupportTicketForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSupportTicketForm(QWidget* parent = nullptr);

    QLabel *lblLoading, *lblContacts;
    QPushButton *imageHome, *lblWhatsapp, *btnTeamViewer, *btnClose;
    QWebEngineView* WebBrowser1;

    void FormCreate();
    void imageHomeClick();
    void lblWhatsappClick();
    void btnTeamViewerClick();
    void btnCloseClick();

private:
    void showPage(const QString& settingKey);
};
