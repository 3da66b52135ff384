// The posting of shipping documents into the accounts: sales, cost-of-sales, tax, discount and
// rounding lines, the narration, the invoice counter, re-posting, cancelling and the refusals.
// Every posted voucher is also re-posted by the database (PROC_SP_INV_RECALC), which must build
// the same voucher.
#include "InvoicePostingFixture.h"

#include "app/shared/Session.h"
#include "platform/db/DataSetEvents.h"
#include "platform/db/Transaction.h"
#include "testkit/LedgerCheck.h"

#include <QRegularExpression>

using namespace platform::db;

namespace {

// "account side fc amount type [A]" per line, amounts to four decimals.
QStringList brief(const std::vector<QVariantMap>& lines)
{
    // Amounts become text with a fixed four decimals, so expected lines compare as plain strings:
    // 15.01 has to be written 15.0100. The trailing " A" depends only on RECONCILED being
    // non-empty, whatever it holds.
    QStringList out;
    for (const QVariantMap& l : lines)
        out << QStringLiteral("%1 %2 %3 %4 %5%6")
                   .arg(l["AC_CODE"].toString(), l["DR_CR"].toString(), QString::number(l["FC_AMOUNT"].toDouble(), 'f', 4),
                        QString::number(l["AMOUNT"].toDouble(), 'f', 4), l["TRAN_TYPE_ID"].toString(),
                        l["RECONCILED"].toString().isEmpty() ? QString() : QStringLiteral(" A"));
    return out;
}

// Joins both amounts into one text so that a single comparison covers the pair and a failure
// prints both, as in "200.0000 200.0000".
QString amounts(double fc, double base)
{
    return QString::number(fc, 'f', 4) + QLatin1Char(' ') + QString::number(base, 'f', 4);
}

} // namespace

// Adds one step to the fixture, posted(), which most tests call after save(). A test that reads
// the voucher without it sees only the first posting and skips the comparison with the database's
// own result.
class InvoicePosting : public InvoicePostingFixture
{
protected:
    // The voucher as posted, then as the database re-posts it: the two must be the same, and
    // the voucher must balance.
    QStringList posted()
    {
        // Lines and header are read before recalc(), because recalc() has the database rebuild the
        // same voucher. Read afterwards, they would be compared with themselves.
        const std::vector<QVariantMap> lines = voucherLines();
        const QVariantMap header = voucherHeader();
        // The sum is signed over both sides, so a balanced voucher gives 0. The small tolerance
        // absorbs binary fractions only; a missing cent still fails.
        EXPECT_NEAR(ledgerSum(), 0, 1e-9) << "the voucher balances in the base currency";
        recalc();
        // Whole rows are compared here, not the short texts of brief(), so a difference in a
        // narration, department or tax field is found as well.
        EXPECT_EQ(voucherLines(), lines) << "the database re-posts the same lines";
        EXPECT_EQ(voucherHeader(), header) << "and the same header";
        // The returned texts come from the first posting. The expectations above do not stop the
        // test, so a caller's own comparison still runs when the two postings differ.
        return brief(lines);
    }
};

TEST_F(InvoicePosting, SalesLinesFollowTheChargeAccounts)
{
    struct Case
    {
        int tranCode;
        QString link;
        QStringList lines;
    };
    // The items come to 100, 50, 30, 20 and 0. Code 1 with the link on adds up per account: 100 +
    // 50 on the account of charge 5, and 30 + 20 on the general sales account. Code 11 debits the
    // same accounts but keeps a line per item in entry order. With the link off, code 21 puts all
    // 200 on the general account.
    const std::vector<Case> cases = {
        {1, "Y", {"41010002 C 150.0000 150.0000 0", "41010001 C 50.0000 50.0000 0"}},
        {11, "Y",
         {"41010002 D 100.0000 100.0000 0", "41010002 D 50.0000 50.0000 0", "41010001 D 30.0000 30.0000 0",
          "41010001 D 20.0000 20.0000 0"}},
        {21, "N", {"41010001 C 200.0000 200.0000 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tranCode);
        setSetup("CHARGES_SALES_LINK", c.link);
        newDoc(c.tranCode);
        addItem(1, 100, 5);
        addItem(2, 25, 5);
        addItem(1, 30);     // no charge
        addItem(1, 20, 2);  // a charge without a sales account
        // A quantity of 0 makes a total of 0. The item must appear in no expected list, not even
        // in that of code 11, where each item otherwise keeps its own line.
        addItem(0, 10, 5);  // nothing to post
        save();
        EXPECT_EQ(posted(), c.lines);
        const QVariantMap header = voucherHeader();
        // The header holds the party's side and so stands opposite the sales lines: credit for
        // code 11, debit for codes 1 and 21.
        EXPECT_EQ(header["DR_CR"].toString(), c.tranCode == 11 ? "C" : "D");
        EXPECT_EQ(amounts(header["FC_AMOUNT"].toDouble(), header["AMOUNT"].toDouble()), amounts(200, 200));
        EXPECT_EQ(header["MODULECODE"].toString(), "S");
        EXPECT_EQ(header["TRAN_STATUS"].toString(), "A");
        EXPECT_EQ(header["DEPTCODE"].toString(), "SI");
    }
    // Checked once after the loop, so it covers all three vouchers together.
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, ANegativeLineLowersItsAccountSoTheVoucherIsTheDocument)
{
    newDoc(1);
    addItem(1, 100, 5);
    // The row is filled field by field because a negative total is wanted directly, not as
    // quantity times rate. It shares charge 5 with the first item, so both meet on one account:
    // 100 - 20 = 80, still on the credit side.
    ClientDataSet& l = shipping->cdsInvDet;
    l.Append();
    line("CHARGEKEY").SetValue(5);
    line("TOTAL").SetValue(-20);
    l.Post();
    save();
    EXPECT_EQ(posted(), QStringList{"41010002 C 80.0000 80.0000 0"});
    EXPECT_DOUBLE_EQ(voucherHeader()["FC_AMOUNT"].toDouble(), hdr("AMOUNT").AsFloat());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, CostOfSalesAgainstTheJobControlAccount)
{
    struct Case
    {
        const char* name;
        int tranCode;
        std::function<void()> setup;
        std::vector<double> buys;  // charges 5, 3 and none
        QStringList costLines;
    };
    // In the first case charge 5 has a cost account of its own and takes 30. Charge 3 and the item
    // without a charge share the next account with 10 + 5.006, rounded to 15.01. The job-control
    // line takes the sum, 45.01, on the other side. A buying amount of 0 adds no cost line, as the
    // credit note shows with its single cost of 30.
    const std::vector<Case> cases = {
        {"charge, job type and setup accounts", 1, [] {}, {30, 10, 5.006},
         {"51010002 D 30.0000 30.0000 0 A", "51010001 D 15.0100 15.0100 0 A", "12060001 C 45.0100 45.0100 0 A"}},
        {"credit note", 11, [] {}, {30, 0, 0},
         {"51010002 C 30.0000 30.0000 0 A", "12060001 D 30.0000 30.0000 0 A"}},
        {"buying amounts of 0", 1, [] {}, {0, 0, 0}, {}},
        {"no job-control account", 1, [this] { setSetup("ACR_AC_CODE", ""); }, {30, 10, 5}, {}},
        {"cost posting off", 1, [this] { setSetup("COS_POSTING", "N"); }, {30, 10, 5}, {}},
        {"the setup's cost account", 1,
         [this] {
             // The account of the job type has to go first, otherwise it would be used before the
             // one in the setup. With it gone, 10 and 5 meet on 52040006 as 15.
             exec("UPDATE S_JOBNO SET COSAC_CODE = NULL WHERE JOB_TYPE = 'SI'");
             setSetup("COS_AC_CODE", QStringLiteral("52040006"));
         },
         {0, 10, 5}, {"52040006 D 15.0000 15.0000 0 A", "12060001 C 15.0000 15.0000 0 A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings change before the document is made, so entry, save and posting all run
        // under the same ones.
        c.setup();
        newDoc(c.tranCode);
        addItem(1, 100, 5, {}, c.buys[0]);
        addItem(1, 100, 3, {}, c.buys[1]);
        addItem(1, 100, 0, {}, c.buys[2]);
        save();
        const QStringList lines = posted();
        // Only cost lines carry the " A" mark, so the filter drops the sales lines and leaves the
        // costs in posting order.
        EXPECT_EQ(lines.filter(QRegularExpression(" A$")), c.costLines);
        // Three items of 100 make 300. Cost lines balance among themselves against the job-control
        // account, so the party owes the same with or without them.
        EXPECT_EQ(voucherHeader()["FC_AMOUNT"].toDouble(), 300) << "the costs leave the party's amount alone";
        // Puts back every setting a case may have changed. Without this, the case without a
        // job-control account would leave the following ones without cost lines too.
        exec("UPDATE S_SETUP SET ACR_AC_CODE = ?, COS_POSTING = 'Y', COS_AC_CODE = ?", {JobControl, JobTypeCost});
        exec("UPDATE S_JOBNO SET COSAC_CODE = ? WHERE JOB_TYPE = 'SI'", {JobTypeCost});
        // The statements above change only the database rows, so the setup is loaded again before
        // the next case starts.
        shipping->LoadShippingSetup();
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, TaxLinesByTaxAccountOppositeTheParty)
{
    // Two switches are set for tax: the one of the session and the one of the document's currency.
    // The last part of the test turns both off again.
    gvTaxEnabled = true;
    exec("UPDATE CURRENCY SET TAX_ENABLED = 'Y' WHERE CURRENCY_CODE = 'AED'");
    // Codes 1 and 11 use the output account on opposite sides, and code 10 uses the input account.
    // In each case the tax is 10 % of 100 plus 10 % of 50, that is 15.
    struct Case
    {
        int tranCode;
        QString taxLine;
    };
    // VAT (10 %) has the input account 12070003 and the output account 21040001.
    for (const Case& c : std::vector<Case>{{1, "21040001 C 15.0000 15.0000 99"},
                                           {10, "12070003 C 15.0000 15.0000 99"},
                                           {11, "21040001 D 15.0000 15.0000 99"}}) {
        SCOPED_TRACE(c.tranCode);
        newDoc(c.tranCode);
        addItem(1, 100, 0, QStringLiteral("VAT"));
        addItem(1, 50, 0, QStringLiteral("VAT"));
        save();
        const QStringList lines = posted();
        // Both items have the same tax code, so their tax is gathered into one line, which stands
        // after the sales lines.
        EXPECT_EQ(lines.last(), c.taxLine) << "one line holds both lines' tax";
        const QVariantMap tax = voucherLines().back();
        EXPECT_EQ(tax["TAX_CODE"].toString(), "VAT");
        // The customer's name is read from the account list instead of being written out here, and
        // trimmed because the narration ends with the bare name.
        EXPECT_EQ(tax["NARRATION"].toString(),
                  "Tax Posting: Ref# SI/000001 Customer: " + value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?", {Customer})
                                                                  .toString()
                                                                  .trimmed());
        const QVariantMap header = voucherHeader();
        EXPECT_EQ(header["TAX_INCLUSIVE"].toString(), "N");
        EXPECT_DOUBLE_EQ(header["TAX_AMOUNT"].toDouble(), 15);
        // The net 150 plus 15 tax is what the party owes. The sales lines hold the net amount,
        // which is why TAX_INCLUSIVE stays "N".
        EXPECT_DOUBLE_EQ(header["FC_AMOUNT"].toDouble(), 165);
    }

    // Tax switched off: no tax lines, the header keeps its defaults.
    gvTaxEnabled = false;
    exec("UPDATE CURRENCY SET TAX_ENABLED = 'N' WHERE CURRENCY_CODE = 'AED'");
    newDoc(1);
    // The item still names the VAT code. With the switches off the code has no effect: the voucher
    // is a single sales line of 100 and the tax amount stays 0.
    addItem(1, 100, 0, QStringLiteral("VAT"));
    save();
    EXPECT_EQ(posted(), QStringList{"41010001 C 100.0000 100.0000 0"});
    EXPECT_EQ(voucherHeader()["TAX_INCLUSIVE"].toString(), "N");
    EXPECT_EQ(voucherHeader()["TAX_AMOUNT"].toDouble(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, ADiscountIsALineOfItsOwnAndRoundingIsTakenUp)
{
    // A discount in the base currency: the party owes the amount less the discount.
    newDoc(1);
    addItem(1, 200);
    // The discount does not lower the sales line: 200 is credited in full, 10 is debited to the
    // discount account, and the party is left with 190.
    hdr("DISCOUNT").SetValue(10);
    save();
    EXPECT_EQ(posted(), (QStringList{"41010001 C 200.0000 200.0000 0", "52040006 D 10.0000 10.0000 0"}));
    EXPECT_DOUBLE_EQ(partyBalance(), 190);

    // A credit note of three lines in dollars whose base amounts round up one by one (0.48 each)
    // while the total rounds to 1.43: the cent left over goes to the rounding account.
    newDoc(11, QStringLiteral("SI"), QStringLiteral("USD"), 3.6725);
    // Each item gives 0.13 x 3.6725 = 0.477, rounded to 0.48, so three debits make 1.44. The
    // document total gives 0.39 x 3.6725 = 1.432, rounded to 1.43 on the party's side. Without a
    // credit of 0.01 the voucher would not balance.
    for (int i = 0; i < 3; ++i)
        addItem(1, 0.13, 5);
    save();
    const QStringList lines = posted();
    // Three item lines and the rounding line. The assertion stops the test here, because the
    // checks below take the last line to be the rounding one.
    ASSERT_EQ(lines.size(), 4);
    // Only the account and the side are compared as text; the base amount is checked by itself on
    // the next line.
    EXPECT_TRUE(lines.last().startsWith("33010001 C ")) << lines.last().toStdString();
    EXPECT_DOUBLE_EQ(voucherLines().back()["AMOUNT"].toDouble(), 0.01);
    // The credit note lowers the 190 left by the first document by the rounded total, not by the
    // 1.44 of its item lines.
    EXPECT_DOUBLE_EQ(partyBalance(), 190 - 1.43);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, NarrationFromTheJobOrTheRemarks)
{
    struct Case
    {
        QString jobType, master, remarks, first, reposted;
    };
    // On air jobs the master number is named only when there is one, and the punctuation before
    // the house number differs between the first posting and a posting after an edit, hence two
    // expected texts. Remarks replace the built narration entirely and keep their leading blanks.
    const std::vector<Case> cases = {
        {"SI", "", "", "Job No: SI/000001 B/L No. HBL-1", "Job No: SI/000001 B/L No. HBL-1"},
        {"AE", "176-1", "", "Job No: AE/000001 MAWB No: 176-1 HAWB No: HBL-1", "Job No: AE/000001 MAWB No: 176-1 HAWB No. HBL-1"},
        {"AE", "", "", "Job No: AE/000001 HAWB No: HBL-1", "Job No: AE/000001 HAWB No. HBL-1"},
        {"SI", "", "  as agreed", "  as agreed", "  as agreed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        newDoc(1, c.jobType);
        hdr("MASTER_NO").SetValue(c.master);
        hdr("REMARKS").SetValue(c.remarks);
        addItem(1, 10);
        save();
        // Read before any re-posting, since the text may change with it. The voucher number picks
        // out this round's document among those of the earlier rounds.
        const QString narration =
            value("SELECT NARRATION FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {hdr("VOUCHER_NO").Value()}).toString();
        EXPECT_EQ(narration, c.first);
        // The reference fields hold the job number even in the case where remarks have taken the
        // place of the narration.
        EXPECT_EQ(voucherHeader()["NARRATION2"].toString(), c.jobType + "/000001");
        EXPECT_EQ(voucherHeader()["DOC_CR_REF"].toString(), c.jobType + "/000001");
        EXPECT_EQ(voucherHeader()["REF_DOC_NO"].toString(), c.jobType + "/000001");
        // Nothing is changed between edit() and save(); the save alone posts the document again
        // and rewrites the narration.
        edit();
        save();
        EXPECT_EQ(value("SELECT NARRATION FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {hdr("VOUCHER_NO").Value()})
                      .toString(),
                  c.reposted);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, InvoicesAndCashMemosCountOnTheJobOnTheirFirstPosting)
{
    // The register row may hold no count before the first invoice, so NULL is read as 0.
    const auto counter = [this] { return value("SELECT COALESCE(CONSKEY, 0) FROM JOB_DEPT WHERE JOB_NO = 'SI/000001'").toInt(); };
    int expected = 0;
    // The counter goes to 1 with code 1 and to 2 with code 21. Codes 10 and 11 must leave it at 2,
    // which works only because all four documents belong to the same job.
    for (int code : {1, 21, 10, 11}) {
        SCOPED_TRACE(code);
        newDoc(code);
        addItem(1, 10);
        save();
        if (code == 1 || code == 21)
            ++expected;
        EXPECT_EQ(counter(), expected);
        edit();
        save();
        EXPECT_EQ(counter(), expected) << "a re-posting leaves the counter";
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, ReEditingRewritesTheVoucherInPlaceAndAMissingOneIsMadeAgain)
{
    newDoc(1);
    addItem(1, 100, 5);
    save();
    const int tranNo = hdr("TRAN_NO").AsInteger();
    edit();
    shipping->cdsInvDet.First();
    // The set has to stand on the item and be in edit state before a field can be written. Posting
    // the row then carries the new rate into the totals.
    shipping->cdsInvDet.Edit();
    line("RATE").SetValue(120);
    shipping->cdsInvDet.Post();
    save();
    EXPECT_EQ(posted(), QStringList{"41010002 C 120.0000 120.0000 0"});
    // The voucher keeps its transaction number, so whatever refers to it by that number still
    // finds it.
    EXPECT_EQ(voucherHeader()["TRAN_NO"].toInt(), tranNo);
    EXPECT_EQ(voucherHeader()["USER_ID"].toString(), "ADMIN");
    // The balance is 120 and not 220: the new amount replaces the old one and is not added to it.
    EXPECT_DOUBLE_EQ(partyBalance(), 120);

    // Removes the voucher while the document still holds its TRAN_NO. The next save finds nothing
    // to rewrite and has to make the voucher anew under that number.
    exec("DELETE FROM TRANDET WHERE TRAN_NO = ?", {tranNo});
    exec("DELETE FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo});
    edit();
    save();
    EXPECT_EQ(voucherHeader()["TRAN_NO"].toInt(), tranNo) << "made again with the document's number";
    EXPECT_EQ(posted(), QStringList{"41010002 C 120.0000 120.0000 0"});
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, RefusalsLeaveNothingBehind)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        QString message;
    };
    const std::vector<Case> cases = {
        {"party not in the account list",
         [this] {
             Field& party = hdr("AC_CODE");
             // The entry check of the field would refuse this code at once. It is detached until
             // the end of the lambda, so the wrong party gets as far as the posting, whose refusal
             // is the one under test.
             DetachHandler off(party.OnValidate);
             party.SetValue(QStringLiteral("99999999"));
         },
         "A/c Code not found. "},
        {"no sales account", [this] { hdr("SALESAC_CODE").SetValue(QString()); }, "Sales A/c Code not found. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newDoc(1);
        addItem(1, 100);
        c.spoil();
        // The text is compared exactly. The posting's message ends in a blank, which the entry
        // check's message for an unknown account does not.
        EXPECT_EQ(refusal([this] { save(); }), c.message);
        // Neither voucher nor document may remain. The count runs over the whole table, so each
        // case also relies on the one before it having left nothing.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM S_INVHDR").toInt(), 0);
    }
    // The same refusal when an edited document is posted again.
    newDoc(1);
    addItem(1, 100);
    save();
    edit();
    hdr("SALESAC_CODE").SetValue(QString());
    EXPECT_EQ(refusal([this] { save(); }), "Sales A/c Code not found. ");
    // The stored document still has its former sales account: the refused posting took the
    // document's own update back with it.
    EXPECT_EQ(value("SELECT SALESAC_CODE FROM S_INVHDR").toString(), Sales);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, CancellingTakesTheDocumentAndItsVoucherOutOfTheBooks)
{
    newDoc(1);
    addItem(1, 100);
    save();
    EXPECT_DOUBLE_EQ(partyBalance(), 100);

    // A voucher the working set does not hold.
    shipping->OpenSPTrans(0);
    // Cancelling works on the voucher loaded by OpenSPTrans(). Number 0 loads none, so the call is
    // refused before it changes anything.
    EXPECT_EQ(refusal([this] { shipping->UpdateAcc_Invoice_onCancel(); }), "Entry not found in accounts.");

    // Both numbers are kept here because the document is opened again below and the checks look up
    // its rows by them.
    const int voucherNo = hdr("VOUCHER_NO").AsInteger();
    const int tranNo = hdr("TRAN_NO").AsInteger();
    openDoc();
    shipping->OpenSPTrans(voucherNo);
    EXPECT_TRUE(shipping->UpdateAcc_Invoice_onCancel());
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM S_INVHDR WHERE VOUCHER_NO = ?", {voucherNo}).toString(), "C");
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "C");
    // The balance of 0 checked below therefore comes from the status "C" and not from deleted
    // lines.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ?", {tranNo}).toInt(), 1) << "the lines stay";
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1 AND VOUCHER_NO = ? AND TRAN_TYPE = 'Cancel'", {voucherNo})
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(partyBalance(), 0);
    // A cancelled document can no longer be cancelled: its edit guard refuses.
    shipping->OpenSPTrans(voucherNo);
    EXPECT_EQ(refusal([this] { shipping->UpdateAcc_Invoice_onCancel(); }), "Cannot make changes in cancelled transaction.");

    // A second document whose voucher went from the database meanwhile: the cancel is rolled
    // back and shown.
    newDoc(1);
    addItem(1, 50);
    save();
    openDoc();
    shipping->OpenSPTrans(hdr("VOUCHER_NO").AsInteger());
    // Deleted only after OpenSPTrans(), so the working set still holds the voucher. The cancel
    // gets past its first check and fails when it writes.
    exec("DELETE FROM TRANDET WHERE TRAN_NO = ?", {hdr("TRAN_NO").Value()});
    exec("DELETE FROM TRANHEAD WHERE TRAN_NO = ?", {hdr("TRAN_NO").Value()});
    // This failure is not thrown to the caller as the refusals above are: the method returns false
    // and shows the error itself.
    EXPECT_FALSE(shipping->UpdateAcc_Invoice_onCancel());
    // Stops the test when nothing was shown, since last() must not be called on an empty list.
    ASSERT_FALSE(answers.texts().isEmpty());
    EXPECT_TRUE(answers.texts().last().startsWith("Error: ")) << answers.texts().last().toStdString();
    // The status is "A" again in the database and, on the next line, in the open set as well, so
    // the screen and the tables agree after the rollback.
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM S_INVHDR WHERE INV_KEY = ?", {hdr("INV_KEY").Value()}).toString(), "A");
    EXPECT_EQ(hdr("TRAN_STATUS").AsString(), "A");
    // The one entry left belongs to the first document, which was cancelled successfully.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'Cancel'").toInt(), 1) << "the log went back too";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, AnAllocatedDocumentCannotBeCancelled)
{
    exec("UPDATE ACMASTER SET BILL_ALLOCATION = 'Y' WHERE AC_CODE = ?", {Customer});
    newDoc(1);
    addItem(1, 100);
    save();
    const int tranNo = hdr("TRAN_NO").AsInteger();
    // A receipt of 40 allocated against the invoice.
    exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CONV_RATE, FC_AMOUNT, "
         "AMOUNT, DR_CR, TRAN_STATUS, CURRENCY_CODE) VALUES (3, 7000, 1, 12, '2023-03-20', '12020001', 1, 40, 40, 'D', 'A', 'AED')");
    exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT) "
         "VALUES (3, 7000, 1, ?, 'C', 40, 40)",
         {Customer});
    exec("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE, "
         "APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (3, 7000, 1, 1, ?, 999, ?, 40, 40, 1, 'C')",
         {tranNo, Customer});
    // The refusal names the allocating voucher by its abbreviation, which is read from the control
    // table so the test does not depend on its wording.
    const QString abbrev = value("SELECT TRAN_ABBREV FROM TRANCTRL WHERE TRAN_CODE = 3").toString().trimmed();
    openDoc();
    shipping->OpenSPTrans(hdr("VOUCHER_NO").AsInteger());
    // Both sides are compared as trimmed standard strings, so line ends after the voucher number
    // do not matter.
    EXPECT_EQ(refusal([this] { shipping->UpdateAcc_Invoice_onCancel(); }).trimmed().toStdString(),
              ("Cannot Edit/Cancel !\rRemove Allocation and proceed.\r" + abbrev + "  12").toStdString());
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM S_INVHDR").toString(), "A");
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "A");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(InvoicePosting, AConsolidatedDocumentPostsALinePerJobAndTurnsSideBelowZero)
{
    newDoc(1);
    hdr("INV_TYPE").SetValue(1);
    // Lines taken from several jobs may add up below zero, which the entry checks would refuse.
    Field& total = hdr("TOTAL_AMOUNT");
    // Stays detached to the end of the test, because the total is worked out again with each item
    // and is below zero from the third one on.
    DetachHandler off(total.OnValidate);
    ClientDataSet& l = shipping->cdsInvDet;
    // Appends a line with its own job, as a document over several jobs needs; the total is set
    // directly and no charge is given.
    const auto item = [&](const QString& jobNo, const QString& jobType, double amount) {
        l.Append();
        line("JOB_NO").SetValue(jobNo);
        line("JOB_TYPE").SetValue(jobType);
        line("NARRATION").SetValue(jobNo + QStringLiteral(" charges"));
        line("TOTAL").SetValue(amount);
        l.Post();
    };
    item(QStringLiteral("SI/000001"), QStringLiteral("SI"), 100);
    item(QStringLiteral("SI/000001"), QStringLiteral("SI"), 0);
    item(QStringLiteral("AE/000002"), QStringLiteral("AE"), -150);
    save();
    // Each item keeps its own line here, even the one of 0, which an ordinary document would leave
    // out. The sales account follows the job type, and the negative amount stays on the credit
    // side with its sign.
    EXPECT_EQ(posted(), (QStringList{"41010003 C 100.0000 100.0000 0", "41010003 C 0.0000 0.0000 0",
                                     "41010002 C -150.0000 -150.0000 0"}));
    const std::vector<QVariantMap> lines = voucherLines();
    EXPECT_EQ(lines[0]["DEPTCODE"].toString(), "SI");
    EXPECT_EQ(lines[2]["DEPTCODE"].toString(), "AE");
    EXPECT_EQ(lines[2]["JOB_NO"].toString(), "AE/000002");
    EXPECT_EQ(lines[2]["NARRATION"].toString(), "AE/000002 charges");
    const QVariantMap header = voucherHeader();
    // The lines come to 100 + 0 - 150 = -50 in credit. A header amount is held without a sign, so
    // it becomes 50 on the credit side instead of the usual debit of code 1.
    EXPECT_EQ(header["DR_CR"].toString(), "C") << "the header turned side";
    EXPECT_DOUBLE_EQ(header["FC_AMOUNT"].toDouble(), 50);
    // Each job is named once, although SI/000001 has two lines. The single-job fields of the
    // header stay empty because no one job stands for the document.
    EXPECT_EQ(header["NARRATION"].toString(), "Job No('s):SI/000001, AE/000002");
    EXPECT_EQ(header["NARRATION2"].toString(), "");
    EXPECT_EQ(header["DEPTCODE"].toString(), "");
    EXPECT_DOUBLE_EQ(partyBalance(), -50);

    // Posted again after an edit it keeps the rules of a document of several jobs.
    edit();
    save();
    // Complete rows are compared with those of the first round, so departments, jobs and
    // narrations have to survive the edit too.
    EXPECT_EQ(voucherLines(), lines);
    EXPECT_EQ(voucherHeader()["NARRATION"].toString(), "Job No('s):SI/000001, AE/000002");
    EXPECT_DOUBLE_EQ(partyBalance(), -50);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}
