// The rules of the shipping document sets: back-dated cash memos, line arithmetic, tax of duty
// lines, header totals, and the questions asked about documents (billed houses, allocations,
// the document of a house).
#include "InvoiceFixture.h"

#include "app/shared/Session.h"
#include "testkit/LedgerCheck.h"

using platform::db::ClientDataSet;

namespace {

class InvoiceRulesTest : public InvoiceFixture
{
};

TEST_F(InvoiceRulesTest, BackDatedCashMemoIsRefusedOnEntryEditAndSave)
{
    openCurrentYear();
    const QDate today = QDate::currentDate();
    // On 1 January yesterday belongs to the year before, so the check of the financial year could
    // answer in place of the rule for cash memos.
    if (today.dayOfYear() == 1)
        GTEST_SKIP() << "yesterday lies in another year";
    const QDate yesterday = today.addDays(-1);

    newDocument(21);
    EXPECT_EQ(hdr("CASH_TYPE").AsString(), QStringLiteral("C"));
    // The date is refused as soon as it is typed. The row is then cancelled so the next part
    // starts without an unfinished memo.
    EXPECT_EQ(refusal([&] { hdr("VOUCHER_DATE").SetValue(QDateTime(yesterday, QTime())); }),
              QStringLiteral("Back date not allowed"));
    shipping->cdsInvHdr.Cancel();

    // The working date gives a new cash memo its date without the entry check.
    gvWorkDate = yesterday;
    newDocument(21);
    hdr("AC_CODE").SetValue(Customer);
    EXPECT_EQ(refusal([&] { shipping->cdsInvHdr.Post(); }), QStringLiteral("Cannot save a back dated Cash Memo"));
    shipping->cdsInvHdr.Cancel();

    // The memo is written straight into the tables, since the sets would refuse to make one with
    // yesterday's date.
    writeDocument(21, 4, QStringLiteral("SI"), 1, QStringLiteral("J1"), 1, yesterday);
    ClientDataSet& h = shipping->cdsInvHdr;
    h.Close();
    h.SetParam(QStringLiteral("VOUCHER_NO"), 4);
    h.Open();
    // Makes sure the memo was found; the refusal below is meant for a loaded document and not for
    // an empty set.
    ASSERT_FALSE(h.IsEmpty());
    EXPECT_EQ(refusal([&] { h.Edit(); }), QStringLiteral("Cannot edit a back dated Cash Memo"));

    // With back-dating allowed every step goes through.
    setSetup(QStringLiteral("EDIT_BACKDATED_CM"), QStringLiteral("Y"));
    EXPECT_EQ(refusal([&] { h.Edit(); }), QString());
    EXPECT_EQ(refusal([&] { hdr("VOUCHER_DATE").SetValue(QDateTime(yesterday.addDays(-1), QTime())); }), QString());
    EXPECT_EQ(refusal([&] { h.Post(); }), QString());
    // Drops the posted change from the set, so nothing of it is applied to the database.
    h.CancelUpdates();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, LineArithmeticRoundsToTheDocumentCurrency)
{
    newDocument(1);
    // The rate keeps its three decimals and only the product is rounded: 2 x 12.345 = 24.69.
    // Rounding the rate to two decimals first would give 24.68 or 24.70.
    addLine(2, 12.345);
    EXPECT_DOUBLE_EQ(line("FREIGHT").AsFloat(), 24.69);
    EXPECT_DOUBLE_EQ(line("TOTAL").AsFloat(), 24.69);
    EXPECT_EQ(line("NARRATION").AsString(), QStringLiteral("SEA FREIGHT"));
    EXPECT_EQ(line("UOM_CODE").AsString(), QStringLiteral("Nos"));
    EXPECT_EQ(line("SL_KEY").AsInteger(), 1);

    ClientDataSet& l = shipping->cdsInvDet;
    l.Edit();
    // The refused value does not end the edit. The same row takes 5.3 next, and 24.69 + 5.3 makes
    // 29.99.
    EXPECT_EQ(refusal([&] { line("BAS").SetValue(-1); }), QStringLiteral("Negative Value not Allowed"));
    line("BAS").SetValue(5.3);
    l.Post();
    EXPECT_DOUBLE_EQ(line("TOTAL").AsFloat(), 29.99);
    EXPECT_DOUBLE_EQ(hdr("AMOUNT").AsFloat(), 29.99);
    EXPECT_DOUBLE_EQ(hdr("TOTAL_AMOUNT").AsFloat(), 29.99);

    addLine(1, 10);
    // Line numbers go up from 1 within the document.
    EXPECT_EQ(line("SL_KEY").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(hdr("AMOUNT").AsFloat(), 39.99);
    // The header follows a deletion at once, without a save: 39.99 - 10 = 29.99.
    l.Delete();
    EXPECT_DOUBLE_EQ(hdr("AMOUNT").AsFloat(), 29.99);
}

TEST_F(InvoiceRulesTest, DiscountAndTotalRefuseNegatives)
{
    newDocument(1);
    addLine(1, 100);
    EXPECT_EQ(refusal([&] { hdr("DISCOUNT").SetValue(-1); }), QStringLiteral("Discount should be greater than zero"));
    // A discount equal to the amount is the limit and leaves a total of 0. One cent more would
    // make the total -0.01, and then the check of the total refuses, with a message different from
    // the one for a negative discount.
    hdr("DISCOUNT").SetValue(100);
    EXPECT_DOUBLE_EQ(hdr("TOTAL_AMOUNT").AsFloat(), 0);
    EXPECT_EQ(refusal([&] { hdr("DISCOUNT").SetValue(100.01); }), QStringLiteral("Negative Value not Allowed"));
}

TEST_F(InvoiceRulesTest, PartyGivesCurrencyDueDateAndRefusals)
{
    // The credit period is stored before the party is chosen, because the choice is what brings it
    // into the document: 10 March plus 30 days is 9 April.
    exec("UPDATE PARTYMAS SET CR_PERIOD = 30 WHERE AC_CODE = ?", {Customer});
    newDocument(1);
    hdr("VOUCHER_DATE").SetValue(QDateTime(QDate(2023, 3, 10), QTime()));
    hdr("AC_CODE").SetValue(Customer);
    EXPECT_EQ(hdr("CURR_CODE").AsString(), QStringLiteral("AED"));
    EXPECT_DOUBLE_EQ(hdr("EXCH_RATE").AsFloat(), 1);
    EXPECT_EQ(hdr("DUE_DATE").AsDate(), QDate(2023, 4, 9));
    hdr("VOUCHER_DATE").SetValue(QDateTime(QDate(2023, 3, 12), QTime()));
    // A date changed after the party was chosen becomes the due date as it is; the 30 days are not
    // added again.
    EXPECT_EQ(hdr("DUE_DATE").AsDate(), QDate(2023, 3, 12));
    EXPECT_EQ(refusal([&] { hdr("VOUCHER_DATE").SetValue(QDateTime(QDate(2025, 3, 12), QTime())); }),
              QStringLiteral("Date is outside the active financial year"));

    // An unknown code is refused on entry, with the document still open for the next attempt.
    EXPECT_EQ(refusal([&] { hdr("AC_CODE").SetValue(QStringLiteral("99999999")); }), QStringLiteral("A/c Code not found."));
    // The accounting core's party checks come first and name a restricted party their way.
    exec("UPDATE PARTYMAS SET CRESTRICT = 'Y' WHERE AC_CODE = ?", {Customer});
    EXPECT_EQ(refusal([&] { hdr("AC_CODE").SetValue(Customer); }),
              QStringLiteral("Cannot make transactions for this customer/supplier."));
}

// A duty line applies its percentage once, in its amount; that amount is its tax, and the
// document total is the total of the voucher posted for it.
TEST_F(InvoiceRulesTest, DutyLineIsTaxedOnceAndTheDocumentTotalIsItsVoucherTotal)
{
    gvTaxEnabled = true;
    newDocument(1);
    hdr("AC_CODE").SetValue(Customer);
    hdr("SALESAC_CODE").SetValue(Sales);
    addLine(2, 12.345, QStringLiteral("CV"));
    // The line comes to 2 x 12.345 = 24.69 before the percentage and 2.47 after it. Freight, tax
    // and net amount all show this figure, so the percentage is not taken a second time from the
    // reduced amount.
    EXPECT_DOUBLE_EQ(line("FREIGHT").AsFloat(), 2.47);
    EXPECT_DOUBLE_EQ(line("taxamount").AsFloat(), 2.47);
    EXPECT_DOUBLE_EQ(line("netamount").AsFloat(), 2.47);
    addLine(1, 100, QStringLiteral("VAT5"));
    EXPECT_DOUBLE_EQ(line("taxamount").AsFloat(), 5);
    EXPECT_DOUBLE_EQ(line("netamount").AsFloat(), 105);

    // The amount holds only the 100 of the second line, because the duty line counts as tax: 2.47
    // + 5 = 7.47. Adding the duty to the amount as well would raise the total above 107.47 by
    // another 2.47.
    EXPECT_DOUBLE_EQ(hdr("AMOUNT").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(hdr("TAX_AMOUNT").AsFloat(), 7.47);
    EXPECT_DOUBLE_EQ(hdr("TOTAL_AMOUNT").AsFloat(), 107.47);

    saveWithVoucher();
    const double documentTotal = value("SELECT TOTAL_AMOUNT FROM S_INVHDR WHERE TRAN_CODE = 1").toDouble();
    // The voucher header keeps its discount in a separate field, so it is taken off before the
    // comparison with the document total.
    const double voucherTotal =
        value("SELECT FC_AMOUNT - DISC_FC_AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {hdr("TRAN_NO").Value()})
            .toDouble();
    EXPECT_DOUBLE_EQ(documentTotal, 107.47);
    EXPECT_DOUBLE_EQ(voucherTotal, documentTotal);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, AllocatedDocumentNamesTheAllocatingVouchers)
{
    newDocument(1);
    hdr("AC_CODE").SetValue(Customer);
    hdr("SALESAC_CODE").SetValue(Sales);
    addLine(1, 100);
    saveWithVoucher();
    // Both numbers are needed: IsAllocated() asks by voucher number, IsDetAllocated() by
    // transaction number together with a serial.
    const int tranNo = hdr("TRAN_NO").AsInteger();
    const int voucherNo = hdr("VOUCHER_NO").AsInteger();
    // A receipt of 100 from the customer settles the invoice.
    exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
         "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
         "VALUES (3, 900, 1, 7, '2023-03-20', '2023-03-20', '12030003', 'AED', 1, 100, 100, 0, 0, 'D', 'A', 'N')");
    exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
         "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (3, 900, 1, ?, 'C', 100, 100, 0, 0, 0)",
         {Customer});
    exec("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
         "AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (3, 900, 1, 1, ?, 999, ?, 100, 100, 1, 'C')",
         {tranNo, Customer});

    const QString message = QStringLiteral("Cannot Edit/Cancel !\rRemove Allocation and proceed.\rRV  7\r\n");
    // An allocation is reported by throwing with the name of the receipt, RV 7, and not by
    // returning true. Without one the same methods return false, as the last two questions show.
    EXPECT_EQ(refusal([&] { shipping->IsAllocated(Customer, 1, voucherNo); }), message);
    // The edit guard of the header gives the same message, so an allocated document is stopped
    // before any field can change.
    EXPECT_EQ(refusal([&] { shipping->cdsInvHdr.Edit(); }), message);
    EXPECT_EQ(refusal([&] { shipping->IsDetAllocated(Customer, 1, 999, tranNo); }), message);
    EXPECT_FALSE(shipping->IsDetAllocated(Customer, 1, 1, tranNo));
    EXPECT_FALSE(shipping->IsAllocated(Customer, 1, voucherNo + 1));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, DocumentOfAHouse)
{
    writeDocument(1, 5, QStringLiteral("SI"), 10, QStringLiteral("J10"), 2);
    writeDocument(21, 6, QStringLiteral("SI"), 10, QStringLiteral("J10"), 1);
    // Type, job key, code and house all have to match. The next two questions change the house and
    // the type, and each gets -1, the answer for no document.
    EXPECT_EQ(shipping->GetInvNo(QStringLiteral("SI"), 10, 1, 2), 5);
    EXPECT_EQ(shipping->GetInvNo(QStringLiteral("SI"), 10, 1, 1), -1);
    EXPECT_EQ(shipping->GetInvNo(QStringLiteral("SE"), 10, 1, 2), -1);
    // The memo was written for house 1 and is found with 3 as the last argument too, unlike the
    // invoice, which is found only under its own house.
    EXPECT_EQ(shipping->GetCashMemoNo(QStringLiteral("SI"), 10, 3), 6);
    EXPECT_EQ(shipping->GetCashMemoNo(QStringLiteral("SI"), 11, 1), -1);
    EXPECT_TRUE(shipping->IsPosted(QStringLiteral("J10"), 0));
    EXPECT_FALSE(shipping->IsPosted(QStringLiteral("J11"), 0));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoiceRulesTest, JobIsInvoicedWhenEveryLiveHouseIsBilled)
{
    const QString jobNo = QStringLiteral("J20");
    writeJob(QStringLiteral("S_SEAHDR"), 20, jobNo, QStringLiteral("SI"));
    // A job without houses has nothing left to bill.
    EXPECT_TRUE(shipping->IsInvoiced(jobNo));
    // From here the job has two houses, and both need a live document before the answer turns
    // true.
    writeHouse(QStringLiteral("S_SEADET"), 20, 1);
    writeHouse(QStringLiteral("S_SEADET"), 20, 2);
    writeDocument(1, 1, QStringLiteral("SI"), 20, jobNo, 1);
    EXPECT_FALSE(shipping->IsInvoiced(jobNo));
    // Two documents of the first house still leave the second unbilled.
    writeDocument(21, 4, QStringLiteral("SI"), 20, jobNo, 1);
    // Houses are counted, not documents: two documents for two houses are not enough when both
    // belong to house 1.
    EXPECT_FALSE(shipping->IsInvoiced(jobNo));

    // A credit note on the second house bills it like an invoice.
    writeDocument(11, 2, QStringLiteral("SI"), 20, jobNo, 2);
    EXPECT_TRUE(shipping->IsInvoiced(jobNo));

    // A cancelled document bills nothing.
    exec("UPDATE S_INVHDR SET TRAN_STATUS = 'C' WHERE VOUCHER_NO = 2");
    EXPECT_FALSE(shipping->IsInvoiced(jobNo));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
