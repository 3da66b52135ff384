#pragma once
// The package menus and the side menu as data, built from the company's MODULES rows, the voucher
// types of TRANCTRL and the packages of QUORIX. The main window turns them into bar menus; every
// item is visible only when the user may view its form.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <set>
#include <vector>

class QAction;

struct MenuEntry
{
    QString caption;
    int formNo = 0;
    int tag = 0;       // MenuTag of the package and form number
    QVariant iconId;   // null: no glyph
    bool visible = false;
};

struct SubMenuData
{
    QString caption;
    std::vector<MenuEntry> items;
};

struct PackageMenuData
{
    QString package;
    QString caption;  // "Accounts", "Shipping", ...
    std::vector<SubMenuData> subMenus;
    bool visible = false;  // at least one visible item
};

// The company's switches that hide or skip forms.
struct MenuSwitches
{
    bool taxEnabled = false;
    bool cosPosting = false;
    bool branchEnabled = false;
    bool timesheetEnabled = false;
    bool jobAllocation = true;
};

// May the user view that form of that package.
using FormViewCheck = std::function<bool(int formNo, const QString& package)>;

// The forms a package's menus leave out under the company's switches.
std::set<int> GetHiddenFormNos(const QString& package, const MenuSwitches& switches);

// The sub-menu captions of a package, in menu order ("Masters", "Transactions", ...).
QStringList PackageSubMenuCaptions(const QString& package);
QString PackageMenuCaption(const QString& package);
// A caption as a menu shows it: its "&" is a character ("Profit & Loss"), not a mnemonic.
QString MenuText(const QString& caption);
// The caption of a menu item (the form's caption), whatever its shown text.
QString MenuCaption(const QAction& action);

// One package's menus; only the sub-menus named in subMenusToFill are filled (the others come
// back empty), since sub-menus that were not cleared keep their earlier items. Throws DbError
// when the rows cannot be read.
PackageMenuData BuildPackageMenu(const QSqlDatabase& db, const QString& package, const MenuSwitches& switches,
                                 const FormViewCheck& canView, const QStringList& subMenusToFill);

// Menu captions that other screens use: accounts form 111 gives the supplier term ("Vendors" is
// kept as "Vendor"), shipping form 108 the job-category term.
void KeepMenuTerms(const PackageMenuData& menu);

struct SideMenuGroupData
{
    QString caption;
    QVariant iconId;
    bool expanded = false;  // "Transactions" starts expanded
    std::vector<MenuEntry> items;
};

struct SideMenuData
{
    // The top group takes the first row's group caption and that group's items; every later group
    // becomes a child of it.
    QString topCaption;
    std::vector<MenuEntry> topItems;
    std::vector<SideMenuGroupData> groups;  // in the order they are shown under the top group
};

SideMenuData BuildSideMenu(const QSqlDatabase& db, const FormViewCheck& canView);
