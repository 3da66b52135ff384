// The accounting data module's chained chart sets: the standard types stay, rights, the codes and
// defaults of new rows, the party row that follows an account, names already used, and deletes
// that take what is under them in one transaction.
#include "AccountsFixture.h"
#include "accounts/core/ChartSets.h"
#include "app/base/Exceptions.h"
#include "app/shared/UserRights.h"
#include "testkit/LedgerCheck.h"

namespace {

using platform::db::ClientDataSet;
using platform::db::DataSetState;

// Works on the four chained sets of the data module, from types over groups and sub-groups to
// accounts. A new row takes its parent from the current row of the set above, so the tests place
// the upper sets first and then append.
class ChartSetsTest : public AccountsFixture
{
protected:
    // The company must be open before the chart sets are, because they read its tables.
    void SetUp() override
    {
        AccountsFixture::SetUp();
        openCompany(2);
        chart().Open();
    }
    // The rights are global variables, so a test that takes them away would also take them from
    // the tests after it. TearDown runs after a failed test too, which a reset at the end of the
    // test body would not.
    void TearDown() override
    {
        gvCanAdd = gvCanEdit = true;
        AccountsFixture::TearDown();
    }
    TChartSets& chart() { return module->Chart(); }
    // Puts the chain on the sub-group (and its group and type).
    void onSubGroup(const QString& code)
    {
        // Each code begins with its parent's: 1203 lies in group 12 of type 1. The search goes
        // from the top down, because a lower set holds only the rows under the current row above
        // it.
        ASSERT_TRUE(chart().cdsAcLevel1.Locate("L1_CODE", code.left(1)));
        ASSERT_TRUE(chart().cdsAcLevel2.Locate("L2_CODE", code.left(2)));
        ASSERT_TRUE(chart().cdsAcLevel3.Locate("L3_CODE", code));
    }
    // Blanks at the ends are cut off, so a code compares equal even if its column pads it.
    QString text(ClientDataSet& set, const char* field) { return set.FieldByName(field).AsString().trimmed(); }
};

TEST_F(ChartSetsTest, TheStandardTypesAreNeitherDeletedNorInsertedOver)
{
    ClientDataSet& types = chart().cdsAcLevel1;
    ASSERT_TRUE(types.Locate("L1_CODE", "4"));
    // Both attempts are broken off by an exception, and the set must be back in browse state with
    // its five rows, not left in a half-begun insert.
    EXPECT_THROW(types.Delete(), platform::db::SilentAbort);
    EXPECT_THROW(types.Append(), platform::db::SilentAbort);
    EXPECT_EQ(types.State(), DataSetState::Browse);
    EXPECT_EQ(types.RecordCount(), 5);
    EXPECT_FALSE(value("SELECT 1 FROM ACLEVE1 WHERE L1_CODE = '4'").isNull());
    EXPECT_FALSE(value("SELECT 1 FROM ACLEVEL2 WHERE L2_CODE = '41'").isNull()) << "nothing under it went either";
}

TEST_F(ChartSetsTest, RightsAreAskedBeforeAnInsertOrAnEdit)
{
    // The right is looked up at the moment of the call, so changing it after the sets were opened
    // is enough.
    gvCanAdd = false;
    try {
        chart().cdsAcLevel2.Append();
        ADD_FAILURE() << "an insert without the right";
    } catch (const UMAccessError& e) {
        EXPECT_EQ(e.message(), "New access denied.");
    }
    // The right to add is still missing here, yet the message speaks of editing: Edit asks only
    // for its own right.
    gvCanEdit = false;
    try {
        chart().cdsAcLevel2.Edit();
        ADD_FAILURE() << "an edit without the right";
    } catch (const UMAccessError& e) {
        EXPECT_EQ(e.message(), "Edit access denied.");
    }
}

TEST_F(ChartSetsTest, NewRowsTakeTheirCodesAndAreWrittenAtOnce)
{
    ASSERT_TRUE(chart().cdsAcLevel1.Locate("L1_CODE", "4"));
    ClientDataSet& groups = chart().cdsAcLevel2;
    groups.Append();
    // Groups 41 and 42 are there already, so the next under type 4 is 43.
    EXPECT_EQ(text(groups, "L2_CODE"), "43");
    groups.FieldByName("L2_NAME").SetValue("FREIGHT INCOME");
    groups.Post();
    // The row is in the table straight after Post; no separate step applies the changes.
    EXPECT_EQ(value("SELECT PARENT_CODE FROM ACLEVEL2 WHERE L2_CODE = '43'").toString(), "4");

    ClientDataSet& subGroups = chart().cdsAcLevel3;
    // No Locate is needed: the group set still stands on the row just posted, so the new sub-group
    // goes under 43 and the account after it under 4301.
    subGroups.Append();
    EXPECT_EQ(text(subGroups, "L3_CODE"), "4301");
    subGroups.FieldByName("L3_NAME").SetValue("SEA FREIGHT");
    subGroups.Post();
    // The parent 43, then the defaults N for the group type and N for the code mode.
    EXPECT_EQ(value("SELECT PARENT_CODE || SUBGROUP_TYPE || ALPHA_CODES FROM ACLEVEL3 WHERE L3_CODE = '4301'").toString(),
              "43NN");

    ClientDataSet& accounts = chart().cdsAcMaster;
    accounts.Append();
    EXPECT_EQ(text(accounts, "AC_CODE"), "43010001");
    accounts.FieldByName("AC_NAME").SetValue("SEA FREIGHT EXPORT");
    accounts.Post();
    // The parent 4301, N for bill allocation, N for the limit and 1 for active; only the name was
    // set by hand.
    EXPECT_EQ(value("SELECT PARENT_CODE || BILL_ALLOCATION || MAX_LIMIT || ACTIVEACC FROM ACMASTER "
                    "WHERE AC_CODE = '43010001'").toString(),
              "4301NN1");

    // A name another account carries: refused, and the entry stays for the user.
    accounts.Append();
    accounts.FieldByName("AC_NAME").SetValue("SEA FREIGHT EXPORT");
    // Forgets earlier messages, so the list checked below holds just what this Post shows.
    answers.clear();
    // The user has already been told by the message, so the exception only breaks off the Post.
    // The set stays in insert state until it is cancelled.
    EXPECT_THROW(accounts.Post(), platform::db::SilentAbort);
    EXPECT_EQ(answers.texts(), QStringList{"Account with same name already exists!"});
    EXPECT_EQ(accounts.State(), DataSetState::Insert);
    accounts.Cancel();
    EXPECT_EQ(value("SELECT COUNT(*) FROM ACMASTER WHERE AC_NAME = 'SEA FREIGHT EXPORT'").toInt(), 1);

    // Renamed to another account's name: refused too; to its own: kept.
    ASSERT_TRUE(accounts.Locate("AC_CODE", "43010001"));
    accounts.Edit();
    accounts.FieldByName("AC_NAME").SetValue("MOTOR VEHICLES");
    EXPECT_THROW(accounts.Post(), platform::db::SilentAbort);
    // The refused Post leaves the row in edit state, so the name is corrected without another
    // Edit. Posting under its own old name passes because the account itself is left out of the
    // search.
    accounts.FieldByName("AC_NAME").SetValue("SEA FREIGHT EXPORT");
    accounts.Post();
    EXPECT_EQ(value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = '43010001'").toString(), "SEA FREIGHT EXPORT");
}

TEST_F(ChartSetsTest, ASubGroupWithAccountsKeepsItsCodeModeAndType)
{
    onSubGroup("1203");
    ClientDataSet& subGroups = chart().cdsAcLevel3;
    // Each field is tried alone, so one refusal cannot hide that the other is missing. Cancel
    // drops the refused value before the next round begins a new edit.
    for (const auto& [field, value] : {std::pair{"ALPHA_CODES", "Y"}, std::pair{"SUBGROUP_TYPE", "O"}}) {
        subGroups.Edit();
        subGroups.FieldByName(field).SetValue(value);
        EXPECT_THROW(subGroups.Post(), EZnException) << field;
        subGroups.Cancel();
    }
    subGroups.Edit();
    subGroups.FieldByName("L3_NAME").SetValue("BANKS");
    subGroups.Post();
    // The new name followed by B and N, the type and the code mode the sub-group had before.
    EXPECT_EQ(value("SELECT L3_NAME || SUBGROUP_TYPE || ALPHA_CODES FROM ACLEVEL3 WHERE L3_CODE = '1203'").toString(),
              "BANKSBN");
}

TEST_F(ChartSetsTest, ACustomersPartyRowFollowsItsAccount)
{
    onSubGroup("1201");  // TRADE DEBTORS: alphabetic codes
    ClientDataSet& accounts = chart().cdsAcMaster;
    accounts.Append();
    EXPECT_EQ(text(accounts, "AC_CODE"), "") << "an alphabetic code comes from the name";
    // The test gives the code itself, in the form used for names with P: sub-group, letter and a
    // serial of three digits.
    accounts.FieldByName("AC_CODE").SetValue("1201P001");
    accounts.FieldByName("AC_NAME").SetValue("PORT SHIPPING");
    accounts.FieldByName("PREFIX").SetValue("PS");
    accounts.Post();
    // Bill allocation is on by default under this sub-group, while the account under 4301 got N.
    EXPECT_EQ(value("SELECT BILL_ALLOCATION FROM ACMASTER WHERE AC_CODE = '1201P001'").toString(), "Y");
    // Posting the account also wrote the party row. Name, parent and prefix come from the entry;
    // "LAED" is the default L followed by the currency AED.
    EXPECT_EQ(value("SELECT AC_NAME || '|' || PARENT_CODE || '|' || PREFIX || '|' || LOCAL_OVERSEAS || DEFA_CURRENCY "
                    "FROM PARTYMAS WHERE AC_CODE = '1201P001'").toString(),
              "PORT SHIPPING|1201|PS|LAED");

    ASSERT_TRUE(accounts.Locate("AC_CODE", "1201P001"));
    accounts.Edit();
    accounts.FieldByName("AC_NAME").SetValue("PORT SHIPPING CO");
    accounts.Post();
    EXPECT_EQ(value("SELECT AC_NAME FROM PARTYMAS WHERE AC_CODE = '1201P001'").toString(), "PORT SHIPPING CO");
    // The rename changed the existing party row and did not add a second one.
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARTYMAS WHERE AC_CODE = '1201P001'").toInt(), 1);
}

TEST_F(ChartSetsTest, DeletingASubGroupTakesItsAccountsOrNothingAtAll)
{
    // Two sub-groups built alike, each with two accounts and their party and remark rows. Only
    // 1298 gets a voucher, so the voucher alone explains why one delete fails and the other
    // succeeds.
    for (const char* subGroup : {"1297", "1298"}) {
        exec("INSERT INTO ACLEVEL3 (L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE, ALPHA_CODES) VALUES (?, 'AGENTS', '12', 'R', 'N')",
             {subGroup});
        for (const char* serial : {"0001", "0002"}) {
            const QString code = QLatin1String(subGroup) + QLatin1String(serial);
            exec("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES (?, ?, ?, 1)",
                 {code, QStringLiteral("Agent ") + code, subGroup});
            exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, ?, ?)",
                 {code, QStringLiteral("Agent ") + code, subGroup});
            exec("INSERT INTO ACREMARKS (AC_CODE, REMARKS) VALUES (?, 'r')", {code});
        }
    }
    // The voucher is on the second account. If the accounts are deleted in code order, the first
    // is already gone when the refusal comes, and only undoing the whole transaction brings it
    // back.
    writeVoucher({.code = 1, .no = 1, .voucherNo = 1, .account = "12980002", .amount = 50, .lines = {{1, Sales, "C", 50}}});
    // The rows were written directly to the tables, so the sets are opened again to see them.
    chart().Open();
    onSubGroup("1298");
    ASSERT_EQ(chart().cdsAcMaster.RecordCount(), 2);
    try {
        chart().cdsAcLevel3.Delete();
        ADD_FAILURE() << "a used account below was deleted";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), "Cannot Delete! \rAlready some transaction exists.");
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM ACMASTER WHERE PARENT_CODE = '1298'").toInt(), 2) << "the first stays too";
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARTYMAS WHERE PARENT_CODE = '1298'").toInt(), 2);
    EXPECT_FALSE(value("SELECT 1 FROM ACLEVEL3 WHERE L3_CODE = '1298'").isNull());
    EXPECT_EQ(chart().cdsAcMaster.RecordCount(), 2) << "the sets show what the database holds";
    // No deletion is left waiting in the set, where a later save could still carry it out.
    EXPECT_EQ(chart().cdsAcLevel3.ChangeCount(), 0);

    onSubGroup("1297");
    // One delete on the sub-group takes its accounts along, with their party and remark rows.
    chart().cdsAcLevel3.Delete();
    EXPECT_TRUE(value("SELECT 1 FROM ACLEVEL3 WHERE L3_CODE = '1297'").isNull());
    for (const char* table : {"ACMASTER", "PARTYMAS", "ACREMARKS"})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AC_CODE STARTING WITH '1297'").arg(QLatin1String(table)))
                      .toInt(),
                  0)
            << table;
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
