// The provisions, air waybill, delivery, tonnage and customer ledger dialogs opened from the
// shipping menu on a scratch company holding air and sea jobs with charges, a waybill stock,
// invoices (a debit note and a cancelled one among them), deliveries and vouchers saved through
// the voucher save; each report printed to PDF and read back as a reader sees it.
#include "ReportDialogFixture.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/S_AWBCSR.h"
#include "shipping/reports/S_AWBStockReport.h"
#include "shipping/reports/S_CustomerLedger.h"
#include "shipping/reports/S_DeliveryList.h"
#include "shipping/reports/S_ProvisionsActualsReport.h"
#include "shipping/reports/S_TonnageReport.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Tests five report dialogs against one fixed set of rows whose keys, dates and amounts give the
// figures expected in the printed text. The fixture passes those rows to the base class before a
// dialog opens, and saveVoucher adds ledger entries where a report needs them. Each test then
// opens its dialog by menu number, sets the choices, prints through the execute button and
// compares the messages and PDF text. The rows are shared by the tests, so changing one amount or
// date can shift totals in several of them.
const QString Customer = QStringLiteral("12010001");

// Builds the options that the fixture's constructor hands to its base. The lambda captures
// nothing, so it can still run after this function has returned.
testkit::ProgramOptions withJobsStockAndDeliveries()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // The amounts are picked up as worked sums in the tests: 10.01 at a rate of 3.6725 is
        // 36.761725, which has to print as 36.762. Rows refer to each other by key, such as ASTKEY
        // 1 for the four-number batch, so a changed key must be changed wherever it is used.
        const char* rows[] = {
            "INSERT INTO S_AIRLINE (FLIGHTKEY, SHORTNAME, AIRLINE, IATACODE) VALUES (901, 'GA', 'GULF AIR CARGO', '176')",
            "INSERT INTO S_AIRLINE (FLIGHTKEY, SHORTNAME, AIRLINE, IATACODE) VALUES (902, 'DW', 'DESERT WINGS', '157')",
            "INSERT INTO S_AIRPORT (PORTKEY, PORTNAME, PORTCODE) VALUES (901, 'DUBAI INTL', 'DXB')",
            "INSERT INTO S_AIRPORT (PORTKEY, PORTNAME, PORTCODE) VALUES (902, 'LONDON HEATHROW', 'LHR')",
            "INSERT INTO S_PORT (PORTKEY, PORTNAME, PORTCODE) VALUES (901, 'JEBEL ALI PORT', 'AEJEA')",
            "INSERT INTO S_PORT (PORTKEY, PORTNAME, PORTCODE) VALUES (902, 'NHAVA SHEVA', 'INNSA')",
            "INSERT INTO S_SHIPAGENT (AGENTKEY, AGENTNAME) VALUES (901, 'GULF AGENT')",
            "INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (901, 'AIR FREIGHT')",
            "INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (902, 'FREIGHT CHARGES')",
            "INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (903, 'EDI')",
            "INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (904, 'UNDERTAKING CHARGES')",
            "INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (905, 'OCEAN FREIGHT')",
            // A waybill batch of four numbers: two that jobs took, one given to an agent, one
            // free; and a batch of the other type. A job takes its number from its header.
            "INSERT INTO S_AWBSTHDR (FLIGHTKEY, ASTKEY, IATACODE, MNO, RNO, CDIGIT, NOOFAWB, ASTDATE, AWBTYPE) VALUES "
            "(901, 1, '176', '1234', '567', '0', 4, '2023-02-01', 1)",
            "INSERT INTO S_AWBSTHDR (FLIGHTKEY, ASTKEY, IATACODE, MNO, RNO, CDIGIT, NOOFAWB, ASTDATE, AWBTYPE) VALUES "
            "(901, 2, '176', '9999', '000', '0', 1, '2023-02-02', 2)",
            "INSERT INTO S_AWBSTDET (MAWBNO, SLKEY, ASTKEY, JOB_NO, AGENTKEY, ISSUE_DATE, PRINTED) VALUES "
            "('176-12345670', 1, 1, 'AE/0001', 901, '2023-03-02', 'T')",
            "INSERT INTO S_AWBSTDET (MAWBNO, SLKEY, ASTKEY, AGENTKEY, REMARKS) VALUES "
            "('176-12345681', 2, 1, 901, 'WITH AGENT')",
            "INSERT INTO S_AWBSTDET (MAWBNO, SLKEY, ASTKEY) VALUES ('176-12345692', 3, 1)",
            "INSERT INTO S_AWBSTDET (MAWBNO, SLKEY, ASTKEY) VALUES ('176-12345703', 4, 1)",
            "INSERT INTO S_AWBSTDET (MAWBNO, SLKEY, ASTKEY) VALUES ('176-99990000', 1, 2)",
            // Air jobs: one with a freight charge and two invoice dates, one without, one on a
            // waybill of no stock.
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MAWB_NO, ORIGIN_PORTKEY, DEST_PORTKEY, "
            "FLIGHT_KEY, FLIGHT_NO, GROSS_WT, CHARGABLE_WT, NO_OF_PACKAGES, AIRLINE_COMM_PERC, AIRLINE_COMM_ON, AGENTKEY, "
            "CONSIGNEE, EXCH_RATE) VALUES (1, 'AE/0001', 'AE', '2023-03-02', 'O', '176-12345670', 901, 902, 901, 'GA001', "
            "20, 25, 2, 5, 100, 901, 'AIR CONS', 1)",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MAWB_NO, ORIGIN_PORTKEY, DEST_PORTKEY, "
            "GROSS_WT, CHARGABLE_WT, EXCH_RATE, CONSIGNEE) VALUES "
            "(2, 'AE/0002', 'AE', '2023-03-05', 'O', '176-12345703', 901, 902, 9, 10.01, 1, 'HOUSELESS CONS')",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MAWB_NO, EXCH_RATE) VALUES "
            "(3, 'AE/0003', 'AE', '2023-03-06', 'O', '999-00000000', 1)",
            "INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, GROSS_WT, NO_OF_PACKAGES, CHARGABLE_WT) VALUES "
            "(1, 1, 'H-1', 20, 2, 25)",
            "INSERT INTO S_AIRCHARGES (JOB_KEY, SLNO, AIRCHARGE_KEY, CHARGEKEY, BUYRATE, BUYAMOUNT) VALUES "
            "(1, 1, 1, 902, 12.5, 312.5)",
            "INSERT INTO S_AIRCHARGES (JOB_KEY, SLNO, AIRCHARGE_KEY, CHARGEKEY, BUYRATE, BUYAMOUNT) VALUES "
            "(1, 1, 2, 903, 10.005, 10.005)",
            "INSERT INTO S_AIRCHARGES (JOB_KEY, SLNO, AIRCHARGE_KEY, CHARGEKEY, BUYRATE, BUYAMOUNT) VALUES "
            "(1, 1, 3, 904, 5, 5)",
            "INSERT INTO S_AIRCHARGES (JOB_KEY, SLNO, AIRCHARGE_KEY, CHARGEKEY, BUYRATE, BUYAMOUNT) VALUES "
            "(2, 1, 1, 901, 3.6725, 36.76)",
            // The house's invoices: an invoice, a debit note and a cancelled invoice.
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "AMOUNT, TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES "
            "(1, 501, '2023-03-10', 1, 'AE', 1, 1, 'AE/0001', 100, 100, 0.377, 'A')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "AMOUNT, TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES "
            "(2, 502, '2023-03-12', 10, 'AE', 1, 1, 'AE/0001', 10.01, 10.01, 3.6725, 'A')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "AMOUNT, TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES "
            "(3, 503, '2023-03-15', 1, 'AE', 1, 1, 'AE/0001', 1000, 1000, 1, 'U')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "AMOUNT, TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES "
            "(4, 504, '2023-03-20', 1, 'AE', 2, 1, 'AE/0002', 50, 50, 1, 'A')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "AMOUNT, TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES "
            "(5, 505, '2023-03-21', 1, 'AE', 3, 1, 'AE/0003', 50, 50, 1, 'A')",
            // Sea jobs with charge lines: open, cancelled and closed.
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, LOADING_PORTKEY, DISCHARGE_PORTKEY, "
            "EXCHRATE) VALUES (10, 'SE/0010', 'SE', '2023-03-01', 'O', 901, 902, 1)",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, CONSIGNEE, NO_PACKAGES, GROSS_WT, WEIGHT) VALUES "
            "(10, 1, 'HBL-A', 'SEA CONS', 5, 100, 2.5)",
            "INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUY_EXCH_RATE, BUYRATE, VOL_WT_NO, "
            "SELLAMOUNT) VALUES (10, 1, 1, 905, 3.6725, 10.01, 1, 50)",
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, EXCHRATE) VALUES "
            "(11, 'SE/0020', 'SE', '2023-03-02', 'U', 1)",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (11, 1, 'HBL-U')",
            "INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUY_EXCH_RATE, BUYRATE, VOL_WT_NO, "
            "SELLAMOUNT) VALUES (11, 1, 1, 901, 1, 7.77, 1, 8.88)",
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, EXCHRATE) VALUES "
            "(12, 'SE/0030', 'SE', '2023-03-03', 'C', 2)",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (12, 1, 'HBL-C')",
            "INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUY_EXCH_RATE, BUYRATE, VOL_WT_NO, "
            "SELLAMOUNT) VALUES (12, 1, 1, 905, 1, 4, 3, 6)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONSKEY) VALUES ('SE', 'SE/0010', 'O', 0)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONSKEY) VALUES ('SE', 'SE/0020', 'U', 0)",
            // Customers; a shipping invoice line of 100.00 at 5 % tax.
            "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010001', 'GULF TRADERS', '1201')",
            "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010002', 'SEA SHIPPER LLC', '1201')",
            "INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT) VALUES "
            "('T5', 'VAT 5%', 5, '12070003', '21040001', 'N')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_NO, AC_CODE, AMOUNT, "
            "TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES "
            "(20, 601, '2023-04-01', 1, 'SE', 'SE/0010', '12010002', 100, 100, 1, 'A')",
            "INSERT INTO S_INVDET (INV_KEY, SL_KEY, NARRATION, TOTAL, CHARGEKEY, TAX_CODE) VALUES "
            "(20, 1, 'SEA LEG', 100, 905, 'T5')",
            // A driver's deliveries: two to make on one day, one made.
            "INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('SP', 'OPERATIONS', 'DRIVER1')",
            "INSERT INTO S_DELIVERY (JOB_KEY, SLNO, JOB_NO, JOB_TYPE, HBL, DELIVERY_DATE, DELIVERY_ADDRESS, LOCATION, "
            "TELEPHONE, EMAIL, DESCRIPTION, DELIVERY_USER, DELIVERED) VALUES (1, 1, 'AE/0001', 'AE', 'H-1', "
            "'2023-03-15 10:30:00', 'WAREHOUSE 12, AL QUOZ INDUSTRIAL AREA 3, DUBAI', 'AL QUOZ', '+971 4 1234567', "
            "'store@example.com', 'TEN CARTONS', 'DRIVER1', 'N')",
            "INSERT INTO S_DELIVERY (JOB_KEY, SLNO, JOB_NO, JOB_TYPE, HBL, DELIVERY_DATE, DELIVERY_ADDRESS, LOCATION, "
            "DELIVERY_USER, DELIVERED) VALUES (2, 1, 'AE/0002', 'AE', '', '2023-03-15 14:00:00', 'SHOP 4', 'DEIRA', "
            "'DRIVER1', 'N')",
            "INSERT INTO S_DELIVERY (JOB_KEY, SLNO, JOB_NO, JOB_TYPE, HBL, DELIVERY_DATE, DELIVERY_ADDRESS, LOCATION, "
            "TELEPHONE, DESCRIPTION, DELIVERY_USER, DELIVERED) VALUES (10, 1, 'SE/0010', 'SE', 'HBL-A', "
            "'2023-03-16 09:00:00', 'PORT ROAD 1', 'JEBEL ALI', '+971 4 7654321', 'PALLETS', 'DRIVER1', 'Y')",
        };
        // The statements run one by one in the order written, so a row that others refer to should
        // stay ahead of them.
        for (const char* row : rows)
            platform::db::execute(db, row);
    };
    return options;
}

// One detail line for saveVoucher. The pointers are not owned and come from string literals in the
// tests. A line without a job keeps the empty default; jobNo must not be null, because its first
// character is read to decide.
struct Line
{
    const char* account;
    const char* side;
    double amount;
    const char* jobNo = "";
};

class LedgerAndStockReportsTest : public ReportDialogFixture
{
protected:
    LedgerAndStockReportsTest() : ReportDialogFixture(withJobsStockAndDeliveries()) {}

    // A voucher entered in the accounting module's voucher sets and saved (or then cancelled) by
    // its voucher save.
    void saveVoucher(int code, const QString& header, const QDate& date, const std::vector<Line>& lines,
                     bool cancel = false)
    {
        TdmAccounts& dm = dmAccounts();
        // The rights flags and the voucher type are globals that outlive the call, so they are set
        // afresh for each voucher.
        gvCanAdd = gvCanEdit = gvCanDelete = true;
        gvTranCode = code;
        dm.GetTranControlDefaults(code);
        dm.OpenVoucher(code, 0);
        // No Post is called for the header here: it is handed to SaveVoucher as appended, while
        // the detail lines below are posted one at a time.
        dm.cdsTranHdrTrans.Append();
        // With an empty header the account is left as the new row has it. The type 5 vouchers in
        // these tests use this and balance through their lines alone, such as two debits of 10.01
        // against a credit of 20.02.
        if (!header.isEmpty())
            dm.cdsTranHdrTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(header);
        dm.cdsTranHdrTrans.FieldByName(QStringLiteral("VOUCHER_DATE")).SetValue(date.startOfDay());
        for (const Line& l : lines) {
            dm.cdsTranDetTrans.Append();
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(QLatin1String(l.account));
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("DR_CR")).SetValue(QLatin1String(l.side));
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(l.amount);
            // The department is the first two characters of the job number, so SE/0010 books under
            // SE. A job number in another form would give a wrong department.
            if (l.jobNo[0]) {
                dm.cdsTranDetTrans.FieldByName(QStringLiteral("DEPTCODE")).SetValue(QLatin1String(l.jobNo).left(2));
                dm.cdsTranDetTrans.FieldByName(QStringLiteral("JOB_NO")).SetValue(QLatin1String(l.jobNo));
            }
            dm.cdsTranDetTrans.Post();
        }
        const VoucherSaveResult saved = dm.SaveVoucher(QStringLiteral("Test"));
        ASSERT_TRUE(saved.saved) << saved.error.toStdString() << session.messages().join('|').toStdString();
        // The voucher is saved first and cancelled while still open in the module, so the tests
        // meet a voucher that was once active and not one that never existed.
        if (cancel) {
            const VoucherSaveResult cancelled = dm.CancelVoucher(QStringLiteral("Test"));
            ASSERT_TRUE(cancelled.saved) << cancelled.error.toStdString();
        }
    }
};

// The tonnage of a house counts its active invoices and cash memos, less its notes; a cancelled
// invoice counts nowhere. A job without houses is one line.
TEST_F(LedgerAndStockReportsTest, TonnageCountsActiveInvoicesAndSubtractsDebitNotes)
{
    auto* dialog = open<TS_TonnageReportForm>(308);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cxDtFrom->value(), QDate(2023, 1, 1));
    // findText gives -1 for an unknown text, and that index would clear the choice, so the text
    // must match the list entry.
    dialog->cxLkpJobType->setCurrentIndex(dialog->cxLkpJobType->findText(QStringLiteral("Air Export")));
    ShippingRegisters& registers = dmShippingRegisters();
    // print returns the messages shown and the text of the PDF. The second argument names the
    // report that is expected to run, so it has to follow the choices made in the dialog.
    auto [shown, text] = print(dialog->cxbtnExecute, *registers.RptTonnageAir);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The 0.938 is the house's net amount: invoice 501 gives 100 × 0.377 = 37.700, and debit note
    // 502 takes off 10.01 × 3.6725 = 36.762. Counting the cancelled invoice 503 would add 1,000.
    contains(text, {"TONNAGE REPORT", "Air Export From: 01/01/2023 To: 31/12/2023", "AE/0001", "176-12345670", "H-1",
                    "DUBAI INTL", "LONDON HEATHROW", "0.938", "AE/0002", "HOUSELESS CONS", "AE/0003"});
    // The order in which the two numbers are joined is not part of the rule, so either is
    // accepted.
    EXPECT_TRUE(text.contains(QLatin1String("501,502")) || text.contains(QLatin1String("502,501"))) << text.toStdString();
    // The last argument turns the check round: none of these texts may appear.
    contains(text, {"503", "SE/0010", "1,000"}, false);

    // Ticking this box disables the job type and switches to the other report, which lists air and
    // sea jobs together. Its title then carries the dates without a job type.
    dialog->cxChkAll->setChecked(true);
    EXPECT_FALSE(dialog->cxLkpJobType->isEnabled());
    std::tie(shown, text) = print(dialog->cxbtnExecute, *registers.RptTonnageSea);
    contains(text, {"From: 01/01/2023 To: 31/12/2023", "AE/0001", "SE/0010", "HBL-A", "SEA CONS", "JEBEL ALI PORT",
                    "NHAVA SHEVA", "2.500"});
    contains(text, {"Air Export From"}, false);

    // The job type is still Air Export from before, so the air report is the one expected. The
    // jobs and invoices in the rows are dated before June, which leaves nothing to print and
    // brings up the message.
    dialog->cxChkAll->setChecked(false);
    dialog->cxDtFrom->setValue(QDate(2023, 6, 1));
    std::tie(shown, text) = print(dialog->cxbtnExecute, *registers.RptTonnageAir);
    EXPECT_EQ(shown, QStringList{"Sorry !!! No Records Found."});
}

// The stock by number for each choice, and the summary counting a number as balance while no job
// has it, whether or not an agent holds it.
TEST_F(LedgerAndStockReportsTest, WaybillStockListsNumbersByIssueAndSummarisesEachBatch)
{
    auto* dialog = open<TS_AWBStockReportForm>(307);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cxLkpAirline->currentText(), QStringLiteral("GULF AIR CARGO"));
    EXPECT_TRUE(dialog->cxRGOption[3]->isChecked());
    ShippingRegisters& registers = dmShippingRegisters();
    auto [shown, text] = print(dialog->cxbtnExecute, *registers.RptAWBStockSumm);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The line reads receipt date, first number, last number, count and balance. Jobs AE/0001 and
    // AE/0002 hold the numbers ending 670 and 703, so 4 less 2 leaves 2, although 681 is already
    // with an agent. The stock row of 703 names no job; the link comes from the job's own waybill
    // number.
    contains(text, {"AWB STOCK", "GULF AIR CARGO - 01/01/2023 - 31/12/2023", "AWB", "01/02/2023 176-12345670 176-12345703 4 2",
                    "Total : 4 2"});
    // This number belongs to the batch of type 2, while the dialog starts on type 1.
    contains(text, {"176-99990000"}, false);

    // A radio button's index with the texts its report must and must not contain. The braced lists
    // live as long as the cases array below, so a Case should be used in place and not copied out
    // of this test.
    struct Case
    {
        int choice;
        std::initializer_list<const char*> shown, hidden;
    };
    // Choices 0 and 1 split the stock by agent, not by job. The number ending 681 has an agent but
    // no job or issue date and falls under choice 0, while 703 is used by AE/0002 but has no agent
    // and falls under choice 1. Choice 2 lists the whole batch under its receipt date and count.
    const Case cases[] = {
        {0, {"176-12345670", "AE/0001", "GULF AGENT", "176-12345681", "WITH AGENT"}, {"176-12345692", "176-12345703"}},
        {1, {"176-12345692", "176-12345703", "AE/0002"}, {"176-12345670", "176-12345681"}},
        {2, {"176-12345670", "176-12345681", "176-12345692", "176-12345703", "Receipt Date : 01/02/2023", "No of AWB's : 4"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        dialog->cxRGOption[size_t(c.choice)]->setChecked(true);
        std::tie(shown, text) = print(dialog->cxbtnExecute, *registers.RptAWBStock);
        contains(text, c.shown);
        contains(text, c.hidden, false);
    }
    // The loop ended on choice 2, so this prints the full list again, now for the other waybill
    // type.
    dialog->cxAWBType->setCurrentIndex(1);
    std::tie(shown, text) = print(dialog->cxbtnExecute, *registers.RptAWBStock);
    contains(text, {"176-99990000", "CBV"});
}

// Each invoice date of a job on the airline's stock is a line; the freight charge's rate is the
// agreed value when there is one, else the air freight rate by the chargeable weight; the net
// amount keeps the commission in.
TEST_F(LedgerAndStockReportsTest, CargoReportTakesTheFreightChargeOrTheAirFreightByWeight)
{
    auto* dialog = open<TS_AWBCSRForm>(320);
    ASSERT_NE(dialog, nullptr);
    auto [shown, text] = print(dialog->cxbtnExecute, *dialog->sales.RptAWBCSR);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // For AE/0001 the freight charge gives 12.500 and the other two charges 10.005 + 5 = 15.005,
    // so the net is 27.505; the commission of 5.000, 5 % of 100, is shown but not taken off.
    // AE/0002 has no freight charge and takes 3.6725 × 10.01 = 36.762. As AE/0001 prints once for
    // each of two invoice dates, it counts twice in the totals: 27.505 + 27.505 + 36.762 = 91.772.
    contains(text, {"CARGO REPORT", "GULF AIR CARGO - 01/01/2023 - 31/12/2023", "AGREED", "COMMISSION",
                    "10/03/2023 176-12345670 DXB LHR AE/0001 02/03/2023 20.000 25.000 12.500 12.500 15.005 5.000 27.505",
                    "12/03/2023 176-12345670", "20/03/2023 176-12345703 DXB LHR AE/0002 05/03/2023 9.000 10.010", "36.762 0.000 0.000 36.762",
                    "TOTAL : 49.000 60.010 61.762 30.010 10.000 91.772"});
    // AE/0003 has an active invoice but its waybill number is in no stock batch, and 15/03/2023 is
    // the date of the cancelled invoice.
    contains(text, {"AE/0003", "15/03/2023"}, false);
}

// Every actual line of a job shows, identical ones too; cancelled jobs come only as the chosen
// job, whose actuals are not bound to the dates.
TEST_F(LedgerAndStockReportsTest, ProvisionsShowEveryActualLineBesideTheChargeLines)
{
    // Two lines alike in account, side, amount and job, so that a query which merges equal rows
    // would lose one. The balancing credit has no job and stays out of the report.
    ASSERT_NO_FATAL_FAILURE(saveVoucher(5, {}, QDate(2023, 3, 20),
                                        {{"52010001", "D", 10.01, "SE/0010"}, {"52010001", "D", 10.01, "SE/0010"},
                                         {"12030003", "C", 20.02}}));
    auto* dialog = open<TS_ProvisionsActualsReportForm>(319);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->cxRGJobs[0]->isChecked());
    EXPECT_FALSE(dialog->cxLkpJobNo->isEnabled());
    auto [shown, text] = print(dialog->cxbtnExecute, *dialog->provisions.RptProvisions);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The cost is 10.01 × 3.6725 × 1 = 36.762 and the sale 50 at the job's rate of 1. The actuals
    // add up the two voucher lines, 10.01 + 10.01 = 20.020.
    contains(text, {"PROVISIONS VS ACTUALS", "From 01/01/2023 To 31/12/2023", "Job No : SE/0010", "OCEAN FREIGHT",
                    "36.762 50.000", "PRINTING & STATIONERY", "Actuals 20.020"});
    // The total alone could come from one merged line, so the number of lines is checked as well.
    EXPECT_EQ(text.count(QStringLiteral("PRINTING & STATIONERY")), 2) << text.toStdString();
    EXPECT_FALSE(dialog->provisions.RptProvisions->layout().componentsNamed(QStringLiteral("CompanyLogo")).empty());
    contains(text, {"SE/0020", "SE/0030"}, false);

    // The second choice lists closed jobs. SE/0030 shows both rates at work: the cost is 4 × 3 =
    // 12.000, and the sale is 6 at the job's rate of 2, also 12.000.
    dialog->cxRGJobs[1]->setChecked(true);
    std::tie(shown, text) = print(dialog->cxbtnExecute, *dialog->provisions.RptProvisions);
    contains(text, {"SE/0030", "OCEAN FREIGHT 12.000 12.000"});
    contains(text, {"SE/0010", "SE/0020"}, false);

    dialog->cxRGJobs[3]->setChecked(true);
    EXPECT_TRUE(dialog->cxLkpJobNo->isEnabled());
    EXPECT_FALSE(dialog->cxDtFrom->isEnabled());
    dialog->cxLkpJobNo->setCurrentIndex(dialog->cxLkpJobNo->findText(QStringLiteral("SE/0020")));
    // Disabling the editor only keeps the user out; code can still set its value. The new date
    // reaches the heading, yet the charge line of SE/0020, a job of 02/03/2023, still prints, so
    // the range does not filter a chosen job.
    dialog->cxDtFrom->setValue(QDate(2023, 12, 1));
    std::tie(shown, text) = print(dialog->cxbtnExecute, *dialog->provisions.RptProvisions);
    contains(text, {"Job No : SE/0020", "7.770 8.880", "From 01/12/2023 To 31/12/2023"});
}

// Planned deliveries as cards, two to a row, with the QR code's address cut to 30 characters,
// delivered ones as a list; a person without deliveries prints an empty list.
TEST_F(LedgerAndStockReportsTest, DeliveryListPrintsCardsOrAListOfThePersonsDeliveries)
{
    auto* dialog = open<TS_DeliveryListForm>(322);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cxLkpPerson->currentText(), QStringLiteral("DRIVER1"));
    dialog->cxDtFrom->setValue(QDate(2023, 3, 1));
    dialog->cxDtTo->setValue(QDate(2023, 3, 31));
    auto [shown, text] = print(dialog->cxbtnExecute, *dialog->deliveries.RptDeliveryTile);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The long address wraps on the card, so its two parts are looked for separately.
    contains(text, {"DELIVERY LIST", "For Delivery", "Date: 15/03/2023", "AE/0001",
                    "WAREHOUSE 12, AL QUOZ", "INDUSTRIAL AREA 3, DUBAI", "TEN CARTONS", "AE/0002", "DEIRA"});
    // One record of cdsCards holds a row of two cards, so the two planned deliveries make a single
    // record.
    EXPECT_EQ(dialog->deliveries.cdsCards.RecordCount(), 1);
    contains(text, {"HBL-A"}, false);
    // Moves to the first delivery, AE/0001 at 10:30, because the cursor's place after printing is
    // not to be relied on.
    dialog->deliveries.cdsDelivery.First();
    // The parts are joined by semicolons: location, telephone and the address, whose first 30
    // characters end inside the word INDUSTRIAL. The JOB_KEY and SLNO of this row are both 1.
    EXPECT_EQ(dialog->deliveries.cdsDelivery.FieldByName(QStringLiteral("BARCODE")).AsString().toStdString(),
              "AL QUOZ;+971 4 1234567;WAREHOUSE 12, AL QUOZ INDUSTRI;1;1");

    // The count is read before the execute button is clicked, so ticking the option must itself
    // reload the deliveries.
    dialog->cxRGOptions[1]->setChecked(true);
    EXPECT_EQ(dialog->deliveries.cdsDelivery.RecordCount(), 1);
    dialog->cxRGReportType[1]->setChecked(true);
    std::tie(shown, text) = print(dialog->cxbtnExecute, *dialog->deliveries.RptDeliveryList);
    contains(text, {"DELIVERY LIST", "Delivered", "SE/0010", "HBL-A", "PORT ROAD 1", "JEBEL ALI", "PALLETS"});
    contains(text, {"AE/0001"}, false);

    // Unlike the tonnage report, an empty range brings no message here: the title and column
    // headings still print.
    dialog->cxDtFrom->setValue(QDate(2023, 6, 1));
    dialog->cxDtTo->setValue(QDate(2023, 6, 30));
    std::tie(shown, text) = print(dialog->cxbtnExecute, *dialog->deliveries.RptDeliveryList);
    EXPECT_TRUE(shown.isEmpty());
    contains(text, {"DELIVERY LIST", "Job No"});
    contains(text, {"SE/0010"}, false);
}

// The ledger runs from a credit balance brought forward through the customer's active vouchers
// only, and ends on the account's balance; a shipping invoice line shows with its tax.
TEST_F(LedgerAndStockReportsTest, CustomerLedgerRunsFromTheOpeningToTheAccountsBalance)
{
    // Dated before the ledger's first day of 1 March, this credit becomes the opening balance of
    // -500; credits count as negative.
    ASSERT_NO_FATAL_FAILURE(saveVoucher(3, {}, QDate(2023, 2, 1), {{"12010001", "C", 500}}));
    // With the customer as header account and the line on the credit side, the customer is debited
    // with 10.005. The cancelled vouchers use amounts unlike the others, 999 and 777, so a leak
    // would be seen in the text.
    ASSERT_NO_FATAL_FAILURE(saveVoucher(1, Customer, QDate(2023, 5, 4), {{"41010001", "C", 10.005}}));
    ASSERT_NO_FATAL_FAILURE(saveVoucher(1, Customer, QDate(2023, 5, 5), {{"41010001", "C", 999}}, true));
    ASSERT_NO_FATAL_FAILURE(saveVoucher(3, {}, QDate(2023, 5, 10), {{"12010001", "C", 4.01}}));
    ASSERT_NO_FATAL_FAILURE(saveVoucher(5, {}, QDate(2023, 5, 12), {{"12010001", "D", 3.67}, {"41010001", "C", 3.67}}));
    ASSERT_NO_FATAL_FAILURE(
        saveVoucher(5, {}, QDate(2023, 5, 13), {{"12010001", "D", 777}, {"41010001", "C", 777}}, true));
    ASSERT_NO_FATAL_FAILURE(saveVoucher(2, "12030003", QDate(2023, 5, 20), {{"12010001", "D", 2.5}}));

    auto* dialog = open<TS_CustomerLedgerForm>(318);
    ASSERT_NE(dialog, nullptr);
    // No customer is chosen yet, so the click must end in the message and not in a report.
    EXPECT_EQ(session.runAsUserAction([dialog] { dialog->cxbtnExecute->click(); }),
              QStringList{"Please select a customer!"});
    dialog->cxLkpCustomer->setCurrentIndex(dialog->cxLkpCustomer->findText(QStringLiteral("GULF TRADERS")));
    dialog->cxDtFrom->setValue(QDate(2023, 3, 1));
    auto [shown, text] = print(dialog->cxbtnExecute, *dialog->ledger.RptCustomerLedger);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The running balance goes -500 + 10.005 = -489.995, then - 4.010 = -494.005, + 3.670 =
    // -490.335 and + 2.500 = -487.835. The closing line adds each side, with the opening on the
    // credit side: debits 16.175, credits 500 + 4.010 = 504.010.
    contains(text, {"CUSTOMER LEDGER", "01/03/2023 - 31/12/2023", "GULF TRADERS", "Opening Balance: 500.000 -500.000",
                    "INV", "10.005 -489.995", "4.010 -494.005", "3.670 -490.335", "20/05/2023", "2.500 -487.835",
                    "Closing Balance: 16.175 504.010 -487.835"});
    contains(text, {"999", "777"}, false);
    EXPECT_EQ(dialog->ledger.opening(), Money::fromDouble(-500));
    EXPECT_FALSE(dialog->ledger.RptCustomerLedger->layout().componentsNamed(QStringLiteral("CompanyLogo")).empty());
    // Reads the balance the voucher saves left on the account, opening and current parts together.
    // COALESCE turns a null part into zero; without it the sum of the two would be null and SUM
    // would skip the row.
    const double balance = platform::db::selectValue(session.database(),
                                                     QStringLiteral("SELECT SUM(COALESCE(OP_AMOUNT, 0) + "
                                                                    "COALESCE(CUR_AMOUNT, 0)) FROM ACBALANCE "
                                                                    "WHERE AC_CODE = ? AND FIN_YR_CODE = 1"),
                                                     {Customer})
                               .toDouble();
    // Both sides are turned into Money so that the comparison does not hang on binary fractions.
    // The second check pins the figure itself, so the ledger and the stored balance cannot agree
    // on a wrong one.
    EXPECT_EQ(dialog->ledger.balance(), Money::fromDouble(balance));
    EXPECT_EQ(dialog->ledger.balance(), Money::fromDouble(-487.835));

    dialog->cxLkpCustomer->setCurrentIndex(dialog->cxLkpCustomer->findText(QStringLiteral("SEA SHIPPER LLC")));
    std::tie(shown, text) = print(dialog->cxbtnExecute, *dialog->ledger.RptCustomerLedger);
    // Invoice 601 exists only as shipping rows and its header total is 100, so the 105.000 comes
    // from the line: 100 plus 5 % under tax code T5. The From date of 1 March still applies and
    // the invoice is of 1 April.
    contains(text, {"SE/0010", "OCEAN FREIGHT 105.000 105.000", "Closing Balance: 105.000 0.000 105.000"});
    // With nothing brought forward, no opening line of zero is printed.
    contains(text, {"Opening Balance: 0.000"}, false);
}

} // namespace
