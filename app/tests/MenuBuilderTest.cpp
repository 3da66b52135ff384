/*
 * Checks how menu entries are built from the MODULES and TRANCTRL rows of a scratch company
 * database, and how a menu tag packs a package and a form number into one integer. Tests change
 * rows or switches, build a menu and look entries up by form number. Two outcomes are kept apart:
 * an unlisted or switched-off form has no entry, while a form without view rights has one marked
 * invisible.
 */
#include "app/MenuBuilder.h"
#include "app/MenuTags.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "testkit/CompanyDatabase.h"

#include <gtest/gtest.h>

namespace {

const FormViewCheck viewAll = [](int, const QString&) { return true; };

// Returns the first match as a pointer into the given menu, so the menu must outlive the result
// and must not be a temporary.
const MenuEntry* find(const PackageMenuData& menu, int formNo)
{
    for (const SubMenuData& sub : menu.subMenus)
        for (const MenuEntry& item : sub.items)
            if (item.formNo == formNo)
                return &item;
    return nullptr;
}

const SubMenuData& sub(const PackageMenuData& menu, const QString& caption)
{
    for (const SubMenuData& s : menu.subMenus)
        if (s.caption == caption)
            return s;
    // A missing sub-menu ends the test with its caption in the message; a reference could not
    // express "not found".
    throw std::runtime_error("no sub-menu " + caption.toStdString());
}

class MenuBuilderTest : public ::testing::Test
{
protected:
    testkit::CompanyDatabase company;
    QSqlDatabase db = company.connection();

    PackageMenuData build(const QString& package, const MenuSwitches& switches, const FormViewCheck& canView = viewAll)
    {
        return BuildPackageMenu(db, package, switches, canView, PackageSubMenuCaptions(package));
    }
};

TEST(MenuTagsTest, TagsCarryPackageDigitAndFormNumber)
{
    // The digits are written side by side and negated: package digit 4 and form 20200070 give
    // -420200070. Decoding takes the first digit as the package and the rest as the form number,
    // so zero and positive numbers are no menu tags.
    EXPECT_EQ(MenuTag(PackageDigit("AC"), 101), -1101);
    EXPECT_EQ(MenuTag(PackageDigit("SP"), 20200070), -420200070);
    EXPECT_EQ(MenuTag(PackageDigit("E"), 308), -5308);
    EXPECT_EQ(SideMenuPackageDigit("IP"), 2);
    EXPECT_EQ(SideMenuPackageDigit("XX"), 6);

    struct Case { int tag; const char* package; int formNo; };
    const Case cases[] = {{-1101, "AC", 101}, {-420200070, "SP", 20200070}, {-5308, "E", 308},
                          {-2101, "IV", 101}, {-3101, "RE", 101}, {-6101, "CRM", 101}};
    for (const Case& c : cases) {
        const auto target = DecodeMenuTag(c.tag);
        ASSERT_TRUE(target) << c.tag;
        EXPECT_EQ(target->package, c.package) << c.tag;
        EXPECT_EQ(target->formNo, c.formNo) << c.tag;
    }
    EXPECT_FALSE(DecodeMenuTag(0));
    EXPECT_FALSE(DecodeMenuTag(101));
}

TEST_F(MenuBuilderTest, AccountsMenusFollowTheCompanySwitches)
{
    // Lists row 333 first, so that from here on only the cost-of-sales switch decides whether it
    // appears.
    platform::db::execute(db, "UPDATE MODULES SET SHOWITEM = 1 WHERE PKGCODE = 'AC' AND FORMNO = 333");
    MenuSwitches noTax;
    noTax.cosPosting = true;
    PackageMenuData menu = build("AC", noTax);
    for (int hidden : {117, 331, 332, 120})
        EXPECT_EQ(find(menu, hidden), nullptr) << hidden;
    ASSERT_NE(find(menu, 333), nullptr);
    EXPECT_EQ(find(menu, 101)->tag, -1101);

    // The values go to the members of MenuSwitches in the order of their declaration; reordering
    // those members would change what this test switches on without an error.
    MenuSwitches all{true, false, true, false, true};
    menu = build("AC", all);
    EXPECT_NE(find(menu, 117), nullptr);
    EXPECT_NE(find(menu, 331), nullptr);
    EXPECT_NE(find(menu, 120), nullptr);
    EXPECT_EQ(find(menu, 333), nullptr) << "no cost-of-sales posting";

    MenuSwitches noJobs = all;
    noJobs.jobAllocation = false;
    menu = build("AC", noJobs);
    for (int skipped : {104, 105, 311, 312, 313, 320, 325, 602})
        EXPECT_EQ(find(menu, skipped), nullptr) << skipped;
    // Form 601 stays although its neighbour 602 goes, so the switch removes single forms and not
    // the whole group.
    EXPECT_NE(find(menu, 601), nullptr);
}

TEST_F(MenuBuilderTest, UnlistedRowsAndDisabledVoucherTypesAppearNowhere)
{
    platform::db::execute(db, "UPDATE TRANCTRL SET ENABLED = 0 WHERE TRAN_CODE = 2");
    const PackageMenuData menu = build("AC", MenuSwitches{true, true, true, true, true});
    EXPECT_EQ(find(menu, 106), nullptr) << "SHOWITEM 0";
    EXPECT_EQ(find(menu, 416), nullptr) << "SHOWITEM 0";
    const SubMenuData& vouchers = sub(menu, "Transactions");
    ASSERT_FALSE(vouchers.items.empty());
    EXPECT_EQ(vouchers.items.front().caption, "Invoice");
    EXPECT_EQ(vouchers.items.front().tag, -120100001);
    for (const MenuEntry& item : vouchers.items) {
        EXPECT_NE(item.formNo, 20200002) << "disabled voucher type";
        EXPECT_NE(item.formNo, 21300016) << "its MODULES row is not listed";
    }
    // The side menu comes from a function of its own, so the rule about unlisted rows is checked
    // there separately.
    const SideMenuData side = BuildSideMenu(db, viewAll);
    for (const auto& group : side.groups)
        for (const MenuEntry& item : group.items)
            EXPECT_FALSE(item.formNo == 21300016 || item.formNo == 21400085) << item.formNo;
}

TEST_F(MenuBuilderTest, ItemsFollowViewRightsAndAPackageWithoutAnyHidesItself)
{
    const PackageMenuData none = build("AC", MenuSwitches{}, [](int, const QString&) { return false; });
    EXPECT_FALSE(none.visible);
    // Entries without view rights stay in the data with visible set to false. The package hides
    // itself only when no entry is left to see; one viewable form, as in the next case, is enough
    // to show it.
    EXPECT_NE(find(none, 101), nullptr);
    EXPECT_FALSE(find(none, 101)->visible);

    const PackageMenuData some = build("SP", MenuSwitches{}, [](int formNo, const QString& package) {
        return package == "SP" && formNo == 20200070;
    });
    EXPECT_TRUE(some.visible);
    EXPECT_TRUE(find(some, 20200070)->visible);
    EXPECT_EQ(find(some, 20200070)->tag, -420200070);
    EXPECT_EQ(find(some, 20200070)->iconId.toInt(), 56);
    EXPECT_FALSE(find(some, 101)->visible);
    EXPECT_TRUE(find(some, 101)->iconId.isNull()) << "an empty ICONID gives no glyph";
    EXPECT_EQ(find(some, 21400085), nullptr);
}

TEST_F(MenuBuilderTest, OnlyTheRequestedSubMenusAreFilledAndTermsAreKept)
{
    const PackageMenuData menu = BuildPackageMenu(db, "AC", MenuSwitches{}, viewAll, {"Masters"});
    EXPECT_FALSE(sub(menu, "Masters").items.empty());
    // The sub-menu itself still exists, since sub() would throw otherwise; only its rows are left
    // out.
    EXPECT_TRUE(sub(menu, "Reports").items.empty());

    platform::db::execute(db, "UPDATE MODULES SET FORMDESCRIPTION = 'Vendors' WHERE PKGCODE = 'AC' AND FORMNO = 111");
    // KeepMenuTerms copies wording from the menu into global captions: the plural "Vendors" of
    // form 111 becomes the singular "Vendor".
    KeepMenuTerms(BuildPackageMenu(db, "AC", MenuSwitches{}, viewAll, {"Masters"}));
    EXPECT_EQ(gvSupplierCaption, "Vendor");
    KeepMenuTerms(build("SP", MenuSwitches{}));
    EXPECT_EQ(gvJobCategoryCaption, "Service Type");
}

TEST_F(MenuBuilderTest, PayrollHidesTimesheetFormsWithoutTimesheets)
{
    const std::set<int> hidden = GetHiddenFormNos("E", MenuSwitches{});
    EXPECT_EQ(hidden, (std::set<int>{105, 106, 107, 20200204, 20200205, 20200206}));
    EXPECT_TRUE(GetHiddenFormNos("E", MenuSwitches{false, false, false, true, true}).empty());
    EXPECT_TRUE(GetHiddenFormNos("SP", MenuSwitches{}).empty());
}

TEST_F(MenuBuilderTest, SideMenuGroupsRowsOfInstalledPackages)
{
    const SideMenuData side = BuildSideMenu(db, [](int formNo, const QString&) { return formNo != 20500079; });
    // AC sorts first: its first group ("Analysis") is the top group and holds its own items.
    EXPECT_EQ(side.topCaption, "Analysis");
    ASSERT_FALSE(side.topItems.empty());
    EXPECT_EQ(side.topItems.front().tag, MenuTag(1, side.topItems.front().formNo));
    // Without this flag the checks inside the loop would pass unnoticed if no group were called
    // "Operations".
    bool sawOperations = false;
    for (const auto& group : side.groups) {
        EXPECT_EQ(group.expanded, group.caption == "Transactions") << group.caption.toStdString();
        if (group.caption != "Operations")
            continue;
        sawOperations = true;
        for (const MenuEntry& item : group.items) {
            EXPECT_EQ(item.tag, MenuTag(4, item.formNo));
            EXPECT_EQ(item.visible, item.formNo != 20500079);
        }
    }
    EXPECT_TRUE(sawOperations);
}

} // namespace
