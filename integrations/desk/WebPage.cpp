/*
 * Makes the browser views for the desk screens, switching the engine's sandbox off under root and
 * giving a silent view a page that answers script dialogs by itself.
 */
#include "integrations/desk/WebPage.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

namespace {

class SilentPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // The script carries on at once: an alert vanishes, and a confirm or prompt returns as if
    // cancelled.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
};

} // namespace

QWebEngineView* NewWebPage(QWidget* parent, ScriptDialogs dialogs)
{
    // The engine reads the variable when it starts, so it is set before the view exists. A value
    // already present is kept.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    auto* view = new QWebEngineView(parent);
    if (dialogs == ScriptDialogs::Silent)
        view->setPage(new SilentPage(view));
    return view;
}
