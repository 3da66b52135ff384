// The ledger with voucher lines, the transaction lists and the cost sheet of a scratch company,
// printed to PDF and read back.
#include "FinRptFixture.h"

#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/report/ReportSettings.h"
#include "platform/report/TextComponents.h"
#include "testkit/LedgerCheck.h"

#include <QRegularExpression>

namespace {

// Books three vouchers in February 2024, opens the data sets behind a report for a period or a
// job, and checks the PDF text of the ledger, the transaction lists and the cost sheet. The tests
// open and fill the sets themselves before printing, since printed only applies the amount
// formats, saves the report and reads it back. All expected totals follow from the same three
// vouchers, so a changed amount in SetUp moves figures in several tests.
class SheetLayouts : public FinRptFixture
{
protected:
    void SetUp() override
    {
        FinRptFixture::SetUp();
        openCompany(2);
        // A sale of 1,200 (job J7), a receipt of 450.50 and a journal moving 300 of cost to the job.
        writeVoucher({.code = 1, .no = 11, .voucherNo = 1, .date = QDate(2024, 2, 3), .account = Customer,
                      .side = "D", .amount = 1200, .lines = {{1, Sales, "C", 1200}}});
        // The receipt credits the customer and so takes 450.50 off what the sales leave owing.
        writeVoucher({.code = 3, .no = 12, .voucherNo = 1, .date = QDate(2024, 2, 9), .account = Bank, .side = "D",
                      .amount = 450.5, .lines = {{1, Customer, "C", 450.5}}});
        // A second sale, without a job, brings the customer's debits to 1,200 + 99.25 = 1,299.25
        // and lets the lists total more than one voucher of a type.
        writeVoucher({.code = 1, .no = 13, .voucherNo = 2, .date = QDate(2024, 2, 20), .account = Customer,
                      .side = "D", .amount = 99.25, .lines = {{1, Sales, "C", 99.25}}});
        // Only the first sale belongs to the job, so 1,200 is all that the ledger holds for J7.
        exec("UPDATE TRANDET SET JOB_NO = 'J7' WHERE TRAN_NO = 11");
        // The narration marks the sale's row, which the ledger test looks up by this text.
        exec("UPDATE TRANHEAD SET NARRATION = 'Freight Feb' WHERE TRAN_NO = 11");
        exec("UPDATE TRANCTRL SET TRAN_NAME_AC = 'Sales Invoice' WHERE TRAN_CODE = 1");
        exec("UPDATE TRANCTRL SET TRAN_NAME_AC = 'Receipt' WHERE TRAN_CODE = 3");
    }

    QString printed(report::Report& report)
    {
        // The formats have to be in place before the report is saved, because the PDF holds the
        // amounts as already formatted text.
        SetReportDrCrFormats("AED", report);
        QString file;
        SaveReportPdf(report, "List", file);
        return pdfText(file);
    }

    // Returns the first line holding the text, so where several totals print, the topmost is the
    // one checked. Without a match the result is empty and the caller's contains fails.
    static QString lineWith(const QString& text, const QString& needle)
    {
        for (const QString& line : text.split('\n'))
            if (line.contains(needle))
                return line.simplified();
        return {};
    }

    static void openRange(platform::db::ClientDataSet& set, const QDate& from, const QDate& to)
    {
        // The parameters are used when the set opens, so a set still open from before is closed
        // first.
        set.Close();
        set.SetParam("FROM_DATE", from);
        set.SetParam("TO_DATE", to);
        set.Open();
    }
};

} // namespace

TEST_F(SheetLayouts, LedgerWithTheLinesOfEachVoucher)
{
    const QDate from(2024, 2, 1), to(2024, 2, 29);
    // The account's ledger rows and the voucher lines beneath them are loaded separately, and both
    // need the same period for the lines to find their rows.
    finRpt->AddLedgerAccount({Customer}, from, to);
    finRpt->OpenLedgerDetails(from, to);
    const QString text = printed(finRpt->LedgerReport2);
    EXPECT_TRUE(text.contains("LEDGER REPORT"));
    // The sale's row, then its line to sales; the receipt's line is the customer itself.
    const QStringList lines = text.split('\n');
    const auto sale = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("Freight Feb"); });
    // The checks below look at the line after the match, which must not be attempted when there is
    // none.
    ASSERT_NE(sale, lines.end()) << text.toStdString();
    EXPECT_TRUE(std::next(sale)->contains(Sales)) << text.toStdString();
    EXPECT_TRUE(std::next(sale)->contains("1,200.00"));
    // 1,200 + 99.25 - 450.50 = 848.75.
    EXPECT_TRUE(lineWith(text, "Closing Balance").contains("848.75"));
    // The group's columns even out: 1,299.25 + 0 against 450.50 + 848.75.
    EXPECT_TRUE(text.contains(QRegularExpression("1,299\\.25\\s+1,299\\.25"))) << text.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(SheetLayouts, TransactionListsTotalByTypeAndAccount)
{
    const QDate from(2024, 2, 1), to(2024, 2, 29);
    // The list, the account summary and the details are opened for the same dates, so that the two
    // reports total the same vouchers.
    openRange(finRpt->cdsTransListVI, from, to);
    openRange(finRpt->cdsAcTransSumm, from, to);
    finRpt->OpenTransDetails(from, to);
    // The heading is plain text set from outside; the report does not work out the period by
    // itself.
    SetReportComponentText("pplblTransListH2", "February 2024", finRpt->TransSummReport);
    const QString summary = printed(finRpt->TransSummReport);
    EXPECT_TRUE(summary.contains("February 2024"));
    EXPECT_TRUE(summary.contains("Sales Invoice"));
    EXPECT_TRUE(summary.contains("Receipt"));
    // The first total on the page is that of the sales invoices: 1,200 + 99.25.
    EXPECT_TRUE(lineWith(summary, "Total").contains("1,299.25")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("SUMMARY"));
    // Sales 1,299.25 credit; customer 1,299.25 debit and 450.50 credit; bank 450.50 debit.
    EXPECT_TRUE(summary.contains(QRegularExpression("Gulf Traders\\s+1,299\\.25\\s+0\\.00"))) << summary.toStdString();
    // Sales and receipts together, 1,299.25 + 450.50 = 1,749.75, on both sides because every
    // voucher balances.
    EXPECT_TRUE(summary.contains(QRegularExpression("Total\\s+1,749\\.75\\s+1,749\\.75"))) << summary.toStdString();

    const QString detailed = printed(finRpt->TransDetReport);
    const QStringList lines = detailed.split('\n');
    const auto receipt = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("450.50"); });
    ASSERT_NE(receipt, lines.end()) << detailed.toStdString();
    // The job, amount and side stand together on the sale's line to the sales account, which is a
    // credit.
    EXPECT_TRUE(detailed.contains(QRegularExpression("J7\\s+1,200\\.00\\s+C"))) << detailed.toStdString();
    EXPECT_TRUE(detailed.contains("Summary"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(SheetLayouts, CostSheetSidesAndExpenseSummary)
{
    // Type A rows print as debits and type B rows as credits, so the sides should total 300 +
    // 120.50 = 420.50 and 1,200.
    const struct {
        const char* type;
        int voucher;
        double amount;
    } rows[] = {{"A", 4, 300}, {"A", 5, 120.5}, {"B", 1, 1200}};
    for (const auto& r : rows) {
        finRpt->cdsTempJobCost.Append();
        finRpt->cdsTempJobCost.FieldByName("RptType").SetAsString(r.type);
        finRpt->cdsTempJobCost.FieldByName("Job_No").SetAsString("J7");
        finRpt->cdsTempJobCost.FieldByName("Tran_Type").SetAsString("JV");
        finRpt->cdsTempJobCost.FieldByName("Voucher_No").SetAsInteger(r.voucher);
        finRpt->cdsTempJobCost.FieldByName("Amount").SetAsFloat(r.amount);
        finRpt->cdsTempJobCost.Post();
    }
    // The rows above are posted without a TKey; the set numbers them itself, and the third one has
    // 3.
    EXPECT_EQ(finRpt->cdsTempJobCost.FieldByName("TKey").AsInteger(), 3);
    // The expense summary is read from the ledger by job and dates, independently of the rows
    // appended above.
    finRpt->cdsExpSumm.SetParam("job_no", "J7");
    finRpt->cdsExpSumm.SetParam("FDate", QDate(2024, 1, 1));
    finRpt->cdsExpSumm.SetParam("TDate", QDate(2024, 12, 31));
    finRpt->cdsExpSumm.Open();
    // Just one ledger line carries J7, hence one summary row.
    ASSERT_EQ(finRpt->cdsExpSumm.RecordCount(), 1);
    SetReportComponentText("pplblIncome", "1,200.00", finRpt->JobCostReport);
    const QString text = printed(finRpt->JobCostReport);
    EXPECT_TRUE(text.contains("COST SHEET"));
    EXPECT_TRUE(text.contains("Debits"));
    EXPECT_TRUE(text.contains("Credits"));
    EXPECT_TRUE(text.contains("JV 5"));
    // The debit side prints first, so its total is the first one found.
    EXPECT_TRUE(lineWith(text, "Total").contains("420.50")) << text.toStdString();
    EXPECT_TRUE(lineWith(text, "Total Credits").contains("1,200.00"));
    // The job's one line: sales credited with 1,200.
    EXPECT_TRUE(text.contains(QRegularExpression("SALES[^\\n]*0\\.00\\s+1,200\\.00"))) << text.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Needs no company: the amount is printed without its sign, and the label beside it tells the side
// instead. A total of -20 becomes "20.000" with "Credit Total".
TEST(TotalTexts, AbsoluteValueAndSideOfTheTotal)
{
    report::Report report;
    // TrSummTotalText returns the amount but also writes the side into the label of this name, so
    // the bare report needs one.
    report.layout().summary.add<report::LabelComponent>("pplblTrSummTotal", QRectF(0, 0, 40, 5));
    // Zero counts as a debit total.
    const struct {
        double value;
        const char* text;
        const char* side;
    } cases[] = {{1234.5, "1234.500", "Debit Total"}, {-20, "20.000", "Credit Total"}, {0, "0.000", "Debit Total"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TdmFinRpt::TotalText(c.value), c.text);
        EXPECT_EQ(TdmFinRpt::TrSummTotalText(report, c.value), c.text);
        EXPECT_EQ(report.layout().componentsNamedAs<report::LabelComponent>("pplblTrSummTotal").front()->text, c.side);
    }
}
