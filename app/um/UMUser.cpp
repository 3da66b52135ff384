/*
 * Builds the tabs of the user editor and binds most of their widgets straight to fields of the
 * data module's users dataset, so typed values end up there and not in the dialog. The passwords,
 * the mail route buttons and the signature have no bound editor, and the dialog fills and reads
 * them itself. A static entry point first puts the dataset into insert or edit, then prepare()
 * fills the widgets, and only then does the dialog run. Ok flushes the text editors and saves
 * through the data module, staying open if that is refused; Cancel drops the pending row.
 */
#include "app/um/UMUser.h"

#include "app/shared/RandomPassword.h"
#include "app/um/UMDataModule.h"
#include "app/um/UMErrors.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The message in PasswordExit spells this number out, so both must change together.
constexpr int MaxPasswordLength = 18;

// Creates an editor, names it after its field and ties it to the dataset; "USERID" gives the
// object name "edUSERID". The check box needs its own branch because its constructor takes a
// caption before the parent.
template <typename Editor>
Editor* bound(QWidget* parent, ClientDataSet* users, const char* field)
{
    Editor* editor = nullptr;
    if constexpr (std::is_same_v<Editor, ui::DbCheckBox>)
        editor = new Editor(QString(), parent);
    else
        editor = new Editor(parent);
    editor->setObjectName(QStringLiteral("ed") + QLatin1String(field));
    editor->bind(users, QLatin1String(field));
    return editor;
}

QLineEdit* passwordField(QWidget* parent, const QString& objectName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TUserForm::TUserForm(TUMDataModule& dm, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
{
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("User "));
    // The page builders come first: they create the combos, buttons and check box that the lookups
    // and connections below use, and those pointers hold nothing valid until then.
    pages = new QTabWidget(this);
    pages->addTab(userPage(), QStringLiteral("User"));
    pages->addTab(mailPage(), QStringLiteral("Email Settings"));
    pages->addTab(signaturePage(), QStringLiteral("Signature"));
    pages->addTab(choicePage(cbDepartment, "DEPTCODE", QStringLiteral("Department")), QStringLiteral("Department"));
    pages->addTab(choicePage(cbBranch, "BRANCH_CODE", QStringLiteral("Branch")), QStringLiteral("Branch"));
    pages->addTab(cloudPage(), QStringLiteral("Cloud Storage"));
    cbDepartment->setLookup(dm_.fdqDepartments, QStringLiteral("DEPTCODE"), QStringLiteral("DEPTNAME;DEPTCODE"));
    cbBranch->setLookup(dm_.fdqBranch, QStringLiteral("BRANCH_CODE"), QStringLiteral("BRANCH_NAME;BRANCH_CODE"));

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TUserForm::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TUserForm::CancelClick);
    connect(btnGeneratePassword, &QPushButton::clicked, this, &TUserForm::GeneratePasswordClick);
    // The connections use clicked and not toggled. showMailRoute calls setChecked, which emits
    // toggled but not clicked, so showing a stored route never writes it back.
    connect(rbLocalClient, &QRadioButton::clicked, this, [this] { chooseMailRoute(QStringLiteral("Y")); });
    connect(rbSmtp, &QRadioButton::clicked, this, [this] { chooseMailRoute(QStringLiteral("N")); });
    connect(rbOffice365, &QRadioButton::clicked, this, [this] { chooseMailRoute(QStringLiteral("O")); });
    connect(chkSsl, &QCheckBox::clicked, this, [this](bool ticked) {
        const int port = dm_.cdsUsers->FieldByName(QStringLiteral("MAILSERVER_PORT")).AsInteger();
        // Ticking SSL moves a port that is neither 465 nor 587 to 587: the default 25 becomes 587,
        // while 465 stays. Clearing the tick leaves the port alone.
        if (ticked && port != 465 && port != 587)
            RunUMAction([&] { dm_.cdsUsers->FieldByName(QStringLiteral("MAILSERVER_PORT")).SetValue(587); });
    });
    // QLineEdit has no signal for every loss of focus, so the dialog watches the field's events in
    // eventFilter.
    edtPassword->installEventFilter(this);
}

QWidget* TUserForm::userPage()
{
    auto* page = new QWidget(this);
    edtUserID = bound<ui::DbTextEdit>(page, dm_.cdsUsers, "USERID");
    // Matches the stored form of the id, which the dataset's BeforePost rule trims and turns to
    // upper case.
    edtUserID->setCharCase(ui::CharCase::Upper);
    edtUserName = bound<ui::DbTextEdit>(page, dm_.cdsUsers, "USERNAME");
    // The password fields are not bound to the dataset: it holds a hash, and the typed text
    // reaches it only through SaveUser.
    edtPassword = passwordField(page, QStringLiteral("edtPassword"));
    edtConfirmPassword = passwordField(page, QStringLiteral("edtConfirmPassword"));
    btnGeneratePassword = new QPushButton(QStringLiteral("Generate Password"), page);
    btnGeneratePassword->setObjectName(QStringLiteral("btnGeneratePassword"));
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("User ID"), edtUserID);
    form->addRow(QStringLiteral("User Name"), edtUserName);
    form->addRow(QStringLiteral("Password"), edtPassword);
    form->addRow(QStringLiteral("Confirm password"), edtConfirmPassword);
    form->addRow(QString(), btnGeneratePassword);
    return page;
}

QWidget* TUserForm::mailPage()
{
    auto* page = new QWidget(this);
    rbLocalClient = new QRadioButton(QStringLiteral("Local Email Client"), page);
    rbSmtp = new QRadioButton(QStringLiteral("Via SMTP"), page);
    rbOffice365 = new QRadioButton(QStringLiteral("Office 365"), page);
    grpSmtp = new QGroupBox(QStringLiteral("SMTP"), page);
    edtMailServer = bound<ui::DbTextEdit>(grpSmtp, dm_.cdsUsers, "MAILSERVER");
    edtLogonUsing = bound<ui::DbTextEdit>(grpSmtp, dm_.cdsUsers, "LOGONUSING");
    chkSsl = bound<ui::DbCheckBox>(grpSmtp, dm_.cdsUsers, "AUTHENTICATIONREQUIRED");
    chkSsl->setText(QStringLiteral("Use SSL to connect"));
    // Ticked is stored as 1 and unticked as 0. MailSettingsOf tests for exactly 1, so other values
    // here would switch SSL off for the session.
    chkSsl->setValues(1, 0);
    edtPort = bound<ui::DbNumberEdit>(grpSmtp, dm_.cdsUsers, "MAILSERVER_PORT");
    auto* smtp = new QFormLayout(grpSmtp);
    smtp->addRow(QStringLiteral("Server"), edtMailServer);
    smtp->addRow(QStringLiteral("User"), edtLogonUsing);
    smtp->addRow(QString(), chkSsl);
    smtp->addRow(QStringLiteral("Port"), edtPort);
    // The address has a group of its own because Office 365 needs it while the SMTP group is
    // hidden.
    grpAddress = new QGroupBox(page);
    edtEmailAddress = bound<ui::DbTextEdit>(grpAddress, dm_.cdsUsers, "EMAILADDRESS");
    // The stored mail password is never shown: the field holds the placeholder instead.
    edtMailPassword = passwordField(grpAddress, QStringLiteral("edtMailPassword"));
    auto* address = new QFormLayout(grpAddress);
    address->addRow(QStringLiteral("Email Address"), edtEmailAddress);
    address->addRow(QStringLiteral("Email Password"), edtMailPassword);
    auto* layout = new QVBoxLayout(page);
    for (QWidget* w : std::initializer_list<QWidget*>{rbLocalClient, rbSmtp, rbOffice365, grpSmtp, grpAddress})
        layout->addWidget(w);
    layout->addStretch();
    return page;
}

QWidget* TUserForm::signaturePage()
{
    auto* page = new QWidget(this);
    imgSignature = new QLabel(page);
    imgSignature->setObjectName(QStringLiteral("imgSignature"));
    imgSignature->setMinimumSize(240, 100);
    // With this policy Qt builds the context menu from the label's own actions, so adding Clear to
    // the label is enough.
    imgSignature->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* clear = new QAction(QStringLiteral("Clear"), imgSignature);
    imgSignature->addAction(clear);
    connect(clear, &QAction::triggered, this, &TUserForm::ClearSignature);
    (new QVBoxLayout(page))->addWidget(imgSignature);
    return page;
}

// The combo is passed as a reference to the pointer, so the caller's member is set here and can be
// given its lookup once the page exists.
QWidget* TUserForm::choicePage(ui::DbLookupCombo*& combo, const char* field, const QString& caption)
{
    auto* page = new QWidget(this);
    combo = bound<ui::DbLookupCombo>(page, dm_.cdsUsers, field);
    auto* form = new QFormLayout(page);
    form->addRow(caption, combo);
    return page;
}

QWidget* TUserForm::cloudPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // One row for each storage service, as users field and caption. The boxes are reached only
    // through their binding, so no member keeps them.
    const std::pair<const char*, const char*> switches[] = {
        {"USE_DROPBOX", "Dropbox"}, {"USE_GOOGLEDRIVE", "Google Drive"}, {"USE_ONEDRIVE", "OneDrive"}};
    for (const auto& [field, caption] : switches) {
        auto* box = bound<ui::DbCheckBox>(page, dm_.cdsUsers, field);
        box->setText(QLatin1String(caption));
        layout->addWidget(box);
    }
    layout->addStretch();
    return page;
}

void TUserForm::NewUser(TUMDataModule& dm, QWidget* parent)
{
    TUserForm form(dm, parent);
    // A refusal ends here, before anything is shown. The dataset has to be in insert before
    // prepare() runs, because prepare() reads the defaults of the new row, such as the mail route.
    if (!RunUMAction([&] { dm.NewUser(); }))
        return;
    form.prepare(true);
    ui::ExecModal(form);
}

void TUserForm::EditUser(TUMDataModule& dm, QWidget* parent)
{
    // Without a current row there is nothing to edit, and the dialog would open on empty fields.
    if (dm.cdsUsers->IsEmpty())
        return;
    TUserForm form(dm, parent);
    // The permission check runs inside this call, through the dataset's BeforeEdit rule, so a user
    // who may not edit the row never sees the dialog.
    if (!RunUMAction([&] { dm.EditUser(); }))
        return;
    form.prepare(false);
    ui::ExecModal(form);
}

void TUserForm::prepare(bool newUser)
{
    // Group memberships are stored by user id, so the id can be entered only for a new user.
    edtUserID->setEnabled(newUser);
    edtConfirmPassword->clear();
    if (newUser) {
        edtPassword->clear();
    } else {
        // The stored password cannot be shown, so both fields carry the placeholder. SaveUser
        // leaves the stored hash alone as long as the Password field still holds it.
        edtPassword->setText(PasswordPlaceholder);
        edtConfirmPassword->setText(PasswordPlaceholder);
    }
    // An empty field here means that no mail password is stored; the placeholder means that there
    // is one and it is kept unless overtyped.
    edtMailPassword->setText(dm_.HasMailPassword() ? PasswordPlaceholder : QString());
    // Only an administrator may change the department, a user's own included.
    cbDepartment->setEnabled(dm_.IsAdmin());
    RunUMAction([&] {
        // The branch list is read anew each time the editor opens, while the departments are read
        // only if they are not open yet.
        dm_.fdqBranch->Close();
        dm_.fdqBranch->Open();
        if (!dm_.fdqDepartments->Active())
            dm_.fdqDepartments->Open();
    });
    showMailRoute();
    showSignature();
    (newUser ? static_cast<QWidget*>(edtUserID) : edtUserName)->setFocus();
}

// Brings the mail page in line with the stored route: "N" shows the server and address groups, "O"
// the address group only, and "Y" or any other value neither. It must run again after each change
// of the field, as the radio buttons are not bound to it.
void TUserForm::showMailRoute()
{
    const QString route = dm_.cdsUsers->FieldByName(QStringLiteral("USE_MAILCLIENT")).AsString();
    rbLocalClient->setChecked(route == QLatin1String("Y"));
    rbSmtp->setChecked(route == QLatin1String("N"));
    rbOffice365->setChecked(route == QLatin1String("O"));
    const bool smtp = route == QLatin1String("N");
    grpSmtp->setVisible(smtp);
    grpSmtp->setEnabled(smtp);
    grpAddress->setVisible(smtp || route == QLatin1String("O"));
    // The server fields follow the route in their read-only state as well as through their group.
    for (ui::DataAware* editor : std::initializer_list<ui::DataAware*>{edtMailServer, edtLogonUsing, chkSsl, edtPort})
        editor->setEditorReadOnly(!smtp);
    const bool localClient = route == QLatin1String("Y");
    edtEmailAddress->setEditorReadOnly(localClient);
    edtMailPassword->setReadOnly(localClient);
}

void TUserForm::chooseMailRoute(const QString& route)
{
    RunUMAction([&] { dm_.cdsUsers->FieldByName(QStringLiteral("USE_MAILCLIENT")).SetValue(route); });
    // Runs even if the write was refused. The click has already moved the mark, and reading the
    // field again puts it back on the stored route.
    showMailRoute();
}

void TUserForm::showSignature()
{
    // With no signature stored the bytes are empty, loading fails and the pixmap stays null, which
    // empties the label.
    QPixmap picture;
    picture.loadFromData(dm_.cdsUsers->FieldByName(QStringLiteral("SIGNATURE")).Value().toByteArray());
    imgSignature->setPixmap(picture);
}

void TUserForm::ClearSignature()
{
    // Clears the field in the pending row only; the database keeps the signature until Ok saves
    // the row, and Cancel brings it back.
    RunUMAction([&] { dm_.cdsUsers->FieldByName(QStringLiteral("SIGNATURE")).Clear(); });
    showSignature();
}

// True means the length is acceptable: 18 characters pass, 19 are refused and the focus returns to
// the field. Matching the confirmation is left to SaveUser.
bool TUserForm::PasswordExit()
{
    if (edtPassword->text().size() <= MaxPasswordLength)
        return true;
    ui::MessageDlg(QStringLiteral("Only Maximum of 18 characters allowed."), ui::MsgType::Information, ui::MsgButton::Ok);
    edtPassword->setFocus();
    return false;
}

bool TUserForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtPassword && event->type() == QEvent::FocusOut)
        PasswordExit();
    // The event is passed on whatever PasswordExit answers, since the line edit has to handle its
    // own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void TUserForm::GeneratePasswordClick()
{
    // No is the default button, so a stray Enter does not replace the password.
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to generate a new password?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No, ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    RunUMAction([&] { dm_.EditUser(); });
    // Ten characters stay within the limit that PasswordExit checks.
    edtPassword->setText(GenerateRandomPassword(
        10, {PasswordKind::LowerCase, PasswordKind::UpperCase, PasswordKind::Digit, PasswordKind::Sign}));
    // The emptied confirmation no longer matches, so SaveUser refuses the row until the new
    // password is confirmed.
    edtConfirmPassword->clear();
}

void TUserForm::OkClick()
{
    // SaveUser reads the dataset and not the widgets, so text still held by an editor has to be
    // handed over first.
    for (ui::DataAware* editor : std::initializer_list<ui::DataAware*>{edtUserID, edtUserName, edtMailServer,
                                                                        edtLogonUsing, edtPort, edtEmailAddress})
        editor->flush();
    // Enter can press Ok without the Password field losing focus, in which case eventFilter has
    // not checked the length.
    if (!PasswordExit())
        return;
    const bool saved = RunUMAction([&] {
        dm_.SaveUser({edtPassword->text(), edtConfirmPassword->text(), edtMailPassword->text()});
    });
    // After a refusal or a failed write the dialog stays open with what was entered.
    if (saved)
        accept();
    else if (dm_.cdsUsers->FieldByName(QStringLiteral("USERID")).AsString().trimmed().isEmpty())
        edtUserID->setFocus();
}

void TUserForm::CancelClick()
{
    // The edit has to be cancelled in the dataset too: the module outlives the dialog, and the row
    // would otherwise stay pending in it.
    dm_.CancelUser();
    reject();
}
