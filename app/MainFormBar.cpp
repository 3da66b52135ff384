// The main window's bar: the skin, palette and background-colour choices, the side menu's state,
// and the commands beside them.
#include "app/MainForm.h"
#include "accounts/core/Documents.h"
#include "app/shared/Globals.h"
#include "platform/ui/Messages.h"

#include "app/shared/Session.h"
#include "app/Skins.h"
#include "app/shared/RegistrySettings.h"
#include "platform/sys/Shell.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

namespace {

struct NamedColour
{
    const char* name;
    const char* colour;  // empty: the look's own
};

const NamedColour backgroundColours[] = {
    {"Default", ""},          {"White", "#ffffff"},      {"Cream", "#fffbf0"},    {"Money Green", "#c0dcc0"},
    {"Sky Blue", "#a6caf0"},  {"Silver", "#c0c0c0"},     {"Light Yellow", "#ffffe0"}, {"Lavender", "#e6e6fa"},
    {"Light Steel Blue", "#b0c4de"}, {"Honeydew", "#f0fff0"},
};

// A combo box with its caption, as one item of the bar.
QComboBox* addBarCombo(QToolBar* bar, const QString& caption, QAction*& item)
{
    auto* holder = new QWidget(bar);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(new QLabel(caption, holder));
    auto* combo = new QComboBox(holder);
    combo->setObjectName(caption);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(combo);
    item = bar->addWidget(holder);
    item->setText(caption);
    return combo;
}

// The named skin as the skin file holds it now; nothing when there is no file, it cannot be
// read, or it has no such skin.
std::optional<Skin> loadSkin(const QString& skinName)
{
    const QString file = FindSkinFile();
    if (file.isEmpty())
        return std::nullopt;
    try {
        const SkinFile skins = ReadSkinFile(file);
        if (const Skin* skin = skins.skin(skinName))
            return *skin;
    } catch (const std::exception&) {
        // An unusable file loads no skin: the plain look stays.
    }
    return std::nullopt;
}

void setBackgroundColour(QWidget* widget, const QColor& colour)
{
    if (!colour.isValid()) {
        widget->setPalette(QPalette());
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The help file is the program's file name with ".chm".
QString helpFile()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.dir().filePath(program.completeBaseName() + QStringLiteral(".chm"));
}

} // namespace

void TMainForm::buildBar()
{
    barMain = addToolBar(QStringLiteral("Main"));
    barMain->setObjectName(QStringLiteral("barMain"));
    barMain->setMovable(false);
    connect(barMain->addAction(QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);
    calendarButton = barMain->addAction(QStringLiteral("Calendar"));
    calendarButton->setVisible(false);  // sign-in shows it to those who may view the calendar
    connect(calendarButton, &QAction::triggered, this,
            [this] { CreateForm(QStringLiteral("TRCalendarForm"), FormSender::control(QStringLiteral("Calendar"), 518)); });
    // Kept hidden on the bar, as the command always was; it lists the signed-in user's own files.
    myDocsButton = barMain->addAction(QStringLiteral("My Docs"));
    myDocsButton->setVisible(false);
    connect(myDocsButton, &QAction::triggered, this, [this] { ui::Guarded([this] { ShowUserDocuments(gvUserID, this); }); });
    connect(barMain->addAction(QStringLiteral("Support")), &QAction::triggered, this,
            [this] { CreateForm(QStringLiteral("TSupportTicketForm"), FormSender::control(QStringLiteral("Support"), 0)); });
    connect(barMain->addAction(QStringLiteral("Help")), &QAction::triggered, this, [] {
        if (QFileInfo::exists(helpFile()))
            sys::openDocument(helpFile());
    });
    barMain->addSeparator();

    dxBarColorCombo = addBarCombo(barMain, QStringLiteral("Background Colour"), barColourItem);
    for (const NamedColour& entry : backgroundColours) {
        const QColor colour(QLatin1String(entry.colour));
        QPixmap swatch(12, 12);
        swatch.fill(colour.isValid() ? colour : Qt::transparent);
        dxBarColorCombo->addItem(QIcon(swatch), QLatin1String(entry.name), colour);
    }
    connect(dxBarColorCombo, &QComboBox::activated, this,
            [this](int index) { dxBarColorComboChange(dxBarColorCombo->itemData(index).value<QColor>()); });
    cmbSkin = addBarCombo(barMain, QStringLiteral("Skin"), skinItem);
    connect(cmbSkin, &QComboBox::textActivated, this, &TMainForm::SkinComboChange);
    cmbSkinPalette = addBarCombo(barMain, QStringLiteral("Palette Name"), paletteItem);
    connect(cmbSkinPalette, &QComboBox::textActivated, this, &TMainForm::cmbSkinPaletteChange);

    // Pressed while the side menu shows; pressing it changes nothing else.
    navBarButton = barMain->addAction(QStringLiteral("Show/Hide NavBar"));
    navBarButton->setCheckable(true);
    const auto showSideMenuState = [this] { navBarButton->setChecked(!sideMenuDock->isHidden()); };
    connect(navBarButton, &QAction::triggered, this, showSideMenuState);
    connect(sideMenuDock, &QDockWidget::visibilityChanged, this, showSideMenuState);
    showSideMenuState();

    // The side menu's own button collapses it to its title bar and opens it again.
    auto* title = new QWidget(sideMenuDock);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(2, 2, 2, 2);
    auto* hamburger = new QToolButton(title);
    hamburger->setObjectName(QStringLiteral("SideMenuCollapse"));
    hamburger->setText(QStringLiteral("\u2630"));
    titleLayout->addWidget(hamburger);
    titleLayout->addStretch();
    sideMenuDock->setTitleBarWidget(title);
    connect(hamburger, &QToolButton::clicked, this, [this] { SetSideMenuCollapsed(!IsSideMenuCollapsed()); });
}

void TMainForm::SetSideMenuCollapsed(bool collapsed)
{
    dxNavBar1->setHidden(collapsed);
}

bool TMainForm::IsSideMenuCollapsed() const
{
    return dxNavBar1->isHidden();
}

void TMainForm::LoadUserLook()
{
    const QString skinName = RegReadStringEx(QStringLiteral("ZentuSkin"), gvUserID, QStringLiteral("WXI"));
    const QString paletteName = RegReadStringEx(QStringLiteral("ZentuSkinPalette"), gvUserID, DefaultPaletteName);
    const QString showNavBar = RegReadStringEx(QStringLiteral("ShowNavBar"), gvUserID, QStringLiteral("Y"));
    const QString navBarCollapsed = RegReadStringEx(QStringLiteral("NavBarCollapsed"), gvUserID, QStringLiteral("N"));

    const QString file = FindSkinFile();
    QStringList skinNames;
    if (!file.isEmpty()) {
        try {
            skinNames = ReadSkinFile(file).skinNames();
        } catch (const std::exception&) {
            // The list offers only "No Skin"; choosing a skin keeps the plain look.
        }
    }
    cmbSkin->clear();
    cmbSkin->addItems(skinNames << NoSkinName);
    skinItem->setVisible(!file.isEmpty());
    cmbSkin->setCurrentIndex(cmbSkin->findText(skinName));
    SkinComboChange(skinName);
    cmbSkinPaletteChange(paletteName);

    sideMenuDock->setVisible(showNavBar == QLatin1String("Y"));
    navBarButton->setChecked(!sideMenuDock->isHidden());
    SetSideMenuCollapsed(navBarCollapsed == QLatin1String("Y"));
}

void TMainForm::SkinComboChange(const QString& skinName)
{
    // The bar repaints once, with the new look.
    setUpdatesEnabled(false);
    bool skinned = false;
    if (skinName == NoSkinName) {
        ApplyPlainLook();
        RegWriteStringEx(QStringLiteral("ZentuSkin"), gvUserID, NoSkinName);
    } else {
        const std::optional<Skin> skin = loadSkin(skinName);
        skinned = skin && ApplySkin(*skin);
        if (skinned) {
            RegWriteStringEx(QStringLiteral("ZentuSkin"), gvUserID, skinName);
            // The skin colours the window; a background colour chosen for the plain look goes.
            dxBarColorCombo->setCurrentIndex(0);
            dxBarColorComboChange(QColor());
        } else {
            ApplyPlainLook();
        }
    }
    barColourItem->setVisible(!skinned);
    cmbSkinPalette->clear();
    cmbSkinPalette->addItems(CurrentSkinPaletteNames());
    cmbSkinPaletteChange(DefaultPaletteName);
    setUpdatesEnabled(true);
}

void TMainForm::cmbSkinPaletteChange(const QString& paletteName)
{
    const QString inEffect = ApplySkinPalette(paletteName);
    RegWriteStringEx(QStringLiteral("ZentuSkinPalette"), gvUserID, inEffect);
    cmbSkinPalette->setCurrentIndex(cmbSkinPalette->findText(inEffect));
}

void TMainForm::dxBarColorComboChange(const QColor& colour)
{
    const int active = cxPgMain->currentIndex();
    setBackgroundColour(this, colour);
    for (int i = 0; i < cxPgMain->count(); ++i)
        setBackgroundColour(cxPgMain->widget(i), colour);
    cxPgMain->setCurrentIndex(active);
}
