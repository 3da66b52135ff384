/*
 * Shows a frameless window with two stacked pages above one progress bar. The constructor stores
 * the window in the global SplashForm and the destructor takes it out again, so AdvanceSplash
 * reaches the live window from anywhere and does nothing without one. Advance passes through
 * SetProgress, which limits the value and paints it.
 */
#include "app/SplashForm.h"

#include "app/shared/SystemProcs.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

TSplashForm* SplashForm = nullptr;

namespace {

// The labels go back through the reference parameters and belong to the page. The display name
// must be set beforehand: "Zentu Shipping" gives the title "Shipping".
QWidget* splashPage(QLabel*& appName, QLabel*& version, QLabel*& years, const QString& tint)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    page->setStyleSheet(QStringLiteral("background-color: %1; color: white;").arg(tint));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(36, 36, 36, 24);
    QString title = QApplication::applicationDisplayName();
    title.remove(QStringLiteral("Zentu "));
    title.replace(QStringLiteral("& "), QStringLiteral("&& "));
    appName = new QLabel(title, page);
    appName->setStyleSheet(QStringLiteral("font-size: 28pt; font-weight: bold;"));
    version = new QLabel(QStringLiteral("Version ") + GetAppVersion(), page);
    version->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    years = new QLabel(QStringLiteral("2008-") + QString::number(QDate::currentDate().year()), page);
    layout->addStretch();
    layout->addWidget(appName);
    layout->addWidget(version);
    layout->addStretch();
    layout->addWidget(years);
    return page;
}

} // namespace

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    SplashForm = this;
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(589, 378);
    pages = new QStackedWidget(this);
    pages->addWidget(splashPage(appNameLabels[0], versionLabels[0], yearLabels[0], QStringLiteral("#1f4e79")));
    pages->addWidget(splashPage(appNameLabels[1], versionLabels[1], yearLabels[1], QStringLiteral("#2e75b6")));
    pages->setCurrentIndex(0);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setFixedHeight(8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages);
    layout->addWidget(progressBar);
    // On a free area of 1920 x 1040 at the origin the centres are (959, 519) and (294, 188), so
    // the window goes to (665, 331).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TSplashForm::~TSplashForm()
{
    if (SplashForm == this)
        SplashForm = nullptr;
}

void TSplashForm::Advance(int step)
{
    SetProgress(progressBar->value() + step);
}

void TSplashForm::SetProgress(int value)
{
    // QProgressBar ignores a value beyond its range, so 98 + 5 is cut to 100 here; otherwise the
    // bar would stay at 98.
    progressBar->setValue(std::min(value, progressBar->maximum()));
    // Paints without waiting for the event loop, which does not run while the start-up steps do.
    repaint();
}

void TSplashForm::ShowSignInPage()
{
    pages->setCurrentIndex(1);
}

void AdvanceSplash(int step)
{
    if (SplashForm)
        SplashForm->Advance(step);
}
