// The voucher header set's rules: defaults of a new voucher, refusals of an edit, totals from the
// lines, the rate of an allocated voucher, the purchase-order ceiling and unique references.
#include "VoucherFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "platform/db/DataSetErrors.h"
#include "testkit/LedgerCheck.h"

#include <functional>

namespace {

// The text of the refusal the action raised; empty when it went through.
QString refusal(const std::function<void()>& action)
{
    // Only these two exception types count as a refusal with a text. Anything that is neither
    // leaves the helper and fails the test, so an unexpected error cannot pass for a rule's
    // answer.
    try {
        action();
    } catch (const EZnException& e) {
        return e.message();
    } catch (const UMAccessError& e) {
        return e.message();
    }
    return {};
}

class VoucherHeaderRulesTest : public VoucherFixture
{
};

TEST_F(VoucherHeaderRulesTest, JournalsTakeAccountZeroAndOtherTypesTheirDefaultAccount)
{
    for (const int code : {5, 7, 19}) {
        beginVoucher(code);
        EXPECT_EQ(headerField("AC_CODE").AsString(), QStringLiteral("0")) << code;
        // The header is cancelled before the next type is opened, so that no edit is pending when
        // the sets are opened again.
        header().Cancel();
    }
    beginVoucher(3);
    EXPECT_EQ(headerField("AC_CODE").AsString(), Cash);
    EXPECT_EQ(headerField("DR_CR").AsString(), QStringLiteral("D"));
    EXPECT_EQ(headerField("CURRENCY_CODE").AsString(), QStringLiteral("AED"));
    EXPECT_EQ(headerField("MODULECODE").AsString(), QStringLiteral("A"));
    EXPECT_EQ(headerField("TAX_INCLUSIVE").AsString(), QStringLiteral("N"));
    EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), 1);
    EXPECT_GT(headerField("TRAN_NO").AsInteger(), 0);
}

TEST_F(VoucherHeaderRulesTest, NewVoucherDateIsBroughtIntoTheYear)
{
    // The work date lies after the active year, so the default falls back to the year's last day,
    // 31 December 2024, without any message.
    gvWorkDate = QDate(2025, 2, 1);
    beginVoucher(3);
    EXPECT_EQ(headerField("VOUCHER_DATE").AsDate(), QDate(2024, 12, 31));
    header().Cancel();
    EXPECT_TRUE(answers.texts().isEmpty());

    // A date before the year is raised to its first day instead, and this direction does show a
    // message. The list holds exactly one text because the first half left none.
    gvWorkDate = QDate(2023, 6, 1);
    beginVoucher(3);
    EXPECT_EQ(headerField("VOUCHER_DATE").AsDate(), QDate(2024, 1, 1));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Check Date, You entered a future date !")});
    header().Cancel();

    gvWorkDate = QDate(2024, 3, 10);
    // Period 3 holds the work date of 10 March. It is closed after the company was opened, so the
    // check has to notice the change without a reopening. The refusal comes while the header is
    // appended, and no half-made row may stay behind.
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 2 AND PERIOD = 3");
    EXPECT_EQ(refusal([&] { beginVoucher(3); }), QStringLiteral("Period is Closed, Can't create/alter transaction."));
    EXPECT_TRUE(header().IsEmpty());
}

TEST_F(VoucherHeaderRulesTest, EditIsRefusedInTheOrderOfTheRules)
{
    // The closePeriod flag closes period 3 of year 2 only, so it can matter only to a case dated
    // March 2024.
    struct Case
    {
        QDate date;
        QString status;
        QString module;
        bool closePeriod;
        QString expected;
    };
    // Each refused case still carries the grounds of the later rules, so the message proves which
    // rule is asked first. The first has a closed period, a cancelled status and a foreign module,
    // and must name the period; the third drops the period and must name the cancellation. Only
    // status A with module A lets the edit begin.
    const Case cases[] = {
        {QDate(2024, 3, 10), "C", "I", true, "Period is Closed, Can't create/alter transaction."},
        {QDate(2023, 5, 10), "C", "I", false, "Cannot locate period."},
        {QDate(2024, 4, 10), "C", "I", false, "Cannot make changes in cancelled transaction."},
        {QDate(2024, 4, 10), "A", "I", false, "This transaction can be edited only through Inventory module"},
        {QDate(2024, 4, 10), "A", "S", false, "This transaction can be edited only through Shipping module"},
        {QDate(2024, 4, 10), "A", "R", false, "This transaction can be edited only through RealEstate module"},
        {QDate(2024, 4, 10), "A", "A", false, ""},
    };
    int no = 100;
    for (const Case& c : cases) {
        ++no;
        // Written on every pass, so the closing done for the first case is undone before the
        // second.
        exec("UPDATE PERIODS SET CLOSED = ? WHERE FIN_YR_CODE = 2 AND PERIOD = 3", {c.closePeriod ? 1 : 0});
        Voucher v;
        v.code = 3;
        v.no = no;
        v.voucherNo = no;
        // Turns the calendar year into the year code: 2024 gives 2 and 2023 gives 1.
        v.year = c.date.year() - 2022;
        v.date = c.date;
        v.account = Cash;
        v.amount = 40;
        v.status = c.status;
        v.lines = {{1, Sales, "C", 40}};
        writeVoucher(v);
        // The module code has to be in the table before openVoucher loads the header, since the
        // edit rule judges the loaded row.
        exec("UPDATE TRANHEAD SET MODULECODE = ? WHERE TRAN_CODE = 3 AND TRAN_NO = ?", {c.module, no});
        openVoucher(3, no);
        EXPECT_EQ(refusal([&] { header().Edit(); }), c.expected) << no;
    }
    // The edit that began keeps the header as it was for the log.
    EXPECT_EQ(gvPrevHeaderAcCode, Cash);
    // All the vouchers carry 40, but only the last one got as far as an edit, so these globals
    // come from it.
    EXPECT_EQ(gvPrevFcAmount, 40);
    header().Cancel();
    exec("UPDATE PERIODS SET CLOSED = 0");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherHeaderRulesTest, TotalsTakeTheSideOfTheLarger)
{
    beginVoucher(3);
    // The lines net to 600 - 100 = 500 on the credit side, so the header takes 500 on the debit
    // side to balance them.
    addLine(Sales, "C", 600);
    addLine(Customer, "D", 100);
    EXPECT_EQ(headerField("FC_AMOUNT").AsFloat(), 500);
    EXPECT_EQ(headerField("DR_CR").AsString(), QStringLiteral("D"));
    EXPECT_EQ(headerField("AMOUNT").AsFloat(), 500);
    header().Cancel();

    beginVoucher(3);
    // With the sides swapped the lines net to 500 debit, and the header must turn to credit
    // although a new receipt starts as debit.
    addLine(Sales, "C", 100);
    addLine(Customer, "D", 600);
    EXPECT_EQ(headerField("FC_AMOUNT").AsFloat(), 500);
    EXPECT_EQ(headerField("DR_CR").AsString(), QStringLiteral("C"));
}

TEST_F(VoucherHeaderRulesTest, RateOfAnAllocatedVoucherCannotChange)
{
    writeVoucher({.code = 1, .no = 60, .voucherNo = 60, .year = 2, .date = QDate(2024, 3, 1), .account = Customer, .side = "D",
                  .amount = 100, .lines = {{1, Sales, "C", 100}}});
    writeVoucher({.code = 3, .no = 61, .voucherNo = 61, .year = 2, .date = QDate(2024, 3, 5), .account = Cash, .side = "D",
                  .amount = 100, .lines = {{1, Customer, "C", 100}}});
    // Ties receipt 61 to invoice 60 for the full 100 of both, which is what makes the rate
    // untouchable.
    allocate(3, 61, 1, 1, 60, 999, 100);
    openVoucher(3, 61);
    header().Edit();
    // The edit itself is allowed; the refusal comes from setting this one field, which must still
    // hold the old rate of 1 afterwards.
    EXPECT_EQ(refusal([&] { headerField("CONV_RATE").SetValue(2.0); }),
              QStringLiteral("Cannot Edit! This voucher is allocated"));
    EXPECT_EQ(headerField("CONV_RATE").AsFloat(), 1);
    header().Cancel();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherHeaderRulesTest, PurchaseOrderWithoutCeilingDoesNotLimitTheAmount)
{
    // The caption is changed before beginVoucher, because that call loads the control row of the
    // type.
    exec("UPDATE TRANCTRL SET UFLD1CAPTION = 'LPO No' WHERE TRAN_CODE = 2");
    beginVoucher(2);
    headerField("AC_CODE").SetValue(Bank);
    headerField("REF_DOC_NO").SetValue(QStringLiteral("123"));
    addLine(QStringLiteral("52010001"), "D", 250);
    // An empty text from refusal() means that the post went through, so the 250 was not held
    // against any limit.
    EXPECT_EQ(refusal([&] { header().Post(); }), QString());
    EXPECT_EQ(headerField("AMOUNT").AsFloat(), 250);
}

TEST_F(VoucherHeaderRulesTest, ReferenceUsedByAnotherVoucherIsRefusedWithItsNumber)
{
    writeVoucher({.code = 2, .no = 70, .voucherNo = 5, .year = 2, .date = QDate(2024, 3, 10), .account = Bank, .side = "C",
                  .amount = 80, .lines = {{1, QStringLiteral("52010001"), "D", 80}}});
    // The reference is written straight to the table, so the earlier voucher owns it without
    // passing the rule under test.
    exec("UPDATE TRANHEAD SET REF_DOC_NO = 'INV-9' WHERE TRAN_CODE = 2 AND TRAN_NO = 70");
    beginVoucher(2);
    headerField("AC_CODE").SetValue(Bank);
    // The reason is shown as a message and the exception that follows is SilentAbort, which is why
    // the text is read from the answers and not through refusal(). The message names voucher
    // number 5, not the internal number 70, and the refused reference must not stay in the field.
    EXPECT_THROW(headerField("REF_DOC_NO").SetValue(QStringLiteral("INV-9")), platform::db::SilentAbort);
    EXPECT_TRUE(headerField("REF_DOC_NO").IsNull());
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("This Voucher is already entered\n\rVoucher No : 5  Date : 10/03/2024")});
    header().Cancel();
    // Invoices do not keep their references unique.
    beginVoucher(1);
    // The check is called directly with the same account and reference. The count staying at 1
    // means that only the payment's message from above is there.
    module->ValidateREF_DOC_NO(1, 0, Bank, QStringLiteral("INV-9"));
    EXPECT_EQ(answers.texts().size(), 1);
    header().Cancel();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherHeaderRulesTest, PartyGivesItsCreditDaysAndOnlyACurrencyItHas)
{
    // The customer has no currency of its own yet, so choosing it must leave the default AED
    // standing.
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    EXPECT_EQ(headerField("CURRENCY_CODE").AsString(), QStringLiteral("AED"));
    header().Cancel();
    // Changed between two vouchers, so the second choice of the same customer has to pick up the
    // new values. The due date is then 30 days after 10 March: 21 days reach 31 March and 9 more
    // give 9 April.
    exec("UPDATE PARTYMAS SET DEFA_CURRENCY = 'USD', CR_PERIOD = 30 WHERE AC_CODE = ?", {Customer});
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    EXPECT_EQ(headerField("CURRENCY_CODE").AsString(), QStringLiteral("USD"));
    EXPECT_EQ(headerField("DUE_DATE").AsDate(), QDate(2024, 4, 9));
}

TEST_F(VoucherHeaderRulesTest, AmountFormatsFollowTheVoucherCurrency)
{
    // One call has to reach the header, the lines and the further detail set alike. The unknown
    // code tried afterwards falls back to two decimals.
    module->SetTransDecimalFormat(QStringLiteral("BHD"));
    EXPECT_EQ(headerField("FC_AMOUNT").DisplayFormat(), QStringLiteral("0.000"));
    EXPECT_EQ(lineField("NET_AMOUNT").EditFormat(), QStringLiteral("0.000"));
    EXPECT_EQ(module->cdsTranDetDTrans.FieldByName(QStringLiteral("TotAmount")).DisplayFormat(), QStringLiteral("0.000"));
    module->SetTransDecimalFormat(QStringLiteral("NONE"));
    EXPECT_EQ(headerField("TOTALFC").DisplayFormat(), QStringLiteral("0.00"));

    // The number of decimals is static, shared by all fields of the process, so it is kept here
    // and put back at the end; otherwise later tests would run with three. Unlike the formats
    // above, an unknown currency leaves the last setting alone, hence 3 both times.
    const int before = platform::db::Field::CurrencyDecimals();
    module->SetDecimal(QStringLiteral("BHD"));
    EXPECT_EQ(platform::db::Field::CurrencyDecimals(), 3);
    module->SetDecimal(QStringLiteral("NONE"));
    EXPECT_EQ(platform::db::Field::CurrencyDecimals(), 3);
    platform::db::Field::SetCurrencyDecimals(before);
}

} // namespace
