// The ledger filter of a group: adding, removing, saving and dropping unsaved rows.
#include "UMDatabase.h"

#include "app/um/UMDataModule.h"
#include "platform/db/ClientDataSet.h"

using namespace umtest;

namespace {

// Works through the ledger filter of the group CLERKS: the group is made current in cdsGroupMas,
// the filter is loaded, changed in memory, then saved or cancelled. Changes live in
// cdsLedgerFilter until SaveLedgerFilter writes them, so the data set is checked through
// RecordCount and the table through filterRows.
class UMLedgerFilterTest : public UMDatabaseTest
{
protected:
    int filterRows() const
    {
        return count("SELECT COUNT(*) FROM LEDGERFILTER WHERE PKGCODE = 'AC' AND GROUPID = 'CLERKS'");
    }
};

TEST_F(UMLedgerFilterTest, AddRemoveAndSaveTheGroupsAccountGroups)
{
    exec("INSERT INTO LEDGERFILTER (PKGCODE, GROUPID, L3_CODE) VALUES ('AC', 'CLERKS', '1102')");
    // This row of another group must not show up in the load, which expects one record, and must
    // survive the final removal.
    exec("INSERT INTO LEDGERFILTER (PKGCODE, GROUPID, L3_CODE) VALUES ('AC', 'ADMINISTRATOR', '1101')");
    TUMDataModule dm;
    ASSERT_TRUE(dm.cdsGroupMas->Locate("GROUPID", "CLERKS"));
    dm.LoadLedgerFilter();
    ASSERT_EQ(dm.cdsLedgerFilter->RecordCount(), 1);
    EXPECT_EQ(dm.cdsLedgerFilter->FieldByName("L3_NAME").AsString(), "DEPRECIATION RESERVES");

    dm.AddToLedgerFilter("1101");
    dm.AddToLedgerFilter("1101");  // once only
    EXPECT_EQ(dm.cdsLedgerFilter->RecordCount(), 2);
    ASSERT_TRUE(dm.cdsLedgerFilter->Locate("L3_CODE", "1102"));
    EXPECT_EQ(dm.RemoveFromLedgerFilter(), "1102");
    // From 1102, adding 1101 and removing 1102 leaves 1101 alone, so one row is expected in the
    // table.
    dm.SaveLedgerFilter();
    EXPECT_EQ(count("SELECT COUNT(*) FROM LEDGERFILTER WHERE PKGCODE = 'AC' AND GROUPID = 'CLERKS' AND L3_CODE = '1101'"), 1);
    EXPECT_EQ(filterRows(), 1);

    const int level3 = count("SELECT COUNT(*) FROM ACLEVEL3");
    dm.LoadLedgerFilter();
    dm.AddAllToLedgerFilter();
    // 1101 is already in the filter, so equality with the ACLEVEL3 count also proves that adding
    // all makes no duplicate.
    EXPECT_EQ(dm.cdsLedgerFilter->RecordCount(), level3);
    dm.CancelLedgerFilter();  // closing drops what was not saved
    EXPECT_EQ(filterRows(), 1);

    dm.LoadLedgerFilter();
    dm.RemoveAllFromLedgerFilter();
    dm.SaveLedgerFilter();
    EXPECT_EQ(filterRows(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LEDGERFILTER WHERE GROUPID = 'ADMINISTRATOR'"), 1);
}

} // namespace
