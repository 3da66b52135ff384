#include "app/MainForm.h"

#include "app/shared/DispatchServices.h"
#include "app/EnterKeyNavigation.h"
#include "app/FinancialYearSwitch.h"
#include "app/shared/FormRegistry.h"
#include "app/MenuBuilder.h"
#include "app/MenuTags.h"
#include "app/QuorixMenus.h"
#include "app/ServiceEntries.h"
#include "app/shared/Session.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/SystemProcs.h"
#include "platform/ui/EnterNavigation.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QScrollArea>
#include <QVBoxLayout>

TMainForm* MainForm = nullptr;

namespace {

constexpr int HiddenTag = -2;
constexpr int MaxBrowserTabs = 9;

} // namespace

TTabSheet::TTabSheet(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    MainForm = this;
    SetHost(this);
    restartProgram = [] {
        RunProgram(QCoreApplication::applicationFilePath(), {});
        QCoreApplication::exit(0);
    };
    endProgram = [] { QCoreApplication::exit(0); };
    setWindowTitle(QApplication::applicationDisplayName());
    setContentsMargins(5, 5, 5, 5);
    buildLayout();
    buildToolsMenu();
    buildBar();
    // The main window sees every key first: Enter moves on to the next control.
    QCoreApplication::instance()->installEventFilter(new EnterKeyNavigation(this));
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    // The SQL console, behind the service code and the administrator check.
    auto* actSysQuery = new QAction(this);
    actSysQuery->setObjectName(QStringLiteral("actSysQuery"));
    actSysQuery->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
    addAction(actSysQuery);
    connect(actSysQuery, &QAction::triggered, this, [this] { OpenSystemQuery(*this); });
    dispatchServices().changeFinancialYear = [] {
        if (MainForm)
            ChangeFinancialYear(*MainForm);
    };
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
    if (Host() == this)
        SetHost(nullptr);
}

void TMainForm::buildLayout()
{
    cxPgMain = new QTabWidget(this);
    cxPgMain->setObjectName(QStringLiteral("cxPgMain"));
    cxTabSheet0 = new TTabSheet;
    cxTabSheet0->setObjectName(QStringLiteral("cxTabSheet0"));
    cxPgMain->addTab(cxTabSheet0, QStringLiteral("Home"));
    setCentralWidget(cxPgMain);

    homeDecorations = new QWidget(cxTabSheet0);
    auto* decorations = new QVBoxLayout(homeDecorations);
    companyNameLabel = new QLabel(homeDecorations);
    companyNameLabel->setStyleSheet(QStringLiteral("font-size: 18pt;"));
    versionLabel = new QLabel(homeDecorations);
    companyLogoLabel = new QLabel(homeDecorations);
    companyLogoLabel->setObjectName(QStringLiteral("CompanyLogo"));
    companyLogoLabel->hide();
    decorations->addWidget(companyNameLabel);
    decorations->addWidget(companyLogoLabel);
    decorations->addWidget(versionLabel);
    decorations->addStretch();
    cxTabSheet0->layout()->addWidget(homeDecorations);
    connect(cxPgMain, &QTabWidget::currentChanged, this, &TMainForm::pageChanged);

    dxNavBar1 = new QTreeWidget;
    dxNavBar1->setHeaderHidden(true);
    connect(dxNavBar1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { onSideMenuClicked(item); });
    sideMenuDock = new QDockWidget(QStringLiteral("Menu"), this);
    sideMenuDock->setObjectName(QStringLiteral("dxNavBar1"));
    sideMenuDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    sideMenuDock->setWidget(dxNavBar1);
    addDockWidget(Qt::LeftDockWidgetArea, sideMenuDock);

    instancesButton = new QPushButton(QStringLiteral("Instances"));
    statusBar()->addWidget(instancesButton);
    connect(instancesButton, &QPushButton::clicked, this, [] {
        const int running = IsProcessRunning(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        ui::ShowInformation(QStringLiteral("There are currently %1 instances of Zentu running").arg(running));
    });
    instancesButton->hide();
    for (int i = 1; i < 5; ++i) {
        statusPanels[i] = new QLabel;
        statusBar()->addWidget(statusPanels[i], i == 2 ? 1 : 0);
    }
    statusPanels[0] = nullptr;
}

TTabSheet* TMainForm::page(int index) const
{
    return qobject_cast<TTabSheet*>(cxPgMain->widget(index));
}

int TMainForm::visibleTabCount() const
{
    int visible = 0;
    for (int i = 0; i < cxPgMain->count(); ++i)
        visible += cxPgMain->isTabVisible(i) ? 1 : 0;
    return visible;
}

void TMainForm::freeHiddenPages()
{
    // A hidden screen is destroyed the next time any screen is opened.
    for (int i = 1; i < cxPgMain->count(); ++i) {
        TTabSheet* sheet = page(i);
        if (sheet->Tag == HiddenTag || cxPgMain->tabText(i).isEmpty()) {
            cxPgMain->removeTab(i);
            delete sheet;
            i = 0;
        }
    }
}

QWidget* TMainForm::CreateForm(const QString& frmClass, const FormSender& sender, const QString& extra)
{
    freeHiddenPages();
    if (IsBrowserAccessActive() && visibleTabCount() >= MaxBrowserTabs) {
        ui::ShowInformation(QStringLiteral("Reached maximum allowed tabs! (9)\n\rPlease close unused tabs to open new ones."));
        return nullptr;
    }
    const QString caption = sender.carriesCaption ? sender.caption : gvFormCaption;
    const int formNo = sender.carriesCaption ? sender.tag : gvFormTag;

    for (int i = 1; i < cxPgMain->count(); ++i) {
        if (cxPgMain->tabText(i) == MenuText(caption) && page(i)->Tag == formNo && cxPgMain->isTabVisible(i)) {
            if (cxPgMain->currentIndex() == i)
                dispatchServices().setFormAccessFlags(page(i)->Tag, page(i)->HelpKeyword);
            else
                cxPgMain->setCurrentIndex(i);
            return page(i)->screen;
        }
    }

    if (!Forms().IsRegistered(frmClass)) {
        ui::ShowInformation(FormNotBuiltMessage(frmClass, caption));
        return nullptr;
    }
    auto* sheet = new TTabSheet;
    sheet->Tag = formNo;
    const int index = cxPgMain->addTab(sheet, QString());
    dispatchServices().loadGroupForPackage(gvPkgCode);
    QWidget* screen = nullptr;
    try {
        screen = Forms().Create(frmClass, sheet);
    } catch (const std::exception& error) {
        // The empty tab stays behind and is freed at the next CreateForm.
        ui::ShowException(error);
        return nullptr;
    }
    // A screen larger than its tab scrolls inside it: the main window never grows past the
    // display to make room for it, and keeps the size the user gave it.
    ui::letControlsNarrow(screen);
    auto* scroller = new QScrollArea(sheet);
    scroller->setObjectName(QStringLiteral("ScreenScroller"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(screen);
    screen->setProperty("Tag", formNo);
    screen->setProperty("Hint", extra);
    screen->installEventFilter(this);
    // The Home decorations lie behind every tab; the screen covers them where it draws.
    screen->setAutoFillBackground(true);
    sheet->screen = screen;
    sheet->layout()->addWidget(scroller);
    screen->setWindowTitle(caption);
    // The tab shows the caption as the menu does, its "&" a letter and not a shortcut's mark.
    cxPgMain->setTabText(index, MenuText(caption));
    sheet->Hint = frmClass;
    sheet->HelpKeyword = gvPkgCode;
    screen->show();
    // The field a screen chose while it was shown keeps the focus; else (none, or a button) its
    // first field takes it, so that what the user types at once goes into the screen.
    const QPointer<QWidget> chosen = screen->focusWidget();
    cxPgMain->setFocus();
    cxPgMain->setCurrentIndex(index);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(screen, &activate);
    if (chosen && screen->isAncestorOf(chosen) && chosen->isVisible() && chosen->isEnabled() &&
        !qobject_cast<QAbstractButton*>(chosen))
        chosen->setFocus(Qt::OtherFocusReason);
    else
        ui::focusFirstField(screen);
    return screen;
}

QWidget* TMainForm::CurrentPage() const
{
    return page(cxPgMain->currentIndex());
}

void TMainForm::ActivatePage(QWidget* page)
{
    const int index = page ? cxPgMain->indexOf(page) : -1;
    if (index >= 0 && cxPgMain->isTabVisible(index))
        cxPgMain->setCurrentIndex(index);
}

void TMainForm::CloseScreenWithCaption(const QString& caption)
{
    for (int i = 1; i < cxPgMain->count(); ++i) {
        if (!cxPgMain->isTabVisible(i) || cxPgMain->tabText(i) != MenuText(caption))
            continue;
        cxPgMain->setCurrentIndex(i);
        if (TTabSheet* sheet = page(i); sheet && sheet->screen)
            sheet->screen->close();
        return;
    }
}

QString TMainForm::CurrentPackage() const
{
    return gvPkgCode;
}

int TMainForm::OpenScreenCount() const
{
    return visibleTabCount() - 1;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A screen that hides itself (its Close command) is done: its tab goes with it. Hiding a
    // tab's page does not count: that hides the screen only with its parent.
    if (event->type() == QEvent::HideToParent) {
        if (auto* screen = qobject_cast<QWidget*>(watched))
            ProcFrmDestroy(screen);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ProcFrmDestroy(QWidget* screen)
{
    for (int i = 1; i < cxPgMain->count(); ++i) {
        TTabSheet* sheet = page(i);
        if (sheet->screen != screen || sheet->Tag == HiddenTag)
            continue;
        sheet->Hint.clear();
        cxPgMain->setTabText(i, QString());
        sheet->Tag = HiddenTag;
        cxPgMain->setTabVisible(i, false);
        cxPgMain->setCurrentIndex(0);
        return;
    }
}

void TMainForm::pageChanged(int index)
{
    if (TTabSheet* sheet = page(index)) {
        if (index > 0)
            dispatchServices().setFormAccessFlags(sheet->Tag, sheet->HelpKeyword);
        moveHomeDecorations(index);
    }
}

void TMainForm::moveHomeDecorations(int index)
{
    // The company name and version show through every tab, behind its screen.
    TTabSheet* sheet = page(index);
    if (!sheet || homeDecorations->parentWidget() == sheet)
        return;
    homeDecorations->setParent(sheet);
    homeDecorations->setGeometry(sheet->rect());
    homeDecorations->show();
    homeDecorations->lower();
}

void TMainForm::SetCompanyLogo(const QString& yearText)
{
    companyNameLabel->setText(QStringLiteral("  ") + gvCompanyName);
    const QString version = GetAppVersion();
    QString module = QApplication::applicationDisplayName();
    versionLabel->setText(module.remove(QStringLiteral("Zentu ")) + u' ' + version.left(3));
    statusPanels[1]->setText(QApplication::applicationDisplayName() + QStringLiteral(" Version ") + version);
    statusPanels[2]->setText(gvCompanyCode + QStringLiteral(" - ") + gvCompanyName);
    statusPanels[3]->setText(QStringLiteral("Financial year: ") + yearText);
    // The company's logo as its row holds it; a company without one (or with a picture that
    // does not read) shows none.
    QPixmap logo;
    if (LoginDataMod && LoginDataMod->cdsCompany.Active()) {
        if (const platform::db::Field* picture = LoginDataMod->cdsCompany.FindField(QStringLiteral("COMPANY_LOGO")))
            logo.loadFromData(picture->Value().toByteArray());
    }
    companyLogoLabel->setPixmap(logo);
    companyLogoLabel->setVisible(!logo.isNull());
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Every open screen is asked as its own Close asks it; one that keeps unsaved work stops the
    // program from ending and is shown.
    for (int i = 1; i < cxPgMain->count(); ++i) {
        TTabSheet* sheet = page(i);
        if (!sheet || sheet->Tag == HiddenTag || !cxPgMain->isTabVisible(i) || !sheet->screen)
            continue;
        cxPgMain->setCurrentIndex(i);
        if (!sheet->screen->close()) {
            event->ignore();
            return;
        }
    }
    FormClose();
    event->accept();
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    QMainWindow::keyPressEvent(event);
}
