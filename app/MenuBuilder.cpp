/*
 * Turns database rows into plain menu structures, without creating any widgets. For a package
 * menu, the captions fix the order of the sub-menus, the rules sort the MODULES rows into them by
 * form number, and the company's switches take forms out. Accounts transactions come from the
 * voucher types in TRANCTRL instead. The side menu is built separately, from one sorted query
 * whose changes of group caption start new groups. In both menus a form the user may not view
 * still becomes an item, only an invisible one, and its tag carries package and form number.
 * KeepMenuTerms runs on a finished package menu and stores captions in session globals.
 */
#include "app/MenuBuilder.h"

#include "app/MenuTags.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QSqlQuery>

namespace {

// A sub-menu's range of form numbers; both ends are excluded.
struct FormRange
{
    qint64 above = 0;
    // This default lies above any int, so a range left open has no upper limit even though the
    // comparison is strict.
    qint64 below = std::numeric_limits<qint64>::max();
    bool contains(int formNo) const { return formNo > above && formNo < below; }
};

// Says which rows go into one sub-menu. The caption must also occur in PackageSubMenuCaptions for
// the same package, because BuildPackageMenu looks it up there and uses the result directly. With
// fromVoucherTypes set, the range is ignored.
struct SubMenuRule
{
    const char* caption;
    FormRange range;
    std::set<int> skippedWithoutJobAllocation;
    bool fromVoucherTypes = false;
};

// The ranges of a package do not overlap, so a form lands in at most one sub-menu; in "AC", form
// 311 goes to "Reports" and form 550 nowhere. The order of the rules does not affect the order
// shown. An unknown package has no rules and so gets no items.
std::vector<SubMenuRule> rulesOf(const QString& package)
{
    constexpr qint64 open = std::numeric_limits<qint64>::max();
    if (package == QLatin1String("AC"))
        return {{"Masters", {100, 200}, {104, 105}},
                {"Reports", {300, 400}, {311, 312, 313, 320, 325}},
                {"Others", {400, 500}, {}},
                {"Transactions", {}, {}, true},
                {"Analysis", {600, 700}, {602}}};
    if (package == QLatin1String("SP"))
        return {{"Masters", {100, 200}, {}}, {"Transactions", {20100000, open}, {}}, {"Reports", {300, 400}, {}},
                {"Others", {400, 500}, {}}, {"Analysis", {600, 700}, {}}};
    if (package == QLatin1String("RE"))
        return {{"Masters", {100, 200}, {}}, {"Transactions", {20000000, open}, {}}, {"Reports", {300, 400}, {}},
                {"Others", {400, 500}, {}}, {"Analysis", {600, 700}, {}}};
    if (package == QLatin1String("IV"))
        return {{"Masters", {100, 200}, {}},          {"Transactions", {20000000, open}, {}},
                {"Reports - Masters", {300, 350}, {}}, {"Reports - Transactions", {350, 400}, {}},
                {"Others", {400, 500}, {}},           {"Analysis", {600, 700}, {}}};
    if (package == QLatin1String("E"))
        return {{"Masters", {100, 200}, {}}, {"Reports", {300, 400}, {}}, {"Others", {400, 500}, {}},
                {"Transactions", {20000000, open}, {}}};
    return {};
}

bool usesHiddenList(const QString& package)
{
    return package == QLatin1String("AC") || package == QLatin1String("IV") || package == QLatin1String("E");
}

struct ModuleRow
{
    int formNo;
    QString caption;
    QVariant iconId;
};

std::vector<ModuleRow> listedModules(const QSqlDatabase& db, const QString& package)
{
    QSqlQuery q = platform::db::execute(db,
        QStringLiteral("SELECT FORMNO, FORMDESCRIPTION, ICONID FROM MODULES WHERE PKGCODE = ? AND SHOWITEM = 1 "
                       "ORDER BY PKGCODE, MENUORDER, FORMNO"),
        {package});
    std::vector<ModuleRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2)});
    return rows;
}

// Gives one row for each enabled accounts voucher type that has a name and whose form is a shown
// "AC" module numbered 20000000 or more. EXISTS and FIRST 1 keep a voucher type to a single row
// even if several modules match. Voucher types sharing a form number give separate items with the
// same tag.
std::vector<ModuleRow> accountsVoucherTypes(const QSqlDatabase& db)
{
    QSqlQuery q = platform::db::execute(db,
        QStringLiteral("SELECT T.FORMNO, T.TRAN_NAME_AC, "
                       "(SELECT FIRST 1 M.ICONID FROM MODULES M WHERE M.PKGCODE = 'AC' AND M.FORMNO = T.FORMNO) "
                       "FROM TRANCTRL T WHERE T.TRAN_CODE > 0 AND T.ENABLED = 1 AND T.ISACTRAN = 1 "
                       "AND TRIM(COALESCE(T.TRAN_NAME_AC, '')) <> '' "
                       "AND EXISTS (SELECT 1 FROM MODULES M WHERE M.PKGCODE = 'AC' AND M.FORMNO = T.FORMNO "
                       "AND M.FORMNO >= 20000000 AND M.SHOWITEM = 1) "
                       "ORDER BY T.MENUORDER, T.TRAN_CODE"));
    std::vector<ModuleRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2)});
    return rows;
}

MenuEntry entryFor(const ModuleRow& row, const QString& package, int digit, const FormViewCheck& canView)
{
    MenuEntry entry;
    entry.caption = row.caption;
    entry.formNo = row.formNo;
    entry.tag = MenuTag(digit, row.formNo);
    // A database NULL arrives as a typed null variant; it is replaced by an invalid one, so
    // isValid() is false as well as isNull() true.
    entry.iconId = row.iconId.isNull() ? QVariant() : row.iconId;
    entry.visible = canView(row.formNo, package);
    return entry;
}

} // namespace

// The switches add up: "AC" with tax and branches off but cost posting on hides 117, 120, 331 and
// 332. Packages other than "AC" and "E" get an empty set.
std::set<int> GetHiddenFormNos(const QString& package, const MenuSwitches& switches)
{
    std::set<int> hidden;
    if (package == QLatin1String("AC")) {
        if (!switches.taxEnabled)
            hidden.insert({117, 331, 332});
        if (!switches.cosPosting)
            hidden.insert(333);
        if (!switches.branchEnabled)
            hidden.insert(120);
    } else if (package == QLatin1String("E") && !switches.timesheetEnabled) {
        hidden.insert({105, 106, 107, 20200204, 20200205, 20200206});
    }
    return hidden;
}

QStringList PackageSubMenuCaptions(const QString& package)
{
    if (package == QLatin1String("IV"))
        return {QStringLiteral("Masters"), QStringLiteral("Transactions"), QStringLiteral("Reports - Masters"),
                QStringLiteral("Reports - Transactions"), QStringLiteral("Others"), QStringLiteral("Analysis")};
    if (package == QLatin1String("E"))
        return {QStringLiteral("Masters"), QStringLiteral("Transactions"), QStringLiteral("Reports"), QStringLiteral("Others")};
    return {QStringLiteral("Masters"), QStringLiteral("Transactions"), QStringLiteral("Reports"), QStringLiteral("Others"),
            QStringLiteral("Analysis")};
}

QString PackageMenuCaption(const QString& package)
{
    if (package == QLatin1String("AC"))
        return QStringLiteral("Accounts");
    if (package == QLatin1String("SP"))
        return QStringLiteral("Shipping");
    if (package == QLatin1String("RE"))
        return QStringLiteral("Real Estate");
    if (package == QLatin1String("IV"))
        return QStringLiteral("Inventory");
    if (package == QLatin1String("E"))
        return QStringLiteral("Payroll");
    return {};
}

PackageMenuData BuildPackageMenu(const QSqlDatabase& db, const QString& package, const MenuSwitches& switches,
                                 const FormViewCheck& canView, const QStringList& subMenusToFill)
{
    PackageMenuData menu;
    menu.package = package;
    menu.caption = PackageMenuCaption(package);
    const std::set<int> hidden = usesHiddenList(package) ? GetHiddenFormNos(package, switches) : std::set<int>{};
    const int digit = PackageDigit(package);
    const std::vector<ModuleRow> modules = listedModules(db, package);

    // Every sub-menu is created before any is filled, so those not named in subMenusToFill are
    // present but empty, and the order is that of the captions.
    for (const QString& caption : PackageSubMenuCaptions(package))
        menu.subMenus.push_back({caption, {}});
    for (const SubMenuRule& rule : rulesOf(package)) {
        const QString caption = QLatin1String(rule.caption);
        if (!subMenusToFill.contains(caption))
            continue;
        auto& sub = *std::find_if(menu.subMenus.begin(), menu.subMenus.end(),
                                  [&](const SubMenuData& s) { return s.caption == caption; });
        // The module rows were read once for all range rules; only the voucher rule runs a query
        // of its own.
        const std::vector<ModuleRow> rows = rule.fromVoucherTypes ? accountsVoucherTypes(db) : modules;
        for (const ModuleRow& row : rows) {
            if (!rule.fromVoucherTypes && !rule.range.contains(row.formNo))
                continue;
            // The hidden set applies to voucher types too. The second set counts only while job
            // allocation is off: accounts form 104 then drops out of "Masters".
            if (hidden.count(row.formNo) || (!switches.jobAllocation && rule.skippedWithoutJobAllocation.count(row.formNo)))
                continue;
            sub.items.push_back(entryFor(row, package, digit, canView));
            // Only the sub-menus filled in this call count, so a package can come back invisible
            // although one that was not filled has items the user may view.
            menu.visible = menu.visible || sub.items.back().visible;
        }
    }
    return menu;
}

void KeepMenuTerms(const PackageMenuData& menu)
{
    // Forms 111 and 108 both fall in "Masters" (100 to 200), so the terms change only if that
    // sub-menu was filled. For other packages 0 matches nothing, since their ranges start above
    // 100. Invisible items count as well.
    const int termForm = menu.package == QLatin1String("AC") ? 111 : menu.package == QLatin1String("SP") ? 108 : 0;
    for (const SubMenuData& sub : menu.subMenus)
        for (const MenuEntry& item : sub.items) {
            if (item.formNo != termForm)
                continue;
            if (termForm == 111)
                gvSupplierCaption = item.caption == QLatin1String("Vendors") ? QStringLiteral("Vendor") : item.caption;
            else
                gvJobCategoryCaption = item.caption;
        }
}

SideMenuData BuildSideMenu(const QSqlDatabase& db, const FormViewCheck& canView)
{
    QSqlQuery q = platform::db::execute(db,
        QStringLiteral("SELECT M.PKGCODE, M.FORMNO, M.FORMDESCRIPTION, M.ICONID, M.MENUGROUP FROM MODULES M "
                       "WHERE EXISTS (SELECT 1 FROM QUORIX Q WHERE Q.PROGCODE = M.PKGCODE) AND M.SHOWITEM = 1 "
                       "AND M.MENUGROUPORDER >= 0 AND TRIM(COALESCE(M.MENUGROUP, '')) <> '' "
                       "AND M.PKGCODE IN ('AC', 'SP', 'IV', 'E') "
                       "ORDER BY M.PKGCODE, M.MENUGROUP, M.MENUGROUPORDER, M.FORMDESCRIPTION"));
    SideMenuData side;
    std::vector<SideMenuGroupData> groups;  // in the order they were added
    while (q.next()) {
        // Trimmed because a padded code would match no package digit.
        const QString package = q.value(0).toString().trimmed();
        const QString group = q.value(4).toString();
        if (side.topCaption.isNull())
            side.topCaption = group;
        // The reference points into groups, and the push_back below may move its elements, so it
        // must not be used after that.
        const QString& previous = groups.empty() ? side.topCaption : groups.back().caption;
        // Only neighbouring rows are compared, by caption alone. Rows in groups A, A, B, A give
        // the top group A with two items, then B, then a second A; equal captions that meet where
        // two packages join share one group. The group takes its icon from its first row.
        if (previous != group)
            groups.push_back({group, q.value(3).isNull() ? QVariant() : q.value(3), group == QLatin1String("Transactions"), {}});
        MenuEntry entry;
        entry.caption = q.value(2).toString();
        entry.formNo = q.value(1).toInt();
        entry.tag = MenuTag(SideMenuPackageDigit(package), entry.formNo);
        entry.iconId = q.value(3).isNull() ? QVariant() : q.value(3);
        entry.visible = canView(entry.formNo, package);
        (groups.empty() ? side.topItems : groups.back().items).push_back(entry);
    }
    // Each new group is placed first under the top group, so the last one added shows first.
    side.groups.assign(groups.rbegin(), groups.rend());
    return side;
}

QString MenuText(const QString& caption)
{
    return QString(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString MenuCaption(const QAction& action)
{
    // Without a "Caption" property the shown text is returned, including any "&" that MenuText
    // doubled.
    const QVariant caption = action.property("Caption");
    return caption.isValid() ? caption.toString() : action.text();
}
