/*
 * Edits the documents of one owner: an account, a user, or a voucher with or without its job. The
 * Show functions at the end set the owner values, then LoadDocuments selects the rows and the
 * dialog runs. Chosen files wait in pendingFiles_, keyed by DOC_ID, because the data set does not
 * carry the file column. Each post or delete leads to writeRows, which stores rows and waiting
 * files in one transaction and then has the expiry events rebuilt.
 */
#include "accounts/core/Documents.h"

#include "accounts/core/DeskSets.h"
#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

constexpr qint64 OneMegabyte = 1024 * 1024;

// Gives the first column of the result, trimmed, in the order of the query.
QStringList column(const QSqlDatabase& db, const QString& sql)
{
    QStringList values;
    QSqlQuery query = platform::db::execute(db, sql);
    while (query.next())
        values << query.value(0).toString().trimmed();
    return values;
}

// A row being appended counts as well. The handlers pair this with IsEmpty so that a first row not
// yet posted can still be worked on.
bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

} // namespace

TDocumentsForm::TDocumentsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Documents"));
    resize(900, 420);
    fdqDocuments.SetConnection(documents_.database());
    fdqDocuments.SetUpdateTable(QStringLiteral("DOCUMENTS"));
    fdqDocuments.SetKeyFields(QStringLiteral("DOC_ID"));
    // Runs for each appended row and stamps it with the owner values, so these must be set before
    // the dialog is shown. The rows then satisfy the filter they will be loaded by.
    fdqDocuments.OnNewRecord = [this](ClientDataSet& ds) {
        // The key comes from the generator in the database that holds the documents. RDB$DATABASE
        // is Firebird's one-row table, so the select advances the generator once. The ID is needed
        // early: a chosen file is filed under it before the row is saved.
        const QVariant id = platform::db::selectValue(documents_.database(), QStringLiteral("SELECT GEN_ID(DOC_ID, 1) FROM RDB$DATABASE"));
        ds.FieldByName(QStringLiteral("DOC_ID")).SetValue(id.toInt());
        // An owner value not given is stored as an empty text, not as a null.
        const auto given = [](const QString& value) { return value.isNull() ? QString(QLatin1String("")) : value; };
        ds.FieldByName(QStringLiteral("AC_CODE")).SetValue(given(AAcCode));
        ds.FieldByName(QStringLiteral("PRODKEY")).SetValue(AProdKey);
        ds.FieldByName(QStringLiteral("USERID")).SetValue(given(AUserId));
        ds.FieldByName(QStringLiteral("GROUPID")).SetValue(given(AGroupId));
        ds.FieldByName(QStringLiteral("TRAN_CODE")).SetValue(ATranCode);
        ds.FieldByName(QStringLiteral("TRAN_NO")).SetValue(ATranNo);
        ds.FieldByName(QStringLiteral("REMIND_DAYS")).SetValue(0);
    };
    // Nothing waits for the dialog to close: each post or delete is written to the database by
    // writeRows.
    fdqDocuments.AfterPost = [this](ClientDataSet&) { writeRows(); };
    fdqDocuments.AfterDelete = [this](ClientDataSet&) { writeRows(); };

    cxGridDocuments = new ui::DataGrid(this);
    cxGridDocuments->setFindPanelVisible(true);
    cxGridDocuments->setEnterMovesAsTab(true);
    cxbtnAdd = new QPushButton(QStringLiteral("Add"), this);
    cxbtnDel = new QPushButton(QStringLiteral("Delete"), this);
    btnAttach = new QPushButton(QStringLiteral("Attach"), this);
    btnView = new QPushButton(QStringLiteral("View"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    const auto bind = [this](QPushButton* button, void (TDocumentsForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(cxbtnAdd, &TDocumentsForm::cxbtnAddClick);
    bind(cxbtnDel, &TDocumentsForm::cxbtnDelClick);
    bind(btnAttach, &TDocumentsForm::AttachClick);
    // ViewClick returns the file's path, so it does not fit the void handler type that bind takes.
    connect(btnView, &QPushButton::clicked, this, [this] { ui::Guarded([this] { ViewClick(); }); });
    bind(CloseBtn, &TDocumentsForm::CloseBtnClick);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cxbtnAdd, cxbtnDel, btnAttach, btnView})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGridDocuments, 1);
    layout->addLayout(buttons);
}

TDocumentsForm::~TDocumentsForm()
{
    // Done while documents_ still holds the connection, as members are destroyed only after this
    // body.
    fdqDocuments.Close();
}

// Needs owner and the values that go with it set beforehand. The set is closed first because its
// command text changes with the owner.
void TDocumentsForm::LoadDocuments()
{
    // Every column but the file itself, which only View reads.
    const QString columns = QStringLiteral("SELECT DOC_ID, ATTACH_NAME, ATTACH_FILENAME, ATTACH_FILEEXT, ISSUE_DATE, EXPIRY_DATE, "
                                           "REMIND_DAYS, GROUPID, USERID, AC_CODE, PRODKEY, TRAN_CODE, TRAN_NO, JOB_NO, "
                                           "MODIFIED_DATE FROM DOCUMENTS ");
    fdqDocuments.Close();
    if (owner == Owner::Account) {
        fdqDocuments.SetCommandText(columns + QStringLiteral("WHERE AC_CODE = :AC_CODE ORDER BY DOC_ID"));
        fdqDocuments.SetParam(QStringLiteral("AC_CODE"), AAcCode);
    } else if (owner == Owner::User) {
        fdqDocuments.SetCommandText(columns + QStringLiteral("WHERE USERID = :USERID ORDER BY DOC_ID"));
        fdqDocuments.SetParam(QStringLiteral("USERID"), AUserId);
    } else {
        // A blank job number is left out of the query. Otherwise JOB_NO = '' would bring in the
        // documents of other vouchers that were stored with an empty job.
        const QString job = AJobNo.trimmed();
        fdqDocuments.SetCommandText(columns + (job.isEmpty() ? QStringLiteral("WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO ")
                                                             : QStringLiteral("WHERE (TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO) "
                                                                              "OR JOB_NO = :JOB_NO ")) +
                                    QStringLiteral("ORDER BY DOC_ID"));
        fdqDocuments.SetParam(QStringLiteral("TRAN_CODE"), ATranCode);
        fdqDocuments.SetParam(QStringLiteral("TRAN_NO"), ATranNo);
        // The parameter is given only when the text above contains :JOB_NO.
        if (!job.isEmpty())
            fdqDocuments.SetParam(QStringLiteral("JOB_NO"), job);
    }
    fdqDocuments.Open();
    // Groups and users are read from the company database even when the documents lie in their
    // own; CheckDocExpiry looks up group members there too.
    const QSqlDatabase company = AccountsConnection();
    const QStringList groups = column(company, QStringLiteral("SELECT DISTINCT GROUPID FROM GROUPDET ORDER BY 1"));
    const QStringList users = column(company, QStringLiteral("SELECT DISTINCT USERID FROM GROUPDET ORDER BY 1"));
    cxGridDocuments->setDataSet(&fdqDocuments);
    std::vector<ui::GridColumn> columnsShown{{.field = QStringLiteral("ATTACH_NAME"), .caption = QStringLiteral("Document Name")},
                                             {.field = QStringLiteral("ISSUE_DATE"), .caption = QStringLiteral("Issue date")},
                                             {.field = QStringLiteral("EXPIRY_DATE"), .caption = QStringLiteral("Expiry Date")},
                                             {.field = QStringLiteral("REMIND_DAYS"), .caption = QStringLiteral("Reminder days")}};
    // A user's own documents remind that user; the group and user are not chosen there.
    if (owner != Owner::User) {
        columnsShown.push_back({.field = QStringLiteral("GROUPID"), .caption = QStringLiteral("Group"),
                                .editor = ui::ColumnEditor::List, .items = groups});
        columnsShown.push_back({.field = QStringLiteral("USERID"), .caption = QStringLiteral("User"),
                                .editor = ui::ColumnEditor::List, .items = users});
    }
    cxGridDocuments->setColumns(columnsShown);
}

// 5 MB in a separate document database, 2 MB in the company's. The test in AttachFile is "greater
// than", so with the lower limit a file of exactly 2097152 bytes passes and one of 2097153 is
// refused.
qint64 TDocumentsForm::SizeLimit() const
{
    return (documents_.separate() ? 5 : 2) * OneMegabyte;
}

void TDocumentsForm::cxbtnAddClick()
{
    // Append comes first so that the new row has its DOC_ID when the file is filed under it. If
    // the file choice is cancelled the row stays open, and CloseBtnClick drops it should it still
    // have no name.
    fdqDocuments.Append();
    AttachClick();
    cxGridDocuments->focusField(QStringLiteral("ATTACH_NAME"));
}

void TDocumentsForm::AttachClick()
{
    // An empty set is no obstacle while its first row is being inserted.
    if (!fdqDocuments.Active() || (fdqDocuments.IsEmpty() && !editing(fdqDocuments)))
        return;
    const QString file = AskAttachmentFile(this);
    if (!file.isEmpty())
        AttachFile(file);
}

void TDocumentsForm::AttachFile(const QString& path)
{
    const QFileInfo info(path);
    // Checked from the file's size before reading, so an oversized file is never loaded into
    // memory.
    if (info.size() > SizeLimit()) {
        ui::ShowInformation(QStringLiteral("Filesize more than %1 MB not allowed as attachment").arg(SizeLimit() / OneMegabyte));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EZnException(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    const QByteArray contents = file.readAll();
    // A row just appended is already being edited and keeps its insert state.
    if (!editing(fdqDocuments))
        fdqDocuments.Edit();
    const AttachmentNames names = AttachmentNamesOf(path);
    fdqDocuments.FieldByName(QStringLiteral("ATTACH_NAME")).SetValue(names.name);
    fdqDocuments.FieldByName(QStringLiteral("ATTACH_FILENAME")).SetValue(names.fileName);
    fdqDocuments.FieldByName(QStringLiteral("ATTACH_FILEEXT")).SetValue(names.fileExt);
    // The bytes wait here until the row is posted, since LoadDocuments leaves ATTACH_DOC out of
    // the set. Until then ViewClick reads them from here.
    pendingFiles_.insert(fdqDocuments.FieldByName(QStringLiteral("DOC_ID")).AsInteger(), contents);
}

// Reached from AfterPost and AfterDelete. Rows go first, because the UPDATE that stores a file
// needs its row to be in the database already.
void TDocumentsForm::writeRows()
{
    const QSqlDatabase db = documents_.database();
    QList<int> written;
    {
        platform::db::Transaction transaction(db);
        if (fdqDocuments.ApplyUpdates(0) > 0)
            throw EZnException(fdqDocuments.LastApplyErrors().empty() ? QStringLiteral("The document could not be saved.")
                                                                      : fdqDocuments.LastApplyErrors().front().Message());
        // An update that touches no row means the document is not stored yet; its file then stays
        // waiting for a later save.
        for (auto it = pendingFiles_.cbegin(); it != pendingFiles_.cend(); ++it)
            if (platform::db::execute(db, QStringLiteral("UPDATE DOCUMENTS SET ATTACH_DOC = ? WHERE DOC_ID = ?"), {it.value(), it.key()})
                    .numRowsAffected() > 0)
                written << it.key();
        // Rows and files are committed together. The commit also has to precede CheckDocExpiry,
        // which may read the document over a connection of its own and would not see uncommitted
        // changes.
        transaction.commit();
    }
    // Forgotten only after the commit, so a save that fails keeps the files for the next attempt.
    for (const int id : written)
        pendingFiles_.remove(id);
    // The reminders of an expiring document follow each save.
    if (!fdqDocuments.IsEmpty())
        Desk().CheckDocExpiry(fdqDocuments.FieldByName(QStringLiteral("DOC_ID")).AsInteger());
}

QString TDocumentsForm::ViewClick()
{
    if (!fdqDocuments.Active() || fdqDocuments.IsEmpty())
        return {};
    const QString stored = fdqDocuments.FieldByName(QStringLiteral("ATTACH_FILENAME")).AsString().trimmed();
    if (stored.isEmpty())
        return {};
    const int id = fdqDocuments.FieldByName(QStringLiteral("DOC_ID")).AsInteger();
    // A waiting file is newer than what the database holds, so it is preferred; otherwise just
    // this document's bytes are fetched.
    const QByteArray contents =
        pendingFiles_.contains(id)
            ? pendingFiles_.value(id)
            : platform::db::selectValue(documents_.database(), QStringLiteral("SELECT ATTACH_DOC FROM DOCUMENTS WHERE DOC_ID = ?"), {id})
                  .toByteArray();
    // The program-wide folder is used because this dialog closes in the next step, while the
    // viewer still needs the file.
    const QString file = ViewedAttachments().Show(stored, contents);
    // Goes through the normal closing, so a row being edited is saved or dropped as with the Close
    // button.
    CloseBtnClick();
    return file;
}

void TDocumentsForm::cxbtnDelClick()
{
    if (!fdqDocuments.Active() || (fdqDocuments.IsEmpty() && !editing(fdqDocuments)))
        return;
    if (ui::MessageDlg(QStringLiteral("Delete Record?"), ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) !=
        ui::MsgButton::Yes)
        return;
    // Taken out before Delete, which runs writeRows: with its row gone the file would match
    // nothing there and stay in the list.
    pendingFiles_.remove(fdqDocuments.FieldByName(QStringLiteral("DOC_ID")).AsInteger());
    fdqDocuments.Delete();
}

// An open row without a document name is cancelled, with one it is posted. When Post raises,
// accept() is not reached and the dialog stays open with the row still there.
void TDocumentsForm::CloseBtnClick()
{
    if (editing(fdqDocuments)) {
        if (fdqDocuments.FieldByName(QStringLiteral("ATTACH_NAME")).AsString().trimmed().isEmpty())
            fdqDocuments.Cancel();
        else
            fdqDocuments.Post();
    }
    accept();
}

// QDialog comes here on Escape and on the window's close button. Sending both through
// CloseBtnClick keeps an open row from being lost on those ways out.
void TDocumentsForm::reject()
{
    ui::Guarded([this] { CloseBtnClick(); });
}

namespace {

// The caller fills in the owner values first: LoadDocuments builds its query from them. The call
// returns when the dialog is closed.
void showDocuments(TDocumentsForm& form)
{
    form.LoadDocuments();
    ui::ExecModal(form);
}

} // namespace

void ShowAccountDocuments(const QString& acCode, QWidget* owner)
{
    TDocumentsForm form(owner);
    form.owner = TDocumentsForm::Owner::Account;
    form.AAcCode = acCode.trimmed();
    showDocuments(form);
}

// acCode does not narrow the list here; it is only stamped on new rows. jobNo does the opposite:
// it widens the list to the job's documents, while new rows are tied to the voucher by its code
// and number.
void ShowTransactionOrJobDocuments(int tranCode, int tranNo, const QString& acCode, const QString& jobNo,
                                   QWidget* owner)
{
    TDocumentsForm form(owner);
    form.owner = TDocumentsForm::Owner::Transaction;
    form.AAcCode = acCode.trimmed();
    form.ATranCode = tranCode;
    form.ATranNo = tranNo;
    form.AJobNo = jobNo;
    showDocuments(form);
}

void ShowUserDocuments(const QString& userId, QWidget* owner)
{
    TDocumentsForm form(owner);
    // The user is both the filter and the USERID of new rows. This owner also hides the group and
    // user columns in the grid.
    form.owner = TDocumentsForm::Owner::User;
    form.AUserId = userId.trimmed();
    showDocuments(form);
}

// AJobNo is left unset, so the list holds the voucher's own documents only.
void ShowTransactionDocuments(int tranCode, int tranNo, const QString& acCode, QWidget* owner)
{
    TDocumentsForm form(owner);
    form.owner = TDocumentsForm::Owner::Transaction;
    form.AAcCode = acCode.trimmed();
    form.ATranCode = tranCode;
    form.ATranNo = tranNo;
    showDocuments(form);
}
