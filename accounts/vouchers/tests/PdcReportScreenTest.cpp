// The post-dated cheques report from form 315 in the program's main window: each kind of list
// with its posting state, bank and page of criteria, always with the receipts still post-dated,
// printed to PDF and read back (cheques received posted from form 401 and issued ones from 402
// listed as posted); and the release of a post-dated receipt refused in a closed period.
#include "PostDatedChequeFixture.h"

#include "accounts/vouchers/PdcRepOpt.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ReportSettings.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using namespace pdc_report;

// The enterCheques here hides the fixture's function of that name, so vouchers in this class go
// through enterChequeVoucher, which also takes the bank and a date per cheque. A test opens the
// report, runs it with printed and then reads the rows of that run with listed.
class PdcReportScreenTest : public PostDatedChequeFixture
{
protected:
    // Cheques received on two banks, one of them posted; cheques issued, one drawn on another bank;
    // and a receipt entered as post-dated.
    void enterCheques()
    {
        // 100203 differs in account and date, which lets the creditor list pick it and the
        // due-date list leave it out.
        enterChequeVoucher(1008, QStringLiteral("P D C Receipt"), Bank,
                           {{Customer, 1000, "100201", gvWorkDate},
                            {Customer, 10.005, "100202", gvWorkDate},
                            {Supplier, 36.762, "100203", gvWorkDate.addDays(-1)}});
        // A voucher on another account gives the bank criterion a cheque of its own, 100250.
        enterChequeVoucher(1008, QStringLiteral("P D C Receipt"), ChequesOnHand, {{Customer, 500, "100250", gvWorkDate}});
        TPDpostForm* posting = openPosting(401);
        ASSERT_NE(posting, nullptr);
        posting->cxdePosting->setDate(gvWorkDate);
        // Posting 100201 serves two lists: the cheque turns up as posted, and the receipt made
        // from it turns up under the receipts kind.
        tick(posting, {"100201"});
        const QStringList received = post(posting);
        ASSERT_EQ(received.size(), 1) << received.join('|').toStdString();
        // Closed before the payments are entered, since these screens are admitted one at a time.
        posting->close();
        enterChequeVoucher(1009, QStringLiteral("P D C Payment"), Bank,
                           {{Supplier, 10.01, "100230", gvWorkDate},
                            {Supplier, 20, "100240", gvWorkDate},
                            {Supplier, 30, "100260", gvWorkDate}});
        // addCheque writes NBB on each line, so the other drawee bank is put in directly.
        exec("UPDATE PDDET SET BANK = 'ENBD' WHERE CHEQUE_NO = '100240'");
        TPDpostForm* issues = openPosting(402);
        ASSERT_NE(issues, nullptr);
        issues->cxdePosting->setDate(gvWorkDate);
        tick(issues, {"100230"});
        const QStringList issued = post(issues);
        ASSERT_EQ(issued.size(), 1) << issued.join('|').toStdString();
        issues->close();
        ASSERT_GT(postDatedReceipt(10.005, QStringLiteral("700001")), 0);
    }
    // A failed ASSERT returns from this helper and not from the test: the failure is recorded, but
    // the caller goes on.
    void enterChequeVoucher(int formNo, const QString& caption, const QString& bank,
                            const std::vector<std::tuple<QString, double, QString, QDate>>& cheques)
    {
        TPDCForm* screen = openCheques(formNo, caption);
        ASSERT_NE(screen, nullptr);
        begin(screen, bank);
        for (const auto& [account, amount, chequeNo, date] : cheques)
            ASSERT_TRUE(addCheque(screen, account, amount, chequeNo, QStringLiteral("Rent March"), date).isEmpty());
        ASSERT_TRUE(click(screen->btnSave).isEmpty());
        screen->close();
    }
    // Gives null when the screen did not open or is of another type, so callers assert on it
    // first. The device is set to PDF before the first run so that the output can be read back as
    // text.
    TPdcRepOptForm* openReport()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 315);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        auto* screen = qobject_cast<TPdcRepOptForm*>(opened.screen);
        if (screen)
            screen->List().PDTransReport.device = report::devices::Pdf;
        return screen;
    }
    // Rows come in dataset order, so comparing them with a list checks the sorting as well as the
    // selection.
    static QStringList listed(TPdcRepOptForm* screen)
    {
        QStringList found;
        platform::db::ClientDataSet& rows = screen->List().cdsPDTrans;
        for (rows.First(); !rows.Eof(); rows.Next())
            found << rows.FieldByName("CHEQUE_NO").AsString().trimmed();
        return found;
    }
    QString printed(TPdcRepOptForm* screen)
    {
        // Emptied first, so that the name read below is the one set by this run.
        screen->List().PDTransReport.fileName.clear();
        const QStringList shown = click(screen->cxBtnExecute);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // The option -layout keeps the columns side by side, and the final "-" sends the text to
        // standard output.
        return testkit::runTool("pdftotext", {"-layout", screen->List().PDTransReport.fileName, "-"}).out;
    }
    static QString shown(const QDate& date) { return date.toString(platform::db::DateDisplayFormat()); }
};

TEST_F(PdcReportScreenTest, EachKindListsItsChequesWithTheReceiptsStillPostDated)
{
    enterCheques();
    TPdcRepOptForm* screen = openReport();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Post Dated Cheques");
    EXPECT_EQ(screen->cxLkpBank->itemText(0), "<All>");
    EXPECT_TRUE(screen->cxRgOption[0]->isChecked());
    EXPECT_TRUE(screen->cxRgPosted[1]->isChecked());
    // The list cases below rely on this default range, as they do not set the voucher dates
    // themselves.
    EXPECT_EQ(screen->cxdeVchFrom->date(), dmAccounts().AC_TrStDate());
    EXPECT_EQ(screen->cxdeVchTo->date(), gvWorkDate);
    EXPECT_FALSE(screen->cxPgCriteria->isTabVisible(3)) << "cheque numbers only for the issued kinds";
    screen->cxRgOption[1]->setChecked(true);
    EXPECT_TRUE(screen->cxPgCriteria->isTabVisible(3));
    EXPECT_FALSE(screen->cxteBank->isEnabled());
    screen->cxRgOption[2]->setChecked(true);
    EXPECT_TRUE(screen->pnlPosted->isHidden()) << "the posting state only for the post-dated cheque kinds";

    const struct Case {
        const char* name;
        // The enumerators double as positions: the loop casts kind, posting state, page and
        // parties to int to pick a button or tab, so their order has to match the screen's.
        Kind kind;
        // Has no effect on receipts and payments, where the panel is hidden: NotPosted still lists
        // 100201 there, whose receipt exists because the cheque was posted.
        Posted posted;
        // An account code, looked up in the combo's data. With ChequesOnHand the cheques shrink to
        // 100250, next to the post-dated receipt, which sits on that account too.
        QString bank;
        Page page;
        // Feeds both the due-date and the party page, and is empty for the pages that do not use
        // it.
        QDate from;
        // Creditors picks 100203, the supplier's cheque; 700001 stays although it is the
        // customer's.
        Parties parties;
        // Lower end of the number range, whose upper end the loop fixes at 100250: 100230 and
        // 100240 fall inside, 100260 and the post-dated 700001 outside.
        const char* chequeFrom;
        // Narrows the range to cheques drawn on ENBD, which leaves 100240 of the two.
        bool bankWise;
        // Compared in order: the post-dated receipt leads the plain lists, but comes last among
        // the cheques due on one date, where the numbers run upwards.
        QStringList expected;
    } cases[] = {
        {"not posted, all banks", Kind::PdcReceipts, Posted::NotPosted, AllBanks, Page::List, {}, Parties::Debtors, "", false,
         {"700001", "100202", "100203", "100250"}},
        {"posted", Kind::PdcReceipts, Posted::Posted, AllBanks, Page::List, {}, Parties::Debtors, "", false,
         {"700001", "100201"}},
        {"both", Kind::PdcReceipts, Posted::Both, AllBanks, Page::List, {}, Parties::Debtors, "", false,
         {"700001", "100201", "100202", "100203", "100250"}},
        {"one bank: the post-dated receipt stays", Kind::PdcReceipts, Posted::NotPosted, ChequesOnHand, Page::List, {},
         Parties::Debtors, "", false, {"700001", "100250"}},
        {"due on the working date", Kind::PdcReceipts, Posted::NotPosted, AllBanks, Page::DueOnDate, gvWorkDate,
         Parties::Debtors, "", false, {"100202", "100250", "700001"}},
        {"creditors by account", Kind::PdcReceipts, Posted::NotPosted, AllBanks, Page::Partywise, gvWorkDate.addDays(-3),
         Parties::Creditors, "", false, {"700001", "100203"}},
        {"issues posted", Kind::PdcIssues, Posted::Posted, AllBanks, Page::List, {}, Parties::Debtors, "", false,
         {"700001", "100230"}},
        {"cheque numbers", Kind::PdcIssues, Posted::Both, AllBanks, Page::ChequeNo, {}, Parties::Debtors, "100200",
         false, {"100230", "100240"}},
        {"cheque numbers of one drawee bank", Kind::PdcIssues, Posted::Both, AllBanks, Page::ChequeNo, {},
         Parties::Debtors, "100200", true, {"100240"}},
        {"receipts", Kind::Receipts, Posted::NotPosted, AllBanks, Page::List, {}, Parties::Debtors, "", false,
         {"700001", "100201"}},
        {"payments", Kind::Payments, Posted::NotPosted, AllBanks, Page::List, {}, Parties::Debtors, "", false,
         {"700001", "100230"}},
    };
    // One screen serves the cases in turn, so the criteria that vary are set again each time; a
    // value left from the case before would filter this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the page, because the cheque-number tab is visible just for the issued
        // kinds.
        screen->cxRgOption[int(c.kind)]->setChecked(true);
        screen->cxRgPosted[int(c.posted)]->setChecked(true);
        screen->cxLkpBank->setCurrentIndex(screen->cxLkpBank->findData(c.bank));
        screen->cxPgCriteria->setCurrentIndex(int(c.page));
        screen->cxdeDueFrom->setDate(c.from);
        screen->cxdePartyFrom->setDate(c.from);
        screen->cxRgParties[int(c.parties)]->setChecked(true);
        screen->cxteChqFrom->setText(QLatin1String(c.chequeFrom));
        screen->cxteChqTo->setText(QStringLiteral("100250"));
        screen->BankWiseCB->setChecked(c.bankWise);
        screen->cxteBank->setText(QStringLiteral("ENBD"));
        // Has to run before listed, as the click on Execute fills the rows that listed reads.
        const QString text = printed(screen);
        EXPECT_EQ(listed(screen), c.expected);
        EXPECT_TRUE(text.contains(Title(c.kind))) << text.toStdString();
    }

    // The first list on paper: heading, the page's criteria, names, the posted mark and the total.
    screen->cxRgOption[0]->setChecked(true);
    // Both states together, so that the paper shows the mark for 100201 and an empty box for the
    // others.
    screen->cxRgPosted[2]->setChecked(true);
    screen->cxLkpBank->setCurrentIndex(0);
    screen->cxPgCriteria->setCurrentIndex(0);
    const QString list = printed(screen);
    EXPECT_TRUE(list.contains("PDR TRANSACTION LIST"));
    EXPECT_TRUE(list.contains("Vch. From " + shown(dmAccounts().AC_TrStDate()) + " to " + shown(gvWorkDate)))
        << list.toStdString();
    // The total adds five rows: 1000 + 10.005 + 36.762 + 500 and the post-dated 10.005 make
    // 1,556.772.
    for (const char* text : {"Vch #", "Chq.Date", "Posted", "Gulf Traders", "Dhow Shipping", "100203", "[x]", "[ ]",
                             "1,556.772"})
        EXPECT_TRUE(list.contains(QLatin1String(text))) << text << "\n" << list.toStdString();

    screen->cxPgCriteria->setCurrentIndex(2);
    screen->cxdePartyFrom->setDate(gvWorkDate.addDays(-3));
    // The end of this range is not set by the test; it is expected to stand at the working date.
    EXPECT_TRUE(printed(screen).contains("Chq.Date. From " + shown(gvWorkDate.addDays(-3)) + " to " + shown(gvWorkDate)));

    // Nothing in the range: the user is told and nothing prints.
    screen->cxPgCriteria->setCurrentIndex(0);
    screen->cxdeVchFrom->setDate(dmAccounts().AC_TrStDate());
    screen->cxdeVchTo->setDate(dmAccounts().AC_TrStDate());
    // Cleared so that a name still empty after the click proves that nothing was printed. The
    // helper printed is not used, because it expects no message.
    screen->List().PDTransReport.fileName.clear();
    EXPECT_EQ(click(screen->cxBtnExecute), QStringList{"Sorry !!! No Records Found."});
    EXPECT_TRUE(screen->List().PDTransReport.fileName.isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PdcReportScreenTest, APostDatedReceiptIsNotReleasedIntoAClosedPeriod)
{
    // Saved while the period is still open, as its voucher date ten days back may lie in the
    // period about to be closed.
    const int tranNo = postDatedReceipt(10.005, QStringLiteral("700002"));
    ASSERT_GT(tranNo, 0);
    // %1 is the closed flag and %2 the date, used twice. QString::arg fills the lowest placeholder
    // first, so the flag has to be given before the date.
    const QString closePeriod = QStringLiteral("UPDATE PERIODS SET CLOSED = %1 WHERE CAST(START_DATE AS DATE) <= '%2' "
                                               "AND CAST(END_DATE AS DATE) >= '%2'");
    // Closes the period of the posting date, which is where the release would move the voucher.
    exec(closePeriod.arg(1).arg(gvWorkDate.toString(Qt::ISODate)));
    TPDpostForm* screen = openPosting(401);
    ASSERT_NE(screen, nullptr);
    screen->cxdePosting->setDate(gvWorkDate);
    tick(screen, {"700002"});
    const QStringList shown = post(screen);
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_EQ(shown[1], "Period is Closed, Can't create/alter transaction.");
    // A refused release leaves the voucher as it was: still type P, still on its old date, and
    // with no line in the log.
    EXPECT_EQ(value("SELECT TRAN_TYPE FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "P");
    EXPECT_EQ(value("SELECT CAST(VOUCHER_DATE AS DATE) FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toDate(),
              gvWorkDate.addDays(-10));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_NO = ? AND TRAN_TYPE = 'Edit'", {tranNo}), 0);
    EXPECT_EQ(dueCheques(screen), QStringList{"700002"}) << "still waiting for its release";

    exec(closePeriod.arg(0).arg(gvWorkDate.toString(Qt::ISODate)));
    // Ticked again, so that the second run does not depend on ticks surviving the refused one.
    tick(screen, {"700002"});
    EXPECT_EQ(post(screen).size(), 1);
    EXPECT_EQ(value("SELECT TRAN_TYPE FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "N");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
