// The employee master in the program's main window on a scratch company, opened as form 101 of
// the payroll menu: codes made under the employee groups (from the name's first letter, numeric,
// at the last serial of a group), the employee saved with its account and fixed components in one
// transaction through the screen's own save, a save refused while another is open or when another
// user took the code meanwhile, the component rules, the photo's size limit, and deleting an
// employee with and without payroll history.
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/SessionConnections.h"
#include "payroll/E_Employee.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "testkit/ProgramSession.h"
#include "testkit/Typing.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "accounts/core/ParentGroup.h"

namespace {

using platform::db::ClientDataSet;

// Enters, saves, edits and deletes employees through the form's own buttons and editors, then
// checks with SQL what reached the tables. EmployeeScreen wraps a program session with helpers
// that click, type and query; its actions return the messages shown, so an empty text means that
// nothing was refused. EmployeeScreenTest adds an opened form and shortcuts for a new employee and
// a pay component. The last two tests need other company rows, so they build an EmployeeScreen
// with their own options and open the form themselves.
std::string text(const QStringList& shown)
{
    return shown.join('|').toStdString();
}

// Kept apart from the fixture so that a test can create one with its own ProgramOptions; the
// fixture inherits it with the default ones.
class EmployeeScreen
{
public:
    explicit EmployeeScreen(const testkit::ProgramOptions& options = {}) : session(options) {}

    TE_EmployeeForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), 101);
        EXPECT_TRUE(opened.messages.isEmpty()) << text(opened.messages);
        return qobject_cast<TE_EmployeeForm*>(opened.screen);
    }
    // The click runs inside runAsUserAction, so messages it raises come back as the result.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QStringList type(QWidget* editor, const QString& typed)
    {
        // Typing goes through the editor and not the field, so that what the form does on input,
        // such as making the code from the first letter, takes place.
        return session.runAsUserAction([editor, typed] { testkit::typeText(editor, typed); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }

    testkit::ProgramSession session;
};

// The session is a member of the EmployeeScreen base and is therefore built before SetUp runs.
class EmployeeScreenTest : public ::testing::Test, public EmployeeScreen
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << text(session.messages());
        screen = open();
        ASSERT_NE(screen, nullptr);
    }
    ClientDataSet& employee() { return screen->sets.cdsEmployee; }
    ClientDataSet& pay() { return screen->sets.cdsEmployeePay; }
    QString code() { return employee().FieldByName("AC_CODE").AsString(); }
    // A new employee named as typed, with the defaults of a new one.
    QStringList startEmployee(const QString& name)
    {
        const QStringList shown = click(screen->btnNew);
        // When New itself shows a message, it is returned at once and no name is typed.
        if (!shown.isEmpty())
            return shown;
        return type(screen->nameEditor(), name);
    }
    QStringList addComponent(int paymentId, double amount)
    {
        QStringList shown = click(screen->btnAddPayment);
        // The fields are set as a user action because choosing the payment can bring up a refusal,
        // which then joins the messages of the button. The payment goes in first, as it also fills
        // the line's account.
        shown += session.runAsUserAction([this, paymentId, amount] {
            pay().FieldByName("PAYMENTID").SetValue(paymentId);
            pay().FieldByName("AMOUNT").SetValue(amount);
        });
        return shown;
    }

    TE_EmployeeForm* screen = nullptr;
};

TEST_F(EmployeeScreenTest, ANewEmployeeIsSavedWithItsAccountAndComponentsInOneSave)
{
    EXPECT_EQ(screen->windowTitle(), "Employee");
    ASSERT_EQ(text(startEmployee("ahmed khan")), "");
    // The code is the group 1205, the name's first letter in upper case and a serial of three
    // digits, here the first for A.
    EXPECT_EQ(code(), "1205A001");
    EXPECT_FALSE(screen->codeEditor()->isEnabled()) << "a code made from the name is not retyped";
    EXPECT_EQ(screen->nameEditor()->text(), "AHMED KHAN");
    EXPECT_EQ(employee().FieldByName("PAC_CODE").AsString(), "12020001");
    EXPECT_EQ(employee().FieldByName("SALUTATION").AsString(), "Mr.");
    EXPECT_EQ(employee().FieldByName("DOJ").AsDate().day(), 1);
    ASSERT_EQ(text(addComponent(1, 1000.005)), "");
    EXPECT_EQ(pay().FieldByName("SALARY_AC_CODE").AsString(), "52030001") << "the component's account";
    ASSERT_EQ(text(addComponent(4, -10.01)), "");
    EXPECT_EQ(text(click(screen->btnSave)), "");

    // Joining the columns in SQL lets one comparison check the name along with the defaults that
    // the test never set: active, payslip printed and an overtime rate of 1.25.
    EXPECT_EQ(value("select EMPNAME || '/' || ISACTIVE || '/' || PRINT_PAYSLIP || '/' || OT_PERCENT from E_EMPMAS "
                    "where AC_CODE = '1205A001'").toString(),
              "AHMED KHAN/1/1/1.25");
    EXPECT_EQ(value("select AC_NAME || '/' || PARENT_CODE || '/' || PREFIX || '/' || ACTIVEACC || BILL_ALLOCATION "
                    "from ACMASTER where AC_CODE = '1205A001'").toString(),
              "AHMED KHAN/1205/Mr./1N");
    // 1000.005 and -10.01 add up to 989.995, so the four decimals of 989.9950 show that the
    // half-thousandth was not rounded away.
    EXPECT_EQ(value("select count(*) || '/' || cast(sum(AMOUNT) as numeric(18, 4)) from E_EMPPAY where AC_CODE = '1205A001'").toString(),
              "2/989.9950");

    // The next one of the letter takes the next serial; an edit renames the account, not its group.
    ASSERT_EQ(text(startEmployee("Ali")), "");
    // 1205A001 has been saved by now, so the next name with A gets serial 002.
    EXPECT_EQ(code(), "1205A002");
    ASSERT_EQ(text(click(screen->btnSave)), "");
    // The data set stands on the employee just saved; Locate goes back to the first one, which the
    // edit then works on.
    ASSERT_TRUE(employee().Locate("AC_CODE", QStringLiteral("1205A001")));
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    employee().FieldByName("EMPNAME").SetValue(QStringLiteral("AHMED RAZA"));
    // A title longer than the account's seven places is kept whole on the employee only.
    employee().FieldByName("SALUTATION").SetValue(QStringLiteral("Dr. Prof."));
    EXPECT_EQ(text(click(screen->btnSave)), "");
    // Dr. Prof. has nine characters and the account keeps the first seven, Dr. Pro. The parent
    // code is read as well, to show that the rename left the account in its group.
    EXPECT_EQ(value("select AC_NAME || '/' || PARENT_CODE || '/' || PREFIX from ACMASTER where AC_CODE = '1205A001'")
                  .toString(),
              "AHMED RAZA/1205/Dr. Pro");
    EXPECT_EQ(value("select SALUTATION from E_EMPMAS where AC_CODE = '1205A001'").toString(), "Dr. Prof.");
    // Saving the edit must neither drop the two components nor write them a second time.
    EXPECT_EQ(value("select count(*) from E_EMPPAY where AC_CODE = '1205A001'").toInt(), 2);
}

TEST_F(EmployeeScreenTest, CodesThatCannotBeMadeAreRefusedAndTheSaveStops)
{
    // ZAIN holds serial 999, the last of three digits for the letter Z, so a further Z code would
    // need nine characters.
    platform::db::execute(session.database(), "insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) "
                                              "values ('1205Z999', 'ZAIN', '1205', 1)");
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"7even", "The first letter should be an alphabet !!"},
        {"zara", "The account group 1205 has no free account code left"},
    };
    // Each case goes through the whole refusal: the message on typing, a code left empty, a save
    // that stops on the empty code, and Undo, which clears the entry for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList shown = startEmployee(QString::fromLatin1(c.typed));
        EXPECT_EQ(text(shown), c.shown);
        EXPECT_EQ(code(), "") << "no code of another length";
        EXPECT_EQ(text(click(screen->btnSave)), "Employee A/c code cannot be empty.");
        // The code editor is locked only once a code has been made, so it must still be open here.
        EXPECT_TRUE(screen->codeEditor()->isEnabled());
        EXPECT_EQ(text(click(screen->btnUndo)), "");
    }
    EXPECT_EQ(value("select count(*) from E_EMPMAS").toInt(), 0);
}

TEST_F(EmployeeScreenTest, ASaveWhileAnotherIsOpenOrAfterAnotherUserTookTheCodeWritesNothing)
{
    ASSERT_EQ(text(startEmployee("Omar")), "");
    ASSERT_EQ(code(), "1205O001");
    ASSERT_EQ(text(addComponent(1, 500)), "");
    {
        // The transaction lives only within this block and is never committed; its scope has to
        // end before the later save, which is to fail for a different reason.
        platform::db::Transaction open(AccountsConnection());
        EXPECT_EQ(text(click(screen->btnSave)),
                  "Another save is still in progress. Please save again when it has ended.");
    }
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "the entry stays on screen";
    // The refused save must not have written the employee; the entry with its component stays on
    // the form and is saved again below.
    EXPECT_EQ(value("select count(*) from E_EMPMAS").toInt(), 0);

    // Another workstation saves an employee of the same code first.
    {
        // OSMAN's two rows are committed before the next click, so the save meets a finished entry
        // under the code that Omar was given while it was still free.
        platform::db::Transaction other(session.database());
        platform::db::execute(session.database(), "insert into E_EMPMAS (AC_CODE, EMPNAME) values ('1205O001', 'OSMAN')");
        platform::db::execute(session.database(), "insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) "
                                                  "values ('1205O001', 'OSMAN', '1205', 1)");
        other.commit();
    }
    EXPECT_EQ(text(click(screen->btnSave)), "The code 1205O001 is already used by another account. Nothing was saved.");
    // The account still carries the other user's name, so the refused save has not overwritten it.
    EXPECT_EQ(value("select AC_NAME from ACMASTER where AC_CODE = '1205O001'").toString(), "OSMAN");
    // OSMAN was inserted without components, so a row here could only be Omar's and would mean
    // that part of the save was kept.
    EXPECT_EQ(value("select count(*) from E_EMPPAY").toInt(), 0);
    EXPECT_TRUE(screen->btnSave->isEnabled());
}

TEST_F(EmployeeScreenTest, FixedComponentsArePaymentsOrDeductionsEachOnce)
{
    ASSERT_EQ(text(startEmployee("Basim")), "");
    // Component 1 is on the list before the loop starts, which makes the first case a duplicate.
    ASSERT_EQ(text(addComponent(1, 100)), "");
    // This adds the one empty line that the loop tries each component on.
    ASSERT_EQ(text(click(screen->btnAddPayment)), "");
    struct Case
    {
        int paymentId;
        const char* shown;
    };
    // The accepted component has to come last, because it fills the line that the refused ones
    // leave empty.
    const Case cases[] = {
        {1, "This payment is already in the employee's list."},
        {5, "Only a payment or a deduction can be a fixed component."},  // a monthly addition
        {3, "Only a payment or a deduction can be a fixed component."},  // a monthly deduction
        {2, ""},
    };
    // One new line tried with each component in turn: the refused ones leave it empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paymentId);
        EXPECT_EQ(text(session.runAsUserAction([this, &c] { pay().FieldByName("PAYMENTID").SetValue(c.paymentId); })),
                  c.shown);
        // An empty message marks the accepted case. After a refusal the field is empty again and
        // reads as 0; after acceptance it holds the chosen component.
        EXPECT_EQ(pay().FieldByName("PAYMENTID").AsInteger(), *c.shown ? 0 : c.paymentId);
    }
    EXPECT_EQ(text(click(screen->btnSave)), "");
    // The inner select sorts the rows first, so that the joined list can be expected as 1,2.
    EXPECT_EQ(value("select list(PAYMENTID, ',') from (select PAYMENTID from E_EMPPAY order by PAYMENTID)").toString(),
              "1,2");
}

TEST_F(EmployeeScreenTest, APhotoOverTheSizeLimitIsRefusedAndOneWithinIsSaved)
{
    QTemporaryDir folder;
    const QString big = folder.filePath("big.jpg");
    const QString small = folder.filePath("small.jpg");
    // The sizes lie on either side of the limit: 2097153 bytes is one too many, while exactly
    // 2097152 is still accepted.
    for (const auto& [name, size] : {std::pair{big, 2 * 1024 * 1024 + 1}, std::pair{small, 2 * 1024 * 1024}}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The files hold nothing but the letter x, so between them only the size can decide.
        file.write(QByteArray(size, 'x'));
    }
    ASSERT_EQ(text(startEmployee("Hana")), "");
    const auto pick = [this](const QString& file) {
        // The handler has to be in place before the click, since the file dialog opens and is
        // answered while the click is still running. It casts the dialog without a check, so the
        // next modal window must be the file dialog.
        session.answers().handleModal([file](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(file);
            dialog.accept();
        });
        return click(screen->cxBtnInsertPhoto);
    };
    const QStringList refused = pick(big);
    // The file dialog is reported among the messages too, so the refusal is looked for at the end
    // of the list, which must not be empty when back() is called.
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_EQ(refused.back(), "Filesize more than 2 MB not allowed as attachment");
    EXPECT_TRUE(screen->sets.cdsEmpPhoto.IsEmpty());
    const QStringList taken = pick(small);
    EXPECT_EQ(taken.size(), 1) << text(taken);  // the file dialog only
    EXPECT_EQ(text(click(screen->btnSave)), "");
    // The stored length equals that of the file, so the photo was not cut on its way to the table.
    EXPECT_EQ(value("select octet_length(EMPIMAGE) from E_EMPPHOTO where AC_CODE = '1205H001'").toInt(), 2 * 1024 * 1024);
}

TEST_F(EmployeeScreenTest, DeletingTakesTheAccountAlongUnlessPayrollHistoryNamesTheEmployee)
{
    // The order of the names decides the codes used below: Kamal becomes 1205K001 and Karim
    // 1205K002. Each gets a component and a document, so that a delete has rows to remove in every
    // table checked.
    for (const char* name : {"Kamal", "Karim"}) {
        ASSERT_EQ(text(startEmployee(name)), "");
        ASSERT_EQ(text(addComponent(1, 100)), "");
        ASSERT_EQ(text(click(screen->btnAddDoc)), "");
        screen->sets.cdsEmpDocs.FieldByName("DOC_CODE").SetValue(QStringLiteral("PP"));
        ASSERT_EQ(text(click(screen->btnSave)), "");
    }
    // The history is written directly by SQL: a payroll line for the first employee and a loan for
    // the second, so each is held by a different table.
    platform::db::execute(session.database(), "insert into E_PAYHDR (FIN_YR_CODE, PERIOD, ISCLOSED) values (1, 1, 1)");
    platform::db::execute(session.database(), "insert into E_PAYDET (FIN_YR_CODE, PERIOD, AC_CODE, ISPOSTED) "
                                              "values (1, 1, '1205K001', 1)");
    platform::db::execute(session.database(), "insert into E_LOANHDR (FIN_YR_CODE, TRAN_CODE, TRAN_NO, EMP_AC_CODE) "
                                              "values (1, 37, 1, '1205K002')");
    struct Case
    {
        const char* code;
        const char* history;  // what refuses it; empty: nothing does
    };
    // 1205K002 appears twice on purpose: refused while its loan exists, then deleted once the loan
    // is gone. The order matters, because the last case removes the loans first.
    const Case cases[] = {{"1205K001", "E_PAYDET"}, {"1205K002", "E_LOANHDR"}, {"1205K002", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.history);
        if (!*c.history)
            platform::db::execute(session.database(), "delete from E_LOANHDR");
        // The delete button works on the current record, so the employee has to be located first.
        ASSERT_TRUE(employee().Locate("AC_CODE", QString::fromLatin1(c.code)));
        // The answer to the confirmation is queued before the click that asks for it.
        session.answers().answer(ui::MsgButton::Yes);
        const QStringList shown = click(screen->btnDelete);
        const char* const tables[] = {"E_EMPMAS", "E_EMPPAY", "E_EMPDOCS", "ACMASTER"};
        if (*c.history) {
            EXPECT_EQ(text(shown), "Are you sure to delete this entry ?|Cannot Delete! \rAlready some transaction exists.");
            // A refused delete must leave the employee, its component, its document and its
            // account in place, one row each.
            for (const char* table : tables)
                EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where AC_CODE = ?").arg(table), {c.code}).toInt(), 1)
                    << table;
        } else {
            EXPECT_EQ(text(shown), "Are you sure to delete this entry ?");
            for (const char* table : tables)
                EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where AC_CODE = ?").arg(table), {c.code}).toInt(), 0)
                    << table;
            // The row must have left the form's data set as well as the tables.
            EXPECT_FALSE(employee().Locate("AC_CODE", QString::fromLatin1(c.code)));
        }
    }
}

TEST(EmployeeScreenGroups, WithTwoGroupsThePickedGroupsCodeRuleApplies)
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // The second group has ALPHA_CODES N, and its codes are the group's four digits followed
        // by four more. With 12999998 taken, just one code, 12999999, is left.
        platform::db::execute(db, "insert into ACLEVEL3 (L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE, ALPHA_CODES) "
                                  "values ('1299', 'STAFF ADVANCES', '12', 'E', 'N')");
        platform::db::execute(db, "insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) "
                                  "values ('12999998', 'LAST BUT ONE', '1299', 1)");
    };
    EmployeeScreen program(options);
    ASSERT_TRUE(program.session.signedIn()) << text(program.session.messages());
    TE_EmployeeForm* screen = program.open();
    ASSERT_NE(screen, nullptr);
    // This answers one group dialog and has to be called before each click on New. It also checks
    // the caption, so that picking in some other group dialog would be noticed.
    const auto pickStaff = [&program] {
        program.session.answers().handleModal([](QDialog& dialog) {
            auto& picker = static_cast<TParentGroupForm&>(dialog);
            EXPECT_EQ(picker.lblCaption->text(), "Employees Group");
            picker.cmbGroup->setCurrentIndex(picker.cmbGroup->findText("STAFF ADVANCES"));
            picker.btnOk->click();
        });
    };
    pickStaff();
    // The dialog's title comes back like a message; nothing else may be shown when the code is
    // made.
    EXPECT_EQ(text(program.click(screen->btnNew)), "Employees Group");
    ClientDataSet& employee = screen->sets.cdsEmployee;
    // No name has been entered yet: a numeric code needs no first letter, unlike the codes of
    // group 1205.
    EXPECT_EQ(employee.FieldByName("AC_CODE").AsString(), "12999999") << "numeric: at once";
    EXPECT_FALSE(screen->codeEditor()->isEnabled());
    employee.FieldByName("EMPNAME").SetValue(QStringLiteral("NADIA"));
    EXPECT_EQ(text(program.click(screen->btnSave)), "");
    // The account must be filed under the picked group and not under 1205.
    EXPECT_EQ(program.value("select PARENT_CODE from ACMASTER where AC_CODE = '12999999'").toString(), "1299");

    // The group's serials are used up: refused, no code of nine characters.
    program.session.answers().clear();
    pickStaff();
    const QStringList shown = program.click(screen->btnNew);
    EXPECT_EQ(text(shown), "Employees Group|The following Database Error occured "
                           "The account group 1299 has no free account code left");
    // The refusal comes after the group was picked, and the new entry is left without a code.
    EXPECT_EQ(employee.FieldByName("AC_CODE").AsString(), "");
}

TEST(EmployeeScreenTimesheets, TheCodeEditorMakesTheCodeAndTimesheetEmployeesKeepAWorkSchedule)
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // The company is set to use timesheets; the schedule page is later shown for an employee
        // who keeps them.
        platform::db::execute(db, "update E_SETTINGS set TIMESHEET_ENABLED = 1");
    };
    EmployeeScreen program(options);
    ASSERT_TRUE(program.session.signedIn()) << text(program.session.messages());
    TE_EmployeeForm* screen = program.open();
    ASSERT_NE(screen, nullptr);
    const int schedulePage = screen->pgDetails->indexOf(screen->tsWorkSchedule);
    ASSERT_EQ(text(program.click(screen->btnNew)), "");
    EXPECT_TRUE(screen->codeEditor()->isEnabled());
    ClientDataSet& employee = screen->sets.cdsEmployee;

    // Enter in the empty code is refused; a key makes the code from its letter, and is not kept.
    QStringList shown = program.session.runAsUserAction([screen] {
        // Enter is sent to the editor as a bare key press, inside a user action so that the
        // refusal is caught.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(screen->codeEditor(), &enter);
    });
    EXPECT_EQ(text(shown), "Code cannot be empty!");
    EXPECT_EQ(text(program.type(screen->codeEditor(), "9")), "The first letter should be an alphabet !!");
    // The typed s only supplies the letter: it is raised to S and the first serial makes 1205S001,
    // after which the editor is locked.
    EXPECT_EQ(text(program.type(screen->codeEditor(), "s")), "");
    EXPECT_EQ(employee.FieldByName("AC_CODE").AsString(), "1205S001");
    EXPECT_FALSE(screen->codeEditor()->isEnabled());
    EXPECT_EQ(text(program.type(screen->nameEditor(), "samir")), "");
    EXPECT_EQ(employee.FieldByName("AC_CODE").AsString(), "1205S001") << "the name leaves a made code alone";

    EXPECT_FALSE(screen->pgDetails->isTabVisible(schedulePage)) << "until the employee keeps timesheets";
    employee.FieldByName("HAS_TIMESHEET").SetValue(1);
    // The flag is set on the field and not by clicking the box, so the form's handler is called
    // here to bring the page up to date.
    screen->chkTimesheetClick();
    ASSERT_TRUE(screen->pgDetails->isTabVisible(schedulePage));
    // The row number serves three times: as the expected SLNO, as the month of FROMDATE, which
    // gives 1 January and 1 February, and as the count. The working time of 08:00 is a default
    // that the test never sets.
    for (int row = 1; row <= 2; ++row) {
        ASSERT_EQ(text(program.click(screen->btnAddWorkSchedule)), "");
        ClientDataSet& work = screen->sets.cdsEmpWork;
        EXPECT_EQ(work.FieldByName("SLNO").AsInteger(), row);
        EXPECT_EQ(work.FieldByName("WORKTIME").DisplayText(), "08:00");
        work.FieldByName("FROMDATE").SetValue(QDate(2023, row, 1));
    }
    EXPECT_EQ(text(program.click(screen->btnSave)), "");
    // Both lines are read back as number and time; the default shown as 08:00 is stored as a full
    // time with fractions of a second.
    EXPECT_EQ(program.value("select list(SLNO || ':' || WORKTIME, ',') from E_EMPWORK where AC_CODE = '1205S001'")
                  .toString(),
              "1:08:00:00.0000,2:08:00:00.0000");
    EXPECT_EQ(program.value("select HAS_TIMESHEET from E_EMPMAS where AC_CODE = '1205S001'").toInt(), 1);

    // The list prints as a grid preview in a tab of its own.
    TMainForm& main = program.session.main();
    EXPECT_EQ(text(program.click(screen->btnPrintList)), "");
    // The index is read after the click, because the preview opens in a new tab that becomes the
    // current one.
    const int index = main.cxPgMain->currentIndex();
    EXPECT_EQ(main.cxPgMain->tabText(index), "Employee List Preview");
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(main.page(index)->screen.data());
    ASSERT_NE(preview, nullptr);
    // A page must exist before the text of page 0 is read below, hence ASSERT and not EXPECT.
    ASSERT_FALSE(preview->document().pages.empty());
    const QString printed = preview->document().pageTexts(0).join('\n');
    EXPECT_TRUE(printed.contains("Employee List")) << printed.toStdString();
    // The employee saved above must be in the printed grid, in the upper case that the name was
    // turned into.
    EXPECT_TRUE(printed.contains("SAMIR"));
}

} // namespace
