// Lines of a shipping document made from its job, in the invoice screen of the program's main
// window: the house's charges loaded when a job screen hands the house over and by "Load from
// Job" (quantity times rate whatever the stored sale, "CV" at nought, cost-only charges only
// with cost-of-sales posting), the currency question with both answers and a rate of 0, the
// already-invoiced question, the job type change, the house search's pick and the payments.
#include "InvoiceScreenFixture.h"

#include "accounts/core/dmAccounts.h"
#include "platform/db/ClientDataSet.h"
#include "app/base/SearchEx.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/FieldPanel.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/InvoiceJobButtons.h"
#include "shipping/invoicing/S_InvBase.h"
#include "testkit/LedgerCheck.h"

#include <QAction>
#include <QPushButton>

namespace {

using platform::db::ClientDataSet;

class InvoiceJobLines : public InvoiceScreenFixture
{
protected:
    void SetUp() override
    {
        InvoiceScreenFixture::SetUp();
        for (const auto& [key, name] : {std::pair{901, "OCEAN FREIGHT"}, std::pair{902, "CUSTOMS DUTY"}, std::pair{903, "TRUCKING"}})
            exec("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, SALES_ACCODE, COS_ACCODE, UOM_CODE, ISACTIVE) "
                 "VALUES (?, ?, ?, '51010001', 'Nos', 1)",
                 {key, QString::fromLatin1(name), Sales});
        // A sale stored at 30 though it is 2 x 50, a duty line, and a charge that only costs.
        exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, SELL_QTY, SELLRATE, SELLAMOUNT, "
             "SELL_UOM_CODE, VOL_WT_NO, BUYRATE, BUY_EXCH_RATE) VALUES (?, 1, 1, 901, 2, 50, 30, 'CBM', 2, 20, 1)",
             {JobKey});
        exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, NARRATION1, SELL_QTY, SELLRATE, SELLAMOUNT, "
             "TAX_CODE) VALUES (?, 1, 2, 902, 'Duty on declared value', 1, 40, 40, 'CV')",
             {JobKey});
        exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, SELLAMOUNT, VOL_WT_NO, BUYRATE, BUY_EXCH_RATE) "
             "VALUES (?, 1, 3, 903, 0, 10, 5, 1)",
             {JobKey});
        base = dmAccounts().AC_BaseCurrency().trimmed();
        exec("UPDATE S_SEAHDR SET CURR_CODE = ?, EXCHRATE = 1 WHERE JOB_KEY = ?", {base, JobKey});
    }
    void setCostPosting(bool on)
    {
        exec("UPDATE S_SETUP SET COS_POSTING = ?", {on ? QStringLiteral("Y") : QStringLiteral("N")});
        dmShipping().LoadShippingSetup();
    }
    QString base;  // the job's currency
    static ClientDataSet& lines() { return dmShipping().cdsInvDet; }
    static QVariant line(int row, const char* field)
    {
        return lines().ValueAt(row, lines().FieldByName(QLatin1String(field)));
    }
};

TEST_F(InvoiceJobLines, AHandedOverHouseTakesItsJobAndChargesAndIsSaved)
{
    setCostPosting(false);
    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(hdr("HOUSE_NO").AsString(), "HBL-1") << "the header loader ran";
    EXPECT_EQ(hdr("SALESAC_CODE").AsString(), Sales);
    // Without cost-of-sales posting the charge that only costs is left out.
    ASSERT_EQ(lines().RecordCount(), 2);
    // 2 x 50 makes 100, whatever SELLAMOUNT holds; the cost is 2 x 20 in the document's currency.
    EXPECT_EQ(line(0, "CHARGEKEY").toInt(), 901);
    EXPECT_EQ(line(0, "NARRATION").toString(), "OCEAN FREIGHT");
    EXPECT_EQ(line(0, "UOM_CODE").toString(), "CBM");
    EXPECT_EQ(line(0, "WEIGHT").toDouble(), 2);
    EXPECT_EQ(line(0, "RATE").toDouble(), 50);
    EXPECT_EQ(line(0, "FREIGHT").toDouble(), 100);
    EXPECT_EQ(line(0, "TOTAL").toDouble(), 100);
    EXPECT_EQ(line(0, "BUYAMOUNT").toDouble(), 40);
    // "CV" keeps its narration and sells nothing.
    EXPECT_EQ(line(1, "NARRATION").toString(), "Duty on declared value");
    EXPECT_EQ(line(1, "FREIGHT").toDouble(), 0);
    EXPECT_EQ(line(1, "TOTAL").toDouble(), 0);
    EXPECT_EQ(hdr("AMOUNT").AsFloat(), 100);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(value("SELECT TOTAL_AMOUNT FROM S_INVHDR WHERE JOB_NO = ? AND TRAN_CODE = 1", {JobNo}).toDouble(), 100);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // With it, "Load from Job" on the saved document (not asked about itself) adds the cost line.
    setCostPosting(true);
    EXPECT_EQ(click(screen->btnEdit), QStringList());
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->jobButtons->btnLoad), QStringList({"Do you want to Clear Existing Entries"}));
    ASSERT_EQ(lines().RecordCount(), 3);
    EXPECT_EQ(line(2, "NARRATION").toString(), "TRUCKING");
    EXPECT_EQ(line(2, "WEIGHT").toDouble(), 1) << "no quantity keeps the new line's default";
    EXPECT_EQ(line(2, "TOTAL").toDouble(), 0);
    EXPECT_EQ(line(2, "BUYAMOUNT").toDouble(), 50);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_INVDET").toInt(), 3);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // The next document of the house is asked about, at its header and at its lines; No leaves
    // it without the job's lines.
    screen->close();
    dmShipping().AVoucher = -1;
    session.answers().answer(ui::MsgButton::No).answer(ui::MsgButton::No);
    const testkit::ProgramSession::Opened again = session.openForm("SP", 21200011);
    ASSERT_EQ(again.messages.size(), 2);
    EXPECT_EQ(again.messages[0], QStringLiteral("This Job is already invoiced!\nInvoice No: 1  Dated: %1\n Do you want to continue?")
                                     .arg(value("SELECT CAST(VOUCHER_DATE AS DATE) FROM S_INVHDR").toDate().toString("dd/MM/yyyy")));
    EXPECT_EQ(again.messages[1], again.messages[0]);
    EXPECT_TRUE(lines().IsEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceJobLines, TheCurrencyQuestionConvertsOrTakesTheJobsCurrency)
{
    setCostPosting(false);
    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    TInvoiceJobLines& jobLines = screen->jobButtons->lines();
    const auto loadInUsd = [&](std::initializer_list<ui::MsgButton> answers, double rate) {
        hdr("CURR_CODE").SetValue("USD");
        hdr("EXCH_RATE").SetValue(rate);
        for (ui::MsgButton answer : answers)
            session.answers().answer(answer);
        session.answers().clear();
        return session.runAsUserAction([&] { jobLines.LoadFromJob(); });
    };

    // Yes: the document stays in dollars and the job's amounts are converted at 1 / 4.
    QStringList shown = loadInUsd({ui::MsgButton::Yes, ui::MsgButton::Yes}, 4);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Charges entered inSI/000005 is in %1 (@1) !\n\rDo you want to change the invoice to USD?\n\r"
                                       "[Yes = USD, No = %1]\n\r").arg(base));
    EXPECT_EQ(shown[1], "Do you want to Clear Existing Entries");
    EXPECT_EQ(hdr("CURR_CODE").AsString(), "USD");
    ASSERT_EQ(lines().RecordCount(), 2);
    EXPECT_EQ(line(0, "RATE").toDouble(), 12.5);
    EXPECT_EQ(line(0, "TOTAL").toDouble(), 25);
    EXPECT_EQ(line(0, "BUYAMOUNT").toDouble(), 10);

    // No: the document takes the job's currency and rate, unconverted.
    shown = loadInUsd({ui::MsgButton::No, ui::MsgButton::Yes}, 4);
    EXPECT_EQ(hdr("CURR_CODE").AsString(), base);
    EXPECT_EQ(hdr("EXCH_RATE").AsFloat(), 1);
    ASSERT_EQ(lines().RecordCount(), 2);
    EXPECT_EQ(line(0, "TOTAL").toDouble(), 100);

    // A document rate of 0 is refused before any line changes.
    shown = loadInUsd({ui::MsgButton::Yes}, 0);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "Exchange rate of USD is 0! Please enter the exchange rate before loading the charges.");
    EXPECT_EQ(lines().RecordCount(), 2);
    EXPECT_EQ(line(0, "TOTAL").toDouble(), 100);

    // Job type change of a new document empties its job; "Load from Job" then finds no charges.
    hdr("JOB_TYPE").SetValue("SE");
    EXPECT_TRUE(hdr("JOB_NO").IsNull());
    EXPECT_TRUE(hdr("HOUSE_KEY").IsNull());
    session.answers().clear();
    EXPECT_EQ(click(screen->jobButtons->btnLoad), QStringList({"Charges not entered in the Selected Job"}));
    EXPECT_EQ(session.runAsUserAction([&] { jobLines.LoadChargesFromJob(); }), QStringList({"Please select any house"}));
    EXPECT_EQ(click(screen->btnUndo), QStringList());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceJobLines, TheHousePickAndThePaymentsFillTheHeaderAndLines)
{
    exec("UPDATE S_SEADET SET INVOICE_TO = ?, NO_PACKAGES = 7, GROSS_WT = 120, MEASUREMENT = '3.5', LOADING_PORTKEY = 901 "
         "WHERE JOB_KEY = ?",
         {Customer, JobKey});
    exec("INSERT INTO S_PORT (PORTKEY, PORTNAME, PORTCODE) VALUES (901, 'JEBEL ALI', 'AEJEA')");
    dmShippingLkp().OpenLists();
    setCostPosting(false);
    TS_InvBaseForm* screen = open(1, false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(click(screen->btnNew), QStringList());
    TInvoiceJobLines& jobLines = screen->jobButtons->lines();
    const auto searchButton = [&](const char* field) {
        auto* edit = qobject_cast<ui::DbButtonEdit*>(screen->pnlJob->editor(QLatin1String(field)));
        return edit ? edit->buttonAction() : nullptr;
    };
    ASSERT_NE(searchButton("JOB_NO"), nullptr);
    ASSERT_NE(searchButton("HOUSE_NO"), nullptr);
    EXPECT_EQ(session.runAsUserAction([&] { searchButton("HOUSE_NO")->trigger(); }), QStringList({"Job No not Selected"}));
    EXPECT_EQ(jobLines.FirstHouseOf(JobKey), 1);
    EXPECT_EQ(jobLines.FirstHouseOf(999), 0);
    // The open sea import jobs, then the houses of the one picked.
    const auto pickFirst = [](QDialog& dialog) {
        auto& search = static_cast<TSearchExForm&>(dialog);
        EXPECT_EQ(search.cxgrdSearch->shownRowCount(), 1);
        search.btnOk->click();
    };
    session.answers().handleModal(pickFirst);
    session.runAsUserAction([&] { searchButton("JOB_NO")->trigger(); });
    EXPECT_EQ(hdr("JOB_NO").AsString(), JobNo);
    EXPECT_EQ(hdr("JOB_KEY").AsInteger(), JobKey);
    EXPECT_EQ(hdr("HOUSE_KEY").AsInteger(), 1);
    hdr("HOUSE_NO").Clear();
    session.answers().handleModal(pickFirst);
    session.runAsUserAction([&] { searchButton("HOUSE_NO")->trigger(); });
    EXPECT_EQ(hdr("AC_CODE").AsString(), Customer);
    EXPECT_EQ(hdr("HOUSE_NO").AsString(), "HBL-1");
    EXPECT_EQ(hdr("NO_OF_PACKAGE").AsFloat(), 7);
    EXPECT_EQ(hdr("GROSS_WT").AsFloat(), 120);
    EXPECT_EQ(hdr("TOTAL_VOL").AsString(), "3.5");
    EXPECT_EQ(hdr("ORIGIN_CODE").AsString(), "AEJEA");
    EXPECT_TRUE(lines().IsEmpty()) << "the house search leaves the lines";

    // Two payment lines posted to the job, one by cheque; a cancelled voucher does not count.
    const auto voucher = [&](int tranNo, double amount) {
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, "
             "AMOUNT, FC_AMOUNT, DR_CR, TRAN_STATUS) VALUES (3, ?, 1, ?, '2023-03-05', '12020001', ?, 1, ?, ?, 'C', 'A')",
             {tranNo, tranNo, value("SELECT FIRST 1 CURR_CODE FROM S_SEAHDR"), amount, amount});
    };
    const auto payment = [&](int tranNo, int serial, const QString& cheque, double amount) {
        exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, NARRATION, JOB_NO, CHEQUE_NO, CHEQUE_DATE, "
             "FC_AMOUNT, AMOUNT, DR_CR) VALUES (3, ?, ?, ?, 'Port fees', ?, NULLIF(?, ''), '2023-03-06', ?, ?, 'D')",
             {tranNo, serial, Sales, JobNo, cheque, amount, amount});
    };
    voucher(9001, 150);
    payment(9001, 1, QString(), 100);
    payment(9001, 2, QStringLiteral("CHQ77"), 50);
    voucher(9002, 9);
    payment(9002, 1, QStringLiteral("VOID1"), 9);
    exec("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_NO = 9002");
    EXPECT_EQ(session.runAsUserAction([&] { jobLines.LoadFromPayments(); }), QStringList());
    ASSERT_EQ(lines().RecordCount(), 2);
    EXPECT_TRUE(line(0, "NARRATION").toString().endsWith(" Port fees"));
    EXPECT_EQ(line(0, "TOTAL").toDouble(), 100);
    EXPECT_EQ(line(1, "TOTAL").toDouble(), 50);
    EXPECT_EQ(hdr("CHEQUE_NO").AsString(), "CHQ77");
    EXPECT_EQ(hdr("CHEQUE_DATE").AsDate(), QDate(2023, 3, 6));

    // The searches of every kind run; the sea job is listed with its house.
    for (const char* type : {"SI", "AE", "MI", "LI"}) {
        SCOPED_TRACE(type);
        hdr("JOB_TYPE").SetValue(QString::fromLatin1(type));
        ClientDataSet jobs;
        jobs.SetConnection(session.database());
        jobs.SetCommandText(jobLines.JobSearchSql());
        jobs.SetParam("JOB_TYPE", QString::fromLatin1(type));
        jobs.Open();
        EXPECT_EQ(jobs.RecordCount(), type == QLatin1String("SI") ? 1 : 0);
        ClientDataSet kindHouses;
        kindHouses.SetConnection(session.database());
        kindHouses.SetCommandText(jobLines.HouseSearchSql());
        kindHouses.SetParam("JOB_KEY", JobKey);
        kindHouses.Open();
        EXPECT_EQ(kindHouses.RecordCount(), type == QLatin1String("SI") ? 1 : 0);
    }
    EXPECT_EQ(click(screen->btnUndo), QStringList());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
