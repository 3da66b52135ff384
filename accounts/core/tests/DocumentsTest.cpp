// The attachment window in the program's main window on a scratch company, as the asset master's
// "Documents" button and the job screens' attachments service open it: the rows of its owner
// only, a file attached with its name, extension and contents and written on closing, the size
// limit of the company database, a file looked at written inside a private folder and opened,
// and a row deleted after the question.
#include "accounts/core/Asset.h"
#include "accounts/core/AssetSets.h"
#include "accounts/core/Documents.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "company/DocumentDatabase.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/FakeProgram.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// This code also stands as a literal in the seed rows and names the owner of the asset FUR-0001
// and of document 901, so a change here has to be made there too.
const QString Account = QStringLiteral("11010002");

// Handed to the session as its moreRows hook. The four attachments differ in one owner value at a
// time, so a filter that drops a condition shows an extra name: 902 has another account, 903 and
// 904 share the owner code 70 and differ only in the number, 12 or 13.
void assetAndDocuments(const QSqlDatabase& db)
{
    // Starts the tests with attachments kept in the company's own DOCUMENTS table. The tests that
    // want the separate database create it and set gvDocDatabase themselves.
    platform::db::execute(db, "UPDATE COMPANY SET DOC_DATABASE = 'N'");
    platform::db::execute(db, "INSERT INTO ASSET (AC_CODE, ASSET_CODE, DESCRIPTION, COST, POSTED) "
                              "VALUES ('11010002', 'FUR-0001', 'Desk', 100, 'N')");
    // Each string is the body of a VALUES list in the column order of the INSERT below. A row
    // owned by an account has -1 in both transaction columns, and a row owned by a job has an
    // empty account.
    for (const char* row : {"901, 'Lease', '11010002', -1, -1", "902, 'Other account', '11010003', -1, -1",
                            "903, 'Job scan', '', 70, 12", "904, 'Other job', '', 70, 13"})
        platform::db::execute(db, QStringLiteral("INSERT INTO DOCUMENTS (DOC_ID, ATTACH_NAME, AC_CODE, TRAN_CODE, TRAN_NO) "
                                                 "VALUES (%1)").arg(QLatin1String(row)));
    // The stored name climbs two folders on purpose, so that the view test can show that only its
    // last part, lease.docx, reaches the file system.
    platform::db::execute(db, "UPDATE DOCUMENTS SET ATTACH_FILENAME = '../../lease.docx', ATTACH_DOC = ? WHERE DOC_ID = 901",
                          {QByteArray("lease contents")});
}

// Google Test builds a new fixture for each test, so each one starts with its own session and its
// own temporary folder, and rows attached or deleted in one test are not seen by the next.
class DocumentsTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // signed-in user.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }
    // Reads through the session's connection to the company database. The tests with a separate
    // document database rely on that: a count of 0 here means the row was not written to the
    // company's table.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // Returns the full path of a file in the test's temporary folder. The QFile is closed by its
    // destructor on return, so the contents are complete before a form reads them.
    QString file(const QString& name, const QByteArray& contents)
    {
        const QString path = QDir(files.path()).filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(contents);
        return path;
    }
    // Walks the rows as the window shows them, by view position, and makes no call that moves the
    // cursor. It can therefore be used inside a modal handler before the form goes on working with
    // its current row.
    static QStringList names(TDocumentsForm& form)
    {
        QStringList shown;
        for (int row = 0; row < form.fdqDocuments.ViewCount(); ++row)
            shown << form.fdqDocuments.ValueAt(row, form.fdqDocuments.FieldByName("ATTACH_NAME")).toString();
        return shown;
    }

    testkit::ProgramSession session{{.moreRows = assetAndDocuments}};
    QTemporaryDir files;
};

// The listing is taken inside the window before Add is clicked, so it holds just the seeded rows,
// and the new row is checked afterwards in the table.
TEST_F(DocumentsTest, TheAssetsDocumentsButtonAttachesAFileToItsAccount)
{
    // The qobject_cast gives null when the menu entry opens some other screen, which the next line
    // turns into a failure.
    auto* screen = qobject_cast<TAssetForm*>(session.openForm("AC", 114).screen);
    ASSERT_NE(screen, nullptr);
    // The button works for the current asset, so the cursor has to stand on the desk before the
    // click.
    ASSERT_TRUE(Assets().cdsAsset.Locate("ASSET_CODE", "FUR-0001"));
    // Two dots in the name show where it is cut: at the last one, giving the title scan.2023 and
    // the extension .pdf.
    const QString scan = file("scan.2023.pdf", "%PDF-1.4 scan");
    QStringList listed;
    // Both handlers have to be queued before the button is clicked, because the click returns only
    // when the window has closed. They are used in the order they are queued: this one for the
    // attachment window, the next for the file chooser.
    session.answers().handleModal([&listed](QDialog& dialog) {
        auto* form = qobject_cast<TDocumentsForm*>(&dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Documents");
        listed = names(*form);
        // This click opens the file chooser from within the handler. The second handler accepts
        // it, and only then does the close button below write the new row.
        form->cxbtnAdd->click();
        form->CloseBtn->click();
    });
    session.answers().handleModal([&scan](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        chooser.selectFile(scan);
        // QFileDialog declares accept() as protected while QDialog has it public, hence the cast.
        // The call is virtual, so the chooser's own version still runs.
        static_cast<QDialog&>(chooser).accept();
    });
    const QStringList shown = session.runAsUserAction([screen] { screen->btnDocuments->click(); });
    EXPECT_EQ(listed, QStringList{"Lease"}) << "only the account's rows";
    EXPECT_EQ(shown.size(), 2) << shown.join('|').toStdString();  // the window and the file chooser
    // In SQL a concatenation with a NULL part is NULL, so this one comparison also proves that
    // none of the seven columns was left empty by the attach.
    EXPECT_EQ(value("SELECT ATTACH_NAME || '|' || ATTACH_FILENAME || '|' || ATTACH_FILEEXT || '|' || PRODKEY || '|' || "
                    "TRAN_CODE || '|' || TRAN_NO || '|' || REMIND_DAYS FROM DOCUMENTS WHERE AC_CODE = ? AND ATTACH_NAME = 'scan.2023'",
                    {Account})
                  .toString(),
              "scan.2023|scan.2023.pdf|.pdf|-1|-1|-1|0");
    EXPECT_EQ(value("SELECT ATTACH_DOC FROM DOCUMENTS WHERE AC_CODE = ? AND ATTACH_NAME = 'scan.2023'", {Account}).toByteArray(),
              QByteArray("%PDF-1.4 scan"));
}

TEST_F(DocumentsTest, TheCompanyDatabaseTakesFilesUpToTwoMegabytes)
{
    TDocumentsForm form;
    form.AAcCode = Account;
    form.LoadDocuments();
    // The limit is 2 x 1024 x 1024 = 2097152 bytes and is inclusive: the file of 2097153 bytes
    // below is refused and the one of exactly 2097152 is taken.
    EXPECT_EQ(form.SizeLimit(), 2097152);
    form.fdqDocuments.Append();
    // Drops what was recorded so far, so that the exact comparison below sees the refusal alone.
    session.answers().clear();
    form.AttachFile(file("big.pdf", QByteArray(2097153, 'x')));
    EXPECT_EQ(session.messages(), QStringList{"Filesize more than 2 MB not allowed as attachment"});
    EXPECT_TRUE(form.fdqDocuments.FieldByName("ATTACH_FILENAME").IsNull()) << "the row is left as it was";
    // The appended row is still being edited after the refusal, so the second file goes into the
    // same row. Its name has no dot, so the whole name becomes the title and the extension stays
    // empty.
    form.AttachFile(file("README", QByteArray(2097152, 'x')));
    EXPECT_EQ(form.fdqDocuments.FieldByName("ATTACH_NAME").AsString(), "README");
    EXPECT_TRUE(form.fdqDocuments.FieldByName("ATTACH_FILEEXT").AsString().isEmpty());
    form.fdqDocuments.Post();
    EXPECT_EQ(value("SELECT OCTET_LENGTH(ATTACH_DOC) FROM DOCUMENTS WHERE ATTACH_NAME = 'README'").toInt(), 2097152);
}

TEST_F(DocumentsTest, TheDocumentDatabaseTakesLargerFilesAndKeepsThemApart)
{
    // The order matters: the database has to exist before the flag sends the attachment forms to
    // it, and the flag has to be set before a form loads its rows.
    ASSERT_TRUE(CreateDocDatabase(gvCompanyCode));
    gvDocDatabase = true;
    {
        TDocumentsForm form;
        form.AAcCode = Account;
        form.LoadDocuments();
        // This is 5 x 1048576. The file of 4 x 1048576 = 4194304 bytes attached below fits here
        // but would be over the company database's limit.
        EXPECT_EQ(form.SizeLimit(), 5242880);
        EXPECT_EQ(form.fdqDocuments.ViewCount(), 0) << "the company database's rows are not the document database's";
        form.fdqDocuments.Append();
        form.AttachFile(file("contract.pdf", QByteArray(4 * 1048576, 'x')));
        // The row is never posted by the test; closing has to post and write it, or the second
        // form below finds nothing.
        form.CloseBtnClick();
    }
    // A second form reads the stored rows afresh, so the name cannot come from what the first one
    // still held in memory.
    TDocumentsForm again;
    again.AAcCode = Account;
    again.LoadDocuments();
    ASSERT_EQ(names(again), QStringList{"contract"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM DOCUMENTS WHERE ATTACH_NAME = 'contract'").toInt(), 0);
}

TEST_F(DocumentsTest, ViewWritesTheFileIntoAPrivateFolderAndDeleteAsksFirst)
{
    // Replaces the desktop's opener for the length of the test and records its arguments, so it
    // has to exist before ViewClick starts a program.
    const testkit::FakeProgram desktop("xdg-open");  // what the program hands to the desktop
    {
        TDocumentsForm form;
        form.AAcCode = Account;
        form.LoadDocuments();
        // ViewClick works on the current row, and 901 is the seeded one that has contents.
        ASSERT_TRUE(form.fdqDocuments.Locate("DOC_ID", 901));
        const QString written = form.ViewClick();
        EXPECT_EQ(QFileInfo(written).fileName(), "lease.docx");
        EXPECT_FALSE(written.contains("..")) << written.toStdString();
        // The opener runs as a process of its own, so its arguments can be read only after it is
        // known to have run.
        ASSERT_TRUE(desktop.waitForRun());
        EXPECT_EQ(desktop.recordedArguments().trimmed(), QFileInfo(written).absoluteFilePath());
        QFile in(written);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), QByteArray("lease contents"));
        EXPECT_EQ(form.result(), QDialog::Accepted) << "the window closes once the file is opened";
    }
    TDocumentsForm form;
    form.AAcCode = Account;
    form.LoadDocuments();
    ASSERT_TRUE(form.fdqDocuments.Locate("DOC_ID", 901));
    // The answer is queued before the click, because the question waits for it. No has to leave
    // the row in place and Yes has to remove it from the table at once, without the window being
    // closed.
    session.answers().answer(ui::MsgButton::No);
    form.cxbtnDelClick();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DOCUMENTS WHERE DOC_ID = 901").toInt(), 1);
    session.answers().answer(ui::MsgButton::Yes);
    form.cxbtnDelClick();
    EXPECT_EQ(session.messages().last(), "Delete Record?");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DOCUMENTS WHERE DOC_ID = 901").toInt(), 0);
}

// The owner is a pair: the code document_owner::SeaImportJob, stored as 70, and the job's key 12.
// The seeded row with 70 and 13 must therefore stay out of the list.
TEST_F(DocumentsTest, AJobsAttachmentsAreKeptUnderItsOwnerNumberAndKey)
{
    QStringList listed;
    const QString note = file("note.txt", "note");
    session.answers().handleModal([&listed, &note](QDialog& dialog) {
        auto& form = static_cast<TDocumentsForm&>(dialog);
        listed = names(form);
        // The handler appends the row and attaches the file itself, so no file chooser opens and
        // the shown list holds the one window.
        form.fdqDocuments.Append();
        form.AttachFile(note);
        form.CloseBtn->click();
    });
    const QStringList shown = session.runAsUserAction(
        [] { integrationServices().ShowTransactionDocuments(document_owner::SeaImportJob, 12, QString(), nullptr); });
    EXPECT_EQ(shown, QStringList{"Documents"}) << shown.join('|').toStdString();
    EXPECT_EQ(listed, QStringList{"Job scan"});
    // The empty third part shows that the account is stored as an empty string and not as NULL,
    // which would make the whole text NULL.
    EXPECT_EQ(value("SELECT TRAN_CODE || '|' || TRAN_NO || '|' || AC_CODE || '|' || ATTACH_FILEEXT FROM DOCUMENTS "
                    "WHERE ATTACH_NAME = 'note'")
                  .toString(),
              "70|12||.txt");
}

// "My Docs" of the bar lists the signed-in user's own attachments without the group and user
// columns, and a new row carries the user and no other owner. With the attachments kept in the
// document database, an expiring document still reminds every member of its group.
TEST_F(DocumentsTest, MyDocsKeepsTheUsersOwnFilesAndAnExpiryInTheDocumentDatabaseRemindsItsGroup)
{
    ASSERT_TRUE(CreateDocDatabase(gvCompanyCode));
    gvDocDatabase = true;
    const QString licence = file("licence.pdf", "%PDF-1.4 licence");
    // Starts as true so that the check fails if the handler never runs.
    bool groupShown = true;
    session.answers().handleModal([&](QDialog& dialog) {
        auto& form = static_cast<TDocumentsForm&>(dialog);
        // A column the grid does not have gives a null pointer, so the result is true when either
        // of the two columns is present.
        groupShown = form.cxGridDocuments->columnSpec("GROUPID") || form.cxGridDocuments->columnSpec("USERID");
        form.cxbtnAdd->click();
        // Add has made the new row current and the chooser has already been accepted, so the date
        // lands in the row that holds the licence.
        form.fdqDocuments.FieldByName("EXPIRY_DATE").SetValue(QDate(2030, 3, 10));
        form.CloseBtn->click();
    });
    session.answers().handleModal([&licence](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        chooser.selectFile(licence);
        static_cast<QDialog&>(chooser).accept();
    });
    QAction* myDocs = session.main().myDocsButton;
    ASSERT_NE(myDocs, nullptr);
    EXPECT_EQ(myDocs->text(), "My Docs");
    const QStringList shown = session.runAsUserAction([myDocs] { myDocs->trigger(); });
    // value(0) gives an empty string for an empty list, so a window that never opened fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(shown.value(0), "Documents") << shown.join('|').toStdString();
    EXPECT_FALSE(groupShown);
    {
        TDocumentsForm mine;
        // The owner kind selects the user's rows and AUserId names the user; both have to be set
        // before LoadDocuments.
        mine.owner = TDocumentsForm::Owner::User;
        mine.AUserId = "ADMIN";
        mine.LoadDocuments();
        ASSERT_EQ(names(mine), QStringList{"licence"});
        const platform::db::ClientDataSet& row = mine.fdqDocuments;
        EXPECT_EQ(QStringList({row.FieldByName("USERID").AsString(), row.FieldByName("AC_CODE").AsString(),
                               row.FieldByName("PRODKEY").AsString(), row.FieldByName("TRAN_CODE").AsString(),
                               row.FieldByName("TRAN_NO").AsString()})
                      .join('|'),
                  "ADMIN||-1|-1|-1");
    }

    // The group gets two members, so that a reminder written for the signed-in user alone would be
    // noticed.
    platform::db::execute(session.database(), "INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('AC', 'LICENCES', 'ADMIN')");
    platform::db::execute(session.database(), "INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('AC', 'LICENCES', 'DBA')");
    TDocumentsForm form;
    form.AAcCode = Account;
    form.LoadDocuments();
    form.fdqDocuments.Append();
    form.AttachFile(licence);
    form.fdqDocuments.FieldByName("EXPIRY_DATE").SetValue(QDate(2030, 3, 10));
    form.fdqDocuments.FieldByName("REMIND_DAYS").SetValue(5);
    form.fdqDocuments.FieldByName("GROUPID").SetValue("LICENCES");
    form.fdqDocuments.Post();
    // Read after the Post, from the row just stored, as the key that ties the events to the
    // document.
    const int docId = form.fdqDocuments.FieldByName("DOC_ID").AsInteger();
    QStringList events;
    // The events are looked for in the company database although the document itself lies in the
    // other one, so the save has to write to both. Ordering by user makes the comparison
    // independent of the order of writing.
    QSqlQuery rows = platform::db::execute(session.database(),
                                           "SELECT USERID, SSTART, REMINDERDATE, CAPTION FROM SCHEDULER WHERE DOC_ID = ? ORDER BY USERID",
                                           {docId});
    while (rows.next())
        events << QStringList{rows.value(0).toString(), rows.value(1).toDateTime().toString(Qt::ISODate),
                              rows.value(2).toDateTime().toString(Qt::ISODate), rows.value(3).toString()}
                      .join('|');
    // One event for each member, starting at midnight of the expiry date and captioned with the
    // attachment's title.
    EXPECT_EQ(events, (QStringList{"ADMIN|2030-03-10T00:00:00|2030-03-06T23:45:00|licence",
                                   "DBA|2030-03-10T00:00:00|2030-03-06T23:45:00|licence"}));
}

} // namespace
