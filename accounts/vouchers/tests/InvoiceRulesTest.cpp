// The invoice's rules over the module's voucher sets, without a window: due dates, the credit
// limit, the party's currency, the same account twice, supplier invoice numbers, sub-lines, the
// header discount, allocated invoices, departments, the job budget of purchases, purchase orders
// and tax codes without an account.
#include "VoucherFixture.h"

#include "accounts/vouchers/InvoiceRules.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/DataSetErrors.h"
#include "testkit/LedgerCheck.h"

#include <memory>

namespace {

using platform::db::ClientDataSet;

// These two supplier accounts are inserted by SetUp under parent 2101 and differ in their last
// digit, which also goes into their names. The expense account goes on the lines of purchases.
const QString Supplier = QStringLiteral("21010001");
const QString OtherSupplier = QStringLiteral("21010002");
const QString Expense = QStringLiteral("52010001");

// Each test starts a voucher with beginInvoice or openInvoice, sets header and line fields as a
// screen would, and saves with saveInvoice. The rules act on the module's shared sets, and the
// messages they show gather in the fixture's answers, where the tests read them back.
class InvoiceRulesTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        VoucherFixture::SetUp();
        // The last digit names the suppliers "Supplier 1" and "Supplier 2". The credit period of
        // 30 days is what the due date test counts from.
        for (const QString& supplier : {Supplier, OtherSupplier})
            exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CR_PERIOD) VALUES (?, ?, '2101', 30)",
                 {supplier, QStringLiteral("Supplier ") + supplier.right(1)});
        // The account lookup is closed after the inserts, so that a copy read earlier cannot leave
        // the new suppliers out.
        module->cdsAcmasterL.Close();
    }
    void TearDown() override
    {
        // The rules were built on the module by reference, so they go before the base class takes
        // its own things down.
        rules.reset();
        // This switch is a global that outlives the fixture. Left on, it would demand a department
        // on the lines of later tests.
        gvDeptMandatory = false;
        VoucherFixture::TearDown();
    }
    // The sets of the type with the invoice's rules, a new voucher appended.
    void beginInvoice(int tranCode)
    {
        // The old rules go before the sets are reopened. Assigning the new ones alone would not
        // do, because make_unique builds the new object before the pointer destroys the old one,
        // and two sets of rules would then exist on one module.
        rules.reset();
        openVoucher(tranCode, 0);
        rules = std::make_unique<invoice::TInvoiceRules>(*module, tranCode);
        // The header is appended once the rules exist, so they take part in the new voucher from
        // its first moment.
        header().Append();
    }
    // Takes the same order as beginInvoice but leaves the voucher in browse, so that the test
    // itself can call Edit and see whether it is refused.
    void openInvoice(int tranCode, int tranNo)
    {
        rules.reset();
        openVoucher(tranCode, tranNo);
        rules = std::make_unique<invoice::TInvoiceRules>(*module, tranCode);
    }
    // The screen's save: its checks, then the module's save.
    bool saveInvoice()
    {
        try {
            // A check refuses by throwing. The text is then shown as a message and the module's
            // save is not reached, so a test finds the reason in answers whichever of the two
            // steps refused.
            rules->CheckBeforeSave();
        } catch (const std::exception& e) {
            ui::ShowError(QString::fromStdString(e.what()));
            return false;
        }
        return saveVoucher();
    }
    // Runs the action and gives back the text it was refused with. An empty result means nothing
    // was thrown, so comparing with an expected text also fails when the action goes through.
    // SilentAbort has its own handler first, as handlers are tried in order, and comes back as
    // "(silent)".
    static QString refusal(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const platform::db::SilentAbort&) {
            return QStringLiteral("(silent)");
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
        return {};
    }

    // Null until a voucher is begun or opened, and replaced with each one.
    std::unique_ptr<invoice::TInvoiceRules> rules;
};

TEST_F(InvoiceRulesTest, PurchasesFallDueFromTheSupplierInvoiceDateOthersFromTheVoucherDate)
{
    struct Case
    {
        int code;
        QString account;
        QDate invoiceDate;
        QDate due;
    };
    // With 30 days of credit, 20 February plus 30 is 21 March: nine days to the 29th, then 21
    // more. From the voucher date, 1 March plus 30 is 31 March. The sales case has a document date
    // too, yet counts from the voucher date.
    const Case cases[] = {
        {2, Supplier, QDate(2024, 2, 20), QDate(2024, 3, 21)},  // February of 2024 has 29 days
        {2, Supplier, QDate(), QDate(2024, 3, 31)},
        {1, Customer, QDate(2024, 2, 20), QDate(2024, 3, 31)},
    };
    // The customer gets the suppliers' 30 days, so the third case differs from the first by
    // voucher type and account and not by the length of the credit.
    exec("UPDATE PARTYMAS SET CR_PERIOD = 30 WHERE AC_CODE = ?", {Customer});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        beginInvoice(c.code);
        headerField("VOUCHER_DATE").SetValue(QDateTime(QDate(2024, 3, 1), QTime()));
        headerField("AC_CODE").SetValue(c.account);
        // The date is set in all three cases and then cleared in the one without an invoice date.
        // That case therefore also shows that clearing the date moves the due date again, from 21
        // to 31 March.
        headerField("REF_DOC_DATE").SetValue(QDateTime(QDate(2024, 2, 20), QTime()));
        if (!c.invoiceDate.isValid())
            headerField("REF_DOC_DATE").SetValue(QVariant());
        EXPECT_EQ(headerField("DUE_DATE").AsDate(), c.due);
        header().Cancel();
    }
}

TEST_F(InvoiceRulesTest, ACreditLimitBelowTheBalanceWarnsAndTheInvoiceIsStillSaved)
{
    // This invoice gives the customer a balance of 1000 that stays through all cases. The update
    // at the end of the loop leaves it out by its number, 50.
    writeVoucher({.code = 1, .no = 50, .voucherNo = 50, .account = Customer, .side = "D", .amount = 1000,
                  .lines = {{1, Sales, "C", 1000}}});
    struct Case
    {
        double limit;
        double moreBalance;
        bool warns;
    };
    // A balance of 1200 is over a limit of 1000 and warns, a balance of exactly 1000 is not over
    // it, and a limit of 0 means no limit, so 1200 passes without a word.
    const Case cases[] = {{1000, 200, true}, {1000, 0, false}, {0, 200, false}};
    int next = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        if (c.moreBalance > 0)
            writeVoucher({.code = 1, .no = next, .voucherNo = next, .account = Customer, .side = "D",
                          .amount = c.moreBalance, .lines = {{1, Sales, "C", c.moreBalance}}});
        ++next;
        exec("UPDATE PARTYMAS SET CLIMIT = ? WHERE AC_CODE = ?", {c.limit, Customer});
        beginInvoice(1);
        // Messages of earlier cases are dropped, so the warning looked for below can only come
        // from setting the account.
        answers.clear();
        headerField("AC_CODE").SetValue(Customer);
        EXPECT_EQ(answers.texts().contains(QStringLiteral("Credit Limit exceeds for this Customer.")), c.warns);
        addLine(Sales, "C", 10.01);
        // The warning does not block: the invoice is expected to save in the warned case as well
        // as in the others.
        EXPECT_TRUE(saveInvoice()) << answers.texts().join('|').toStdString();
        // Back to the balance of the first invoice for the next case.
        exec("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_CODE = 1 AND TRAN_NO <> 50");
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, APartysCurrencyIsTakenOnlyWhileTheInvoiceHasNoLines)
{
    exec("UPDATE CURRENCY SET CONV_FACTOR = 3.6725 WHERE CURRENCY_CODE = 'USD'");
    // The module is told of the changed rate, since the update went to the table behind its back.
    module->CurrenciesChanged();
    exec("UPDATE PARTYMAS SET DEFA_CURRENCY = 'USD' WHERE AC_CODE = ?", {Supplier});
    beginInvoice(2);
    headerField("AC_CODE").SetValue(Supplier);
    EXPECT_EQ(headerField("CURRENCY_CODE").AsString(), QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(headerField("CONV_RATE").AsFloat(), 3.6725);
    header().Cancel();

    beginInvoice(2);
    // The other supplier has no currency of its own set here, so the invoice starts in AED. With a
    // line in place, the change to the dollar supplier must leave both the currency and the typed
    // amount alone.
    headerField("AC_CODE").SetValue(OtherSupplier);
    addLine(Expense, "D", 10.01);
    headerField("AC_CODE").SetValue(Supplier);
    EXPECT_EQ(headerField("CURRENCY_CODE").AsString(), QStringLiteral("AED"));
    EXPECT_EQ(refusal([&] { addLine(Supplier, "D", 5); }),
              QStringLiteral("Cannot select the same account selected in the header"));
    // The refused line is still being entered. Cancelling it keeps it out of the save, so the
    // header below comes to 10.01 and not 15.01.
    lines().Cancel();
    ASSERT_TRUE(saveInvoice()) << answers.texts().join('|').toStdString();
    // The stored header has the new supplier but the old currency. Had the dollar been taken,
    // 10.01 at 3.6725 would have given 36.76.
    EXPECT_EQ(value("SELECT TRIM(AC_CODE) || ' ' || CURRENCY_CODE || ' ' || CAST(AMOUNT AS NUMERIC(18, 2)) FROM TRANHEAD "
                    "WHERE TRAN_CODE = 2")
                  .toString()
                  .toStdString(),
              (Supplier + QStringLiteral(" AED 10.01")).toStdString());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, ASupplierInvoiceNumberIsTakenOncePerSupplierAndType)
{
    // Two vouchers are given the same number S-100: a purchase of the first supplier and a debit
    // note of the second. They let the test tell a match on supplier and type from a match on the
    // number alone.
    writeVoucher({.code = 2, .no = 70, .voucherNo = 12, .date = QDate(2024, 3, 5), .account = Supplier, .side = "C",
                  .amount = 80, .lines = {{1, Expense, "D", 80}}});
    writeVoucher({.code = 10, .no = 71, .voucherNo = 3, .account = OtherSupplier, .side = "D", .amount = 20,
                  .lines = {{1, Expense, "C", 20}}});
    exec("UPDATE TRANHEAD SET REF_DOC_NO = 'S-100' WHERE TRAN_NO IN (70, 71)");
    beginInvoice(2);
    headerField("AC_CODE").SetValue(Supplier);
    // The user is told by message first and the entry is then broken off with SilentAbort, which
    // leaves the field null and not holding the refused number.
    EXPECT_THROW(headerField("REF_DOC_NO").SetValue(QStringLiteral("S-100")), platform::db::SilentAbort);
    EXPECT_TRUE(headerField("REF_DOC_NO").IsNull());
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("This Voucher is already entered\n\rVoucher No : 12  Date : 05/03/2024")});
    header().Cancel();
    // Another supplier's purchase may carry it, though that supplier's debit note does.
    beginInvoice(2);
    headerField("AC_CODE").SetValue(OtherSupplier);
    headerField("REF_DOC_NO").SetValue(QStringLiteral("S-100"));
    EXPECT_EQ(headerField("REF_DOC_NO").AsString(), QStringLiteral("S-100"));
    // The answers were not cleared in between, so the one message counted is still that of the
    // first supplier and this entry added none.
    EXPECT_EQ(answers.texts().size(), 1);
    header().Cancel();
}

TEST_F(InvoiceRulesTest, ALinesNarrationBecomesItsSubLineAndConfirmedSubLinesSetTheLine)
{
    beginInvoice(1);
    ASSERT_TRUE(rules->KeepsSubLines());
    headerField("AC_CODE").SetValue(Customer);
    lines().Append();
    lineField("AC_CODE").SetValue(Sales);
    lineField("NARRATION").SetValue(QStringLiteral("Freight"));
    lineField("FC_AMOUNT").SetValue(250.0);
    lines().Post();
    ClientDataSet& subLines = module->cdsTranDetDTrans;
    // Posting the line makes the sub-line out of its narration, with a quantity of 1, so that
    // quantity times amount equals the line's 250.
    ASSERT_EQ(subLines.RecordCount(), 1);
    EXPECT_EQ(subLines.FieldByName("DESCRIPTION").AsString(), QStringLiteral("Freight"));
    EXPECT_DOUBLE_EQ(subLines.FieldByName("QUANTITY").AsFloat(), 1);
    EXPECT_DOUBLE_EQ(subLines.FieldByName("AMOUNT").AsFloat(), 250);

    // The sub-line window: two of 100 and one of 50 in place of the one made.
    subLines.Edit();
    subLines.FieldByName("DESCRIPTION").SetValue(QStringLiteral("Ocean freight"));
    subLines.FieldByName("QUANTITY").SetValue(2);
    subLines.FieldByName("AMOUNT").SetValue(100.0);
    subLines.Post();
    subLines.Append();
    subLines.FieldByName("DESCRIPTION").SetValue(QStringLiteral("Handling"));
    subLines.FieldByName("QUANTITY").SetValue(1);
    subLines.FieldByName("AMOUNT").SetValue(50.0);
    subLines.Post();
    // The sub-lines must be posted before this call, as the line is set from them: 2 times 100
    // plus 1 times 50 is 250, and the first description becomes the narration. The line itself
    // still needs its own Post.
    rules->SubLinesConfirmed();
    lines().Post();
    EXPECT_DOUBLE_EQ(lineField("FC_AMOUNT").AsFloat(), 250);
    EXPECT_EQ(lineField("NARRATION").AsString(), QStringLiteral("Ocean freight"));
    addLine(Sales, "C", 10.01);
    EXPECT_EQ(subLines.RecordCount(), 0) << "a line without narration has no sub-line";
    ASSERT_TRUE(saveInvoice()) << answers.texts().join('|').toStdString();
    // Two rows in the whole table show that the edited sub-line was stored once with its new
    // values, and that the line without narration added nothing.
    EXPECT_EQ(value("SELECT LIST(SUBKEY || ':' || TRIM(DESCRIPTION) || ':' || CAST(QUANTITY AS NUMERIC(18, 2)) || ':' || "
                    "CAST(AMOUNT AS NUMERIC(18, 2)), ';') FROM (SELECT * FROM TRANDETD WHERE TRAN_CODE = 1 ORDER BY SUBKEY)")
                  .toString()
                  .toStdString(),
              "1:Ocean freight:2.00:100.00;2:Handling:1.00:50.00");

    // The itemised line deleted takes its sub-lines with it.
    openInvoice(1, headerField("TRAN_NO").AsInteger());
    header().Edit();
    // Serial 1 is the itemised line of 250. With it gone the header falls from 260.01 to the 10.01
    // of the remaining line.
    ASSERT_TRUE(lines().Locate(QStringLiteral("SERIAL_NO"), 1));
    lines().Delete();
    ASSERT_TRUE(saveInvoice()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDETD").toInt(), 0);
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 1").toDouble(), 10.01);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, TheHeaderDiscountIsGivenAfterTheLinesAndPostedAsADiscountLine)
{
    beginInvoice(1);
    headerField("AC_CODE").SetValue(Customer);
    addLine(Sales, "C", 200);
    headerField("DISC_PERC").SetValue(10.0);
    // Setting the percentage is not enough; this call, which a screen makes when the box is left,
    // works out the amount: 10 % of 200 is 20.
    rules->DiscountPercentEntered();
    EXPECT_DOUBLE_EQ(headerField("DISC_FC_AMOUNT").AsFloat(), 20);
    addLine(Sales, "C", 0.01);
    EXPECT_DOUBLE_EQ(headerField("DISC_PERC").AsFloat(), 0) << "a new line takes the discount back";
    EXPECT_DOUBLE_EQ(headerField("DISC_FC_AMOUNT").AsFloat(), 0);
    // By its amount: 1.00 of 200.01 is kept as typed through the totals of the save.
    headerField("DISC_FC_AMOUNT").SetValue(1.0);
    rules->DiscountAmountEntered();
    ASSERT_TRUE(saveInvoice()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(value("SELECT CAST(FC_AMOUNT AS NUMERIC(18, 2)) || ' ' || CAST(DISC_FC_AMOUNT AS NUMERIC(18, 2)) || ' ' || "
                    "CAST(DISC_AMOUNT AS NUMERIC(18, 2)) FROM TRANHEAD WHERE TRAN_CODE = 1")
                  .toString()
                  .toStdString(),
              "200.01 1.00 1.00");
    // The save adds a discount row under type 99. It stands on the debit side, opposite the sale,
    // so credit 200.01 equals debit 1.00 plus the 199.01 the customer owes.
    EXPECT_EQ(value("SELECT TRIM(AC_CODE) || ' ' || DR_CR || ' ' || CAST(AMOUNT AS NUMERIC(18, 2)) FROM TRANDET "
                    "WHERE TRAN_CODE = 1 AND TRAN_TYPE_ID = 99")
                  .toString()
                  .toStdString(),
              "52040006 D 1.00");
    EXPECT_DOUBLE_EQ(value("SELECT SUM(CUR_AMOUNT) FROM ACBALANCE WHERE AC_CODE = ?", {Customer}).toDouble(), 199.01);

    // Without the sales discount account no discount is taken.
    exec("UPDATE DEFA_AC SET SALES_DISC_ACCODE = '99999999'");
    // The default accounts are read again after this, now naming a discount account the test
    // expects to be unusable. The refusal comes on entering the discount, before a save.
    module->cdsDefAcMasL.Close();
    openInvoice(1, header().FieldByName("TRAN_NO").AsInteger());
    header().Edit();
    headerField("DISC_PERC").SetValue(5.0);
    EXPECT_EQ(refusal([&] { rules->DiscountPercentEntered(); }), invoice::NoDiscountAccount);
    header().Cancel();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, AnInvoiceSettledByAReceiptIsNeitherEditedNorCancelled)
{
    writeVoucher({.code = 1, .no = 80, .voucherNo = 8, .account = Customer, .side = "D", .amount = 100,
                  .lines = {{1, Sales, "C", 100}}});
    writeVoucher({.code = 3, .no = 81, .voucherNo = 9, .account = Cash, .side = "D", .amount = 100,
                  .lines = {{1, Customer, "C", 100}}});
    // The whole 100 of the receipt is set against invoice 80, which is what blocks both Edit and
    // Cancel below.
    allocate(3, 81, 1, 1, 80, 999, 100);
    openInvoice(1, 80);
    // The comparison takes just the beginning of the text, as the message goes on after it.
    const QString edit = refusal([&] { header().Edit(); });
    EXPECT_TRUE(edit.startsWith(QStringLiteral("Cannot Edit !\rRemove Allocation and proceed.\r"))) << edit.toStdString();
    EXPECT_FALSE(cancelVoucher());
    EXPECT_EQ(answers.texts().last(), QStringLiteral("Cannot Cancel this transaction.\rSome amount is allocated."));
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = 80").toString(), QStringLiteral("A"));

    // Unsettled, it is cancelled and logged so.
    exec("DELETE FROM BILLALLO");
    // The invoice is opened again once the allocation is deleted, so that its state is read afresh
    // and not kept from the refused attempt.
    openInvoice(1, 80);
    ASSERT_TRUE(cancelVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = 80").toString(), QStringLiteral("C"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1 AND TRAN_TYPE = 'Cancel'").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, PurchaseLinesAreBoundByDepartmentJobBudgetAndTheirTaxCodesAccounts)
{
    gvDeptMandatory = true;
    beginInvoice(2);
    headerField("AC_CODE").SetValue(Supplier);
    EXPECT_EQ(refusal([&] { addLine(Expense, "D", 10); }), QStringLiteral("Dept Code not Selected!"));
    // The line without a department is still pending and would get in the way of the next Append.
    lines().Cancel();

    gvOEControl = true;
    exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('AA', 'SHIPPING')");
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('AA', 'J2', 'O')");
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('ADM', 'J3', 'O')");
    // The department goes in before the job, and the line is posted inside the lambda, so a
    // refusal at any of these steps reaches the caller as an exception and leaves the line for the
    // caller to cancel.
    const auto jobLine = [&](const char* dept, const char* job) {
        lines().Append();
        lineField("AC_CODE").SetValue(Expense);
        lineField("DEPTCODE").SetValue(QLatin1String(dept));
        lineField("JOB_NO").SetValue(QLatin1String(job));
        lineField("FC_AMOUNT").SetValue(10.0);
        lines().Post();
    };
    jobLine("AA", "J2");
    // The same 10.00 that passed for AA and J2 is refused for ADM and J3. The message gives
    // expenses of 0, so the line being typed is not counted among them.
    EXPECT_EQ(refusal([&] { jobLine("ADM", "J3"); }),
              QStringLiteral("Total Expense entered for this job is more than Budgeted amount!\n\r   Total "
                             "Budgeted: 0\n\r   Total Expenses: 0\n\r   Available: 0\n\rPress <ESC> to cancel"));
    lines().Cancel();

    // A tax code with a rate but no tax-paid account cannot be posted on a purchase.
    gvTaxEnabled = true;
    writeTaxCode(QStringLiteral("NOPAC"), 5);
    exec("UPDATE TAX SET PAC_CODE = NULL WHERE TAX_CODE = 'NOPAC'");
    module->cdsTaxL.Close();
    lines().Append();
    lineField("AC_CODE").SetValue(Expense);
    // Departments are still mandatory at this point, so the line needs one to get as far as the
    // tax check.
    lineField("DEPTCODE").SetValue(QStringLiteral("AA"));
    lineField("TAX_CODE").SetValue(QStringLiteral("NOPAC"));
    lineField("FC_AMOUNT").SetValue(10.01);
    lines().Post();
    // The line posts without complaint; the missing account is found when the invoice is saved,
    // and no header row is written.
    EXPECT_FALSE(saveInvoice());
    EXPECT_EQ(answers.texts().last(), QStringLiteral("Tax code NOPAC has no tax account for this voucher type."));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
    // The two lines are the one for job J2 and the one with the tax code. The refused job line was
    // cancelled.
    EXPECT_EQ(lines().RecordCount(), 2) << "the typed lines stay";
}

TEST_F(InvoiceRulesTest, TaxOfTwoCodesOnOneAccountAndSideIsOneLineAndNoTaxCodeMakesNone)
{
    gvTaxEnabled = true;
    writeTaxCode(QStringLiteral("VAT5"), 5);
    writeTaxCode(QStringLiteral("GST5"), 5);
    beginInvoice(1);
    headerField("AC_CODE").SetValue(Customer);
    addLine(Sales, "C", 100, QStringLiteral("VAT5"));
    addLine(Sales, "C", 10.01, QStringLiteral("GST5"));
    addLine(Sales, "C", 10.01, QStringLiteral("N/A"));
    addLine(Sales, "C", 10.01, QStringLiteral("NONE"));  // a code without a row bears no tax
    ASSERT_TRUE(saveInvoice()) << answers.texts().join('|').toStdString();
    // 5.00 and 0.5005, the header taking each line's net to the cent: 5.00 + 0.50.
    EXPECT_EQ(generatedLines(), QStringList{OutputTax + QStringLiteral(" C 5.5")});
    // The lines come to 100 plus three times 10.01, which is 130.03, and the tax of 5.50 brings
    // the header to 135.53.
    EXPECT_DOUBLE_EQ(headerField("FC_AMOUNT").AsFloat(), 135.53);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, ACreditNoteGivesBackTaxReceivedAndANumberedPurchaseOrderWithoutOrderIsNoLimit)
{
    gvTaxEnabled = true;
    writeTaxCode();
    exec("UPDATE TRANCTRL SET UFLD1CAPTION = 'LPO No' WHERE TRAN_CODE = 11");
    beginInvoice(11);
    headerField("AC_CODE").SetValue(Customer);
    // No purchase order is entered under 4711 in this test, and the save below is expected to go
    // through all the same.
    headerField("REF_DOC_NO").SetValue(QStringLiteral("4711"));
    addLine(Sales, "D", 100, QStringLiteral("VAT5"));
    ASSERT_TRUE(saveInvoice()) << answers.texts().join('|').toStdString();
    // A credit note stands the other way round from a sales invoice: the sale and its tax of 5 are
    // debited and the customer is credited with 105.
    EXPECT_EQ(generatedLines(), QStringList{OutputTax + QStringLiteral(" D 5")});
    EXPECT_EQ(value("SELECT DR_CR || ' ' || CAST(AMOUNT AS NUMERIC(18, 2)) FROM TRANHEAD WHERE TRAN_CODE = 11")
                  .toString()
                  .toStdString(),
              "C 105.00");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
