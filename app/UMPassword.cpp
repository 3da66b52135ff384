/*
 * Asks for company, user, password and work date, and signs the user in. UserEntry runs the
 * dialog; showing it loads the company list (FormActivate) and resets the fields (FormShow), and
 * OKBBtnClick copies the choice into the gv globals that Authenticate works from. After acceptance
 * UserEntry records the user and date and loads the package's group. The settings, company setup
 * and upgrade tools open from the same window, each behind its own checks. A timer ends the
 * program when the window is left idle.
 */
#include "app/UMPassword.h"

#include "app/shared/AdminGate.h"
#include "app/CompanySession.h"
#include "app/RememberedPassword.h"
#include "app/ServiceEntries.h"
#include "app/shared/Session.h"
#include "app/shared/UserAuthentication.h"
#include "app/base/CompSetup.h"
#include "app/base/ServerSettings.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/CompanyList.h"
#include "app/shared/FileProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserMailSettings.h"
#include "app/shared/UserRights.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/sys/IdleTime.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

using platform::db::FieldType;

TPasswordForm* PasswordForm = nullptr;

namespace {

// The test is "more than", so in whole seconds the program quits at 120, after two minutes.
constexpr int IdleQuitSeconds = 119;
// Also tested with "more than": the message that ends the sign-in comes with the fourth failure,
// not the third.
constexpr int FailuresAllowed = 3;

const QString codeField = QStringLiteral("COMPANY_CODE");
const QString nameField = QStringLiteral("COMPANY_NAME");
// The constructor does not add this field to the list, so it may be absent; the code asks
// FindField before using it.
const QString pathField = QStringLiteral("IBDBFILE_PATH");

// Takes the first word off the display name, "Zentu Shipping" becoming "Shipping", so the name
// must be set before the form is made.
QString applicationTitleWithoutWord()
{
    QString title = QApplication::applicationDisplayName();
    title.remove(QStringLiteral("Zentu "));
    title.replace(QStringLiteral("& "), QStringLiteral("&& "));
    return title;
}

// The user's whole row as a copy that outlives the query, or a record without fields when there is
// no such user.
QSqlRecord userRow(const QString& userId)
{
    QSqlQuery query = platform::db::execute(AccountsConnection(), QStringLiteral("SELECT * FROM USERS WHERE USERID = ?"), {userId});
    return query.next() ? query.record() : QSqlRecord();
}

} // namespace

TPasswordForm::TPasswordForm(QWidget* parent) : QDialog(parent)
{
    PasswordForm = this;
    setObjectName(QStringLiteral("PasswordForm"));
    setWindowFlag(Qt::FramelessWindowHint);
    // exit only tells the running event loops to return; the code after the call still runs.
    quitProgram = [] { QCoreApplication::exit(0); };

    lblTitle = new QLabel(applicationTitleWithoutWord(), this);
    lblTitle->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    lblVersion = new QLabel(QStringLiteral("Version ") + GetAppVersion(), this);
    lblLogin = new QLabel(QStringLiteral("Login"), this);
    // QLabel has no double-click signal, so eventFilter picks the event out for cxLabel1DblClick.
    lblLogin->installEventFilter(this);
    lblLogin->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));

    cbCompany = new QComboBox(this);
    cbCompany->setObjectName(QStringLiteral("cbCompany"));
    cbCompany->setMaxVisibleItems(25);
    edtUserID = new QLineEdit(this);
    edtUserID->setObjectName(QStringLiteral("edtUserID"));
    // textEdited reports typing only, so the setText below does not call this again. setText moves
    // the cursor to the end, hence the saved position: a "b" typed between "A" and "C" gives "ABC"
    // with the cursor still at 2.
    connect(edtUserID, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = edtUserID->cursorPosition();
        edtUserID->setText(text.toUpper());
        edtUserID->setCursorPosition(cursor);
    });
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    actRevealPassword = edtPassword->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    actRevealPassword->setCheckable(true);
    connect(actRevealPassword, &QAction::toggled, this,
            [this](bool on) { edtPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    dtpDate = new QDateEdit(this);
    dtpDate->setDisplayFormat(platform::db::DateDisplayFormat());
    dtpDate->setCalendarPopup(true);
    chkRememberMe = new QCheckBox(QStringLiteral("Remember me"), this);

    OKBBtn = new QPushButton(QStringLiteral("Sign in"), this);
    OKBBtn->setDefault(true);
    CancelBBtn = new QPushButton(QStringLiteral("Cancel"), this);
    btnTeamViewer = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QString(), this);
    btnTeamViewer->setToolTip(QStringLiteral("TeamViewer Quick Support"));
    btnSettings = new QPushButton(
        QIcon::fromTheme(QStringLiteral("preferences-system"), style()->standardIcon(QStyle::SP_ComputerIcon)), QString(), this);
    btnSettings->setToolTip(QStringLiteral("Settings"));
    btnSettings->setObjectName(QStringLiteral("btnSettings"));
    btnSettings->setAutoDefault(false);
    actUpgradeScript = new QAction(this);
    actUpgradeScript->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
    // The action is in no menu; adding it to the form is what makes its shortcut work.
    addAction(actUpgradeScript);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Company"), cbCompany);
    fields->addRow(QStringLiteral("User ID"), edtUserID);
    fields->addRow(QStringLiteral("Password"), edtPassword);
    fields->addRow(QStringLiteral("Date"), dtpDate);
    fields->addRow(QString(), chkRememberMe);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTeamViewer);
    buttons->addWidget(btnSettings);
    buttons->addStretch();
    buttons->addWidget(OKBBtn);
    buttons->addWidget(CancelBBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addSpacing(12);
    layout->addWidget(lblLogin);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setFixedWidth(420);

    connect(OKBBtn, &QPushButton::clicked, this, &TPasswordForm::OKBBtnClick);
    connect(CancelBBtn, &QPushButton::clicked, this, &TPasswordForm::CancelBBtnClick);
    connect(btnTeamViewer, &QPushButton::clicked, this, &TPasswordForm::btnTeamViewerClick);
    connect(btnSettings, &QPushButton::clicked, this, &TPasswordForm::btnSettingsClick);
    connect(actUpgradeScript, &QAction::triggered, this, &TPasswordForm::actUpgradeScriptExecute);

    // These fields are the structure CreateDataSet falls back on when FormActivate cannot load a
    // company list.
    cdsCompLib.AddField(codeField, FieldType::String, 5);
    cdsCompLib.AddField(nameField, FieldType::String, 50);
    cdsCompLib.AddField(QStringLiteral("UTF8_ENABLED"), FieldType::String, 1);

    // The idle quit watches from creation until a button ends the sign-in.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TPasswordForm::Timer1Timer);
    Timer1->start();
}

TPasswordForm::~TPasswordForm()
{
    if (PasswordForm == this)
        PasswordForm = nullptr;
}

// Both run before the window appears, and again at a later show, so the list is read afresh and no
// password typed earlier remains.
void TPasswordForm::showEvent(QShowEvent* event)
{
    FormActivate();
    FormShow();
    QDialog::showEvent(event);
}

void TPasswordForm::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next field; on the buttons it presses them.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(focusWidget())) {
        // Returning here keeps QDialog from pressing the default button, so Enter in a field does
        // not sign in; the user has to reach a button first.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TPasswordForm::UserEntry(const QString& pCode, const QString&, const QString&)
{
    gvRightsPkgCode = pCode;
    // Set before the dialog runs, because FormShow chooses the focus by whether a user ID is
    // there.
    edtUserID->setText(RegReadString(QStringLiteral("LastUser"), QString()));
    if (ui::ExecModal(*this) != QDialog::Accepted)
        return false;
    // Reached only after an accepted sign-in: cancelling leaves the last user and the work date as
    // they were, though gvRightsPkgCode is already set.
    RegWriteString(QStringLiteral("LastUser"), edtUserID->text());
    gvWorkDate = dtpDate->date();
    LoadGroupForPackage(pCode);
    return true;
}

// Brings the fields to their starting state. The password is cleared first and filled again only
// outside a browser, and only when it is to be remembered. The focus goes to the first thing still
// needed: the user ID, then the password, then the sign-in button.
void TPasswordForm::FormShow()
{
    cbCompany->setEnabled(gvChangeCompany);
    setWindowTitle(QApplication::applicationDisplayName() + u' ' + GetAppVersion());
    edtPassword->clear();
    dtpDate->setDate(QDate::currentDate());
    const bool browser = IsBrowserAccessActive();
    chkRememberMe->setVisible(!browser);
    actRevealPassword->setChecked(false);
    actRevealPassword->setVisible(!browser);
    if (browser) {
        // A browser may be anybody's: nothing is remembered there, and only the user the
        // browser-access runtime names is offered.
        edtUserID->setText(browserUser_);
        chkRememberMe->setChecked(false);
        if (browserUser_.isEmpty())
            edtUserID->setFocus();
        else
            edtPassword->setFocus();
        return;
    }
    chkRememberMe->setChecked(RegReadString(QStringLiteral("SavePwd"), QStringLiteral("N")) == u"Y");
    if (chkRememberMe->isChecked())
        edtPassword->setText(LoadRememberedPassword());
    if (!edtUserID->text().isEmpty() && !edtPassword->text().isEmpty())
        OKBBtn->setFocus();
    else if (!edtUserID->text().isEmpty())
        edtPassword->setFocus();
    else
        edtUserID->setFocus();
}

// Reloads the list and refills the box, sorted by company name. Each entry carries its company
// code as item data, which is what the sign-in uses. Without a loadable list the data set is
// created empty and the box stays empty.
void TPasswordForm::FormActivate()
{
    cdsCompLib.Close();
    const QString file = CompanyListFile(gvShareName);
    if (!LoadCompanyListMigrating(cdsCompLib, file))
        cdsCompLib.CreateDataSet();
    cdsCompLib.SetIndexFieldNames(nameField);
    cbCompany->clear();
    for (cdsCompLib.First(); !cdsCompLib.Eof(); cdsCompLib.Next())
        cbCompany->addItem(cdsCompLib.FieldByName(nameField).AsString().trimmed(),
                           cdsCompLib.FieldByName(codeField).AsString().trimmed());
    selectLastCompany();
}

// Picks the first entry whose code begins with the stored one, ignoring case: "ab" finds "AB01".
// An empty stored value would match every code, so the loop is skipped for it. Without a match the
// first company is chosen, and -1 in an empty list.
void TPasswordForm::selectLastCompany()
{
    const QString last = RegReadString(QStringLiteral("Company"), QString()).trimmed();
    int index = 0;
    for (int i = 0; !last.isEmpty() && i < cbCompany->count(); ++i) {
        if (cbCompany->itemData(i).toString().startsWith(last, Qt::CaseInsensitive)) {
            index = i;
            break;
        }
    }
    cbCompany->setCurrentIndex(cbCompany->count() > 0 ? index : -1);
}

// Signs in with what the fields hold. The company must be chosen before Authenticate, which reads
// gvCompanyCode. Its false has two meanings, told apart by that code: empty means there was no
// company and the dialog closes, otherwise the attempt counts as a failure and the user may try
// again.
void TPasswordForm::OKBBtnClick()
{
    // Keeps the idle quit from firing while the database opens or a message waits for an answer.
    stopTimers();
    // The messages below run an event loop of their own; a disabled button cannot start a second
    // sign-in meanwhile.
    OKBBtn->setEnabled(false);
    gvUserID = SignInUserId(edtUserID->text());
    chooseSelectedCompany();
    if (Authenticate(true)) {
        accept();
    } else if (gvCompanyCode.isEmpty()) {
        reject();  // no company to sign in to: company creation ran instead and the program starts again
    } else {
        ++failures_;
        ui::ShowInformation(QStringLiteral("The User ID or Password is incorrect."));
        edtUserID->setFocus();
        if (failures_ > FailuresAllowed) {
            ui::ShowInformation(QStringLiteral("You have failed to enter this application."));
            reject();
        }
    }
    OKBBtn->setEnabled(true);
}

void TPasswordForm::chooseSelectedCompany()
{
    // An empty box has no current data, which gives an empty code.
    gvCompanyCode = cbCompany->currentData().toString();
    // A company with a folder of its own directs gvDBPath there; this has to happen before
    // SetDatabase is called.
    if (cdsCompLib.FindField(pathField) && cdsCompLib.Locate(codeField, gvCompanyCode)) {
        const QString ownFolder = cdsCompLib.FieldByName(pathField).AsString().trimmed();
        if (!ownFolder.isEmpty())
            gvDBPath = ownFolder;
    }
}

// The choice in the box may have changed since the last opening, so it is taken over again first.
// False stops the caller's action.
bool TPasswordForm::openSelectedCompany()
{
    chooseSelectedCompany();
    return ui::Guarded(SetDatabase);
}

// The gate is reached only when the company's database has opened.
bool TPasswordForm::passAdministratorGate()
{
    return openSelectedCompany() && PassAdministratorGate(SignInUserId(edtUserID->text()), false);
}

// Lets an administrator change the server settings, then writes the resulting gvDBPath into the
// company's entry and saves the list. Other user IDs get no reaction at all. The typed ID only
// decides whether the gate is shown; the gate must still be passed.
void TPasswordForm::btnSettingsClick()
{
    const QString user = SignInUserId(edtUserID->text());
    if (user != QLatin1String("DBA") && user != QLatin1String("ADMIN"))
        return;
    if (!passAdministratorGate())
        return;
    sys::IniFile ini(InstallationIniFile());
    if (!AskServerSettings(ini, QString(), false, ShowServerSettings))
        return;
    ui::Guarded([this] {
        // Returns from the lambda only: without the path field or the company's entry there is
        // nothing to update, and the list file is not written.
        if (!cdsCompLib.FindField(pathField) || !cdsCompLib.Locate(codeField, gvCompanyCode))
            return;
        cdsCompLib.Edit();
        cdsCompLib.FieldByName(pathField).SetValue(gvDBPath);
        cdsCompLib.Post();
        SaveCompanyList(cdsCompLib, CompanyListFile(gvShareName));
    });
}

// Opens the company setup, for DBA only; ADMIN is not enough here. The service code is asked
// first, so a refusal there leaves the database unopened.
void TPasswordForm::cxLabel1DblClick()
{
    if (SignInUserId(edtUserID->text()) != QLatin1String("DBA"))
        return;
    if (!AskServiceCode() || !passAdministratorGate())
        return;
    TCompSetupForm setup(cdsCompLib, CompanyListFile(gvShareName), this);
    ui::ExecModal(setup);
    // The setup was given this same data set, so the box is filled again from the file and the
    // selection returns to the last company.
    FormActivate();
}

void TPasswordForm::actUpgradeScriptExecute()
{
    // LoginDataMod is tested first because StartUpSteps makes it after this window, so it can
    // still be null.
    if (!LoginDataMod || !AskServiceCode() || !openSelectedCompany())
        return;
    // The tool's "Login" signs nobody in: the user goes on here with a password.
    if (company::ShowUpgradeTool(SessionUpgradeToolSettings(), LoginDataMod->cdsUpgradeScript, SignInUserId(edtUserID->text())))
        edtPassword->setFocus();
}

bool TPasswordForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblLogin && event->type() == QEvent::MouseButtonDblClick) {
        cxLabel1DblClick();
        // True marks the double-click as handled, and the label does not see it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPasswordForm::CancelBBtnClick()
{
    stopTimers();
    reject();
}

void TPasswordForm::stopTimers()
{
    Timer1->stop();
}

// Runs once a second and compares the time since the last input, which RunZentu started tracking.
// The timer stops before quitting so that it cannot ask twice.
void TPasswordForm::Timer1Timer()
{
    if (sys::idleSeconds() > IdleQuitSeconds) {
        // Nobody is signed in yet, so no screen holds anything to lose.
        Timer1->stop();
        quitProgram();
    }
}

// Checks the user against the chosen company's accounts and, on the way, loads the user's data and
// mail settings into the session. With checkPassword false it is enough that the user exists. With
// no company chosen it runs company creation and returns false.
bool TPasswordForm::Authenticate(bool checkPassword)
{
    if (gvCompanyCode.isEmpty()) {
        if (runCompanyCreation)
            runCompanyCreation();
        return false;
    }
    bool known = false;
    try {
        // The company's database comes first; the accounts are read after it. Any exception up to
        // the end of this block is shown and returns false before the remembered password is
        // touched.
        SetDatabase();
        const QSqlDatabase db = AccountsConnection();
        // Trimmed here and again when saved, so " abc " is checked and remembered as "abc".
        const QString password = edtPassword->text().trimmed();
        known = checkPassword ? CheckUserPassword(db, gvUserID, password) : UserExists(db, gvUserID);
        const QSqlRecord user = userRow(gvUserID);
        ReadSignedInUser(user);
        gvUserMail = MailSettingsOf(user);
    } catch (const std::exception& error) {
        ui::ShowException(error);
        return false;
    }
    if (chkRememberMe->isChecked()) {
        RegWriteString(QStringLiteral("SavePwd"), QStringLiteral("Y"));
        // Without a password check the field may hold anything, so its content is not stored.
        if (checkPassword)
            SaveRememberedPassword(edtPassword->text().trimmed());
    } else {
        RegWriteString(QStringLiteral("SavePwd"), QStringLiteral("N"));
        // Saving an empty string replaces the password remembered earlier.
        SaveRememberedPassword(QString());
    }
    return known;
}

// Loads the group for another package without showing the dialog; unlike UserEntry it leaves
// gvRightsPkgCode, the last user and the work date alone.
bool TPasswordForm::CompUserEntry(const QString& pCode)
{
    LoadGroupForPackage(pCode);
    return true;
}

// The address is read from the installation's ini file at each click, so a change there works
// without a restart. A blank address and one that cannot be opened give the same message.
void TPasswordForm::btnTeamViewerClick()
{
    const QString address = sys::IniFile(InstallationIniFile())
                                .readString(QString::fromLatin1(SettingsSection), QStringLiteral("SUPPORT_URL"))
                                .trimmed();
    if (address.isEmpty() || !OpenUrl(address))
        ui::ShowInformation(QStringLiteral("No remote-support address is set up for this installation."));
}
