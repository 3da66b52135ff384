/*
 * Builds the console's pages and runs what the user types there over one named connection, which
 * connection() opens on first use and again after a change of database. ExecuteQuery closes the
 * shown result, then either executes the text or opens it in cdsResult, which the grid edits; a
 * post or delete there enables Apply Updates, which writes the changes in one transaction.
 * GenerateInsertScript puts its text on the script page, where ExecuteScript runs it. The grid
 * must let go of cdsResult before that closes, and cdsResult must let go of the connection before
 * that is closed by name.
 */
#include "company/SysQuery.h"

#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/AdminGate.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/CompanyList.h"
#include "app/shared/ExecScript.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "company/MaintenanceLog.h"
#include "company/SysQueryRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Shell.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <algorithm>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace company {

using platform::db::ClientDataSet;

namespace {

// Executed commands and applied updates are both logged under this number; opening a query writes
// no log entry here.
constexpr int systemQueryEvent = -4;

// Changes the cursor to the hourglass while a statement runs.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. Tying the
    // pair to a scope restores the cursor even when the statement throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Returns the selection as it stands, or the whole text trimmed when nothing is selected. Qt
// separates the lines of a selection with U+2029 instead of a newline, so the separators are
// turned back before the text goes to the database.
QString statementOf(const QPlainTextEdit& editor)
{
    const QTextCursor cursor = editor.textCursor();
    if (cursor.hasSelection())
        return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return editor.toPlainText().trimmed();
}

QString scriptErrorsText(const QList<platform::db::ScriptError>& errors)
{
    QStringList lines;
    for (const platform::db::ScriptError& error : errors)
        lines << QStringLiteral("Line %1: %2").arg(error.line).arg(error.message);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The connection name is unique, so two open consoles do not share a connection. C++ skips the
// destructor when a constructor throws, so nothing that relies on the destructor's clean-up may be
// set up before the administrator check.
TSysQueryForm::TSysQueryForm(QWidget* parent)
    : QWidget(parent),
      connectionName_(platform::db::uniqueConnectionName(QStringLiteral("SysQuery"))),
      database_(platform::db::companyDatabase(gvDBPath, platform::db::CompanyFile::Accounts, gvCompanyCode))
{
    // The console can change anything in the database, whichever way it is opened.
    if (!IsAdministratorUser(gvUserID))
        throw InitError(AdministratorOnlyMessage());
    setWindowTitle(QStringLiteral("System Query"));
    pages = new QTabWidget(this);
    pages->addTab(buildSqlPage(), QStringLiteral("SQL Window"));
    pages->addTab(buildImportPage(), QStringLiteral("Import Data"));
    // This page must stay the third tab, because GenerateInsertScript switches to it by index 2.
    pages->addTab(buildScriptPage(), QStringLiteral("SQL Script"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
}

TSysQueryForm::~TSysQueryForm()
{
    // The grids go before the datasets they show; nothing on the page follows them any more.
    disconnect(&cdsResult, nullptr, this, nullptr);
    cdsResult.AfterPost = nullptr;
    cdsResult.AfterDelete = nullptr;
    // cdsResult is a member and would be destroyed before the QWidget base deletes its children.
    // Deleting the pages by hand keeps the grid from outliving its dataset.
    delete pages;
    cdsResult.Close();
    // The dataset gives up its connection first, since Qt expects no QSqlDatabase copy to be in
    // use when a named connection is removed.
    cdsResult.SetConnection(QSqlDatabase());
    platform::db::closeConnection(connectionName_);
}

QWidget* TSysQueryForm::buildSqlPage()
{
    auto* page = new QWidget(this);
    memSQL = new QPlainTextEdit(page);
    memSQL->setTabChangesFocus(false);
    edtIndex = new QLineEdit(page);
    // Upper-cases the index field names while they are typed. setText moves the cursor to the end,
    // so its position is put back, and it does not emit textEdited, so the handler does not call
    // itself.
    connect(edtIndex, &QLineEdit::textEdited, edtIndex, [this](const QString& text) {
        const int position = edtIndex->cursorPosition();
        edtIndex->setText(text.toUpper());
        edtIndex->setCursorPosition(position);
    });
    btnExecute = new QPushButton(QStringLiteral("Execute Query"), page);
    btnApply = new QPushButton(QStringLiteral("Apply Updates"), page);
    btnApply->setEnabled(false);
    btnExport = new QPushButton(QStringLiteral("Export"), page);
    btnPrint = new QPushButton(QStringLiteral("Print"), page);
    btnMore = new QPushButton(QStringLiteral("More ..."), page);
    auto* more = new QMenu(btnMore);
    actReadScript = more->addAction(QStringLiteral("Read and Execute Script"));
    actInsertScript = more->addAction(QStringLiteral("Generate Insert Script"));
    actTables = more->addAction(QStringLiteral("Get List of Tables"));
    actViews = more->addAction(QStringLiteral("Get List of Views"));
    actFields = more->addAction(QStringLiteral("Get List of Fields"));
    actGenerators = more->addAction(QStringLiteral("Get List of Generators"));
    actSetDatabase = more->addAction(QStringLiteral("Set Database"));
    actMismatched = more->addAction(QStringLiteral("Mismatched Transactions"));
    btnMore->setMenu(more);

    grdResult = new ui::DataGrid(page);
    grdResult->setEditingAllowed(true);
    grdResult->setFindPanelVisible(true);
    btnAppend = new QPushButton(QStringLiteral("Append"), page);
    btnDelete = new QPushButton(QStringLiteral("Delete"), page);
    lblRecordCount = new QLabel(page);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Index"), page));
    buttons->addWidget(edtIndex);
    for (QPushButton* button : {btnExecute, btnApply, btnExport, btnPrint, btnMore})
        buttons->addWidget(button);
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(btnAppend);
    navigator->addWidget(btnDelete);
    navigator->addWidget(lblRecordCount);
    navigator->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(memSQL, 1);
    layout->addLayout(buttons);
    layout->addWidget(grdResult, 2);
    layout->addLayout(navigator);

    // Apply Updates is offered once a row has been changed or deleted.
    cdsResult.AfterPost = [this](ClientDataSet&) { btnApply->setEnabled(true); };
    cdsResult.AfterDelete = [this](ClientDataSet&) { btnApply->setEnabled(true); };
    connect(&cdsResult, &ClientDataSet::reset, this, &TSysQueryForm::showRecordCount);
    connect(&cdsResult, &ClientDataSet::rowsInserted, this, &TSysQueryForm::showRecordCount);
    connect(&cdsResult, &ClientDataSet::rowsRemoved, this, &TSysQueryForm::showRecordCount);
    // Moving to another row changes only the position, not the number of rows, so the label needs
    // this signal besides the three above.
    connect(&cdsResult, &ClientDataSet::currentChanged, this, &TSysQueryForm::showRecordCount);

    connect(btnExecute, &QPushButton::clicked, this, [this] { ui::Guarded([this] { ExecuteQuery(); }); });
    connect(btnApply, &QPushButton::clicked, this, [this] { ui::Guarded([this] { ApplyUpdates(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ui::Guarded([this] { askExport(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { Print(); }); });
    connect(btnAppend, &QPushButton::clicked, this, [this] {
        ui::Guarded([this] {
            if (cdsResult.Active())
                grdResult->insertRow();
        });
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        ui::Guarded([this] {
            // A closed or empty result has no current row to delete, so the click then does
            // nothing.
            if (cdsResult.Active() && !cdsResult.IsEmpty())
                cdsResult.Delete();
        });
    });
    connect(actReadScript, &QAction::triggered, this, [this] { ui::Guarded([this] { askScriptFile(); }); });
    connect(actInsertScript, &QAction::triggered, this, [this] { ui::Guarded([this] { GenerateInsertScript(); }); });
    connect(actSetDatabase, &QAction::triggered, this, [this] { ui::Guarded([this] { SetDatabase(); }); });
    // These actions only replace the editor's text with their query; the user still has to press
    // Execute Query. The table holds function pointers, so the text is built at the click.
    const std::pair<QAction*, QString (*)()> catalogue[] = {{actTables, userTablesQuery},
                                                             {actViews, userViewsQuery},
                                                             {actFields, userFieldsQuery},
                                                             {actGenerators, generatorsQuery},
                                                             {actMismatched, mismatchedTransactionsQuery}};
    for (const auto& [action, query] : catalogue)
        connect(action, &QAction::triggered, this, [this, query] { memSQL->setPlainText(query()); });
    return page;
}

QWidget* TSysQueryForm::buildScriptPage()
{
    auto* page = new QWidget(this);
    memScript = new QPlainTextEdit(page);
    btnExecuteScript = new QPushButton(QStringLiteral("Execute Script"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(memScript, 1);
    layout->addWidget(btnExecuteScript, 0, Qt::AlignLeft);
    connect(btnExecuteScript, &QPushButton::clicked, this, [this] { ui::Guarded([this] { ExecuteScript(); }); });
    return page;
}

// Returns the form's connection, opening it with the administrator credentials if it does not
// exist or is closed. The false argument keeps Qt from opening it by itself. Since database_ is
// read at opening time, a new database takes effect once the old connection has been closed.
QSqlDatabase TSysQueryForm::connection()
{
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            return db;
    }
    return platform::db::openConnection(connectionName_, {database_, DbAdminCredentials()});
}

// Detaches the grid before closing the dataset, so the grid does not show a dataset that is being
// closed. Changes not yet applied are dropped without a question.
void TSysQueryForm::closeResult()
{
    grdResult->setDataSet(nullptr);
    cdsResult.Close();
    btnApply->setEnabled(false);
    showRecordCount();
}

// Shows the current row and the total, such as "3 of 120", or nothing while no result is open.
void TSysQueryForm::showRecordCount()
{
    lblRecordCount->setText(cdsResult.Active() ? QStringLiteral("%1 of %2").arg(cdsResult.RecNo()).arg(cdsResult.RecordCount())
                                               : QString());
}

// The old result is closed before the statement is classified, so it goes away even for an empty
// text or a failing statement. A command is executed and logged; a query is opened in the grid.
// Whatever exception comes up, the user sees the same short message.
void TSysQueryForm::ExecuteQuery()
{
    const QString statement = statementOf(*memSQL);
    closeResult();
    WaitCursor wait;
    try {
        switch (classifyStatement(statement)) {
        case StatementKind::Command:
            // A command leaves no rows to sort, and the emptied box also keeps old index fields
            // from being applied to the next query.
            edtIndex->clear();
            platform::db::execute(connection(), statement);
            LogMaintenanceEvent(systemQueryEvent, QStringLiteral("SQ"), QStringLiteral("System Query Execute"));
            break;
        case StatementKind::Query:
            cdsResult.SetConnection(connection());
            cdsResult.SetCommandText(statement);
            cdsResult.Open();
            // The sort order is set on the open dataset but before the grid shows it. A field name
            // the dataset refuses with an exception ends in the handler below, like a wrong
            // statement.
            if (!edtIndex->text().trimmed().isEmpty())
                cdsResult.SetIndexFieldNames(edtIndex->text().trimmed());
            grdResult->setDataSet(&cdsResult);
            showRecordCount();
            break;
        case StatementKind::None:
            break;
        }
    } catch (const std::exception&) {
        // The query may have failed after the dataset was opened, so the form is brought back to
        // the state without a result.
        closeResult();
        ui::ShowError(QStringLiteral("Table missing or wrong command!"));
    }
}

// Writes the grid's changes to the database in one transaction. Only a run without errors reaches
// the commit and the log entry.
void TSysQueryForm::ApplyUpdates()
{
    if (!cdsResult.Active())
        return;
    cdsResult.CheckBrowseMode();
    platform::db::Transaction transaction(connection());
    // The argument 0 allows no errors, and a result above 0 means at least one was met, so the
    // error list read below has a first entry. Returning here skips the commit.
    if (cdsResult.ApplyUpdates(0) > 0) {
        // Nothing was written: the changes stay for the user to correct.
        ui::ShowError(QStringLiteral("Error: ") + cdsResult.LastApplyErrors().front().Message());
        return;
    }
    transaction.commit();
    LogMaintenanceEvent(systemQueryEvent, QStringLiteral("SQ"), QStringLiteral("System Query Update"));
    // The button stays enabled only if changes are still waiting after the commit.
    btnApply->setEnabled(cdsResult.ChangeCount() > 0);
}

QString TSysQueryForm::ExportTo(const QString& path, ui::ExportFormat format)
{
    ui::GridRowsOptions options;
    return grdResult->exportTo(format, path, QStringLiteral("System Query"), options);
}

void TSysQueryForm::askExport()
{
    if (!cdsResult.Active())
        return;
    // The two lists run in parallel: the position of a filter text is the position of its format,
    // so a new format must be added to both at the same place.
    const QStringList filters = {QStringLiteral("Excel File (*.xlsx)"), QStringLiteral("Text File (*.txt)"),
                                 QStringLiteral("HTML File (*.htm)"), QStringLiteral("XML File (*.xml)")};
    const ui::ExportFormat formats[] = {ui::ExportFormat::Xlsx, ui::ExportFormat::Text, ui::ExportFormat::Html,
                                        ui::ExportFormat::Xml};
    QString chosen = filters.front();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                                      filters.join(QStringLiteral(";;")), &chosen);
    if (path.isEmpty())
        return;
    // "HTML File (*.htm)" is at index 2 and gives Html. A filter text that is not found gives -1,
    // which max raises to 0, the Excel format.
    const QString file = ExportTo(path, formats[std::max<qsizetype>(0, filters.indexOf(chosen))]);
    // ExportTo may have changed the extension, so the returned name is checked rather than the
    // chosen path. The file is opened on this machine only if it was not sent to the browser.
    if (QFileInfo::exists(file) && !SendFileToBrowser(file))
        sys::openDocument(file);
}

void TSysQueryForm::Print()
{
    if (cdsResult.Active())
        PreviewGridModal(*grdResult, QStringLiteral("System Query"), QStringLiteral("System Query"), false, true);
}

// Opens the query in a dataset of its own, so the result in the grid and its pending changes stay.
// It reads the whole editor text and, unlike ExecuteQuery, ignores a selection.
void TSysQueryForm::GenerateInsertScript()
{
    ClientDataSet rows;
    QString table;
    try {
        // The cursor object lives inside the try block, so the hourglass is gone before the error
        // message appears.
        WaitCursor wait;
        rows.SetConnection(connection());
        rows.SetCommandText(memSQL->toPlainText().trimmed());
        rows.Open();
        table = rows.UpdateTable();
    } catch (const std::exception&) {
        ui::ShowError(QStringLiteral("Table missing or wrong command!"));
        return;
    }
    // The insert statements need one target table, so a query for which the dataset names no table
    // is refused.
    if (table.isEmpty())
        throw EZnException(QStringLiteral("The query must read one table."));
    memScript->setPlainText(insertScript(rows, table));
    pages->setCurrentIndex(2);
}

void TSysQueryForm::SetDatabase()
{
    QString name = database_.toString();
    if (!ui::InputQuery(QStringLiteral("Database"), QStringLiteral("Name"), name))
        return;
    // The console may only be pointed at the databases of the installation's companies.
    if (!isCompanyListDatabase(name, companyListDatabases(CompanyListFile(gvShareName), gvDBPath)))
        throw EZnException(QStringLiteral("\"%1\" is not the database of a company of the company list.").arg(name.trimmed()));
    // The name has passed the check by now, so a cancelled or refused entry leaves the result and
    // connection untouched. The next call of connection() opens the new database.
    closeResult();
    cdsResult.SetConnection(QSqlDatabase());
    platform::db::closeConnection(connectionName_);
    database_ = platform::db::DatabaseName::parse(name.trimmed());
}

// The last script's path appears in the question, and its folder is where the file dialog starts.
void TSysQueryForm::askScriptFile()
{
    if (!ui::ConfirmYesNo(QStringLiteral("Run database upgrade script?\n") + lastScriptFile_))
        return;
    const QString file = QFileDialog::getOpenFileName(this, QString(), QFileInfo(lastScriptFile_).path(),
                                                      QStringLiteral("Text Files (*.txt);;SQL Files (*.sql)"));
    if (!file.isEmpty())
        RunScriptFile(file);
}

// The path is remembered before the run, so a failed script is offered again. ExecScript receives
// only the file, neither this form's connection nor database_.
void TSysQueryForm::RunScriptFile(const QString& file)
{
    lastScriptFile_ = file;
    bool succeeded = false;
    {
        // The inner block ends the hourglass before either message is shown.
        WaitCursor wait;
        succeeded = ExecScript(file, false);
    }
    if (succeeded)
        ui::ShowInformation(QStringLiteral("Please restart application"));
    else
        ui::ShowError(QStringLiteral("The script stopped at an error; the statements before it stay done."));
}

// Runs the whole text of the script page after a confirmation. The first split serves only as a
// check; runScript gets the text itself.
void TSysQueryForm::ExecuteScript()
{
    if (!ui::ConfirmYesNo(QStringLiteral("Execute Script? ")))
        return;
    const QString script = memScript->toPlainText();
    // Every statement is read before any runs, so a script that cannot be read changes nothing.
    const platform::db::SplitScript split = platform::db::splitScript(script);
    if (!split.errors.isEmpty())
        throw EZnException(scriptErrorsText(split.errors));
    // The open result is given up only once the script has proved readable, so a script refused
    // above leaves the grid as it was.
    closeResult();
    platform::db::ScriptResult result;
    {
        WaitCursor wait;
        result = platform::db::runScript(connection(), script);
    }
    if (!result.succeeded())
        throw EZnException(scriptErrorsText(result.errors));
}

} // namespace company

// The access check sits in the form's constructor, so it also covers forms created through the
// registry.
void RegisterSysQueryScreen(FormRegistry& forms)
{
    forms.RegisterScreen<company::TSysQueryForm>(QStringLiteral("TSysQueryForm"));
}
