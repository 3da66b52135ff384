// The main window's generated menus: one bar menu per package and the side menu.
#include "app/MainForm.h"

#include "app/shared/DispatchServices.h"
#include "app/QuorixMenus.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"

#include <QMenuBar>
#include <QTreeWidget>

namespace {

// Turns menu entries read from the database into bar menus and the side menu's tree, and sends
// clicks in both to OnMenuItemClick. A package's bar menu is created once; later builds refill its
// sub-menus after ClearMenus has emptied them, while the tree is rebuilt from nothing each time.
// An entry's form number travels in the action's data or, in the tree, under TagRole, and whatever
// lacks one is ignored when clicked. The Tools menu must exist first, because package menus are
// inserted before it.
constexpr int TagRole = Qt::UserRole;

// The sub-menus emptied before each build; the others keep the items of the first build.
const std::map<QString, QStringList>& clearedSubMenus()
{
    // The captions must equal those from PackageSubMenuCaptions, because ClearMenus looks
    // sub-menus up by them and passes over a caption it does not find. Package E has no row, so
    // ClearMenus leaves its sub-menus alone.
    static const std::map<QString, QStringList> cleared = {
        {QStringLiteral("AC"), {QStringLiteral("Masters"), QStringLiteral("Transactions"), QStringLiteral("Reports")}},
        {QStringLiteral("IV"), {QStringLiteral("Masters"), QStringLiteral("Transactions"), QStringLiteral("Reports - Masters")}},
        {QStringLiteral("SP"), {QStringLiteral("Masters"), QStringLiteral("Transactions"), QStringLiteral("Reports")}},
        {QStringLiteral("RE"), {QStringLiteral("Masters"), QStringLiteral("Transactions"), QStringLiteral("Reports")}},
    };
    return cleared;
}

} // namespace

QMenu* TMainForm::packageMenu(const QString& package) const
{
    // Gives null for a package whose menu was never built, and adds no entry to the map.
    return packageMenus_.value(package);
}

void TMainForm::ClearMenus()
{
    // Before the first build the lookups give null and nothing is cleared. Clearing deletes the
    // actions a sub-menu owns, so no pointer to an old entry may be kept across it.
    for (const auto& [package, captions] : clearedSubMenus())
        for (const QString& caption : captions)
            if (QMenu* sub = subMenus_.value(package).value(caption))
                sub->clear();
    dxNavBar1->clear();
}

void TMainForm::fillSubMenu(QMenu* menu, const std::vector<MenuEntry>& items, const QString& package)
{
    Q_UNUSED(package);
    for (const MenuEntry& entry : items) {
        QAction* action = menu->addAction(MenuText(entry.caption));
        // The action shows the text made by MenuText, so the caption as delivered is kept beside
        // it.
        action->setProperty("Caption", entry.caption);
        action->setData(entry.tag);
        action->setVisible(entry.visible);
        if (entry.iconId.isValid())
            action->setProperty("ICONID", entry.iconId);
    }
}

void TMainForm::PopulatePackageMenus(const QSqlDatabase& db, const QString& package, const MenuSwitches& switches)
{
    // A reference to the map's slot: a new package gets a null pointer here, and the assignment
    // below stores its menu in the map.
    QMenu*& menu = packageMenus_[package];
    if (!menu) {
        menu = new QMenu(MenuText(PackageMenuCaption(package)), this);
        menu->setObjectName(QStringLiteral("menu") + package);
        menuBar()->insertMenu(toolsMenu->menuAction(), menu);
        connect(menu, &QMenu::aboutToShow, this, [package] { gvPkgCode = package; });
        // QMenu also reports actions chosen in its sub-menus, so this one connection serves them
        // all.
        connect(menu, &QMenu::triggered, this, &TMainForm::onMenuTriggered);
        for (const QString& caption : PackageSubMenuCaptions(package))
            subMenus_[package][caption] = menu->addMenu(MenuText(caption));
    }
    // Collected after the sub-menus exist, so a first build lists them all. Only listed ones are
    // filled below; the rest would otherwise get their entries twice.
    QStringList empty;
    for (const QString& caption : PackageSubMenuCaptions(package))
        if (subMenus_[package][caption]->isEmpty())
            empty << caption;
    const PackageMenuData data = BuildPackageMenu(db, package, switches, dispatchServices().canViewForm, empty);
    for (const SubMenuData& sub : data.subMenus)
        if (empty.contains(sub.caption))
            fillSubMenu(subMenus_[package][sub.caption], sub.items, package);
    KeepMenuTerms(data);
    // Worked out anew on each build: a package whose entries are all hidden loses its place on the
    // bar, and regains it once one entry is visible.
    bool anyVisible = false;
    for (QMenu* sub : subMenus_[package])
        for (QAction* action : sub->actions())
            anyVisible = anyVisible || action->isVisible();
    menu->menuAction()->setVisible(anyVisible);
}

void TMainForm::PopulateSideMenu(const QSqlDatabase& db)
{
    const SideMenuData side = BuildSideMenu(db, dispatchServices().canViewForm);
    dxNavBar1->setUpdatesEnabled(false);
    dxNavBar1->clear();
    const auto addItems = [](QTreeWidgetItem* group, const std::vector<MenuEntry>& items) {
        for (const MenuEntry& entry : items) {
            auto* item = new QTreeWidgetItem(group, {entry.caption});
            item->setData(0, TagRole, entry.tag);
            // QTreeWidgetItem ignores setHidden outside a tree, so the item is first created under
            // a group that already belongs to one.
            item->setHidden(!entry.visible);
        }
    };
    // A null caption means no side menu, and the tree stays empty; an empty caption that is not
    // null still builds one.
    if (!side.topCaption.isNull()) {
        auto* top = new QTreeWidgetItem(dxNavBar1, {side.topCaption});
        top->setExpanded(true);
        addItems(top, side.topItems);
        for (const SideMenuGroupData& group : side.groups) {
            auto* item = new QTreeWidgetItem(top, {group.caption});
            addItems(item, group.items);
            item->setExpanded(group.expanded);
        }
    }
    dxNavBar1->setUpdatesEnabled(true);
}

void TMainForm::onMenuTriggered(QAction* action)
{
    if (!action->data().isValid() || action->menu())
        return;
    OnMenuItemClick(*this, FormSender::control(MenuCaption(*action), action->data().toInt()));
}

void TMainForm::onSideMenuClicked(QTreeWidgetItem* item)
{
    // The top item and the groups carry no tag, so a click on them opens nothing.
    const QVariant tag = item->data(0, TagRole);
    if (tag.isValid())
        OnMenuItemClick(*this, FormSender::control(item->text(0), tag.toInt()));
}

void TMainForm::RebuildSideMenu()
{
    PopulateSideMenu(AccountsConnection());
}

void TMainForm::OpenMenuForm(const QString& package, const FormSender& sender, int formNo)
{
    DispatchMenuItem(*this, package, sender, formNo);
}

QWidget* TMainForm::OpenVoucher(int tranCode, int voucherNo, int finYrCode, const QString& otherYearText)
{
    return OpenGivenVoucher(*this, tranCode, voucherNo, finYrCode, otherYearText);
}
