// The line rules and line tools of the journal screen in the program's main window on a scratch
// company, opened from its form number: the new line's side, refused accounts, the department a
// profit-and-loss line needs, an allocated line's account and amount, duplicating a line for each
// open job of its department, and the spreadsheet imports, saved through the screen's own save.
#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/core/XLImportExport.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/AllocationWorkingSet.h"
#include "accounts/vouchers/Jv.h"
#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"
#include "testkit/RecordedServices.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// This account is inserted by SetUp. The other four are used without being created, so the scratch
// company has to bring them along.
const QString Customer = QStringLiteral("12010009");
const QString Expense = QStringLiteral("52010001");
const QString Sales = QStringLiteral("41010001");
const QString Cash = QStringLiteral("12020001");
const QString Bank = QStringLiteral("12030003");

// GoogleTest builds a new fixture object for each test, so each one gets its own session and
// folder. The tests act on the screen through its buttons, actions and datasets, and get back the
// messages shown; an empty list means that nothing was shown.
class VoucherLinesScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // signed-in session.
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES (?, 'Gulf Traders', '1201', "
             "'Omar')",
             {Customer});
        exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('OPS', 'OPERATIONS')");
        // Three open jobs for OPS. The closed OPS-009 and the open ADM-001 below exist to be left
        // out when a line is duplicated for each open job of OPS.
        for (const char* job : {"OPS-001", "OPS-002", "OPS-003"})
            exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DESCRIPTION, STATUS) VALUES ('OPS', ?, 'Job', 'O')",
                 {QLatin1String(job)});
        exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DESCRIPTION, STATUS) VALUES ('OPS', 'OPS-009', 'Done', 'C')");
        exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DESCRIPTION, STATUS) VALUES ('ADM', 'ADM-001', 'Other', 'O')");
        // Closes the module's account list, so that it is read afresh when next opened and
        // includes the customer just inserted behind its back.
        dmAccounts().cdsAcmasterL.Close();
        previousChooser = workbookChooser();
    }
    void TearDown() override
    {
        // The chooser is global and the tests replace it with lambdas that hold references to
        // their local variables. Left in place, it would refer to variables that no longer exist
        // once the test has returned.
        workbookChooser() = previousChooser;
        gvDeptMandatory = false;
        resetIntegrationServices();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        platform::db::execute(session.database(), sql, params);
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // Opens the journal by its form number, as the program's menu numbering does. The cast gives
    // null if another kind of screen comes up, which is why each test asserts the result before
    // using it.
    TJvForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 1005, QStringLiteral("Journal"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TJvForm*>(opened.screen);
    }
    // The click runs inside the session's user action wrapper, which returns the messages shown
    // during it. Calling click() directly would lose them.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QStringList trigger(QAction* action)
    {
        return session.runAsUserAction([action] { action->trigger(); });
    }
    // Sets a line's field as the grid does; the messages the rules showed.
    QStringList type(const char* name, const QVariant& v)
    {
        // Setting the field triggers the line's rules. A refusal comes back as a message, and the
        // old value stays in the field.
        return session.runAsUserAction([&] { lines().FieldByName(QLatin1String(name)).SetValue(v); });
    }
    // Enters a line in the order a user would and collects the messages of all steps, so an empty
    // result means that no step objected. After a refusal the line can still be in edit; the
    // caller has to cancel it before adding another.
    QStringList addLine(TJvForm* screen, const QString& account, const char* side, double amount,
                        const QString& dept = {})
    {
        QStringList shown = click(screen->cxbtnAdd);
        shown << type("AC_CODE", account);
        // Without a department the field is not touched at all, which differs from typing an empty
        // one and lets the missing department rule be tested.
        if (!dept.isEmpty())
            shown << type("DEPTCODE", dept);
        shown << type("DR_CR", QLatin1String(side)) << type("FC_AMOUNT", amount);
        shown << session.runAsUserAction([this] { lines().Post(); });
        return shown;
    }
    // The datasets belong to the accounts module and are the ones the screen shows, so a change
    // made here is what its save button stores.
    ClientDataSet& lines() { return dmAccounts().cdsTranDetTrans; }
    ClientDataSet& header() { return dmAccounts().cdsTranHdrTrans; }
    // The entered lines as "account side amount [dept job]", in line order.
    QStringList shownLines()
    {
        QStringList rows;
        // The walk moves the cursor and leaves it on the last line. Several tests depend on this
        // and read a field of the last line right after calling shownLines().
        for (lines().First(); !lines().Eof(); lines().Next())
            rows << (lines().FieldByName("AC_CODE").AsString() + ' ' + lines().FieldByName("DR_CR").AsString() + ' ' +
                     QString::number(lines().FieldByName("FC_AMOUNT").AsFloat(), 'f', 2) + ' ' +
                     lines().FieldByName("DEPTCODE").AsString() + ' ' + lines().FieldByName("JOB_NO").AsString())
                        .trimmed();
        return rows;
    }
    // A workbook of the rows, the first of them the heading.
    QString sheet(const QString& name, const QList<QStringList>& rows)
    {
        // Builds the workbook through a dataset: the first row gives the field names and the rest
        // become records. Every column is text of 40 characters, so amounts arrive as text and can
        // be something like "two fifty". The list must hold at least the heading row.
        ClientDataSet table;
        for (const QString& heading : rows.front())
            table.AddField(heading, platform::db::FieldType::String, 40);
        table.CreateDataSet();
        for (qsizetype r = 1; r < rows.size(); ++r) {
            table.Append();
            for (qsizetype c = 0; c < rows[r].size(); ++c)
                table.Fields(int(c)).SetValue(rows[r][c]);
            table.Post();
        }
        const QString path = folder.filePath(name);
        writeExchangeWorkbook(table, path);
        return path;
    }

    // Declared first and therefore destroyed last, after the temporary folder and the saved
    // chooser.
    testkit::ProgramSession session;
    QTemporaryDir folder;
    WorkbookChooser previousChooser;
};

TEST_F(VoucherLinesScreenTest, NewLinesStartOppositeTheHeaderAndRefuseUnknownRestrictedAndDeptlessLines)
{
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    // The header's side is read from the voucher type's settings rather than assumed, so the
    // expectation stays right if the scratch company is set up the other way round.
    const QString headerSide = value("SELECT DR_CR_H FROM TRANCTRL WHERE TRAN_CODE = 5").toString();
    EXPECT_EQ(lines().FieldByName("DR_CR").AsString(), headerSide == "D" ? "C" : "D");
    EXPECT_EQ(lines().FieldByName("SERIAL_NO").AsInteger(), 1);

    EXPECT_EQ(type("AC_CODE", "99999999"), QStringList{"A/c Code does not exist."});
    EXPECT_TRUE(lines().FieldByName("AC_CODE").IsNull()) << "a refused account keeps the old value";
    exec("UPDATE PARTYMAS SET CRESTRICT = 'Y' WHERE AC_CODE = ?", {Customer});
    EXPECT_EQ(type("AC_CODE", Customer), QStringList{"Cannot make transactions for this account."});
    EXPECT_EQ(type("FC_AMOUNT", -5.0), QStringList{"Cannot accept negative amount"});
    // The line is left incomplete after the refusals. Cancelling drops it, so the next one starts
    // clean.
    session.runAsUserAction([this] { lines().Cancel(); });

    // A company that wants departments: a profit-and-loss line needs one, a balance-sheet line not.
    gvDeptMandatory = true;
    // The expense line is refused without a department while the cash line below passes without
    // one, since the rule depends on the kind of account.
    EXPECT_EQ(addLine(screen, Expense, "D", 10.01), QStringList{"Dept Code not Selected!"});
    session.runAsUserAction([this] { lines().Cancel(); });
    EXPECT_TRUE(addLine(screen, Expense, "D", 10.01, "OPS").isEmpty());
    EXPECT_TRUE(addLine(screen, Cash, "C", 10.01).isEmpty());
    const QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // Two lines are stored: the cancelled ones must not have reached the database. The join uses
    // TRAN_CODE as well as TRAN_NO to tie a line to its head.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND "
                    "H.TRAN_NO = D.TRAN_NO WHERE H.TRAN_CODE = 5 AND H.VOUCHER_NO = 1")
                  .toInt(),
              2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(VoucherLinesScreenTest, AnAllocatedLineKeepsItsAccountAndAtLeastItsAllocatedAmount)
{
    TdmAccounts& m = dmAccounts();
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // A debit to the customer, then a journal crediting it, allocated 40.01 against the debit.
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    // Saves the open item first. The credit of 60.02 entered afterwards needs this debit of 100.05
    // on the same customer to be allocated against.
    ASSERT_TRUE(addLine(screen, Customer, "D", 100.05).isEmpty());
    ASSERT_TRUE(addLine(screen, Sales, "C", 100.05).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(addLine(screen, Customer, "C", 60.02).isEmpty());
    ASSERT_TRUE(addLine(screen, Bank, "D", 60.02).isEmpty());

    // Not before it balances and is saved.
    ASSERT_TRUE(m.cdsTranDetTrans.Locate("AC_CODE", Customer));
    // Presses the allocation button in the CCKEY column. It works on the current line, so the
    // customer's line has to be located before each call.
    const auto allocate = [&] {
        return session.runAsUserAction([&] {
            screen->cxgrdAcEntry->columnSpec(QStringLiteral("CCKEY"))->onButton(*screen->cxgrdAcEntry);
        });
    };
    EXPECT_EQ(allocate(), QStringList{"Please Save this JV before allocating"});
    // The extra debit makes 61.02 against 60.02. The voucher is still unsaved as well, but the
    // message is now about the tally, so that check comes before the one for saving.
    ASSERT_TRUE(addLine(screen, Bank, "D", 1.0).isEmpty());
    ASSERT_TRUE(m.cdsTranDetTrans.Locate("AC_CODE", Customer));
    EXPECT_EQ(allocate(), QStringList{"You can allocate only if the JV is tallied!"});
    // Removes the extra line of 1.00, which was added last, so that the voucher balances at 60.02
    // again and can be saved.
    session.runAsUserAction([&] { m.cdsTranDetTrans.Last(); m.cdsTranDetTrans.Delete(); });
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    ASSERT_TRUE(m.cdsTranDetTrans.Locate("AC_CODE", Customer));
    // The answer has to be set up before the button is pressed, because the call returns only
    // after the modal window has closed. It applies 40.01 of the earlier journal's debit and
    // confirms.
    session.answers().handleModal([&](QDialog& dialog) {
        auto& form = dynamic_cast<TAllocForm&>(dialog);
        ClientDataSet& items = form.workingSet->cdsUnalloc;
        ASSERT_TRUE(items.Locate("TRAN_CODE", 5));
        items.Edit();
        items.FieldByName("APPLIED_FC_AMOUNT").SetValue(40.01);
        items.Post();
        form.btnOK->click();
    });
    // The returned list holds the title of the window that was opened, so this also shows that no
    // other message appeared.
    EXPECT_EQ(allocate(), QStringList{"Billwise Allocation"});
    ASSERT_TRUE(m.cdsTranDetTrans.Locate("AC_CODE", Customer));
    ASSERT_TRUE(screen->entryEditing()) << "saved allocations put the journal into edit";
    ASSERT_TRUE(session.runAsUserAction([&] { m.cdsTranDetTrans.Edit(); }).isEmpty());

    EXPECT_EQ(type("AC_CODE", Cash),
              QStringList{"This Voucher is already allocated! Before changing the party you should unallocate that "
                          "amount from previous party."});
    // 40.00 is one cent below the 40.01 allocated and is refused; 75.55 below is above it and is
    // accepted. The allocated amount is a lower limit, not a fixed value.
    EXPECT_EQ(type("FC_AMOUNT", 40.0), QStringList{"Cannot Accept this amount.\rMore amount is allocated."});
    EXPECT_TRUE(type("FC_AMOUNT", 75.55).isEmpty());
    session.runAsUserAction([&] { m.cdsTranDetTrans.Post(); });
    ASSERT_TRUE(m.cdsTranDetTrans.Locate("AC_CODE", Bank));
    ASSERT_TRUE(session.runAsUserAction([&] { m.cdsTranDetTrans.Edit(); }).isEmpty());
    // The bank line has to follow the customer's line to 75.55, otherwise the debits would stay at
    // 60.02 and the voucher would not balance for the save.
    EXPECT_TRUE(type("FC_AMOUNT", 75.55).isEmpty());
    const QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_DOUBLE_EQ(value("SELECT SUM(AMOUNT) FROM TRANDET WHERE TRAN_CODE = 5 AND AC_CODE = ? AND DR_CR = 'C'",
                           {Customer})
                         .toDouble(),
                     75.55);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(VoucherLinesScreenTest, DuplicatesCopyTheLineAndOneLineForEachOtherOpenJobOfItsDepartment)
{
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->DuplicateAllJobs1->isEnabled()) << "only while the voucher is being changed";
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    EXPECT_TRUE(screen->DuplicateAllJobs1->isEnabled());
    // The fields are entered one by one, not through addLine(), because the line must still be in
    // edit when it is duplicated.
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    ASSERT_TRUE(type("AC_CODE", Expense).isEmpty());
    ASSERT_TRUE(type("DEPTCODE", "OPS").isEmpty());
    // The middle one of the three open jobs is chosen, so the copies have to cover a job before it
    // and one after it without repeating its own.
    ASSERT_TRUE(type("JOB_NO", "OPS-002").isEmpty());
    ASSERT_TRUE(type("DR_CR", "D").isEmpty());
    ASSERT_TRUE(type("FC_AMOUNT", 33.33).isEmpty());
    ASSERT_TRUE(type("NARRATION", "Port dues").isEmpty());
    EXPECT_TRUE(trigger(screen->DuplicateAllJobs1).isEmpty()) << session.messages().join('|').toStdString();
    // The original stays first and the copies follow in job order. OPS-009 is missing because it
    // is closed, ADM-001 because it belongs to another department.
    EXPECT_EQ(shownLines(), QStringList({Expense + " D 33.33 OPS OPS-002", Expense + " D 33.33 OPS OPS-001",
                                         Expense + " D 33.33 OPS OPS-003"}));
    EXPECT_EQ(lines().FieldByName("NARRATION").AsString(), "Port dues");
    EXPECT_EQ(lines().FieldByName("SERIAL_NO").AsInteger(), 3);

    // shownLines() left the cursor on the third line, so that is the one copied, job included. The
    // plain duplicate does not look for another job.
    EXPECT_TRUE(trigger(screen->DuplicateSelectedLine1).isEmpty());
    // QStringList::value() returns an empty string for a missing index, so a copy that was never
    // made fails the comparison instead of crashing.
    EXPECT_EQ(shownLines().value(3), Expense + " D 33.33 OPS OPS-003");
    header().FieldByName("NARRATION").SetValue("Monthly dues");
    EXPECT_TRUE(trigger(screen->CopyNarration1).isEmpty());
    EXPECT_EQ(lines().FieldByName("NARRATION").AsString(), "Monthly dues");
    // Four lines of 33.33 make 133.32, the credit needed to balance the voucher.
    ASSERT_TRUE(addLine(screen, Cash, "C", 133.32).isEmpty());
    const QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_CODE = 5 AND DEPTCODE = 'OPS'").toInt(), 4);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(VoucherLinesScreenTest, TheGridSearchesAccountsAndJobsAndCopiesAnEmptyNarration)
{
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    header().FieldByName("NARRATION").SetValue("Quarter rent");
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    ui::DataGrid& grid = *screen->cxgrdAcEntry;
    const auto column = [&grid](const char* name) { return grid.columnSpec(QLatin1String(name)); };
    // Picks the expense account in the search window. The ASSERT only leaves this handler when it
    // fails; OK is then not clicked.
    session.answers().handleModal([](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        ASSERT_TRUE(window.cxgrdSearch->dataSet()->Locate(QStringLiteral("ac_code"), Expense));
        window.btnOk->click();
    });
    EXPECT_EQ(session.runAsUserAction([&] { column("AC_CODE")->onButton(grid); }).size(), 1) << "the search window";
    EXPECT_EQ(lines().FieldByName("AC_CODE").AsString(), Expense);

    // F4 searches the jobs of the line's department, so without a department there is nothing to
    // search and the user is told to choose one.
    EXPECT_EQ(session.runAsUserAction([&] { column("JOB_NO")->keys.at(Qt::Key_F4)(grid); }),
              QStringList{"Select Department and continue."});
    ASSERT_TRUE(type("DEPTCODE", "OPS").isEmpty());
    session.answers().handleModal([](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        // The search shows all four OPS jobs, the closed OPS-009 among them, whereas the duplicate
        // action takes open jobs only. ADM-001 stays out because of its department.
        EXPECT_EQ(window.cxgrdSearch->dataSet()->RecordCount(), 4) << "the department's jobs";
        ASSERT_TRUE(window.cxgrdSearch->dataSet()->Locate(QStringLiteral("JOB_NO"), QStringLiteral("OPS-003")));
        window.btnOk->click();
    });
    session.runAsUserAction([&] { column("JOB_NO")->keys.at(Qt::Key_F4)(grid); });
    EXPECT_EQ(lines().FieldByName("JOB_NO").AsString(), "OPS-003");

    // The narration is still empty at this point, so F5 takes over the header's text.
    session.runAsUserAction([&] { column("NARRATION")->keys.at(Qt::Key_F5)(grid); });
    EXPECT_EQ(lines().FieldByName("NARRATION").AsString(), "Quarter rent");
    ASSERT_TRUE(type("NARRATION", "Own words").isEmpty());
    session.runAsUserAction([&] { column("NARRATION")->keys.at(Qt::Key_F5)(grid); });
    EXPECT_EQ(lines().FieldByName("NARRATION").AsString(), "Own words") << "F5 fills an empty narration only";
    ASSERT_TRUE(type("DR_CR", "D").isEmpty());
    ASSERT_TRUE(type("FC_AMOUNT", 99.99).isEmpty());
    ASSERT_TRUE(addLine(screen, Cash, "C", 99.99).isEmpty());
    const QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(VoucherLinesScreenTest, DirectImportTakesSignedAmountsOrNothingWhenAnyRowIsRefused)
{
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    QString chosen;
    // The lambda holds a reference to chosen, so assigning another path later switches the
    // workbook without installing a new chooser.
    workbookChooser() = [&chosen](const QString&, const QString&, bool) { return chosen; };

    // A bad amount and an unknown account: nothing comes in, both rows are named.
    chosen = sheet("bad.xlsx", {{"Account", "Name", "Narration", "Dept", "Job", "Amount"},
                                {Expense, "", "Fuel", "", "", "-250"},
                                {Cash, "", "Fuel", "", "", "two fifty"},
                                {"99999999", "", "Fuel", "", "", "250"}});
    QStringList shown = trigger(screen->DirectImport1);
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    // Rows are numbered as in the spreadsheet, with the heading as row 1. The first data row is
    // therefore row 2, the bad amount row 3 and the unknown account row 4.
    EXPECT_TRUE(shown[0].contains("Row 3: the amount \"two fifty\" is not a number")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("Row 4: A/c Code does not exist.")) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains("Row 2"));
    // Row 2 was valid and still must not come in: one refused row stops the whole import.
    EXPECT_EQ(lines().RecordCount(), 0);

    // The heading is left out; -250 is a debit, 250 a credit, an amount finer than the
    // voucher currency's three decimals is rounded to them.
    chosen = sheet("good.xlsx", {{"Account", "Name", "Narration", "Dept", "Job", "Amount"},
                                 {Expense, "ignored", "Fuel", "OPS", "OPS-001", "-250"},
                                 {Cash, "", "Fuel", "", "", "0"},
                                 {Cash, "", "Fuel", "", "", "249.9996"}});
    shown = trigger(screen->DirectImport1);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(shownLines(), QStringList({Expense + " D 250.00 OPS OPS-001", Cash + " C 250.00"}));
    // Reads the second line, where shownLines() left the cursor. Its narration comes from the
    // workbook, not from the header.
    EXPECT_EQ(lines().FieldByName("NARRATION").AsString(), "Fuel");
    EXPECT_DOUBLE_EQ(lines().FieldByName("FC_AMOUNT").AsFloat(), 250.0);
    shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_CODE = 5").toInt(), 2);

    // Without the add right nothing is read.
    gvCanAdd = false;
    // The voucher is put into edit first, and chosen still names the good workbook. The missing
    // right is then the only thing that can stop the import.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_EQ(trigger(screen->DirectImport1), QStringList{"New access denied."});
    gvCanAdd = true;
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(VoucherLinesScreenTest, ExportedLinesImportBackAndDocumentsAndRemindersGetTheVoucher)
{
    QVariantList documents;
    QVariantList reminder;
    // Calls to the document and reminder services are recorded in the two lists instead. The lists
    // are local to this test, and TearDown puts the services back afterwards.
    testkit::recordDocumentsAndReminders(documents, reminder);
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(addLine(screen, Expense, "D", 10.01, "OPS").isEmpty());
    ASSERT_TRUE(addLine(screen, Cash, "C", 10.01).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());

    const QString exported = folder.filePath("lines.xlsx");
    // The same path serves as the target of the export and the source of the import, so the second
    // half reads exactly what the first half wrote.
    workbookChooser() = [&exported](const QString&, const QString&, bool) { return exported; };
    // The lines go out and come back through the exchange window.
    QString window;
    session.answers().handleModal([&window](QDialog& dialog) {
        auto& form = static_cast<TXLImportExportForm&>(dialog);
        window = form.windowTitle();
        EXPECT_EQ(form.Rows().RecordCount(), 2);
        form.btnSave->click();
        form.btnClose->click();
    });
    // The handler fills in the window title while this call runs, so the result must be stored
    // before it is compared with the title.
    const QStringList exportShown = trigger(screen->Export1);
    EXPECT_EQ(exportShown, QStringList{window});
    // A new voucher starts without lines, so the two found after the import can only have come
    // from the workbook.
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(screen->Import1->isEnabled());
    session.answers().handleModal([&window](QDialog& dialog) {
        auto& form = static_cast<TXLImportExportForm&>(dialog);
        window = form.windowTitle();
        form.btnOpen->click();
        form.btnImport->click();
    });
    const QStringList shown = trigger(screen->Import1);
    ASSERT_EQ(shown, QStringList{window}) << shown.join('|').toStdString();
    EXPECT_EQ(shownLines(), QStringList({Expense + " D 10.01 OPS", Cash + " C 10.01"}));
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    // The exported voucher was number 1, so the imported lines were saved as a voucher of their
    // own.
    EXPECT_EQ(screen->ShownVoucherNo(), 2);

    EXPECT_TRUE(click(screen->btnDocuments).isEmpty());
    const int tranNo = header().FieldByName("TRAN_NO").AsInteger();
    // The document call receives the voucher type, its internal number and an account, here that
    // of the expense line.
    EXPECT_EQ(documents, QVariantList({5, tranNo, Expense}));
    EXPECT_TRUE(trigger(screen->mnuReminder).isEmpty());
    ASSERT_EQ(reminder.size(), 7);
    // The text begins with the voucher type's abbreviation and the voucher number 2. The
    // abbreviation is read from the settings, and startsWith leaves open what follows it.
    EXPECT_TRUE(reminder[0].toString().startsWith(value("SELECT TRIM(TRAN_ABBREV) FROM TRANCTRL WHERE TRAN_CODE = 5")
                                                      .toString() +
                                                  " 2"))
        << reminder[0].toString().toStdString();
    EXPECT_EQ(reminder[2], "AC");
    EXPECT_EQ(reminder[3], 2);
    EXPECT_EQ(reminder[4], tranNo);
    EXPECT_EQ(reminder[5], 5);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
