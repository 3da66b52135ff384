/*
 * Builds a modal dialog of three tabs around one upgrade-store dataset and turns its buttons into
 * calls on the upgrade, version, document-move and store functions. The Script and Search pages
 * are bound to the same dataset, whose state decides whether Save or Add and Delete are enabled.
 * Upgrade, version and move commands work on the company database through settings_, not through
 * that dataset. ShowUpgradeTool is the way in: it runs the administrator check, then the dialog,
 * and turns its result into the sign-in answer.
 */
#include "company/UpgradeScriptForm.h"

#include "company/CarriedUpgrades.h"
#include "company/DocumentMove.h"
#include "company/UpgradeStore.h"
#include "company/Upgrades.h"

#include "app/shared/AdminGate.h"
#include "app/shared/AppVersion.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace company {

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// Makes the button without a parent; the layout it is added to hands it to the page, which then
// owns it.
QPushButton* button(const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption);
    b->setToolTip(hint);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the version
    // field would then press one of them.
    b->setAutoDefault(false);
    return b;
}

// A command whose screen belongs to another part of the program runs it when it is there.
void runOrSay(const std::function<void()>& command)
{
    // An empty std::function throws std::bad_function_call when called, so a command that was not
    // supplied ends in a message instead.
    if (command)
        ui::Guarded(command);
    else
        ui::ShowInformation(QStringLiteral("This command is not available in this installation."));
}

// Ties the override cursor to a scope. Qt keeps override cursors on a stack, so each set needs its
// restore; the destructor does it on an exception too, and the hourglass cannot stay behind.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// Copies the settings but keeps only a reference to the store, which must therefore outlive the
// dialog. The pages are built first because showRecordedVersion writes to edtVersion and
// updateButtons uses the Script page's buttons, which do not exist before that.
TUpgradeScriptForm::TUpgradeScriptForm(const UpgradeToolSettings& settings, ClientDataSet& store, QWidget* parent)
    : QDialog(parent), settings_(settings), store_(store)
{
    setWindowTitle(QStringLiteral("Active Company: ") + settings.companyCode);
    auto* tabs = new QTabWidget;
    tabs->addTab(buildHomePage(), QStringLiteral("Home"));
    tabs->addTab(buildScriptPage(), QStringLiteral("Script"));
    tabs->addTab(buildSearchPage(), QStringLiteral("Search"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);

    showRecordedVersion();
    const StoreStatus status = loadUpgradeStore(store_, settings_.updatesFolder);
    store_.Last();
    // An unverified store is still loaded, so that an administrator can look through it and save
    // it; only the upgrade refuses to run it.
    if (status == StoreStatus::Unverified)
        ui::ShowMessage(QStringLiteral("The upgrade store does not match its manifest: it is not run until it is saved here again."));
    // Connected after the load, so the state changes of loading do not reach updateButtons; the
    // direct call that follows sets the first button states.
    connect(&store_, &ClientDataSet::stateChanged, this, &TUpgradeScriptForm::updateButtons);
    updateButtons();
}

QWidget* TUpgradeScriptForm::buildHomePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* version = new QFormLayout;
    edtVersion = new QLineEdit;
    version->addRow(QStringLiteral("Version"), edtVersion);
    layout->addLayout(version);
    btnUpgrade = button(QStringLiteral("Upgrade Database"));
    btnSetVersion = button(QStringLiteral("Set Database Version"));
    btnCreateDoc = button(QStringLiteral("1. Create DOC Database"), QStringLiteral("Execute from Server Only"));
    btnMoveDoc = button(QStringLiteral("2. Move Data to DOC"), QStringLiteral("Execute from Server Only"));
    btnRestore = button(QStringLiteral("Restore Data"));
    btnSysQuery = button(QStringLiteral("System Query"));
    btnLogin = button(QStringLiteral("Login"));
    btnClose = button(QStringLiteral("Close"));
    for (QPushButton* b : {btnUpgrade, btnSetVersion, btnCreateDoc, btnMoveDoc, btnRestore, btnSysQuery, btnLogin, btnClose})
        layout->addWidget(b);
    layout->addStretch();
    connect(btnUpgrade, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnUpgradeClick(); }); });
    connect(btnSetVersion, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnSetVersionClick(); }); });
    // The session's connections go first, before the supplied command starts. The function is
    // tested because the caller may leave it empty.
    connect(btnCreateDoc, &QPushButton::clicked, this, [this] {
        if (settings_.closeConnections)
            settings_.closeConnections();
        runOrSay(settings_.createDocDatabase);
    });
    connect(btnMoveDoc, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnMoveDocClick(); }); });
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        if (settings_.closeConnections)
            settings_.closeConnections();
        runOrSay(settings_.openRestore);
    });
    connect(btnSysQuery, &QPushButton::clicked, this, [this] { runOrSay(settings_.openSqlConsole); });
    // Login accepts the dialog and Close rejects it, as Escape does. ShowUpgradeTool reports only
    // the accepted result as a wish to sign in.
    connect(btnLogin, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* TUpgradeScriptForm::buildScriptPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    grdScripts = new ui::DataGrid;
    // This grid, its memo and the Search page's controls share store_, so an edit begun on one
    // page is the same pending edit on the other.
    grdScripts->setDataSet(&store_);
    ui::GridColumn pkgCode{QStringLiteral("PkgCode"), QStringLiteral("Pkg Code")};
    pkgCode.charCase = ui::CharCase::Upper;
    grdScripts->setColumns({pkgCode, ui::GridColumn{QStringLiteral("Version"), QStringLiteral("Version")}});
    grdScripts->setToolTip(QStringLiteral("Pkg Code: AC, IV, RE, SP or S1"));
    grdScripts->setEditingAllowed(true);
    grdScripts->sortByField(QStringLiteral("Version"));
    auto* script = new ui::DbMemo;
    script->bind(&store_, QStringLiteral("UpgradeScript"));
    btnAdd = button(QStringLiteral("Add"));
    btnDelete = button(QStringLiteral("Delete"));
    btnSave = button(QStringLiteral("Save"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnSave);
    buttons->addStretch();
    layout->addWidget(grdScripts);
    layout->addWidget(script);
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        ui::Guarded([this] { store_.Append(); });
        grdScripts->setFocus();
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        ui::Guarded([this] {
            // With no rows there is nothing to delete, and the click does nothing.
            if (!store_.IsEmpty())
                store_.Delete();
        });
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnSaveClick(); }); });
    return page;
}

QWidget* TUpgradeScriptForm::buildSearchPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    grdSearch = new ui::DataGrid;
    grdSearch->setDataSet(&store_);
    grdSearch->setColumns({ui::GridColumn{QStringLiteral("PkgCode"), QStringLiteral("Pkg Code")},
                           ui::GridColumn{QStringLiteral("Version"), QStringLiteral("Version")},
                           ui::GridColumn{QStringLiteral("UpgradeScript"), QStringLiteral("Script")}});
    grdSearch->setFindPanelVisible(true);
    auto* form = new QFormLayout;
    auto* pkgCode = new ui::DbTextEdit;
    pkgCode->setCharCase(ui::CharCase::Upper);
    pkgCode->bind(&store_, QStringLiteral("PkgCode"));
    auto* version = new ui::DbTextEdit;
    version->bind(&store_, QStringLiteral("Version"));
    auto* script = new ui::DbMemo;
    script->bind(&store_, QStringLiteral("UpgradeScript"));
    form->addRow(QStringLiteral("Pkg Code"), pkgCode);
    form->addRow(QStringLiteral("Version"), version);
    form->addRow(QStringLiteral("Script"), script);
    layout->addWidget(grdSearch);
    layout->addLayout(form);
    return page;
}

void TUpgradeScriptForm::updateButtons()
{
    // A row being edited or inserted enables Save and blocks Add and Delete until that change is
    // finished; in the other states it is the reverse.
    const bool editing = store_.State() == DataSetState::Edit || store_.State() == DataSetState::Insert;
    btnSave->setEnabled(editing);
    btnAdd->setEnabled(!editing);
    btnDelete->setEnabled(!editing);
}

void TUpgradeScriptForm::showRecordedVersion()
{
    // Runs when the dialog opens and again after an upgrade. A database that cannot be reached
    // gives a message and leaves the dialog usable, so the store can still be edited.
    try {
        platform::db::ScopedConnection connection(settings_.database, QStringLiteral("upgrade-tool"));
        const QString version = GetUpdateVersion(connection.database());
        // GetUpdateVersion gives "0" when there is no company row; the field then keeps what it
        // had instead of showing a version that is not recorded.
        if (version != QLatin1String("0"))
            edtVersion->setText(version);
    } catch (const platform::db::DbError& error) {
        ui::ShowError(QStringLiteral("Error: ") + error.message());
    }
}

void TUpgradeScriptForm::btnUpgradeClick()
{
    if (!ui::ConfirmYesNo(QStringLiteral("Upgrade database to version ") + edtVersion->text() + QStringLiteral("? ")))
        return;
    // dbVersion is left unset here, because UpgradeCompanyDatabase reads it from the database
    // itself.
    UpgradeRequest request;
    request.database = settings_.database;
    request.updatesFolder = settings_.updatesFolder;
    // The dotted program version becomes a plain number in text form, which UpgradeCompanyDatabase
    // later turns back into an integer to record it.
    request.appVersion = QString::number(UpdateVersionNumber(settings_.programVersion));
    request.edition = settings_.edition;
    request.carried = carriedUpgradeScripts();
    // RunUpgrade stops when it finds other attachments to the database, so the session's own
    // connections are closed before it looks.
    if (settings_.closeConnections)
        settings_.closeConnections();
    // The inner block ends the wait cursor before a message box can open. The outcome is declared
    // outside it because it is needed afterwards.
    UpgradeOutcome outcome;
    {
        WaitCursor wait;
        outcome = UpgradeCompanyDatabase(request);
    }
    // Read again whatever the outcome, so the field shows what the database now records and not
    // what was hoped for.
    showRecordedVersion();
    if (!outcome.succeeded())
        ui::ShowError(QStringLiteral("The database stays at its version:\n") + outcome.failures.join(QLatin1Char('\n')));
}

// Writes the recorded version only; no script runs. The number matters to later upgrades, since
// scripts at or below it are no longer selected.
void TUpgradeScriptForm::btnSetVersionClick()
{
    if (!ui::ConfirmYesNo(QStringLiteral("Update to version ") + edtVersion->text() + QStringLiteral("? ")))
        return;
    bool isNumber = false;
    // " 4211 " passes as 4211, while "4.2", an empty field, a negative number or one too large for
    // an int is turned away before a connection is opened.
    const int version = edtVersion->text().trimmed().toInt(&isNumber);
    if (!isNumber || version < 0) {
        ui::ShowMessage(QStringLiteral("Enter the version as a number."));
        return;
    }
    platform::db::ScopedConnection connection(settings_.database, QStringLiteral("upgrade-tool"));
    SetUpdateVersion(connection.database(), version);
}

void TUpgradeScriptForm::btnMoveDocClick()
{
    if (settings_.closeConnections)
        settings_.closeConnections();
    // The move calls back on an error and waits for the answer, so the question appears while the
    // move is under way. Any answer other than Retry or Ignore counts as Abort.
    const DocumentMoveResult result = moveDocumentsToDocDatabase(
        settings_.database, settings_.documents, settings_.moveLogFile, [](const QString& error) {
            switch (ui::MessageDlg(QStringLiteral("Error!\n") + error, ui::MsgType::Error,
                                   ui::MsgButton::Abort | ui::MsgButton::Retry | ui::MsgButton::Ignore)) {
            case ui::MsgButton::Retry: return MoveErrorAction::Retry;
            case ui::MsgButton::Ignore: return MoveErrorAction::Ignore;
            default: return MoveErrorAction::Abort;
            }
        });
    if (!result.error.isEmpty())
        ui::ShowError(QStringLiteral("Error: ") + result.error);
    ui::ShowInformation(QStringLiteral("%1 records inserted").arg(result.inserted));
}

void TUpgradeScriptForm::btnSaveClick()
{
    // Save is enabled while a row is being edited or inserted, so the dataset has to settle that
    // row before its contents are written to the file.
    store_.CheckBrowseMode();
    saveUpgradeStore(store_, settings_.updatesFolder, settings_.programVersion);
}

bool ShowUpgradeTool(const UpgradeToolSettings& settings, ClientDataSet& store, const QString& userId)
{
    // The check comes before the form is made: a user who fails it causes neither a store load nor
    // a connection to the company database from here.
    if (!PassAdministratorGate(userId, false))
        return false;
    // Stays false unless the dialog ran to its end and was accepted, so a form that could not be
    // built does not lead to a sign-in.
    bool signIn = false;
    ui::Guarded([&] {
        TUpgradeScriptForm form(settings, store);
        signIn = ui::ExecModal(form) == QDialog::Accepted;
    });
    return signIn;
}

} // namespace company
