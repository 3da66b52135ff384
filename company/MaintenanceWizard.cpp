/*
 * Builds the frame shared by the maintenance wizards and moves the user through it. A derived
 * wizard puts its own controls into the page layouts and supplies settingsDone(), runPageShown()
 * and start(). Button clicks arrive in nextClick() and backClick(), which change pages through
 * showPage(), so the button states follow the page shown. The run works in the GUI thread, so
 * addLog() and setStatus() paint for themselves instead of waiting for the event loop.
 */
#include "company/MaintenanceWizard.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace company {

TMaintenanceWizard::TMaintenanceWizard(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget;
    // The layout pointer is passed by reference so that the lambda can fill the member. Pages must
    // be added in the order of the Page enum, because showPage() uses the enum value as the stack
    // index.
    const auto page = [this](QVBoxLayout*& pageLayout) {
        auto* widget = new QWidget;
        pageLayout = new QVBoxLayout(widget);
        pages_->addWidget(widget);
    };
    page(welcomeLayout);
    page(settingsLayout);
    page(runLayout);
    grdLog = new QListWidget;
    grdLog->setSelectionMode(QAbstractItemView::NoSelection);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line per row: a long log lays out in constant time per line.
    grdLog->setUniformItemSizes(true);
    runLayout->addWidget(grdLog, 1);
    layout->addWidget(pages_, 1);

    btnBack = new QPushButton(QStringLiteral("< Back"));
    btnNext = new QPushButton(QStringLiteral("Next >"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    lblStatus = new QLabel;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnBack->setEnabled(false);

    connect(btnNext, &QPushButton::clicked, this, [this] { ui::Guarded([this] { nextClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { ui::Guarded([this] { backClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
}

int TMaintenanceWizard::currentPage() const
{
    return pages_->currentIndex();
}

QStringList TMaintenanceWizard::logLines() const
{
    QStringList lines;
    for (int i = 0; i < grdLog->count(); ++i)
        lines << grdLog->item(i)->text();
    return lines;
}

QString TMaintenanceWizard::statusText() const
{
    return lblStatus->text();
}

void TMaintenanceWizard::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void TMaintenanceWizard::setWelcomeHeading(const QString& text)
{
    auto* heading = new QLabel(text);
    heading->setStyleSheet(QStringLiteral("font-weight: bold"));
    welcomeLayout->addWidget(heading);
    // The stretch holds the heading at the top; whatever is added to this layout later lands below
    // it.
    welcomeLayout->addStretch();
}

QHBoxLayout* TMaintenanceWizard::fileRow(QLineEdit*& edit, QToolButton*& browse)
{
    edit = new QLineEdit;
    edit->setReadOnly(true);
    browse = new QToolButton;
    browse->setText(QStringLiteral("..."));
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    return row;
}

void TMaintenanceWizard::addLog(const QString& line)
{
    grdLog->addItem(line.left(150));
    // The run goes on in this thread: the log is painted as it grows, a few times a second, since
    // the engine's verbose output comes in thousands of lines.
    if (!painted_.isValid() || painted_.elapsed() >= 100) {
        grdLog->scrollToBottom();
        grdLog->repaint();
        // User input stays queued while the log is painted, so a click on "Start" or "Cancel"
        // cannot be handled in the middle of a run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The clock restarts after the painting, so the 100 ms are counted from its end. Lines
        // that come sooner are added unpainted and show with the next paint.
        painted_.start();
    }
}

void TMaintenanceWizard::setStatus(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->repaint();
}

void TMaintenanceWizard::clearLog()
{
    grdLog->clear();
}

void TMaintenanceWizard::showPage(int page)
{
    pages_->setCurrentIndex(page);
    btnBack->setEnabled(page != WelcomePage);
    btnNext->setText(page == RunPage ? QStringLiteral("Start") : QStringLiteral("Next >"));
    if (page == RunPage) {
        btnNext->setFocus();
        // Called last, with the page and buttons already set, so a wizard can still change them
        // here. It runs again each time the user comes back to this page.
        runPageShown();
    }
}

void TMaintenanceWizard::nextClick()
{
    switch (currentPage()) {
    case WelcomePage:
        showPage(SettingsPage);
        break;
    case SettingsPage:
        // A refusal changes nothing: the settings page stays and runPageShown() is not called.
        if (settingsDone())
            showPage(RunPage);
        break;
    default:
        start();
        break;
    }
}

void TMaintenanceWizard::backClick()
{
    if (currentPage() > WelcomePage)
        showPage(currentPage() - 1);
}

} // namespace company
