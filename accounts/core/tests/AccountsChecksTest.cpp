// Lookups by condition, usage checks of masters, party checks before a save and the account
// lookup of a voucher side.
#include "AccountsFixture.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "testkit/LedgerCheck.h"

#include <QSqlRecord>
#include <stdexcept>

namespace {

using platform::db::ClientDataSet;
using platform::db::FieldType;

// Checks the answers of TdmAccounts by first putting rows in place, through vouchers or direct
// SQL, and then asking the module. The module's answers also depend on globals such as
// gvLocalLookup and gvWorkDate, which the set-up puts at known values. Steps inside a test build
// on each other: an UPDATE or a voucher stays in force for the expectations below it, so moving a
// line can change their results.
class AccountsChecksTest : public AccountsFixture
{
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        openCompany(2);
        gvLocalLookup = false;
        // Twelve days after the due date that invoice() writes, so an open invoice counts as
        // overdue unless a test moves the date.
        gvWorkDate = QDate(2024, 4, 1);
    }
    void TearDown() override
    {
        // Globals outlive the fixture object, so a value left here would reach the next test.
        gvLocalLookup = false;
        gvReg1Caption.clear();
        AccountsFixture::TearDown();
    }

    // An invoice of the customer for 80, due ten days after its date.
    void invoice() const
    {
        // The single credit line equals the header amount, so the customer owes 80. The credit
        // limit cases add to that balance.
        writeVoucher({.code = 1, .no = 1, .voucherNo = 1, .account = Customer, .amount = 80,
                      .lines = {{1, Sales, "C", 80}}, .dueDate = QDate(2024, 3, 20)});
    }

    QString refusal(double newAmount, double prevAmount = 0)
    {
        // Only InitError becomes text; another exception escapes and fails the test. An empty
        // result means the voucher was let through, even if a message was shown on the way.
        try {
            module->ValidateCustomer(Customer, newAmount, prevAmount, 1);
        } catch (const InitError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(AccountsChecksTest, FoundBindsItsValuesAndRefusesWhatIsNotAColumn)
{
    EXPECT_TRUE(module->Found("ACMASTER", {{"AC_CODE", Customer}}));
    EXPECT_TRUE(module->Found("acmaster", {{"ac_code", Customer}, {"BILL_ALLOCATION", "Y"}}));
    EXPECT_FALSE(module->Found("ACMASTER", {{"AC_CODE", Customer}, {"BILL_ALLOCATION", "N"}}));
    // Pasted into the SQL text, the quote would close the literal and the OR would match every
    // row. Bound, it is just a name that no account has.
    EXPECT_FALSE(module->Found("ACMASTER", {{"AC_NAME", "O'Brien' OR '1' = '1"}})) << "a value is only a value";
    const std::optional<QSqlRecord> row = module->FindRow("PARTYMAS", {{"AC_CODE", Customer}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("CONTACT_PERSON").toString(), "Omar");

    // A malformed request throws instead of returning false, so a caller cannot mistake it for "no
    // such row".
    EXPECT_THROW(module->Found("ACMASTER", {}), std::invalid_argument) << "no condition never means every row";
    EXPECT_THROW(module->Found("ACMASTER", {{"AC_CODE = AC_CODE OR 1", 1}}), std::invalid_argument);
    EXPECT_THROW(module->Found("NO_SUCH_TABLE", {{"AC_CODE", Customer}}), std::invalid_argument);
    EXPECT_THROW(module->Found("ACMASTER WHERE 1 = 1 --", {{"AC_CODE", Customer}}), std::invalid_argument);
}

TEST_F(AccountsChecksTest, UsageChecksFindCodesInUse)
{
    writeVoucher({.code = 3, .no = 7, .voucherNo = 1, .account = Bank, .amount = 10, .lines = {{1, Sales, "C", 10}}});
    // Header and line get different departments, so HO can be found only in TRANHEAD and BR only
    // in TRANDET.
    exec("UPDATE TRANHEAD SET DEPTCODE = 'HO', SALESMAN_CODE = 'S1' WHERE TRAN_NO = 7");
    exec("UPDATE TRANDET SET JOB_NO = 'J-1', CCKEY = 4, DEPTCODE = 'BR' WHERE TRAN_NO = 7");
    exec("UPDATE PARTYMAS SET AREA_CODE = 'DXB' WHERE AC_CODE = ?", {Customer});
    struct Case
    {
        const char* what;
        // The Validate methods return true when the code is in use, not when it is acceptable.
        bool inUse;
        bool unused;
    };
    TdmAccounts& dm = *module;
    // The calls run while this array is built, so the rows they look for must be written above it.
    const Case cases[] = {
        {"account of a header", dm.ValidateAccount(Bank), dm.ValidateAccount("12030001")},
        {"account of a line", dm.ValidateAccount(Sales), dm.ValidateAccount("41010002")},
        {"currency", dm.ValidateCurrency("AED"), dm.ValidateCurrency("USD")},
        {"department of a header", dm.ValidateDept("HO"), dm.ValidateDept("XX")},
        {"department of a line", dm.ValidateDept("BR"), dm.ValidateDept("")},
        {"job", dm.ValidateJobNo("J-1"), dm.ValidateJobNo("J-2")},
        {"cost centre", dm.ValidateCCentre(4), dm.ValidateCCentre(5)},
        {"salesman", dm.ValidateSalesMan("S1"), dm.ValidateSalesMan("S2")},
        {"area", dm.ValidateAreaCode("DXB"), dm.ValidateAreaCode("AUH")},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.inUse) << c.what;
        EXPECT_FALSE(c.unused) << c.what;
    }
    // The customer has master rows but no voucher yet; only the invoice below turns the answer to
    // true.
    EXPECT_FALSE(dm.ValidateAccount(Customer));
    invoice();
    EXPECT_TRUE(dm.ValidateAccount(Customer));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(AccountsChecksTest, PartyChecksBeforeASave)
{
    invoice();
    EXPECT_EQ(refusal(1000), "") << "no credit limit is never checked";

    exec("UPDATE PARTYMAS SET CLIMIT = 100 WHERE AC_CODE = ?", {Customer});
    // The sum equals the limit of 100 exactly, and only an amount above it is an excess.
    EXPECT_EQ(refusal(20), "") << "80 + 20 is within the limit";
    EXPECT_TRUE(answers.texts().isEmpty());
    // 80 + 50 - 20 = 110 is over the limit, yet with gvLocalLookup off the message goes to the
    // screen and nothing is thrown.
    EXPECT_EQ(refusal(50, 20), "") << "without the local lookup an excess only informs";
    EXPECT_EQ(answers.texts(), QStringList{"Credit Limit exceeds for this Customer!"});
    gvLocalLookup = true;
    EXPECT_EQ(refusal(50, 20), "Credit Limit exceeds for this Customer.");
    // 80 + 30 - 20 = 90 passes; without the deduction it would be 110 and refused.
    EXPECT_EQ(refusal(30, 20), "") << "the amount the voucher held before is taken off";

    exec("UPDATE PARTYMAS SET CRESTRICT = 'Y' WHERE AC_CODE = ?", {Customer});
    EXPECT_EQ(refusal(0), "Cannot make transactions for this customer/supplier.");

    EXPECT_FALSE(module->DueDaysBlocking(Customer)) << "the company does not block";
    exec("UPDATE COMPANY SET DUEDAYS_BLOCKING = 'Y'");
    EXPECT_TRUE(module->DueDaysBlocking(Customer));
    // CRESTRICT is still Y here, so this text also shows that the overdue check comes before the
    // restriction check.
    EXPECT_EQ(refusal(0), "This Customer is blocked due to Outstanding Invoice(s)");
    gvWorkDate = QDate(2024, 3, 20);
    EXPECT_FALSE(module->DueDaysBlocking(Customer)) << "due today is not overdue";
    // Back to the overdue date, so that only the settlement can explain the next false.
    gvWorkDate = QDate(2024, 4, 1);
    writeVoucher({.code = 3, .no = 2, .voucherNo = 1, .account = Bank, .amount = 80, .lines = {{1, Customer, "C", 80}}});
    // The receipt's 80 is matched in full against the invoice, leaving nothing outstanding.
    allocate(3, 2, 1, 1, 1, 999, 80);
    EXPECT_FALSE(module->DueDaysBlocking(Customer)) << "a settled invoice blocks nothing";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(AccountsChecksTest, ReconcileStatusOfABankStatement)
{
    exec("INSERT INTO BANKSTHDR (ID, SHEET_NO, FROM_DATE, TO_DATE, AC_CODE, TRAN_STATUS) "
         "VALUES (7, 1, '2024-01-01', '2024-01-31', ?, 'R')",
         {Bank});
    QString status;
    // The last day of the statement still belongs to it, and the result is the statement's ID.
    EXPECT_EQ(module->AcReconcileStatus(Bank, QDate(2024, 1, 31), status), 7);
    EXPECT_EQ(status, "R");
    // One day past the range gives 0, and status is overwritten with A instead of keeping the R of
    // the previous call.
    EXPECT_EQ(module->AcReconcileStatus(Bank, QDate(2024, 2, 1), status), 0);
    EXPECT_EQ(status, "A");
    EXPECT_EQ(module->AcReconcileStatus(Sales, QDate(2024, 1, 10), status), 0);
}

TEST_F(AccountsChecksTest, DebitAndCreditTotalsCountOnlyTheirSides)
{
    ClientDataSet lines;
    lines.AddField("AMOUNT", FieldType::Float);
    lines.AddField("DR_CR", FieldType::String, 2);
    lines.CreateDataSet();
    // D rows give 10 + 1.5 = 11.5 and the C row gives 4; the 100 marked X must reach neither
    // total.
    for (const auto& [amount, side] : std::vector<std::pair<double, QString>>{{10, "D"}, {4, "C"}, {100, "X"}, {1.5, "D"}}) {
        lines.Append();
        lines.FieldByName("AMOUNT").SetValue(amount);
        lines.FieldByName("DR_CR").SetValue(side);
        lines.Post();
    }
    // Parked on a middle row, so a total that walks the rows without restoring the position is
    // noticed.
    lines.SetRecNo(2);
    // Starting at -1 shows that the totals are set afresh: adding to the old value would give 10.5
    // and 3.
    double dr = -1, cr = -1;
    TdmAccounts::GetCrDrTotal(lines.FieldByName("AMOUNT"), lines.FieldByName("DR_CR"), dr, cr);
    EXPECT_DOUBLE_EQ(dr, 11.5);
    EXPECT_DOUBLE_EQ(cr, 4);
    EXPECT_EQ(lines.RecNo(), 2);
    EXPECT_FALSE(lines.ControlsDisabled());
}

TEST_F(AccountsChecksTest, AccountLookupOfAVoucherSide)
{
    exec("UPDATE PARTYMAS SET REGNO1 = '100-7' WHERE AC_CODE = ?", {Customer});
    exec("UPDATE ACMASTER SET AC_NAME = 'Sales' WHERE AC_CODE = ?", {Sales});
    // The caption names the REGNO1 column of the lookup, with the space turned into an underscore,
    // so it must be set before the SQL is built.
    gvReg1Caption = "TRN No";
    const auto open = [this](const TdmAccounts::AccountLookup& lookup, ClientDataSet& set) {
        set.SetConnection(db());
        set.SetCommandText(lookup.sql);
        for (auto it = lookup.params.begin(); it != lookup.params.end(); ++it)
            set.SetParam(it.key(), it.value());
        set.Open();
    };
    ClientDataSet parties;
    open(module->OpenCodeFilterAC("H", 1), parties);
    EXPECT_EQ(parties.RecordCount(), 1) << "only the customers' group is allowed on the invoice's header";
    ASSERT_TRUE(parties.Locate("AC_CODE", Customer));
    EXPECT_EQ(parties.FieldByName("CONTACT_PERSON").AsString(), "Omar");
    EXPECT_EQ(parties.FieldByName("TRN_No").AsString(), "100-7");

    ClientDataSet sales;
    open(module->OpenCodeFilterAC("D", 1), sales);
    ASSERT_TRUE(sales.Locate("AC_CODE", Sales));
    // Stored as "Sales" above, the name comes back in capitals.
    EXPECT_EQ(sales.FieldByName("AC_NAME").AsString(), "SALES");
    EXPECT_FALSE(sales.Locate("AC_CODE", Customer));

    ClientDataSet all;
    open(module->OpenCodeFilterAC("H", 99), all);
    EXPECT_TRUE(all.Locate("AC_CODE", Customer)) << "a type without groups offers every active account";
    EXPECT_TRUE(all.Locate("AC_CODE", Sales));
}

TEST_F(AccountsChecksTest, ARefusedRowLeavesTheDatabaseTextForTheScreen)
{
    TdmAccounts& dm = *module;
    dm.cdsCountry.Open();
    dm.cdsCountry.Append();
    dm.cdsCountry.FieldByName("COUNTRY_CODE").SetValue("AF");
    dm.cdsCountry.FieldByName("COUNTRY_NAME").SetValue("Taken");
    dm.cdsCountry.Post();
    // Post only changes the local set; the refusal comes when the row is saved.
    EXPECT_THROW(dm.SaveMasterSet(dm.cdsCountry, {}), std::exception);
    EXPECT_FALSE(dm.AC_ErrorMessage().isEmpty());
}

} // namespace
