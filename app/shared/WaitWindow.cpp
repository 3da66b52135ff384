#include "app/shared/WaitWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPointer<TWaitWindowForm>& shownWindow()
{
    static QPointer<TWaitWindowForm> window;
    return window;
}

bool hasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Events that paint the window and move its indicator; the user's clicks and keys wait, so that
// nothing starts a second piece of work in the middle of this one.
void letPendingEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void centreOnOwner(QWidget& window)
{
    window.adjustSize();
    QRect area;
    if (const QWidget* owner = window.parentWidget())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

} // namespace

TWaitWindowForm::TWaitWindowForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WaitWindowForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    lblMessage = new QLabel(this);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setMinimumWidth(320);
    // A bar without a range runs endlessly; it draws no text of its own, so a label carries it.
    pbBusy = new QProgressBar(this);
    pbBusy->setRange(0, 0);
    pbBusy->setTextVisible(false);
    auto* pleaseWait = new QLabel(QStringLiteral("Please Wait..."), this);
    pleaseWait->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblMessage);
    layout->addWidget(pbBusy);
    layout->addWidget(pleaseWait);
}

void ShowWaitWindow(const QString& text)
{
    if (!hasWidgets())
        return;
    QPointer<TWaitWindowForm>& window = shownWindow();
    if (!window)
        window = new TWaitWindowForm(QApplication::activeWindow());
    window->lblMessage->setText(text);
    centreOnOwner(*window);
    window->show();
    window->raise();
    letPendingEventsRun();
}

void UpdateWaitWindow(const QString& text)
{
    TWaitWindowForm* window = shownWindow();
    if (!window)
        return;
    window->lblMessage->setText(text);
    window->repaint();
    letPendingEventsRun();
}

void CloseWaitWindow()
{
    delete shownWindow().data();
}

TWaitWindowForm* CurrentWaitWindow()
{
    return shownWindow();
}
