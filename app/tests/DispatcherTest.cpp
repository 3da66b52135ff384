/*
 * Checks how a menu click turns into a screen: package and form number pick a form class and an
 * extra text, unless a rule refuses the click. A RecordingHost notes what would be opened, so no
 * real screen is built, and DialogAnswers collects the messages. The rights, the open-invoice
 * question and other services are function objects in dispatchServices(), which each test can
 * replace. Counters, captions and the active voucher type are globals, so the fixture resets them
 * before a test and several tests do so again between steps.
 */
#include "RecordingHost.h"

#include "app/shared/DispatchServices.h"
#include "app/QuorixMenus.h"
#include "app/shared/Session.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogHook.h"
#include "testkit/CompanyDatabase.h"

#include <gtest/gtest.h>

namespace {

using apptest::RecordingHost;

class DispatcherTest : public ::testing::Test
{
protected:
    RecordingHost host;
    ui::DialogAnswers answers;
    // Copied while the fixture is constructed, before SetUp replaces anything. TearDown needs this
    // copy, because the replacements capture the fixture and must not outlive it.
    DispatchServices saved = dispatchServices();
    std::set<std::pair<QString, int>> viewable;  // empty: every form may be viewed
    bool invoiceOpen = false;

    void SetUp() override
    {
        ResetSingleInstanceState();
        // A non-empty caption means that a job screen of that mode is open, so a leftover would
        // refuse clicks in the next test.
        for (QString* caption : {&gvSP_SeaImpCaption, &gvSP_SeaExpCaption, &gvSP_AirImpCaption, &gvSP_AirExpCaption, &gvSP_MiscCaption})
            caption->clear();
        gvLcModule = true;
        gvTaxEnabled = true;
        DispatchServices& s = dispatchServices();
        s.loadGroupForPackage = [](const QString&) {};
        s.setFormAccessFlags = [](int, const QString&) {};
        // Once a test fills the set, just the listed pairs of package and form number may be
        // viewed and all others are refused.
        s.canViewForm = [this](int formNo, const QString& package) {
            return viewable.empty() || viewable.count({package, formNo}) > 0;
        };
        s.shippingInvoiceOpen = [this] { return invoiceOpen; };
        s.isFirstFinancialYear = [] { return true; };
        // The real function changes the company's database. Here it does nothing; the cost-centre
        // test puts the saved one back.
        s.hideAccountsForm = [](int) {};
    }
    void TearDown() override { dispatchServices() = saved; }

    void click(const QString& package, int formNo, const QString& caption)
    {
        // The tag can be 0 because package and form number are passed on their own. Only the
        // caption is taken from the sender.
        DispatchMenuItem(host, package, FormSender::control(caption, 0), formNo);
    }
};

TEST_F(DispatcherTest, TablesMapFormNumbersToScreensAndExtraTexts)
{
    struct Case { const char* package; int formNo; const char* frmClass; const char* extra; };
    // For sales invoices and journals the extra text is the voucher type, "#" and a voucher
    // number, with 0 for none: 21400019 ends in type 19 and gives "19#0". Shipping screens use
    // short texts of their own, for instance "21" for 21100021.
    const Case cases[] = {
        {"SP", 101, "TS_CustomerForm", ""},         {"SP", 20200071, "TS_SeaImportForm", "SL"},
        {"SP", 20500099, "TS_MiscellaniousForm", "M4"}, {"SP", 21100021, "TS_InvBaseForm", "21"},
        {"SP", 21600087, "TS_QuotationForm", ""},   {"SP", 604, "TS_CostAnalysisForm", ""},
        {"E", 308, "TE_SalaryPostingForm", ""},     {"E", 20200206, "TE_LeaveTransForm", ""},
        {"AC", 110, "TCustomerForm", "D"},          {"AC", 307, "TStatementForm", "R"},
        {"AC", 20100001, "TSalesInvForm", "1#0"},   {"AC", 21400019, "TJvForm", "19#0"},
        {"AC", 21300023, "TExpenseSheetForm", ""},  {"AC", 417, "TPDFViewerForm", ""},
    };
    for (const Case& c : cases) {
        host.opened.clear();
        click(c.package, c.formNo, "Item");
        // Stops the test if nothing was opened, as reading opened[0] from an empty list would be
        // undefined.
        ASSERT_EQ(host.opened.size(), 1u) << c.formNo;
        EXPECT_EQ(host.opened[0].frmClass, c.frmClass) << c.formNo;
        EXPECT_EQ(host.opened[0].extra, c.extra) << c.formNo;
    }
    host.opened.clear();
    // These pairs open nothing and do so silently, including the packages without any screens
    // here.
    for (const auto& [package, formNo] : std::vector<std::pair<QString, int>>{{"E", 309}, {"SP", 310}, {"AC", 106},
                                                                               {"AC", 21500022}, {"RE", 101}, {"CRM", 101}})
        click(package, formNo, "Item");
    EXPECT_TRUE(host.opened.empty());
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(DispatcherTest, NoScreenOpensWithoutTheViewRight)
{
    // One allowed pair makes the set non-empty, so the first three clicks are refused. The receipt
    // click is among them because a granted one would raise gvReceiptScreens.
    viewable = {{"SP", 102}};
    click("SP", 101, "Consignee/Shipper");
    click("AC", 20300003, "Receipt");
    click("E", 101, "Employee");
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(gvReceiptScreens, 0) << "a refused screen raises no counter";
    click("SP", 102, "Agent");
    ASSERT_EQ(host.opened.size(), 1u);
}

TEST_F(DispatcherTest, SecondJobScreenOfAModeIsRefusedNamingBothCaptions)
{
    // The recording host opens no real job screen, so the test itself sets the caption that marks
    // one as open.
    gvSP_SeaImpCaption = "Sea Import";
    click("SP", 20200070, "Sea Import");
    ASSERT_EQ(host.opened.size(), 1u) << "the same caption activates its tab";

    click("SP", 20200071, "Sea Import LCL");
    click("SP", 20200081, "O'Brien Import");
    gvSP_AirExpCaption = "Air Export";
    click("SP", 20500086, "Air Export 2");
    EXPECT_EQ(host.opened.size(), 1u);
    // The wording is compared exactly. It differs from form to form in letter case and quotes, and
    // a quote inside a caption comes out doubled: O'Brien as O''Brien.
    EXPECT_EQ(answers.texts(), (QStringList{
        "Please close 'Sea Import' Job screen and then open 'Sea Import LCL' job",
        "Please close Sea Import job screen and then open 'O''Brien Import' job",
        "Please close 'Air Export' job screen and then open 'Air Export 2' job"}));
}

TEST_F(DispatcherTest, InvoiceKindsAreRefusedWhileAnyInvoiceKindIsOpen)
{
    invoiceOpen = true;
    click("SP", 21000001, "Invoice");
    click("SP", 21300010, "Debit Note");
    EXPECT_TRUE(host.opened.empty());
    // Two equal messages, one for each refused click.
    EXPECT_EQ(answers.texts(), QStringList(2, "Cannot use Invoice, Cash Memo, Credit Note and Debit Note at the same time"));
}

TEST_F(DispatcherTest, ReceiptKindAndChequeScreensOpenOneAtATime)
{
    DispatchServices& s = dispatchServices();
    // 5 is neither of the types clicked below, so a change of the active type and its restoration
    // can both be seen.
    s.setActiveTranCode(5);
    click("AC", 20300003, "Receipt");
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].frmClass, "TReceiptForm");
    EXPECT_EQ(gvReceiptScreens, 1);
    EXPECT_EQ(gvTranCode, 3);
    // Set by hand, since no real screen is there to do it. The refusals below name this caption.
    gvReceiptScreenCaption = "Receipt";

    s.setActiveTranCode(5);
    click("AC", 21100012, "Contra Voucher");
    EXPECT_EQ(s.activeTranCode(), 5) << "the refused click restores the active code";
    click("AC", 403, "Recurring Voucher Posting");
    click("AC", 401, "PDC - Receipts Posting");
    EXPECT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(answers.texts(), (QStringList{"Please close Receipt before opening Contra Voucher",
                                            "Please close Receipt before opening Recurring voucher Posting",
                                            "Please close Receipt before opening PDC - Receipts Posting"}));

    // Clears the receipt screen's counter, so the post-dated cheque kind can be tried on its own.
    ResetSingleInstanceState();
    click("AC", 20700008, "P D C - Receipt");
    EXPECT_EQ(gvPdcScreens, 1);
    EXPECT_EQ(gvPdTranCode, 8);
    click("AC", 402, "PDC - Issues Posting");
    // The receipt and the first cheque screen make two; the posting click has added nothing.
    EXPECT_EQ(host.opened.size(), 2u);

    // Type 3 now belongs to the newer screen. The same form number then opens another class and
    // leaves the counter at 0.
    s.isNewReceiptForm = [](int code) { return code == 3; };
    ResetSingleInstanceState();
    click("AC", 20300003, "Receipt");
    EXPECT_EQ(host.opened.back().frmClass, "TReceiptPaymentForm");
    EXPECT_EQ(gvReceiptScreens, 0) << "the newer screen is not of the receipt kind";
}

TEST_F(DispatcherTest, OpeningBalancesOnlyInTheFirstYearAndTaxMasterOnlyWithTax)
{
    dispatchServices().isFirstFinancialYear = [] { return false; };
    click("AC", 414, "Accounts Opening Balance");
    gvTaxEnabled = false;
    click("AC", 117, "Tax");
    EXPECT_TRUE(host.opened.empty());
    // Two clicks but one message: the opening balance is refused with a text, the tax master
    // without one.
    EXPECT_EQ(answers.texts(), QStringList{"Opening balance can be entered only in the first financial year"});
}

TEST_F(DispatcherTest, AccountsClickWithoutLcModuleUnlistsTheCostCentreMaster)
{
    testkit::CompanyDatabase company;
    // The item is listed first, so the 0 read at the end must come from the click.
    platform::db::execute(company.connection(), "UPDATE MODULES SET SHOWITEM = 1 WHERE PKGCODE = 'AC' AND FORMNO = 106");
    dispatchServices().hideAccountsForm = saved.hideAccountsForm;
    // The restored function receives only a form number, so it needs the named accounts
    // connection. That is open just around the click, while the result is read through the test's
    // own connection.
    platform::db::openConnection(platform::db::connection_names::Accounts,
                                 {platform::db::DatabaseName::embedded(company.path()), {"SYSDBA", {}}});
    gvLcModule = false;
    click("AC", 106, "Cost Centre");
    platform::db::closeConnection(platform::db::connection_names::Accounts);
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(platform::db::selectValue(company.connection(),
                                        "SELECT SHOWITEM FROM MODULES WHERE PKGCODE = 'AC' AND FORMNO = 106").toInt(), 0);
}

TEST_F(DispatcherTest, MenuClickDecodesTheTagAndOtherSendersUseThePendingCaption)
{
    // The negative tag carries package and form in one number; its last digits are form 102. The
    // plain tag 102 opens nothing, which is why one screen is expected after two clicks.
    OnMenuItemClick(host, FormSender::control("Agent", -4102));
    OnMenuItemClick(host, FormSender::control("Nothing", 102));
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].frmClass, "TS_AgentsForm");

    // A sender that is no control has no caption to give, so gvFormCaption is used instead. It
    // equals the caption of the open job, and the click is let through.
    gvFormCaption = "Sea Import";
    gvSP_SeaImpCaption = "Sea Import";
    OpenShippingForm(host, FormSender::other(), 20200070);
    EXPECT_EQ(host.opened.size(), 2u) << "the pending caption equals the open one";
}

} // namespace

TEST_F(DispatcherTest, GivenVoucherOpensOnItsTypesScreenInTheOpenYearOnly)
{
    struct Case { int tranCode; const char* frmClass; const char* extra; };
    // The arguments below are voucher 7 in year 2. Most extra texts join type and voucher, so type
    // 11 gives "11#7"; the newer receipt screen and the expense sheet get an empty text.
    const Case cases[] = {
        {1, "TSalesInvForm", "1#7"}, {2, "TSalesInvForm", "2#7"},  {11, "TSalesInvForm", "11#7"},
        {21, "TSalesInvForm", "21#7"}, {22, "TSalesInvForm", "22#7"}, {5, "TJvForm", "5#7"},
        {7, "TJvForm", "7#7"},       {19, "TJvForm", "19#7"},      {12, "TReceiptForm", "12#7"},
        {3, "TReceiptForm", "3#7"},  {4, "TReceiptPaymentForm", ""}, {23, "TExpenseSheetForm", ""},
    };
    DispatchServices& s = dispatchServices();
    // Type 4 alone uses the newer receipt screen, while 3 and 12 stay with the older one, so both
    // paths are covered in one table.
    s.isNewReceiptForm = [](int code) { return code == 4; };
    QList<int> loadedTypes;
    // Records the type and returns a made-up name for it. The name must then turn up as the tab's
    // caption and in the refusal text.
    s.loadVoucherType = [&loadedTypes](int code) {
        loadedTypes << code;
        return QStringLiteral("Type %1").arg(code);
    };
    gvFinYrCode = 2;
    for (const Case& c : cases) {
        // Types 12 and 3 share the older receipt screen. Without the reset the second of them
        // would be refused.
        ResetSingleInstanceState();
        host.opened.clear();
        ASSERT_NE(OpenGivenVoucher(host, c.tranCode, 7, 2, "other year"), nullptr) << c.tranCode;
        ASSERT_EQ(host.opened.size(), 1u) << c.tranCode;
        EXPECT_EQ(host.opened[0].frmClass, c.frmClass) << c.tranCode;
        EXPECT_EQ(host.opened[0].extra, c.extra) << c.tranCode;
        EXPECT_EQ(gvFormCaption, QStringLiteral("Type %1").arg(c.tranCode)) << "the tab takes the type's name";
        EXPECT_EQ(s.activeTranCode(), c.tranCode);
        // takeLast also removes the entry, so each round looks at its own load.
        EXPECT_EQ(loadedTypes.takeLast(), c.tranCode) << "the type's defaults are loaded";
    }
    host.opened.clear();
    ResetSingleInstanceState();
    // Templates, cheques and unknown codes have no screen for a given voucher.
    for (int code : {6, 8, 9, 0, 99})
        EXPECT_EQ(OpenGivenVoucher(host, code, 7, 2, "other year"), nullptr) << code;
    EXPECT_TRUE(host.opened.empty());
    EXPECT_TRUE(answers.texts().isEmpty());

    // Another year: refused with the caller's words, the active type untouched.
    s.setActiveTranCode(5);
    EXPECT_EQ(OpenGivenVoucher(host, 1, 7, 1, "This transaction is not in current financial year!"), nullptr);
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(s.activeTranCode(), 5);
    EXPECT_EQ(answers.texts(), QStringList{"This transaction is not in current financial year!"});

    // A second receipt screen of the older kind does not open; the first counts.
    ASSERT_NE(OpenGivenVoucher(host, 3, 7, 2, "other year"), nullptr);
    EXPECT_EQ(gvReceiptScreens, 1);
    EXPECT_EQ(gvTranCode, 3);
    // The recording host sets no caption, so the test supplies the name the refusal is to show for
    // the open screen.
    gvReceiptScreenCaption = "Type 3";
    EXPECT_EQ(OpenGivenVoucher(host, 12, 8, 2, "other year"), nullptr);
    EXPECT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(gvReceiptScreens, 1);
    EXPECT_EQ(s.activeTranCode(), 3) << "the refused voucher restores the active type";
    EXPECT_EQ(answers.texts().last(), "Please close Type 3 before opening Type 12");
}
