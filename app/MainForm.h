#pragma once
// The main window: package menus and the Tools menu, the side menu, the page control whose tabs
// hold every screen, and the status bar. Screens open only through CreateForm.
#include "app/shared/FormHost.h"
#include "app/MenuBuilder.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QColor;
class QComboBox;
class QToolBar;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QDockWidget;
class QTimer;

// One page of the page control: a screen with the form number it was opened under (Tag; -2 marks
// a hidden screen), its class name (Hint) and the package current when it was opened
// (HelpKeyword).
class TTabSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TTabSheet(QWidget* parent = nullptr);
    int Tag = 0;
    QString Hint;
    QString HelpKeyword;
    QPointer<QWidget> screen;
};

class TMainForm : public QMainWindow, public FormHost
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // FormHost.
    QWidget* CreateForm(const QString& frmClass, const FormSender& sender, const QString& extra = {}) override;
    QWidget* CurrentPage() const override;
    void ActivatePage(QWidget* page) override;
    void CloseScreenWithCaption(const QString& caption) override;
    QString CurrentPackage() const override;
    int OpenScreenCount() const override;
    void RebuildSideMenu() override;
    void OpenMenuForm(const QString& package, const FormSender& sender, int formNo) override;
    QWidget* OpenVoucher(int tranCode, int voucherNo, int finYrCode, const QString& otherYearText) override;

    // The page control and its pages (page 0 is Home).
    QTabWidget* cxPgMain = nullptr;
    TTabSheet* cxTabSheet0 = nullptr;
    TTabSheet* page(int index) const;
    int visibleTabCount() const;

    // Menus (built at sign-in).
    void ClearMenus();
    void PopulatePackageMenus(const QSqlDatabase& db, const QString& package, const MenuSwitches& switches);
    void PopulateSideMenu(const QSqlDatabase& db);
    QMenu* packageMenu(const QString& package) const;
    // Every menu and the side menu from the database's rows and the user's rights, as at sign-in.
    void buildMenus(const QSqlDatabase& db);
    QTreeWidget* dxNavBar1 = nullptr;
    QDockWidget* sideMenuDock = nullptr;

    // Tools menu and commands.
    QMenu* toolsMenu = nullptr;
    void DisableToolsMenu();
    void SetToolsMenuRights();
    QAction* toolsAction(const QString& caption) const;
    // "Log off...": refuses while screens are open; otherwise asks and restarts.
    void LogOff();
    void SwitchCompanyYear();
    // The home tab and the status bar after a company or year was opened.
    void SetCompanyLogo(const QString& yearText);

    // Status bar panels 0 to 4.
    QPushButton* instancesButton = nullptr;
    QLabel* statusPanels[5] = {};

    // Start-up (FormCreate): the installation's settings and folders, the update folder and the
    // company list; false when the program is to end before any sign-in.
    bool FormCreate();
    bool LoadStartupConfig();
    // The first show: sign-in, the opening of the company and the start screens; false when the
    // program is to end.
    bool FormShow();
    bool LoginAndOpenCompany();
    // The one-shot start timer: the company's start-up screen, then the splash closes.
    void Timer1Timer();
    QTimer* Timer1 = nullptr;
    // Closing: the sign-out and the user's window state and last company and year.
    void FormClose();

    // Called instead of ending or restarting the process (tests replace them).
    std::function<void()> restartProgram;
    std::function<void()> endProgram;

    // The bar: skin, palette and background colour, and the commands beside them.
    QToolBar* barMain = nullptr;
    QComboBox* cmbSkin = nullptr;
    QComboBox* cmbSkinPalette = nullptr;
    QComboBox* dxBarColorCombo = nullptr;
    QAction* skinItem = nullptr;
    QAction* paletteItem = nullptr;
    QAction* barColourItem = nullptr;  // "Background Colour": only with the plain look
    QAction* calendarButton = nullptr;
    QAction* myDocsButton = nullptr;
    QAction* navBarButton = nullptr;
    // At sign-in: the skin list from the skin file, the user's skin and palette, the side menu.
    void LoadUserLook();
    void SkinComboChange(const QString& skinName);
    void cmbSkinPaletteChange(const QString& paletteName);
    // An invalid colour returns the window and its tabs to the look's own.
    void dxBarColorComboChange(const QColor& colour);
    // The side menu collapsed to its title bar.
    void SetSideMenuCollapsed(bool collapsed);
    bool IsSideMenuCollapsed() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void buildToolsMenu();
    void buildBar();
    void freeHiddenPages();
    void ProcFrmDestroy(QWidget* screen);
    void pageChanged(int index);
    void moveHomeDecorations(int index);
    void onMenuTriggered(QAction* action);
    void onSideMenuClicked(QTreeWidgetItem* item);
    void toolsMenuAboutToShow();
    void openTool(const QString& frmClass, const QString& caption, int tag);
    void readPackages(const QSqlDatabase& db);
    void fillSubMenu(QMenu* menu, const std::vector<MenuEntry>& items, const QString& package);

    QWidget* homeDecorations = nullptr;
    QLabel* companyNameLabel = nullptr;
    QLabel* companyLogoLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QMap<QString, QMenu*> packageMenus_;
    QMap<QString, QMap<QString, QMenu*>> subMenus_;
};

extern TMainForm* MainForm;
