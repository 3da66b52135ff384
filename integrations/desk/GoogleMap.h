#pragma once
// TGoogleMapForm ("Google Map"): the map service's place page of a company's address in a
// main-window tab. The service's address is the installation setting Address of section
// "WebMap"; the address text is percent-encoded into one step of the page's path, so no address
// can turn the request into another page.
#include <QUrl>
#include <QWidget>

class QWebEngineView;
class QWidget;

// <service>/maps/place/<address, percent-encoded>.
QUrl MapPlaceAddress(const QUrl& service, const QString& address);

class TGoogleMapForm : public QWidget
{
    Q_OBJECT
public:
    explicit TGoogleMapForm(QWidget* parent = nullptr);

    QWebEngineView* WebBrowser1;

    // Captions the screen with the last company and address shown and asks for their page.
    void FormCreate();
};

// Keeps the name and address and opens the map's tab for them; an empty address does nothing.
// Throws EZnException when the installation has no map service.
void OpenGoogleMapTab(const QString& companyName, const QString& address, QWidget* sender);
