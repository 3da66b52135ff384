// The administrator check in front of the maintenance entries, the entries that use it, the
// browser user's sign-in and the change of financial year.
#include "TstCompany.h"

#include "app/shared/AdminGate.h"
#include "app/BrowserUser.h"
#include "app/ChangeCompFY.h"
#include "app/CompanySession.h"
#include "app/shared/FormRegistry.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "app/UMPassword.h"
#include "app/base/ServerSettings.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/CompanyList.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/PasswordDlg.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserRights.h"
#include "company/UpgradeScriptForm.h"
#include "platform/db/Query.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogHook.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>


namespace {

using platform::db::execute;
using ui::ShownDialog;

// Stands in for a running browser session with a fixed client address. A test has to install it
// with SetBrowserAccessRuntime, and TearDown takes it out again.
class BrowserOn : public BrowserAccessRuntime
{
public:
    bool IsActive() const override { return true; }
    QString BrowserAddress() const override { return QStringLiteral("10.0.0.9"); }
};

// An empty screen whose only job is to occupy a tab, so that a form counts as open.
class TTestScreen : public QWidget
{
public:
    using QWidget::QWidget;
};

// The next service-code prompt is answered with the code (it runs its own modal loop).
void typeServiceCode(const QString& code)
{
    // The zero timer fires only when an event loop runs, which is the prompt's own loop. Call this
    // before the action that opens the prompt, since that action blocks until the prompt is
    // closed.
    QTimer::singleShot(0, [code] {
        auto* dialog = qobject_cast<TPasswordDlgForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no service-code prompt";
        dialog->edtPassword->setText(code);
        dialog->accept();
    });
}

// The code is worked out from the current date on each call, so no fixed code has to be kept in
// the tests.
QString todaysCode()
{
    return ServiceCodeOf(QDate::currentDate());
}

// Company "TST" as the new-company wizard makes it (year 1 = 2023, "ADMIN" and "DBA" in the
// administrator groups), an ordinary user "CLERK", a second year 2024 and a year 3 without periods.
class GateTest : public apptest::TstCompanyTest
{
protected:
    void SetUp() override
    {
        // openTstCompany can fail with a fatal assertion, which by itself would only leave that
        // function. The macro makes SetUp stop too. CLERK gets a valid password here but no group,
        // so a refusal of CLERK is about rights and not about the password.
        ASSERT_NO_FATAL_FAILURE(openTstCompany(9999, [](const QSqlDatabase& db) {
            execute(db, "INSERT INTO USERS (USERID, USERNAME, UPASSWORD) VALUES ('CLERK', 'Clerk', ?)",
                    {sys::hashPassword("clerk pw", 1000)});
        }));
        // These globals outlive a test. An empty user ID is the starting point for the check that
        // the upgrade tool signs nobody in.
        gvUserID.clear();
        gvChangeCompany = true;
    }
    void TearDown() override
    {
        // The runtime and the name source are process-wide, so they are taken out before the
        // company is torn down and cannot reach the next test.
        SetBrowserAccessRuntime(nullptr);
        SetBrowserUserNameSource({});
        TstCompanyTest::TearDown();
    }

    // The next administrator prompt gets this password; the prompt's user field is reported.
    void answerGate(const QString& password, QString* userShown = nullptr, bool* userEditable = nullptr,
                    const QString& user = {})
    {
        // Queues one answer, used up by the next modal dialog, so it must be called before the
        // prompt opens. The lambda copies the pointers, not their targets: the caller's variables
        // must still exist when the prompt runs. Any other dialog in its place makes the reference
        // cast throw std::bad_cast.
        answers.handleModal([=](QDialog& dialog) {
            auto& gate = dynamic_cast<TAdminGateForm&>(dialog);
            // The field is read before a new user is typed, so the caller sees what the prompt
            // itself suggested.
            if (userShown)
                *userShown = gate.edtUserID->text();
            if (userEditable)
                *userEditable = !gate.edtUserID->isReadOnly();
            if (!user.isEmpty())
                gate.edtUserID->setText(user);
            gate.edtPassword->setText(password);
            gate.accept();
        });
    }
    QStringList modalTitles() const
    {
        // Picks the modal dialogs out of the shared log in the order shown. The service-code
        // prompt never appears here, because typeServiceCode answers it outside the log.
        QStringList titles;
        for (const ShownDialog& shown : answers.shown())
            if (shown.kind == ShownDialog::Kind::Modal)
                titles << shown.text;
        return titles;
    }
    QStringList messages() const
    {
        // The counterpart of modalTitles for message boxes. Each list keeps its own order, but the
        // order between a dialog and a message is not compared.
        QStringList texts;
        for (const ShownDialog& shown : answers.shown())
            if (shown.kind == ShownDialog::Kind::Message)
                texts << shown.text;
        return texts;
    }
};

TEST_F(GateTest, OnlyDbaAndAdministratorsWithTheirPasswordPass)
{
    SetDatabase();
    const QString incorrect = "The User ID or Password is incorrect.";
    // An empty refusal means the user passes. " admin " passes, so blanks and letter case of the
    // user ID do not matter, while "secret" for "Secret" fails, so the password is case-sensitive.
    // A wrong password and an unknown user give the same text; only a correct password without the
    // group gives the other one.
    struct Case { const char* user; const char* password; std::optional<QString> refusal; };
    const Case cases[] = {
        {"DBA", "dba pw", std::nullopt},
        {" admin ", "Secret", std::nullopt},
        {"ADMIN", "secret", incorrect},
        {"DBA", "", incorrect},
        {"NOBODY", "Secret", incorrect},
        {"", "", incorrect},
        {"CLERK", "clerk pw", QStringLiteral("Only an administrator can open this tool.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdministratorRefusal(c.user, c.password), c.refusal) << c.user << " / " << c.password;

    // The prompt: a given user is fixed, the refusal is shown, a cancelled prompt passes nobody.
    QString shownUser;
    // Starts as true, so the false expected below can only come from the prompt.
    bool editable = true;
    answerGate("Secret", &shownUser, &editable);
    EXPECT_TRUE(PassAdministratorGate("ADMIN", false));
    EXPECT_EQ(shownUser, "ADMIN");
    EXPECT_FALSE(editable);
    answerGate("clerk pw");
    EXPECT_FALSE(PassAdministratorGate("CLERK", false));
    EXPECT_EQ(messages(), QStringList{"Only an administrator can open this tool."});
    EXPECT_FALSE(PassAdministratorGate("DBA", false)) << "the unanswered prompt is cancelled";
}

TEST_F(GateTest, SettingsButtonAsksTheAdministratorsPasswordThenWritesTheFolders)
{
    const QString ini = InstallationIniFile();
    // The test writes to the installation's real settings file, so it stops here if one exists.
    ASSERT_FALSE(QFile::exists(ini)) << "the test would overwrite " << ini.toStdString();
    TPasswordForm form;
    form.FormActivate();

    // "ADMINX" shows that the whole user ID has to match, not just its beginning.
    for (const char* user : {"CLERK", "", "ADMINX"}) {
        form.edtUserID->setText(user);
        form.btnSettings->click();
    }
    EXPECT_TRUE(answers.shown().empty()) << "other user IDs: nothing happens";

    form.edtUserID->setText("ADMIN");
    answerGate("wrong");
    form.btnSettings->click();
    EXPECT_EQ(modalTitles(), QStringList{"Administrator"}) << "a wrong password shows no settings";

    // Empties the log, so the titles below belong to the second click only.
    answers.clear();
    answerGate("Secret");
    // Second in the queue, so it answers the dialog that follows the administrator prompt. Server
    // and path are entered separately and stored joined by a colon: "dbhost" and "/srv/data"
    // become "dbhost:/srv/data".
    answers.handleModal([](QDialog& dialog) {
        auto& settings = dynamic_cast<TServerSettingsForm&>(dialog);
        settings.EditServerName->setText("dbhost");
        settings.EditDatabasePath->setText("/srv/data");
        settings.accept();
    });
    form.btnSettings->click();
    EXPECT_EQ(modalTitles(), (QStringList{"Administrator", "Server Settings"}));
    // The same joined path must reach three places: the global, the settings file and the
    // company's row in the shared list.
    EXPECT_EQ(gvDBPath, "dbhost:/srv/data");
    EXPECT_EQ(sys::IniFile(ini).readString("Settings", "IBDBFILE_PATH"), "dbhost:/srv/data");
    platform::db::ClientDataSet list;
    ASSERT_TRUE(LoadCompanyList(list, CompanyListFile(share.path())));
    ASSERT_TRUE(list.Locate("COMPANY_CODE", "TST"));
    EXPECT_EQ(list.FieldByName("IBDBFILE_PATH").AsString(), "dbhost:/srv/data");
    // Without this the next run would stop at the check for an existing file.
    QFile::remove(ini);
}

TEST_F(GateTest, UpgradeEntryNeedsTheCodeAndThePasswordAndSignsNobodyIn)
{
    TLoginDataMod login;
    TPasswordForm form;
    form.FormActivate();
    form.edtUserID->setText("DBA");

    // Today's code with one more character can never equal today's code, whatever the date.
    typeServiceCode(todaysCode() + "1");
    form.actUpgradeScript->trigger();
    EXPECT_TRUE(answers.shown().empty()) << "a wrong service code does nothing";

    // Both answers are prepared before the trigger, which returns only after the last dialog has
    // closed. The code prompt comes first, then the administrator prompt.
    typeServiceCode(todaysCode());
    answerGate("not it");
    form.actUpgradeScript->trigger();
    EXPECT_EQ(modalTitles(), QStringList{"Administrator"});
    EXPECT_EQ(messages(), QStringList{"The User ID or Password is incorrect."});

    answers.clear();
    typeServiceCode(todaysCode());
    answerGate("dba pw");
    // The third dialog is the tool itself. Its Login button is pressed to prove that this neither
    // sets gvUserID nor accepts the sign-in form.
    answers.handleModal([](QDialog& dialog) { dynamic_cast<company::TUpgradeScriptForm&>(dialog).btnLogin->click(); });
    form.actUpgradeScript->trigger();
    EXPECT_EQ(modalTitles(), (QStringList{"Administrator", "Active Company: TST"}));
    EXPECT_TRUE(gvUserID.isEmpty()) << "the tool's Login signs nobody in";
    EXPECT_NE(form.result(), QDialog::Accepted);
}

TEST_F(GateTest, CompanyListSetupOnlyForDbaWithCodeAndPassword)
{
    TPasswordForm form;
    form.FormActivate();
    // The event goes straight to the label, so the form need not be shown or the mouse moved. The
    // same event object serves all three attempts.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);

    form.edtUserID->setText("ADMIN");
    QCoreApplication::sendEvent(form.lblLogin, &doubleClick);
    EXPECT_TRUE(answers.shown().empty()) << "only with DBA typed";

    form.edtUserID->setText("DBA");
    // The prompt is accepted with an empty text here, which counts the same as giving no code.
    typeServiceCode("");
    QCoreApplication::sendEvent(form.lblLogin, &doubleClick);
    EXPECT_TRUE(answers.shown().empty()) << "a cancelled code does nothing";

    typeServiceCode(todaysCode());
    answerGate("dba pw");
    QCoreApplication::sendEvent(form.lblLogin, &doubleClick);
    EXPECT_EQ(modalTitles(), (QStringList{"Administrator", "Edit Company List"}));
}

TEST_F(GateTest, BrowserUserIsOfferedAndStillNeedsItsPassword)
{
    BrowserOn browser;
    SetBrowserAccessRuntime(&browser);
    // A name as the browser session may report it, with a domain, in lower case and with a
    // trailing blank. "DOM\admin " must be offered as "ADMIN": the domain is cut off, the blank
    // trimmed and the letters raised.
    SetBrowserUserNameSource([] { return QStringLiteral("DOM\\admin "); });
    gvChangeCompany = false;
    // ADMIN's last company and year are stored up front under the user ID, so the sign-in finds
    // both.
    RegWriteStringEx("Company", "ADMIN", "TST");
    RegWriteStringEx("FinancialYear", "ADMIN", "1");
    TLoginDataMod login;
    TMainForm main;
    TPasswordForm form;
    QString offered;
    bool openAfterEmptyPassword = false;
    // One handler makes both attempts, because the dialog stays open after the first. It captures
    // by reference, which works since FormShow runs it before the test's variables go.
    answers.handleModal([&](QDialog& dialog) {
        auto& signIn = static_cast<TPasswordForm&>(dialog);
        offered = signIn.edtUserID->text();
        signIn.OKBBtn->click();
        // Noted between the two clicks: after the second one the dialog is closed and its
        // visibility would tell nothing.
        openAfterEmptyPassword = signIn.isVisible() && signIn.failureCount() == 1;
        signIn.edtPassword->setText("Secret");
        signIn.OKBBtn->click();
    });
    ASSERT_TRUE(main.FormShow());
    EXPECT_EQ(offered, "ADMIN");
    EXPECT_TRUE(openAfterEmptyPassword) << "no sign-in without the password";
    EXPECT_EQ(form.failureCount(), 1);
    EXPECT_EQ(gvUserID, "ADMIN");
}

TEST_F(GateTest, SystemQueryFromTheMainWindowOnlyForAnAdministrator)
{
    SetDatabase();
    // The signed-in user is only a suggestion in this prompt. It stays editable, so the second
    // attempt can replace CLERK by DBA without a new sign-in.
    gvUserID = "CLERK";
    TMainForm main;
    auto* action = main.findChild<QAction*>("actSysQuery");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));

    QString suggested;
    bool editable = false;
    typeServiceCode(todaysCode());
    answerGate("clerk pw", &suggested, &editable);
    action->trigger();
    EXPECT_EQ(suggested, "CLERK");
    EXPECT_TRUE(editable);
    EXPECT_EQ(messages(), QStringList{"Only an administrator can open this tool."});

    answers.clear();
    typeServiceCode(todaysCode());
    answerGate("dba pw", nullptr, nullptr, "DBA");
    action->trigger();
    // The message about the unbuilt form is the proof that the gate was passed, since it comes
    // from the step after it.
    EXPECT_EQ(messages(), QStringList{FormNotBuiltMessage("TSysQueryForm", "System Query")});
}

TEST_F(GateTest, ChangeOfYearOpensTheChosenYearAndIsRefusedWhileATabIsOpen)
{
    // The stored year is 1 at first. The change of year must write "2" to the same key, which is
    // checked further down.
    RegWriteStringEx("Company", "ADMIN", "TST");
    RegWriteStringEx("FinancialYear", "ADMIN", "1");
    TLoginDataMod login;
    TMainForm main;
    TPasswordForm form;
    answers.handleModal([](QDialog& dialog) {
        auto& signIn = static_cast<TPasswordForm&>(dialog);
        signIn.edtUserID->setText("ADMIN");
        signIn.edtPassword->setText("Secret");
        signIn.OKBBtn->click();
    });
    ASSERT_TRUE(main.FormShow());
    ASSERT_EQ(gvFinYrCode, 1);
    answers.clear();
    // A date inside year 1, so the check of the work date after the change shows that it was
    // really moved.
    gvWorkDate = QDate(2023, 6, 1);

    // The screen is registered just for this test and opened as page 1, next to the page that is
    // always there. That one open tab is enough to refuse the change before any dialog appears.
    Forms().RegisterScreen<TTestScreen>("TTestScreen");
    main.CreateForm("TTestScreen", FormSender::control("Sea Import", 101));
    main.SwitchCompanyYear();
    EXPECT_EQ(messages(), QStringList{"Please close all the open forms before switching company / financial year"});
    EXPECT_TRUE(modalTitles().isEmpty());
    // The tab has to go first: while it is open, the next SwitchCompanyYear would be refused as
    // well.
    main.page(1)->screen->close();
    Forms().Unregister("TTestScreen");

    answers.clear();
    QStringList listed;
    QString selected;
    bool headerShown = true;
    answers.handleModal([&](QDialog& dialog) {
        auto& years = dynamic_cast<TChangeCompFYForm&>(dialog);
        headerShown = years.grdYears->view()->horizontalHeader()->isVisible();
        QAbstractItemModel* model = years.grdYears->view()->model();
        // The rows and the selected year are read before Locate moves the data set, otherwise year
        // 2 would be reported as the open one. Apply then takes the row the data set stands on.
        for (int row = 0; row < model->rowCount(); ++row)
            listed << model->index(row, 0).data().toString();
        selected = login.CurrentYearText();
        login.cdsFinYr.Locate("FIN_YR_CODE", 2);
        years.btnApply->click();
    });
    main.SwitchCompanyYear();
    EXPECT_EQ(modalTitles(), QStringList{"Change Financial Year"});
    EXPECT_EQ(listed, (QStringList{"Jan 2023 - Dec 2023", "Jan 2024 - Dec 2024", "Jan 2025 - Dec 2025"}));
    EXPECT_EQ(selected, "Jan 2023 - Dec 2023") << "the open year is selected";
    EXPECT_FALSE(headerShown);
    EXPECT_EQ(gvFinYrCode, 2);
    EXPECT_EQ(gvOpenPeriod.trStDate, QDate(2024, 1, 1));
    EXPECT_EQ(main.statusPanels[3]->text(), "Financial year: Jan 2024 - Dec 2024");
    EXPECT_EQ(RegReadStringEx("FinancialYear", "ADMIN", ""), "2");
    EXPECT_EQ(gvGroupID, "ADMINISTRATOR");
    const QDate today = QDate::currentDate();
    // With gvAcLink the work date is today pushed into the new year: 10 March 2025 would become 31
    // December 2024, and a day within 2024 would stay. Without it the work date is simply today.
    EXPECT_EQ(gvWorkDate, gvAcLink ? std::clamp(today, QDate(2024, 1, 1), QDate(2024, 12, 31)) : today);

    // A year without its first period: the error is shown and year 2 stays open.
    answers.clear();
    // Locate has already moved to year 3 when the opening fails. So the year code, the current row
    // and the status bar must all be back on year 2, or the screen and the data would disagree.
    answers.handleModal([&](QDialog& dialog) {
        login.cdsFinYr.Locate("FIN_YR_CODE", 3);
        dynamic_cast<TChangeCompFYForm&>(dialog).btnApply->click();
    });
    main.SwitchCompanyYear();
    EXPECT_EQ(messages(), QStringList{"Cannot Locate Period"});
    EXPECT_EQ(gvFinYrCode, 2);
    EXPECT_EQ(login.CurrentYearText(), "Jan 2024 - Dec 2024");
    EXPECT_EQ(main.statusPanels[3]->text(), "Financial year: Jan 2024 - Dec 2024");

    // "Close" opens nothing.
    answers.clear();
    answers.handleModal([](QDialog& dialog) { dynamic_cast<TChangeCompFYForm&>(dialog).btnClose->click(); });
    main.SwitchCompanyYear();
    EXPECT_EQ(gvFinYrCode, 2);
}

} // namespace
