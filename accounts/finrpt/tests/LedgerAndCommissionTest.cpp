// The ledger layout and the salesman commission report of a scratch company, printed to PDF.
#include "FinRptFixture.h"

#include "app/base/ReportOutput.h"
#include "app/shared/ReportFormats.h"
#include "platform/report/ReportSettings.h"
#include "testkit/LedgerCheck.h"

#include <QRegularExpression>

namespace {

// Lets a test check single printed rows: a report is rendered to PDF, read back as text and
// searched for the line that holds a label.
class LedgerAndCommission : public FinRptFixture
{
protected:
    void SetUp() override
    {
        FinRptFixture::SetUp();
        openCompany(2);
    }

    QString printed(report::Report& report, const QString& title)
    {
        report.device = report::devices::Pdf;
        QString file;
        SaveReportPdf(report, title, file);
        return pdfText(file);
    }

    // Gives the first match, or an empty string when there is none. A check that something is
    // absent would pass on that empty string, so pair it with a check that something is present on
    // the same line.
    QString lineWith(const QString& text, const QString& needle)
    {
        for (const QString& line : text.split('\n'))
            if (line.contains(needle))
                return line;
        return {};
    }
};

} // namespace

TEST_F(LedgerAndCommission, LedgerOfAnAccountClosesAtItsBalance)
{
    // The two invoices debit the customer 1200 + 99.25 = 1299.25 and the receipt credits 450.5,
    // which leaves 848.75 to the debit.
    writeVoucher({.code = 1, .no = 11, .voucherNo = 1, .date = QDate(2024, 2, 3), .account = Customer, .side = "D",
                  .amount = 1200, .lines = {{1, Sales, "C", 1200}}});
    writeVoucher({.code = 3, .no = 12, .voucherNo = 1, .date = QDate(2024, 2, 9), .account = Bank, .side = "D",
                  .amount = 450.5, .lines = {{1, Customer, "C", 450.5}}});
    // The customer is on the receipt's line, not its header, so the cheque details are put in
    // TRANDET to appear in the customer's ledger row.
    exec("UPDATE TRANDET SET CHEQUE_NO = '000777', CHEQUE_DATE = '2024-02-09', BANK = 'NBD', NARRATION = 'Part payment' "
         "WHERE TRAN_NO = 12");
    writeVoucher({.code = 1, .no = 13, .voucherNo = 2, .date = QDate(2024, 3, 1), .account = Customer, .side = "D",
                  .amount = 99.25, .lines = {{1, Sales, "C", 99.25}}});
    exec("UPDATE TRANHEAD SET NARRATION = 'Freight March' WHERE TRAN_NO = 13");

    finRpt->AddLedgerAccount({Customer}, QDate(2024, 1, 1), QDate(2024, 12, 31));
    const double balance = value("SELECT SUM(COALESCE(OP_AMOUNT, 0) + COALESCE(CUR_AMOUNT, 0)) FROM ACBALANCE "
                                 "WHERE AC_CODE = ? AND FIN_YR_CODE = 2",
                                 {Customer})
                               .toDouble();
    // Checks the stored balance before the report is compared with the same figure. Exact equality
    // works because all the amounts are whole halves or quarters, which a double holds without
    // rounding.
    ASSERT_EQ(balance, 848.75);
    // The debit/credit formats of the currency, as the ledger screen applies them.
    SetReportDrCrFormats("AED", finRpt->LedgerReport1);
    const QString text = printed(finRpt->LedgerReport1, "Ledger");
    // The closing row carries the balance on the side that evens the columns, with no side label.
    const QString closing = lineWith(text, "Closing Balance");
    EXPECT_TRUE(closing.contains("848.75")) << text.toStdString();
    EXPECT_FALSE(closing.contains(QRegularExpression("\\b(Dr|Cr)\\b")));
    // The opening row does carry a side label, which shows that the label's absence from the
    // closing row is particular to that row.
    EXPECT_TRUE(lineWith(text, "Opening").contains(QRegularExpression("\\b(Dr|Cr)\\b"))) << text.toStdString();
    EXPECT_TRUE(lineWith(text, "Part payment").contains("Part payment Chq#: 000777 Dated: 09/02/2024 Bank:"));
    EXPECT_TRUE(lineWith(text, "Freight March").contains("99.25"));
    EXPECT_FALSE(lineWith(text, "Freight March").contains("Chq#"));
    // The comma is optional in the pattern, so the total passes with or without a thousands
    // separator.
    EXPECT_TRUE(lineWith(text, "Current Period Debit:").contains(QRegularExpression("1,?299\\.25")));
    EXPECT_TRUE(lineWith(text, "Current Period Credit:").contains("450.50"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Several accounts in one call: each once, in the order given, opening and closing at its own
// figures (the receipt's bank side debits the bank, its line credits the customer).
TEST_F(LedgerAndCommission, LedgersOfSeveralAccountsFollowTheOrderGivenEachOnce)
{
    writeVoucher({.code = 1, .no = 11, .voucherNo = 1, .date = QDate(2024, 2, 3), .account = Customer, .side = "D",
                  .amount = 1200, .lines = {{1, Sales, "C", 1200}}});
    writeVoucher({.code = 3, .no = 12, .voucherNo = 1, .date = QDate(2024, 2, 9), .account = Bank, .side = "D",
                  .amount = 450.5, .lines = {{1, Customer, "C", 450.5}}});
    // Bank is named twice: the second mention must neither add rows nor move the bank behind the
    // customer.
    finRpt->AddLedgerAccount({Bank, Customer, Bank}, QDate(2024, 1, 1), QDate(2024, 12, 31));
    std::vector<std::tuple<QString, int, double, double>> rows;  // account, type, debit, credit
    platform::db::ClientDataSet& ledger = finRpt->cdsLedgMas;
    for (ledger.First(); !ledger.Eof(); ledger.Next())
        rows.emplace_back(ledger.FieldByName("Ac_Code").AsString(), ledger.FieldByName("Tran_Code").AsInteger(),
                          ledger.FieldByName("Debit").AsFloat(), ledger.FieldByName("Credit").AsFloat());
    // Compared as an ordered list, so row order counts as well as content. The bank's debit of
    // 450.5 is balanced by a closing credit of 450.5. The customer has 1200 debit against 450.5
    // credit, so the closing row adds 749.5 credit and both columns reach 1200.
    const std::vector<std::tuple<QString, int, double, double>> expected = {
        {Bank, 0, 0, 0},        {Bank, 3, 450.5, 0},    {Bank, LedgerBalanceRow, 0, 450.5},
        {Customer, 0, 0, 0},    {Customer, 1, 1200, 0}, {Customer, 3, 0, 450.5},
        {Customer, LedgerBalanceRow, 0, 749.5}};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// A header discount stands in the ledger as its own line on the discount account; the ledger's
// discount query leaves such a discount out, so that no report counts it twice.
TEST_F(LedgerAndCommission, TheDiscountQueryLeavesOutDiscountsThatTheirLinesCarry)
{
    // Both invoices get the same header discount, 10 percent of 200.05 = 20.005, stored as 20.01.
    // They differ only in whether a second line carries that discount, so the line alone decides
    // what the query returns.
    const auto invoice = [this](int no, bool withLine) {
        writeVoucher({.code = 1, .no = no, .voucherNo = no, .date = QDate(2024, 2, 3), .account = Customer, .side = "D",
                      .amount = 200.05, .lines = {{1, Sales, "C", 200.05}}});
        exec("UPDATE TRANHEAD SET DISC_PERC = 10, DISC_FC_AMOUNT = 20.01, DISC_AMOUNT = 20.01 WHERE TRAN_NO = ?", {no});
        if (withLine)
            exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, TRAN_TYPE_ID) "
                 "VALUES (1, ?, 2, '52040006', 'D', 20.01, 20.01, 99)", {no});
    };
    invoice(21, true);
    invoice(22, false);
    platform::db::ClientDataSet& discounts = finRpt->qryLedgerDisc;
    discounts.SetParam("VFDATE", QDate(2024, 1, 1));
    discounts.SetParam("VTDATE", QDate(2024, 12, 31));
    discounts.Open();
    // Invoice 21 has its discount line and must be missing; only 22 may come back. The assertion
    // stops the test before a field is read from an empty set.
    ASSERT_EQ(discounts.RecordCount(), 1);
    EXPECT_EQ(discounts.FieldByName("TRAN_NO").AsInteger(), 22);
    discounts.Close();
    // The voucher without its line is what an older database held; it is gone before the check.
    exec("DELETE FROM TRANDET WHERE TRAN_NO = 22");
    exec("DELETE FROM TRANHEAD WHERE TRAN_NO = 22");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(LedgerAndCommission, CommissionIsOnTheBillLessWhatCreditNotesTookBack)
{
    // Three decimals are what make the commission print as "20.000" further down.
    module->SetAC_BaseCurrencyDecimals(3);
    exec("INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S1', 'Rami')");
    writeVoucher({.code = 1, .no = 21, .voucherNo = 5, .date = QDate(2024, 4, 2), .account = Customer, .side = "D",
                  .amount = 1000, .lines = {{1, Sales, "C", 1000}}});
    writeVoucher({.code = 11, .no = 22, .voucherNo = 1, .date = QDate(2024, 4, 9), .account = Customer, .side = "C",
                  .amount = 200, .lines = {{1, Sales, "D", 200}}});
    exec("UPDATE TRANHEAD SET SALESMAN_CODE = 'S1' WHERE TRAN_NO IN (21, 22)");
    // Ties the credit note's 200 to invoice 21; the reduced net amount expected below rests on
    // this allocation.
    allocate(11, 22, 989, 1, 21, 999, 200);

    // Set beforehand because the generate call does the printing itself; the report's fileName
    // then leads to the PDF.
    finRpt->SManCommReport.device = report::devices::Pdf;
    finRpt->GenerateSManCommissionReport(QDate(2024, 4, 1), QDate(2024, 4, 30), "S1", 2.5);
    ASSERT_TRUE(finRpt->cdsSManComm.Active());
    // The credit note has the same salesman and also falls in April, yet it must lower the
    // invoice's row and not form one of its own.
    ASSERT_EQ(finRpt->cdsSManComm.RecordCount(), 1);
    // The base is 1000 - 200 = 800, and 2.5 percent of 800 is the commission of 20.
    EXPECT_EQ(finRpt->cdsSManComm.FieldByName("netamount").AsFloat(), 800);
    EXPECT_EQ(finRpt->cdsSManComm.FieldByName("commamount").AsFloat(), 20);
    const QString text = pdfText(finRpt->SManCommReport.fileName);
    EXPECT_TRUE(text.contains("SALESMAN COMMISSION"));
    EXPECT_TRUE(text.contains("Rami"));
    EXPECT_TRUE(text.contains("2.5 %"));
    EXPECT_TRUE(lineWith(text, "Gulf Traders").contains("20.000")) << text.toStdString();

    // Nobody else sold in April.
    finRpt->GenerateSManCommissionReport(QDate(2024, 4, 1), QDate(2024, 4, 30), "S9", 2.5);
    // The list must hold exactly this one text, so the successful report before it must not have
    // raised a message either.
    EXPECT_EQ(answers.texts(), QStringList({"Sorry !!! No Records Found."}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}
