/*
 * Shows a company's address on the configured map service. OpenGoogleMapTab checks the setting,
 * stores name and address in two function-local statics and asks the main window for the tab; the
 * form, built with nothing but a parent, reads them back in FormCreate. They must therefore be
 * stored before CreateForm runs.
 */
#include "integrations/desk/GoogleMap.h"

#include "app/base/Exceptions.h"
#include "app/shared/FormHost.h"
#include "app/shared/SystemProcs.h"
#include "integrations/desk/WebPage.h"
#include "platform/sys/IniFile.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QString& lastCompanyName()
{
    static QString name;
    return name;
}

QString& lastAddress()
{
    static QString address;
    return address;
}

QUrl mapService()
{
    const QString address =
        sys::IniFile(InstallationIniFile()).readString(QStringLiteral("WebMap"), QStringLiteral("Address")).trimmed();
    return address.isEmpty() ? QUrl() : QUrl(address);
}

QString MapCaption()
{
    return QStringLiteral("Company: ") + lastCompanyName() + QStringLiteral(" Address: ") + lastAddress();
}

} // namespace

QUrl MapPlaceAddress(const QUrl& service, const QString& address)
{
    QString base = service.toString(QUrl::FullyEncoded);
    // Trailing slashes go first, so the joined path has no double slash before "maps".
    while (base.endsWith(u'/'))
        base.chop(1);
    // Encoding covers the slash too: "12 Main St/A" becomes "12%20Main%20St%2FA", still one path
    // step. Strict parsing takes that text as it stands instead of repairing it.
    return QUrl(base + QStringLiteral("/maps/place/") + QString::fromLatin1(QUrl::toPercentEncoding(address)),
                QUrl::StrictMode);
}

TGoogleMapForm::TGoogleMapForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Google Map"));
    WebBrowser1 = NewWebPage(this, ScriptDialogs::Silent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    FormCreate();
}

void TGoogleMapForm::FormCreate()
{
    setWindowTitle(MapCaption());
    const QUrl service = mapService();
    if (service.isValid() && !service.isEmpty())
        WebBrowser1->setUrl(MapPlaceAddress(service, lastAddress()));
}

void OpenGoogleMapTab(const QString& companyName, const QString& address, QWidget*)
{
    if (address.trimmed().isEmpty())
        return;
    // Checked before the statics change, so a refused call leaves the last place intact.
    const QUrl service = mapService();
    if (service.isEmpty() || !service.isValid())
        throw EZnException(QStringLiteral("The web map's address is not set in this installation."));
    lastCompanyName() = companyName;
    lastAddress() = address;
    // The caption names the tab, so a second call for the same place brings its tab forward.
    if (FormHost* host = Host())
        host->CreateForm(QStringLiteral("TGoogleMapForm"), FormSender::control(MapCaption(), 0));
}
