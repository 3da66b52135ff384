// The SQL console in the whole program: opened from the main window's shortcut by an
// administrator, its statements, its result grid's saves, its insert scripts and its imports.
#include "app/MainForm.h"
#include "app/shared/AdminGate.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Globals.h"
#include "app/shared/PasswordDlg.h"
#include "company/SysQuery.h"
#include "company/SysQueryRules.h"
#include "platform/db/Query.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using company::StatementKind;
using company::TSysQueryForm;
using platform::db::execute;
using platform::db::selectValue;
using testkit::ProgramSession;

// The console as an administrator opens it: Ctrl+Alt+Q, today's service code, the password.
TSysQueryForm* openConsole(ProgramSession& program)
{
    TMainForm& main = program.main();
    auto* action = main.findChild<QAction*>("actSysQuery");
    if (!action)
        return nullptr;
    // The first prompt is answered from a zero timer queued before the trigger. trigger() does not
    // return while a modal dialog is open, but that dialog's event loop delivers the timer. Queued
    // after the trigger, it would come too late. If another widget is the active modal one, the
    // cast gives null and nothing is typed.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TPasswordDlgForm*>(QApplication::activeModalWidget())) {
            dialog->edtPassword->setText(ServiceCodeOf(QDate::currentDate()));
            dialog->accept();
        }
    });
    // The second prompt is answered by a handler that must also be in place before the trigger.
    // The cast is to a reference, so a dialog of another type throws std::bad_cast instead of
    // being accepted.
    program.answers().handleModal([](QDialog& dialog) {
        auto& gate = dynamic_cast<TAdminGateForm&>(dialog);
        gate.edtPassword->setText("Secret");
        gate.accept();
    });
    action->trigger();
    // currentIndex() is -1 when there are no tabs, so the test for index <= 0 turns away both that
    // case and the first tab. The caption is compared as well, because a trigger that opened
    // nothing leaves some other tab current.
    const int index = main.cxPgMain->currentIndex();
    if (index <= 0 || main.cxPgMain->tabText(index) != "System Query")
        return nullptr;
    // A screen of another class also comes back as null, so SetUp needs a single check for every
    // way the opening can fail.
    return qobject_cast<TSysQueryForm*>(main.page(index)->screen.data());
}

// Counts the console's log lines whose remarks end with the given text. The wildcard stands in
// front only, so anything may precede the text but nothing may follow it.
int consoleLogLines(const QSqlDatabase& db, const QString& remarks)
{
    return selectValue(db, "SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -4 AND TRAN_NO = -4 AND VOUCHER_NO = -4 "
                           "AND TRAN_TYPE = 'SQ' AND REMARKS LIKE ?",
                       {"%" + remarks})
        .toInt();
}

// Replacing the text also resets the cursor and with it any selection, so the whole statement
// runs. A test that needs a selection has to set the text itself and call ExecuteQuery directly.
void run(TSysQueryForm& console, const QString& statement)
{
    console.memSQL->setPlainText(statement);
    console.ExecuteQuery();
}

// Copies a whole result into plain values, so that two states of a table can be compared with ==.
// The rows keep the order of the query, so a caller expecting several rows needs an ORDER BY.
std::vector<QVariantList> rowsOf(const QSqlDatabase& db, const QString& sql)
{
    std::vector<QVariantList> rows;
    QSqlQuery query = execute(db, sql);
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows.push_back(row);
    }
    return rows;
}

// Each test gets its own program session with the console already open and an empty T_NOTES table.
// A failed assertion in SetUp keeps the test body from running, so the tests use console without
// checking it for null.
class SysQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.signedIn());
        console = openConsole(program);
        ASSERT_NE(console, nullptr) << program.messages().join('|').toStdString();
        // Drops what was recorded while the console was being opened. The tests compare messages()
        // with exact lists, so they have to start from an empty one.
        program.answers().clear();
        // UPDATED_ON matters for its name: it contains UPDATE, which is enough to turn a SELECT
        // that mentions it into a command.
        execute(db(), "CREATE TABLE T_NOTES (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(20), UPDATED_ON TIMESTAMP)");
    }
    QSqlDatabase db() const { return program.database(); }

    // The callback adds a second user to the session's database. CLERK is needed by the last test,
    // which tries to open the console as somebody other than the administrator.
    ProgramSession program{{"dd/mm/yyyy", [](const QSqlDatabase& db) {
                               execute(db, "INSERT INTO USERS (USERID, USERNAME, UPASSWORD) VALUES ('CLERK', 'Clerk', ?)",
                                       {sys::hashPassword("clerk pw", 1000)});
                           }}};
    // Not owned here: the form belongs to a page of the main window, so the pointer must not be
    // used once that page is closed.
    TSysQueryForm* console = nullptr;
};

// Classification looks for words as plain substrings, in all capitals or all small letters, and a
// command word outweighs a select. Neither word boundaries nor quotes are respected, and a
// statement with no recognised form is None.
TEST(SysQueryRulesTest, KeywordsCountInTheirExactFormsAnywhere)
{
    // UPDATED_ON contains UPDATE, 'deleted' contains delete and CREATED_ITEMS contains CREATE, so
    // three plain selects count as commands. "Select" and "Update" match neither spelling and give
    // None, as the empty text does.
    const std::pair<const char*, StatementKind> cases[] = {
        {"SELECT UPDATED_ON FROM T_NOTES", StatementKind::Command},
        {"select id from t_notes where note = 'deleted'", StatementKind::Command},
        {"SELECT * FROM CREATED_ITEMS", StatementKind::Command},
        {"Select * From T_NOTES", StatementKind::None},
        {"Update T_NOTES set NOTE = 'x'", StatementKind::None},
        {"SELECT ID FROM T_NOTES", StatementKind::Query},
        {"select id from t_notes", StatementKind::Query},
        {"", StatementKind::None},
    };
    for (const auto& [statement, kind] : cases)
        EXPECT_EQ(company::classifyStatement(statement), kind) << statement;
}

TEST_F(SysQueryTest, AWordHoldingUpdateRunsAsACommandAndMixedCaseDoesNothing)
{
    execute(db(), "INSERT INTO T_NOTES (ID, NOTE) VALUES (1, 'one')");
    // The log is compared with this count, not with a fixed number, so lines written earlier in
    // the session do not matter.
    const int before = consoleLogLines(db(), "System Query Execute");
    // Filled in beforehand so that finding it empty after the command shows that running the
    // command cleared it.
    console->edtIndex->setText("ID");
    run(*console, "SELECT UPDATED_ON FROM T_NOTES");
    EXPECT_FALSE(console->cdsResult.Active()) << "no grid for a command";
    EXPECT_TRUE(console->edtIndex->text().isEmpty());
    EXPECT_EQ(consoleLogLines(db(), "System Query Execute"), before + 1);

    // A statement of kind None is dropped silently: no grid, no message, and the log count stays
    // at before + 1 from the previous statement.
    run(*console, "Select * From T_NOTES");
    EXPECT_FALSE(console->cdsResult.Active());
    EXPECT_EQ(consoleLogLines(db(), "System Query Execute"), before + 1);
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();

    // This one is classified as a query and reaches the database, whose error is turned into a
    // message for the user and does not escape from ExecuteQuery.
    run(*console, "SELECT NOTE FROM NO_SUCH_TABLE");
    EXPECT_EQ(program.messages(), QStringList{"Table missing or wrong command!"});
}

TEST_F(SysQueryTest, OnlyTheSelectedTextRuns)
{
    // The first line would drop the table if the whole text were run, which the catalogue check at
    // the end would notice.
    console->memSQL->setPlainText("DROP TABLE T_NOTES\nSELECT ID, NOTE FROM T_NOTES");
    // Blocks count from 0, so block 1 is the second line. The cursor starts at its beginning, and
    // KeepAnchor holds that end in place while the other moves, which selects the line without its
    // line break.
    QTextCursor cursor(console->memSQL->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    console->memSQL->setTextCursor(cursor);
    console->ExecuteQuery();
    ASSERT_TRUE(console->cdsResult.Active());
    EXPECT_EQ(console->cdsResult.FieldCount(), 2);
    // Firebird stores unquoted names in capitals, so the catalogue has to be asked for T_NOTES in
    // exactly that form.
    EXPECT_EQ(selectValue(db(), "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_NOTES'").toInt(), 1);
}

TEST_F(SysQueryTest, ApplyWritesTwoDeletesAndAnEditAndIsDisabledAgain)
{
    for (int id = 1; id <= 4; ++id)
        execute(db(), "INSERT INTO T_NOTES (ID, NOTE) VALUES (?, ?)", {id, QString("note %1").arg(id)});
    console->edtIndex->setText("ID");
    run(*console, "SELECT ID, NOTE FROM T_NOTES");
    auto& rows = console->cdsResult;
    ASSERT_EQ(rows.RecordCount(), 4);
    EXPECT_FALSE(console->btnApply->isEnabled());
    // Every change is preceded by a Locate on the key, so the test does not depend on which row
    // becomes current after a delete.
    ASSERT_TRUE(rows.Locate("ID", 1));
    rows.Delete();
    ASSERT_TRUE(rows.Locate("ID", 3));
    rows.Delete();
    // Row 2 lies between the two deleted rows, so its edit has to be matched to the right record
    // after its neighbours are gone.
    ASSERT_TRUE(rows.Locate("ID", 2));
    rows.Edit();
    rows.FieldByName("NOTE").SetValue("changed");
    rows.Post();
    EXPECT_TRUE(console->btnApply->isEnabled());

    // The changes so far exist only in the client data set. The click sends all three to the
    // database, after which nothing is pending and the button goes grey again.
    console->btnApply->click();
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();
    EXPECT_FALSE(console->btnApply->isEnabled());
    EXPECT_EQ(rowsOf(db(), "SELECT ID, NOTE FROM T_NOTES ORDER BY ID"),
              (std::vector<QVariantList>{{2, "changed"}, {4, "note 4"}}));
    // One save writes one log line, however many rows it changes: here two deletes and an edit.
    EXPECT_EQ(consoleLogLines(db(), "System Query Update"), 1);
}

TEST_F(SysQueryTest, TheCatalogueQueriesRunAsTheyAreWritten)
{
    const std::pair<QAction*, const char*> items[] = {{console->actTables, "TABLE_NAME"},
                                                      {console->actViews, "VIEW_NAME"},
                                                      {console->actFields, "FIELD_NAME"},
                                                      {console->actGenerators, "GEN_VALUE"}};
    // Triggering an action puts its statement into the editor, and ExecuteQuery then runs it
    // unedited. The trace names the menu item, since the assertions are the same for all four.
    for (const auto& [action, field] : items) {
        SCOPED_TRACE(action->text().toStdString());
        action->trigger();
        console->ExecuteQuery();
        ASSERT_TRUE(console->cdsResult.Active()) << program.messages().join('|').toStdString();
        EXPECT_GT(console->cdsResult.RecordCount(), 0);
        EXPECT_NE(console->cdsResult.FindField(field), nullptr);
    }
    // Relies on the generator list still being in cdsResult, so actGenerators has to remain the
    // last entry of the array.
    EXPECT_TRUE(console->cdsResult.Locate("GEN_NAME", "TRANNO"));
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();
}

TEST_F(SysQueryTest, MismatchedTransactionsListOnlyDebitsAboveCreditsByMoreThanOne)
{
    const QString currency = selectValue(db(), "SELECT BC_CODE FROM COMPANY").toString();
    // Voucher 1: debit 100 against credit 98; 2: credit 103 against debit 100; 3: debit 0.5 over.
    const std::tuple<int, double, double> vouchers[] = {{1, 100, 98}, {2, 100, 103}, {3, 100.5, 100}};
    // Each voucher has its debit in TRANHEAD and its credit in TRANDET. Debit less credit gives 2,
    // -3 and 0.5, and only the first is more than 1. Voucher 2 shows that the sign counts, voucher
    // 3 that small differences are tolerated. Their TRAN_NO values are 9001 to 9003, which lets
    // the closing update pick them out.
    for (const auto& [no, debit, credit] : vouchers) {
        execute(db(), "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, "
                      "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, "
                      "TRAN_TYPE) VALUES (1, ?, 1, ?, '2023-03-01', '11010001', ?, 1, ?, ?, 0, 0, 'D', 'A', 'N')",
                {9000 + no, no, currency, debit, debit});
        execute(db(), "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, "
                      "DISC_FC_AMOUNT, DISC_AMOUNT, TRAN_TYPE_ID) VALUES (1, ?, 1, '11010002', 'C', ?, ?, 0, 0, 0)",
                {9000 + no, credit, credit});
    }
    console->actMismatched->trigger();
    // The action only has to fill the editor with the text from the rules, so that the user can
    // read or change it before running it.
    EXPECT_EQ(console->memSQL->toPlainText(), company::mismatchedTransactionsQuery());
    console->ExecuteQuery();
    ASSERT_TRUE(console->cdsResult.Active()) << program.messages().join('|').toStdString();
    ASSERT_EQ(console->cdsResult.RecordCount(), 1);
    EXPECT_EQ(console->cdsResult.FieldByName("VOUCHER_NO").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(console->cdsResult.FieldByName("DEBIT").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(console->cdsResult.FieldByName("CREDIT").AsFloat(), 98);

    // The unbalanced vouchers were the point; cancelled they leave the ledger as it was.
    execute(db(), "UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_NO > 9000");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(SysQueryTest, AReplayedInsertScriptGivesBackTheSameRows)
{
    // One column for each kind of value the script has to write as a literal, including both a
    // binary and a text blob.
    execute(db(), "CREATE TABLE T_SAMPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), STAMP TIMESTAMP, "
                  "DAY_OF DATE, AMOUNT DOUBLE PRECISION, COUNTED BIGINT, DATA BLOB SUB_TYPE 0, NOTE BLOB SUB_TYPE 1)");
    // The length is given because the data begins with a zero byte and would be empty if read as a
    // C string. The quote and semicolon at the end are there to upset a script that does not
    // encode the blob.
    QByteArray bytes("\x00\x01\x7f\xff';", 6);
    // The name holds a quote and a semicolon, which must neither end the literal nor split the
    // statement. The time has milliseconds, and 9007199254740993 is 2^53 + 1, which a double would
    // round to 9007199254740992.
    execute(db(), "INSERT INTO T_SAMPLE VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {1, "O'Brien; Sons", QDateTime(QDate(2023, 5, 6), QTime(13, 45, 12, 345)), QDate(2023, 12, 31), 1234.5678,
             qint64(9007199254740993), bytes, "two\nlines"});
    // The columns left out are null and have to come back as null, not as empty text or zero. 0.1
    // has no exact binary form, so its literal needs enough digits to read back as the same
    // double.
    execute(db(), "INSERT INTO T_SAMPLE (ID, AMOUNT) VALUES (2, 0.1)");
    const QString select = "SELECT * FROM T_SAMPLE ORDER BY ID";
    const std::vector<QVariantList> original = rowsOf(db(), select);

    console->memSQL->setPlainText(select);
    console->GenerateInsertScript();
    EXPECT_EQ(console->pages->currentIndex(), 2);
    const QString script = console->memScript->toPlainText();
    // Only the text before the amount is fixed here: the quote is doubled, the milliseconds are
    // kept and the months are spelled out. How the numbers and blobs are written is left to the
    // comparison of rows below.
    EXPECT_TRUE(script.startsWith("INSERT INTO T_SAMPLE (ID , NAME , STAMP , DAY_OF , AMOUNT , COUNTED , DATA , NOTE ) "
                                  "\n     VALUES (1 , 'O''Brien; Sons' , '2023-May-06 13:45:12.345' , '2023-Dec-31' , "))
        << script.toStdString();

    // With the table empty, rows found afterwards can only have come from the script. Left in
    // place, the old ones would also clash with its primary keys.
    execute(db(), "DELETE FROM T_SAMPLE");
    // The answer is queued before the click because the question is asked while click() is still
    // running.
    program.answers().answer(ui::MsgButton::Yes);
    console->btnExecuteScript->click();
    EXPECT_EQ(program.messages(), QStringList{"Execute Script? "});
    EXPECT_EQ(rowsOf(db(), select), original);
}

TEST_F(SysQueryTest, AnImportWithARefusedRowListsItAndWritesNothing)
{
    QTemporaryDir folder;
    ui::GridRows sheet;
    sheet.columns = {{"ID", "ID"}, {"NOTE", "NOTE"}};
    // A cell carries its value, the text shown for it and a flag that is true for values that are
    // not strings. The number 1 is therefore stored differently from the text "x".
    auto row = [](QVariant id, const QString& note) {
        ui::GridRow r;
        r.cells = {{id, id.toString(), id.typeId() != QMetaType::QString}, {note, note, false}};
        return r;
    };
    // The column titles take sheet row 1, so these are rows 2 to 4, and "x", which cannot go into
    // the integer ID, is row 3.
    sheet.rows = {row(1, "one"), row("x", "bad"), row(3, "three")};
    const QString file = folder.filePath("notes.xlsx");
    ui::writeGridXlsx(sheet, file);

    console->LoadImportFile(file);
    EXPECT_EQ(console->spnStartRow->value(), 2);
    EXPECT_EQ(console->spnEndRow->value(), 4);
    console->ChooseTable("T_NOTES");
    auto& mapping = console->cdsMapping;
    // One mapping row for each field of the table: ID, NOTE and UPDATED_ON. The last stays
    // unmapped, so it is not required for an import.
    ASSERT_EQ(mapping.RecordCount(), 3);
    // An ASSERT inside a lambda leaves only the lambda. If the field is not found, the mapping is
    // not edited but the test carries on.
    auto map = [&mapping](const char* field, const char* column) {
        ASSERT_TRUE(mapping.Locate("FIELDNAME", field));
        mapping.Edit();
        mapping.FieldByName("XLCOLUMN").SetValue(column);
    };
    map("ID", "A");
    map("NOTE", "B");
    console->btnImport->click();
    const QStringList shown = program.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("The database refused these rows; nothing was imported:\nRow 3: "))
        << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains("Row 2")) << shown[0].toStdString();
    // Rows 2 and 4 were acceptable, but the import is all or nothing, so a single refused row
    // leaves the table empty.
    EXPECT_EQ(selectValue(db(), "SELECT COUNT(*) FROM T_NOTES").toInt(), 0);

    // Without the bad row the import goes through.
    program.answers().clear();
    // Both ends of the range are included, so 2 to 2 imports just the first data row.
    console->spnStartRow->setValue(2);
    console->spnEndRow->setValue(2);
    console->btnImport->click();
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();
    EXPECT_EQ(rowsOf(db(), "SELECT ID, NOTE FROM T_NOTES"), (std::vector<QVariantList>{{1, "one"}}));

    // An update whose key field has no column is refused before anything runs.
    console->rbUpdate->setChecked(true);
    // Columns A and B are the mapped ones, so C gives the update no field to find its rows by.
    console->cmbKeyField->setCurrentText("C");
    console->btnImport->click();
    ASSERT_EQ(program.messages().size(), 1);
    EXPECT_EQ(program.messages()[0], "The key field is not mapped: map a field of the table to the key column.");

    // Updating by a key that no row holds is listed too; the row that matches is left as it was.
    program.answers().clear();
    // Column A is mapped to ID. Row 2 finds the record imported above, "x" in row 3 is no integer,
    // and row 4 asks for ID 3, which was not imported. The message lists them in sheet order, so
    // it ends with row 4.
    console->cmbKeyField->setCurrentText("A");
    console->spnStartRow->setValue(2);
    console->spnEndRow->setValue(4);
    console->btnImport->click();
    ASSERT_EQ(program.messages().size(), 1);
    EXPECT_TRUE(program.messages()[0].endsWith("\nRow 4: No row of T_NOTES has this key.")) << program.messages()[0].toStdString();
    EXPECT_EQ(rowsOf(db(), "SELECT ID, NOTE FROM T_NOTES"), (std::vector<QVariantList>{{1, "one"}}));
}

TEST_F(SysQueryTest, ASheetTooWideToShowIsRefusedAndTheLoadedOneStays)
{
    QTemporaryDir folder;
    // The file is closed when the lambda returns, which flushes the bytes to disk before the
    // console reads them. The result is the full path.
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString good = write("good.csv", "ID,NOTE\r\n1,one\r\n");
    console->LoadImportFile(good);
    // Two values: one in the last column, one 200 rows down; the range between them would fill
    // the grid with 3 million empty cells.
    const QString wide = write("wide.csv", QByteArray(16383, ',') + "x" + QByteArray(200, '\n') + "y\n");
    // 16383 commas put the x in column 16384, and 200 line breaks put the y in row 201, which
    // makes 16384 x 201 = 3293184 cells. The size has to be checked before the form changes,
    // because the label, row range and grid below must still show the first file.
    EXPECT_THROW(console->LoadImportFile(wide), std::runtime_error);
    EXPECT_EQ(console->lblFile->text(), good);
    EXPECT_EQ(console->spnEndRow->value(), 2);
    EXPECT_EQ(console->tblSheet->rowCount(), 2);
    // Table items count from 0, so (1, 1) is the second line's second value, under NOTE.
    EXPECT_EQ(console->tblSheet->item(1, 1)->text(), "one");
}

TEST_F(SysQueryTest, SetDatabaseTakesOnlyTheCompanyListsDatabases)
{
    const QString own = console->database().toString();
    program.answers().answerInput(program.databaseFolder() + "/other.fdb");
    console->actSetDatabase->trigger();
    // The prompt itself is recorded as a message, as the "Name" further down shows. The second
    // message is therefore the refusal.
    ASSERT_EQ(program.messages().size(), 2);
    EXPECT_EQ(console->database().toString(), own);

    program.answers().clear();
    program.answers().answerInput(own);
    console->actSetDatabase->trigger();
    EXPECT_EQ(program.messages(), QStringList{"Name"});
    // T_NOTES exists in the session's own database, so a result here shows that the console is
    // still connected to it.
    run(*console, "SELECT ID FROM T_NOTES");
    EXPECT_TRUE(console->cdsResult.Active());
}

TEST_F(SysQueryTest, TheConsoleIsRefusedToAUserWhoIsNotAnAdministrator)
{
    // Closed first, so that the attempt below has to open a new console and cannot fall back on
    // the one from SetUp. The console pointer is not used after this.
    console->close();
    // The current user is a global, so assigning it is enough to act as CLERK without signing in
    // again.
    gvUserID = "CLERK";
    const QStringList shown = program.runAsUserAction(
        [this] { program.main().CreateForm("TSysQueryForm", FormSender::control("System Query", 0)); });
    EXPECT_EQ(shown, QStringList{AdministratorOnlyMessage()});
    // Put back because the global outlives this test. The check above is an EXPECT, so this line
    // is reached even when it fails.
    gvUserID = "ADMIN";
}

} // namespace
