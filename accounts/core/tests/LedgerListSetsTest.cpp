// The payment-method, cost-centre and budget sets and the period and open-item lookups on a
// company of the test's own: keys from the generators, a used cost centre kept, the budget of the
// active year only, the periods' texts and the applied part of an open item.
#include "AccountsFixture.h"
#include "accounts/core/LedgerListSets.h"
#include "platform/db/DataSetErrors.h"
#include "testkit/LedgerCheck.h"

namespace {

using platform::db::ClientDataSet;

// Each test begins on an opened company, puts the rows it needs into the database with plain SQL
// or writeVoucher, and then works the sets of LedgerLists() by hand: open, append or locate, fill
// fields, post. A posted row is checked in the set first, then passed to SaveMasterSet and read
// back with SQL, so a value filled by the set can be told from one that reached the table. The
// sets belong to the module of the run, so module and LedgerLists() work on the same company.
class LedgerListSetsTest : public AccountsFixture
{
protected:
    void SetUp() override
    {
        // The override hides the base's SetUp, which has to be called by name, and before the
        // company is opened.
        AccountsFixture::SetUp();
        openCompany();
    }
    static QVariant get(const ClientDataSet& rows, const char* field)
    {
        // Reads the row the set stands on, so open and position the set first; the caller converts
        // the value to the type it wants.
        return rows.FieldByName(QLatin1String(field)).Value();
    }
};

TEST_F(LedgerListSetsTest, NewPaymentMethodsAndCostCentresTakeTheirKeysFromTheGenerators)
{
    TLedgerListSets& lists = LedgerLists();
    ClientDataSet& methods = lists.cdsPaymentMethod;
    methods.Open();
    // PM_ID is never filled here. With the generator at 12, the two new rows must get 13 and 14 in
    // the order they were appended.
    for (const char* name : {"Card", "Cash"}) {
        methods.Append();
        set(methods, "PM_DESC", QLatin1String(name));
        set(methods, "PM_AC_CODE", Bank);
        methods.Post();
    }
    module->SaveMasterSet(methods, {});
    // The rows are sorted in the inner select because list() has no order of its own. The joined
    // text also shows that the table holds no other payment method.
    EXPECT_EQ(value("select list(PM_ID || '=' || PM_DESC, ',') from (select PM_ID, PM_DESC from PAYMENT_METHOD "
                    "order by PM_ID)").toString(),
              "13=Card,14=Cash") << "a new company's generator stands at 12";

    ClientDataSet& centres = lists.cdsCCentre;
    centres.Open();
    centres.Append();
    set(centres, "CCCODE", "CC1");
    centres.Post();
    EXPECT_EQ(get(centres, "CTYPE").toString(), "I");
    EXPECT_GT(get(centres, "CCKEY").toInt(), 0);
    module->SaveMasterSet(centres, {&module->cdsCCentreL});
    EXPECT_EQ(value("select CTYPE from CCENTRE where CCCODE = 'CC1'").toString(), "I");
}

TEST_F(LedgerListSetsTest, ACostCentreOnAVoucherLineCannotBeDeleted)
{
    exec("insert into CCENTRE (CCKEY, CCCODE, CCDESC, CTYPE) values (7, 'USED', 'On a line', 'I')");
    exec("insert into CCENTRE (CCKEY, CCCODE, CCDESC, CTYPE) values (8, 'FREE', 'On none', 'I')");
    writeVoucher({.code = 1, .no = 11, .voucherNo = 11, .account = Customer, .amount = 50,
                  .lines = {{.serial = 1, .account = Sales, .side = "C", .amount = 50}}});
    // The voucher is written without a cost centre, and this update makes key 7 a used one. Code
    // and number together pick the voucher, here 1 and 11.
    exec("update TRANDET set CCKEY = 7 where TRAN_CODE = 1 and TRAN_NO = 11");

    ClientDataSet& centres = LedgerLists().cdsCCentre;
    centres.Open();
    ASSERT_TRUE(centres.Locate("CCCODE", "USED"));
    // The text of the message matters, hence the catch instead of EXPECT_THROW. FAIL() leaves the
    // test by returning, so a delete that goes through is not swallowed by the catch below.
    try {
        centres.Delete();
        FAIL() << "a used cost centre was deleted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Cannot Delete! \rAlready some transaction exists.");
    }
    ASSERT_TRUE(centres.Locate("CCCODE", "FREE"));
    // The same set still deletes an unused row after the refusal, so the rule depends on use and
    // the refusal does not block the set.
    centres.Delete();
    module->SaveMasterSet(centres, {});
    // USED survives the save as well: the refused delete left nothing behind for SaveMasterSet to
    // carry out.
    EXPECT_EQ(value("select list(CCCODE) from CCENTRE").toString(), "USED");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(LedgerListSetsTest, TheBudgetHoldsTheCurrentAccountsRowsOfTheActiveYear)
{
    // Two rows fit Sales in 2024, one misses by year and one by account. Period 2 goes in before
    // period 1, so that finding period 1 first below shows the set's own sorting.
    for (const auto& [account, year, period] : std::vector<std::tuple<QString, int, int>>{
             {Sales, 2024, 2}, {Sales, 2024, 1}, {Sales, 2023, 1}, {Bank, 2024, 1}})
        exec("insert into BUDGET (AC_CODE, CYEAR, PERIOD, AMOUNT, DR_CR) values (?, ?, ?, 10, 'C')",
             {account, year, period});
    TLedgerListSets& lists = LedgerLists();
    ClientDataSet& budget = lists.cdsBudget;
    lists.OpenBudget(Sales);
    ASSERT_EQ(budget.RecordCount(), 2) << "year 2 is 2024: neither 2023 nor the bank's row";
    budget.First();
    EXPECT_EQ(get(budget, "PERIOD").toInt(), 1);

    budget.Append();
    // The account was not typed: a new row takes it from the account given to OpenBudget.
    EXPECT_EQ(get(budget, "AC_CODE").toString(), Sales);
    set(budget, "CYEAR", 2024);
    set(budget, "PERIOD", 3);
    set(budget, "AMOUNT", 25);
    budget.Post();
    module->SaveMasterSet(budget, {});
    EXPECT_EQ(value("select AMOUNT from BUDGET where AC_CODE = ? and CYEAR = 2024 and PERIOD = 3", {Sales}).toDouble(),
              25);
    EXPECT_EQ(lists.CurrentAccount(), Sales);
}

TEST_F(LedgerListSetsTest, ThePeriodsAreDatesWithTheirYearAndTextAndTakeNoNewRows)
{
    ClientDataSet& periods = LedgerLists().cdsPeriodsL;
    periods.Open();
    ASSERT_EQ(periods.RecordCount(), 24) << "both years' periods";
    // Several key fields are named in one text parted by semicolons, and the values follow in the
    // same order: year code 2, period 3, which is March 2024.
    ASSERT_TRUE(periods.Locate("FIN_YR_CODE;PERIOD", QVariantList{2, 3}));
    // The type is checked on its own because toDate() would also turn a date with a time into the
    // right day.
    EXPECT_EQ(get(periods, "START_DATE").metaType().id(), QMetaType::QDate);
    EXPECT_EQ(get(periods, "START_DATE").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(get(periods, "CYEAR").toInt(), 2024);
    EXPECT_EQ(get(periods, "PeriodStr").toString(), "2024 - 03 (March)");
    periods.First();
    EXPECT_EQ(get(periods, "PERIOD").toInt(), 1);

    // The refusal must come before a row is started: the set is still browsing afterwards and
    // still counts 24 rows.
    EXPECT_THROW(periods.Append(), platform::db::SilentAbort);
    EXPECT_EQ(periods.State(), platform::db::DataSetState::Browse);
    EXPECT_EQ(periods.RecordCount(), 24);
}

TEST_F(LedgerListSetsTest, TheOpenItemShowsWhatIsAlreadyAppliedAgainstIt)
{
    writeVoucher({.code = 1, .no = 10, .voucherNo = 1, .account = Customer, .amount = 100,
                  .lines = {{1, Sales, "C", 100}}});
    writeVoucher({.code = 3, .no = 20, .voucherNo = 5, .account = Bank, .amount = 30,
                  .lines = {{1, Customer, "C", 30}}});
    allocate(3, 20, 1, 1, 10, 999, 30);

    TLedgerListSets& lists = LedgerLists();
    lists.OpenUnalloc(Customer, 1, 10, 999);
    ASSERT_EQ(lists.cdsUnallocL.RecordCount(), 1);
    // The field gives the 30 already applied, not the 70 still open.
    EXPECT_DOUBLE_EQ(get(lists.cdsUnallocL, "appliedfc_amount").toDouble(), 30);
    lists.OpenUnalloc(Customer, 1, 10, 1);
    EXPECT_TRUE(lists.cdsUnallocL.IsEmpty()) << "the sales line is no open item of the customer";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
