// Recurring vouchers in the program's main window on a scratch company: a journal saved on the
// journal screen (form 1005) and added to the recurring vouchers by its link, then posted twice
// from the posting screen (form 403), which holds the voucher edit sets while it is open.
#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/vouchers/Jv.h"
#include "accounts/vouchers/PJpost.h"
#include "accounts/vouchers/PJv.h"
#include "accounts/vouchers/RecurringVoucherTemplates.h"
#include "accounts/vouchers/RecurringVoucherCopy.h"
#include "accounts/vouchers/RecurringVoucherListReport.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "app/base/SearchEx.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportSettings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdits.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"
#include "testkit/RecordedServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Account codes of the debit and the credit side in the vouchers below. Cash is also looked up in
// ACMASTER by the print test, so that code must exist in the scratch company.
const QString Expense = QStringLiteral("52010001");
const QString Cash = QStringLiteral("12020001");

// Each test gets its own fixture object and so its own signed-in session. Several checks read
// PJHEAD or PJDET without a condition and expect numbering to start at 1, so they hold only while
// a test begins without templates.
class RecurringVoucherScreenTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so a failed sign-in is reported
    // once with the session's messages rather than as missing screens later.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }

    // The result is the list of messages shown while the click ran. An empty list means the
    // program stayed silent, which is how the tests below recognise a step that was accepted.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // Works only while the journal on the screen is being entered: the Add button opens the row,
    // then the fields are written to the shared data set behind the grid. Post completes the row
    // alone; the voucher is saved later by btnSave.
    void addLine(TJvForm* screen, const QString& account, const char* side, double amount)
    {
        EXPECT_TRUE(click(screen->cxbtnAdd).isEmpty());
        ClientDataSet& lines = dmAccounts().cdsTranDetTrans;
        lines.FieldByName("AC_CODE").SetValue(account);
        lines.FieldByName("DR_CR").SetValue(QLatin1String(side));
        lines.FieldByName("FC_AMOUNT").SetValue(amount);
        lines.Post();
    }
    // Reads from the database rather than from the screen's data sets, so a check sees what was
    // really saved and not what is still being edited.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // A new template of two lines of the amount saved on the template screen.
    void saveTemplate(TPJvForm* screen, const QString& narration, double amount)
    {
        // A failed ASSERT returns from this helper only, not from the calling test. The caller
        // therefore checks the shown voucher number after its last call.
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        ClientDataSet& head = dmAccounts().PeriodicJournals().cdsPJHdrTrans;
        head.FieldByName("NARRATION").SetValue(narration);
        head.FieldByName("REMAINING").SetValue(3);
        ClientDataSet& lines = dmAccounts().PeriodicJournals().cdsPJDetTrans;
        // Both sides get the same amount, because the screen refuses to save a template whose
        // debit and credit differ.
        for (const char* side : {"D", "C"}) {
            ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
            lines.FieldByName("AC_CODE").SetValue(side[0] == 'D' ? Expense : Cash);
            lines.FieldByName("DR_CR").SetValue(QLatin1String(side));
            lines.FieldByName("FC_AMOUNT").SetValue(amount);
            lines.Post();
        }
        const QStringList shown = click(screen->btnSave);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }

    // Built before SetUp and destroyed after the test body, so locals of a test, including guards
    // that reset global hooks, are gone before the session ends.
    testkit::ProgramSession session;
};

TEST_F(RecurringVoucherScreenTest, AJournalAddedToTheTemplatesIsPostedTwiceFromThePostingScreen)
{
    const testkit::ProgramSession::Opened journal = session.openForm("AC", 1005, QStringLiteral("Journal"));
    TJvForm* jv = qobject_cast<TJvForm*>(journal.screen);
    // A form that does not open as expected gives a null cast here, and the messages collected
    // while opening it tell why.
    ASSERT_NE(jv, nullptr) << journal.messages.join('|').toStdString();
    EXPECT_TRUE(click(jv->btnNew).isEmpty());
    EXPECT_FALSE(jv->lblRecurringVoucher->isVisibleTo(jv)) << "not while a journal is entered";
    addLine(jv, Expense, "D", 10.005);
    addLine(jv, Cash, "C", 10.005);
    QStringList shown = click(jv->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_TRUE(jv->lblRecurringVoucher->isVisibleTo(jv));

    // The answer has to be queued before the action, since the question is asked and answered
    // while the click is still running.
    session.answers().answer(ui::MsgButton::Yes);
    shown = session.runAsUserAction([jv] { jv->lblRecurringVoucherClick(); });
    EXPECT_EQ(shown, QStringList{recurring::AddQuestion});
    // Type 5 is the journal's own type and 12 is the count a template gets when the link adds it,
    // as nobody entered one. The query has no condition and relies on this being the only
    // template.
    EXPECT_EQ(value("SELECT TRAN_TYPE_ID || '/' || REMAINING FROM PJHEAD").toString(), QStringLiteral("5/12"));

    // The template screen shows it; an unbalanced change is refused, a new count is saved.
    jv->close();
    const testkit::ProgramSession::Opened templatesOpened = session.openForm("AC", 1006);
    auto* pjv = qobject_cast<TPJvForm*>(templatesOpened.screen);
    ASSERT_NE(pjv, nullptr) << templatesOpened.messages.join('|').toStdString();
    EXPECT_EQ(pjv->ShownVoucherNo(), 1);
    // A reference to the data set the template screen edits, so values set through it below act on
    // the voucher shown there.
    ClientDataSet& head = dmAccounts().PeriodicJournals().cdsPJHdrTrans;
    EXPECT_EQ(dmAccounts().PeriodicJournals().cdsPJDetTrans.RecordCount(), 2);
    EXPECT_TRUE(click(pjv->btnEdit).isEmpty());
    EXPECT_TRUE(click(pjv->cxbtnAdd).isEmpty());
    ClientDataSet& templateLines = dmAccounts().PeriodicJournals().cdsPJDetTrans;
    templateLines.FieldByName("AC_CODE").SetValue(Expense);
    // Setting the field is itself what raises the message, so the assignment runs as a user action
    // to have the message collected.
    shown = session.runAsUserAction([&templateLines] { templateLines.FieldByName("FC_AMOUNT").SetValue(-1.0); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cannot accept negative amount")});
    templateLines.FieldByName("FC_AMOUNT").SetValue(10.01);
    templateLines.Post();
    // The third line's side is not set here, but either way one side totals 10.005 + 10.01 =
    // 20.015 against 10.005 on the other, so the save must be refused.
    EXPECT_EQ(click(pjv->btnSave), QStringList{recurring::Mismatch});
    // The refused save leaves the screen in edit with the added line still current, so Delete
    // removes that line and the template balances again. The count of two PJDET rows below
    // confirms it.
    templateLines.Delete();
    head.FieldByName("REMAINING").SetValue(2);
    shown = click(pjv->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The number is still 1 and the query finds one row: saving an edit updates the template
    // instead of adding another.
    EXPECT_EQ(value("SELECT REMAINING || '/' || VOUCHER_NO FROM PJHEAD").toString(), QStringLiteral("2/1"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM PJDET").toInt(), 2);
    pjv->close();

    // The posting screen holds the voucher edit sets: not beside the journal screen.
    jv = qobject_cast<TJvForm*>(session.openForm("AC", 1005, QStringLiteral("Journal")).screen);
    ASSERT_NE(jv, nullptr);
    EXPECT_FALSE(session.openForm("AC", 403).messages.isEmpty());
    // The journal screen has to be closed first; the same form that was refused a moment ago then
    // opens.
    jv->close();
    const testkit::ProgramSession::Opened posting = session.openForm("AC", 403);
    auto* screen = qobject_cast<TPJpostForm*>(posting.screen);
    ASSERT_NE(screen, nullptr) << posting.messages.join('|').toStdString();
    EXPECT_EQ(screen->ChosenType(), 5);
    // The working date of the scratch session may lie beyond the open year: post on the journal's date.
    screen->cxdtPostDate->setDate(value("SELECT CAST(VOUCHER_DATE AS DATE) FROM TRANHEAD ROWS 1").toDate());
    EXPECT_TRUE(screen->cxchkSingleVoucher->isVisibleTo(screen));
    // The posting screen fills its own header and line lists, cdsPJHdrL and cdsPJDetL, apart from
    // the pair edited on the template screen.
    ClientDataSet& list = dmAccounts().PeriodicJournals().cdsPJHdrL;
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(dmAccounts().PeriodicJournals().cdsPJDetL.RecordCount(), 2);

    // Clear All, then Post: nothing posted, nothing reported after the question.
    EXPECT_TRUE(click(screen->cxbtnClearAll).isEmpty());
    // The question comes even when no template is ticked, so an answer is needed here too. A
    // single message afterwards means that no posting result followed it.
    session.answers().answer(ui::MsgButton::Yes);
    shown = click(screen->cxbtnPost);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Post Selected Periodic Journal Voucher(s) with date of posting as ")));

    // The journal entered by hand took number 1, so the two postings become 2 and 3. Each pass
    // ticks the template again and shows two messages, the question and then the result, while the
    // count goes from 2 to 1 to 0.
    for (const char* number : {"2", "3"}) {
        EXPECT_TRUE(click(screen->cxbtnSelectAll).isEmpty());
        session.answers().answer(ui::MsgButton::Yes);
        shown = click(screen->cxbtnPost);
        ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
        EXPECT_EQ(shown.back(), QStringLiteral("Posted to voucher(s) ") + QLatin1String(number));
    }
    EXPECT_EQ(value("SELECT REMAINING FROM PJHEAD").toInt(), 0);
    // The loaded list must agree with the database without being reopened, and the used-up
    // template is still its current row.
    EXPECT_EQ(list.FieldByName("REMAINING").AsInteger(), 0);
    // Three active journals: the one entered by hand and the two posted from its template.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 5 AND TRAN_STATUS = 'A'").toInt(), 3);

    // Another type reloads the list without ticks, without the single-voucher choice.
    screen->cxchkSingleVoucher->setChecked(true);
    // The type is found by the item's data, not by its text or position. No template of type 3
    // exists here, so the list becomes empty.
    screen->cxLkpTranType->setCurrentIndex(screen->cxLkpTranType->findData(3));
    EXPECT_FALSE(screen->cxchkSingleVoucher->isVisibleTo(screen));
    // The box was ticked just before the type changed; hiding it must also clear it, or a choice
    // the user cannot see would stay in force.
    EXPECT_FALSE(screen->cxchkSingleVoucher->isChecked());
    EXPECT_EQ(list.RecordCount(), 0);
    screen->close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Templates numbered 1, 2 and 4: Prior and Next stop at the gap; a new template saved without
// "No of Posting" is kept but never offered for posting.
TEST_F(RecurringVoucherScreenTest, TheTemplateScreenStepsOverItsNumbersAndSavesANewTemplate)
{
    // Header rows only, written past the screen, with TRAN_NO 8001, 8002 and 8004. They have no
    // PJDET lines, which is why the whole table can be expected empty after the delete at the end.
    for (int number : {1, 2, 4})
        platform::db::execute(session.database(),
                              "INSERT INTO PJHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, "
                              "TRAN_TYPE_ID, CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, TRAN_STATUS, REMAINING) "
                              "VALUES (6, ?, ?, ?, CURRENT_DATE, 5, ?, 1, 0, 0, 'A', 1)",
                              {8000 + number, dmAccounts().AC_ActiveFinYrCode(), number, dmAccounts().AC_BaseCurrency()});
    // Sets the last used template number to 4, in step with the rows inserted above, so the next
    // template saved gets 5. The statement works whether or not the year already has a counter
    // row.
    platform::db::execute(session.database(),
                          "UPDATE OR INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, VR_NO) VALUES (?, 6, 4) "
                          "MATCHING (FIN_YR_CODE, TRAN_CODE)",
                          {dmAccounts().AC_ActiveFinYrCode()});
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 1006);
    auto* screen = qobject_cast<TPJvForm*>(opened.screen);
    ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
    ASSERT_EQ(screen->ShownVoucherNo(), 4);
    EXPECT_TRUE(click(screen->btnPrior).isEmpty());
    // The screen opens on the last template, 4. Prior looks for 3, finds none and stays; from 1,
    // Next reaches 2 and then stays there for the same reason.
    EXPECT_EQ(screen->ShownVoucherNo(), 4);
    EXPECT_TRUE(click(screen->btnFirst).isEmpty());
    EXPECT_TRUE(click(screen->btnNext).isEmpty());
    EXPECT_EQ(screen->ShownVoucherNo(), 2);
    EXPECT_TRUE(click(screen->btnNext).isEmpty());
    EXPECT_EQ(screen->ShownVoucherNo(), 2);

    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    ClientDataSet& lines = dmAccounts().PeriodicJournals().cdsPJDetTrans;
    for (const char* side : {"D", "C"}) {
        EXPECT_TRUE(click(screen->cxbtnAdd).isEmpty());
        lines.FieldByName("AC_CODE").SetValue(side[0] == 'D' ? Expense : Cash);
        lines.FieldByName("DR_CR").SetValue(QLatin1String(side));
        lines.FieldByName("FC_AMOUNT").SetValue(10.005);
        lines.Post();
    }
    const QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(screen->ShownVoucherNo(), 5);
    // An empty REMAINING is turned into -1 so it can be told from a stored 0. Without COALESCE the
    // joined text itself would be null.
    EXPECT_EQ(value("SELECT COUNT(*) || '/' || COALESCE(MAX(REMAINING), -1) FROM PJHEAD WHERE VOUCHER_NO = 5")
                  .toString(),
              QStringLiteral("1/-1"));
    // Lines are tied to their template by TRAN_NO, not by the voucher number, hence the inner
    // select.
    EXPECT_EQ(value("SELECT COUNT(*) FROM PJDET WHERE TRAN_NO = (SELECT TRAN_NO FROM PJHEAD WHERE VOUCHER_NO = 5)")
                  .toInt(),
              2);
    // One entry only: the three templates inserted by SQL did not pass through the screen and left
    // none.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 6 AND TRAN_TYPE = 'Insert'").toInt(), 1);

    // Deleted: lines and header go together; the last template is shown.
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete), QStringList{recurring::DeleteQuestion});
    EXPECT_EQ(value("SELECT COUNT(*) FROM PJHEAD WHERE VOUCHER_NO = 5").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM PJDET").toInt(), 0);
    EXPECT_EQ(screen->ShownVoucherNo(), 4);
    screen->close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The template screen prints the shown template through the voucher print dialog (to PDF here)
// and straight to the printer, both only with the print right; its search shows a chosen template
// and its reminder names the template and the focused line's account.
TEST_F(RecurringVoucherScreenTest, TheTemplateScreenPrintsSearchesAndReminds)
{
    // Stands in for the program's reports folder. The guard declared further down is destroyed
    // first, so the global path is put back before this directory is removed.
    QTemporaryDir reports;
    const QString previousReports = gvACReportsPath;
    gvACReportsPath = reports.path();
    {
        // The inner block closes the file, and so writes it out, before the program reads the
        // layout. The name without its extension is what the print dialog offers as the template.
        QFile file(reports.filePath("Recurring Voucher.rtm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuiltInVoucherLayoutRtm(QStringLiteral("TypeC")));
    }
    QStringList written;
    // Records the path of a written file instead of opening it in a viewer. The lambda refers to a
    // local list, so it must be removed before that list goes.
    dmFinRpt().openWrittenFile = [&written](const QString& path) {
        written << path;
        return true;
    };
    QStringList printed;
    // Replaces the printer and keeps the text of each document's first page only.
    report::printerSink() = [&printed](const report::RenderedDocument& document, bool) {
        printed << document.pageTexts(0).join(' ');
    };
    QVariantList documents;
    QVariantList reminder;
    testkit::recordDocumentsAndReminders(documents, reminder);
    // Undoes the global changes on every way out after this point, including an ASSERT that
    // returns early or a failure while the print right is withdrawn. It is declared after the
    // lists the hooks refer to, so it runs before they are destroyed.
    struct Restore
    {
        QString reports;
        ~Restore()
        {
            resetIntegrationServices();
            report::printerSink() = nullptr;
            dmFinRpt().openWrittenFile = nullptr;
            gvACReportsPath = reports;
            gvCanPrint = true;
        }
    } restore{previousReports};

    const testkit::ProgramSession::Opened opened = session.openForm("AC", 1006);
    auto* screen = qobject_cast<TPJvForm*>(opened.screen);
    ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
    saveTemplate(screen, QStringLiteral("Office rent"), 10.005);
    saveTemplate(screen, QStringLiteral("Parking"), 10.01);
    ASSERT_EQ(screen->ShownVoucherNo(), 2);

    // Installed before the click because the dialog is modal and btnPrint does not return until it
    // is closed. The reference cast throws if some other dialog appears.
    session.answers().handleModal([](QDialog& dialog) {
        auto& form = dynamic_cast<TVchPrnDlgForm&>(dialog);
        EXPECT_EQ(form.cxlkpcbRptTemplate->currentText(), "Recurring Voucher");
        form.chooseOutput("PDF");
        form.cxbtnPrint->click();
    });
    QStringList shown = click(screen->btnPrint);
    ASSERT_EQ(shown, QStringList{"Print"}) << shown.join('|').toStdString();
    ASSERT_EQ(written.size(), 1);
    const QString text =
        testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written[0], QStringLiteral("-")}).out;
    EXPECT_EQ(value("SELECT NARRATION FROM PJHEAD WHERE VOUCHER_NO = 2").toString(), "Parking");
    EXPECT_TRUE(text.contains("Voucher No : 2")) << text.toStdString();
    // Template 2 was saved with 10.01 and amounts print with three decimals. Template 1 would show
    // 10.005, so this also tells which one was printed.
    EXPECT_TRUE(text.contains("10.010")) << text.toStdString();

    shown = click(screen->btnPrintDirect);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("Voucher No : 2")) << printed[0].toStdString();
    EXPECT_EQ(dmFinRpt().SendOutput(), "Screen");
    // Each button must answer with the refusal alone; the two counts below, still 1, show that
    // neither a file nor a page was produced.
    gvCanPrint = false;
    for (QPushButton* print : {screen->btnPrint, screen->btnPrintDirect})
        EXPECT_EQ(click(print), QStringList{"Print Preview Access Denied"});
    gvCanPrint = true;
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(printed.size(), 1);

    // The search lists each template once, by its first line; the chosen one is shown.
    session.answers().handleModal([](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        // Two rows although the two templates have four lines between them.
        EXPECT_EQ(window.cxgrdSearch->dataSet()->RecordCount(), 2);
        ASSERT_TRUE(window.cxgrdSearch->dataSet()->Locate(QStringLiteral("VOUCHER_NO"), 1));
        window.btnOk->click();
    });
    click(screen->btnFind);
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    EXPECT_EQ(dmAccounts().PeriodicJournals().cdsPJHdrTrans.FieldByName("NARRATION").AsString(), "Office rent");

    EXPECT_EQ(screen->mnuReminder->shortcut(), QKeySequence(Qt::Key_F6));
    ClientDataSet& lines = dmAccounts().PeriodicJournals().cdsPJDetTrans;
    // The reminder takes its account from the focused line, so the cash line is made current
    // first.
    ASSERT_TRUE(lines.Locate(QStringLiteral("AC_CODE"), Cash));
    shown = session.runAsUserAction([screen] { screen->mnuReminder->trigger(); });
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_EQ(reminder.size(), 7);
    const QString cashName = value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?", {Cash}).toString();
    EXPECT_EQ(reminder[0].toString(), QStringLiteral("PJV 1 ") + cashName);
    EXPECT_EQ(reminder[2], "AC");
    EXPECT_EQ(reminder[3], 1);
    // The reminder also carries the template's TRAN_NO and 6, the TRAN_CODE that template rows
    // have, which together identify the voucher.
    EXPECT_EQ(reminder[4], dmAccounts().PeriodicJournals().cdsPJHdrTrans.FieldByName("TRAN_NO").AsInteger());
    EXPECT_EQ(reminder[5], 6);
    screen->close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The posting screen's list of the chosen type's templates still to be posted, earlier years'
// included, each with its lines and the parties' contacts, printed to PDF and read back.
TEST_F(RecurringVoucherScreenTest, ThePostingScreenPrintsTheTemplatesStillToBePosted)
{
    const QString party = QStringLiteral("12010091");
    platform::db::execute(session.database(),
                          "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) "
                          "VALUES (?, 'Gulf Traders', '1201', 'Mr Salim')",
                          {party});
    const int year = dmAccounts().AC_ActiveFinYrCode();
    struct Template
    {
        int tranNo, year, number, type, remaining;
        const char* narration;
    };
    // Only the first two belong in the list: 9001, and 9002 from the year before with one posting
    // left. 9003 has none left and 9004 is of type 3.
    for (const Template& t : {Template{9001, year, 1, 5, 2, "Monthly rent"}, Template{9002, year - 1, 7, 5, 1, "Old lease"},
                              Template{9003, year, 2, 5, 0, "Used up"}, Template{9004, year, 3, 3, 4, "Receipt plan"}}) {
        platform::db::execute(session.database(),
                              "INSERT INTO PJHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, "
                              "TRAN_TYPE_ID, CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, TRAN_STATUS, REMAINING, "
                              "NARRATION) VALUES (6, ?, ?, ?, '2023-03-15', ?, ?, 1, 0, 0, 'A', ?, ?)",
                              {t.tranNo, t.year, t.number, t.type, dmAccounts().AC_BaseCurrency(), t.remaining,
                               QLatin1String(t.narration)});
        int serial = 0;
        for (const auto& [account, side] : {std::pair{Expense, "D"}, std::pair{party, "C"}})
            platform::db::execute(session.database(),
                                  "INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, "
                                  "NARRATION) VALUES (6, ?, ?, ?, 10.005, 10.005, ?, ?)",
                                  {t.tranNo, ++serial, account, QLatin1String(side),
                                   QStringLiteral("line %1").arg(serial)});
    }
    const testkit::ProgramSession::Opened posting = session.openForm("AC", 403);
    auto* screen = qobject_cast<TPJpostForm*>(posting.screen);
    ASSERT_NE(screen, nullptr) << posting.messages.join('|').toStdString();
    ASSERT_EQ(screen->ChosenType(), 5);
    // With the device set on the report itself, the button writes a PDF without asking, and
    // fileName then gives its path.
    screen->rptPJList->rptPJList.device = report::devices::Pdf;
    QStringList shown = click(screen->btnPrint);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const QString text =
        testkit::runTool("pdftotext", {"-layout", screen->rptPJList->rptPJList.fileName, "-"}).out;
    // indexOf gives -1 for a missing text, so the order means something only together with the
    // loop below, which requires both texts to be there.
    EXPECT_LT(text.indexOf("RECURRING JOURNAL LIST"), text.indexOf("Account / Narration")) << text.toStdString();
    for (const char* expected : {"RECURRING JOURNAL LIST", "RECURRING VOUCHERS", "Account / Narration", "Remaining",
                                 "Monthly rent", "Old lease", "Mr Salim", "line 2", "10.005", "15/03/2023"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    for (const char* left : {"Used up", "Receipt plan"})
        EXPECT_FALSE(text.contains(QLatin1String(left))) << left;
    // Number 1 comes before number 7 although 7 belongs to the earlier year: the order follows the
    // number, not the year.
    EXPECT_LT(text.indexOf("Monthly rent"), text.indexOf("Old lease")) << "by template number";

    // A type without templates to post prints nothing.
    screen->cxLkpTranType->setCurrentIndex(screen->cxLkpTranType->findData(4));
    EXPECT_EQ(click(screen->btnPrint), QStringList{"Sorry !!! No Records Found."});
    screen->close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The template screen shows the extra narration when its type asks for it, with as many lines as
// the type gives.
TEST_F(RecurringVoucherScreenTest, TheTemplateScreenShowsTheExtraNarrationLinesOfItsType)
{
    struct Case
    {
        const char* asked;
        const char* lines;
        int shown;
    };
    // Two lines asked for, all five, and none: with "N" the line count of 5 must have no effect.
    for (const Case& c : {Case{"Y", "2", 2}, Case{"Y", "5", 5}, Case{"N", "5", 0}}) {
        SCOPED_TRACE(std::string(c.asked) + c.lines);
        // The setting is changed while the screen is closed, and each pass opens it anew so that
        // it takes up the new values.
        platform::db::execute(session.database(),
                              "UPDATE TRANCTRL SET ADDN_NARRATION = ?, ADDN_NARR_LINES = ? WHERE TRAN_CODE = 6",
                              {QLatin1String(c.asked), QLatin1String(c.lines)});
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 1006);
        auto* screen = qobject_cast<TPJvForm*>(opened.screen);
        ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
        // Fatal because the lines below index five edits.
        ASSERT_EQ(screen->cxdbeAddlNarr.size(), 5u);
        // The panel around the edits is hidden as well when no line is asked for. isVisibleTo
        // judges visibility up to the screen, so a hidden panel also makes its edits count as
        // hidden.
        EXPECT_EQ(screen->cxdbeAddlNarr[0]->parentWidget()->isVisibleTo(screen), c.shown > 0);
        for (int line = 0; line < 5; ++line)
            EXPECT_EQ(screen->cxdbeAddlNarr[size_t(line)]->isVisibleTo(screen), line < c.shown) << line;
        screen->close();
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
