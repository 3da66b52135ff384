// The company details screen, opened from the Tools menu of the real main window: its labels,
// its save into the database and the company list, and the logo.
#include "app/MainForm.h"
#include "app/shared/CompanyList.h"
#include "company/EditCompany.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace company::tests {
namespace {

using platform::db::execute;
using platform::db::selectValue;
using testkit::ProgramSession;

// Opens the screen by way of the menu action and hands back the form on the page that is now
// current. The cast gives null if that page holds another kind of screen. The checks in here do
// not stop the test, since a function with a return value cannot use ASSERT, so callers must test
// the pointer before using it.
TEditCompanyForm* openCompanyScreen(ProgramSession& program)
{
    TMainForm& main = program.main();
    const QStringList shown = program.runAsUserAction([&main] { main.toolsAction("Edit Company")->trigger(); });
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const int index = main.cxPgMain->currentIndex();
    EXPECT_EQ(main.page(index)->Tag, 507);
    EXPECT_EQ(main.cxPgMain->tabText(index), "Edit Company");
    return qobject_cast<TEditCompanyForm*>(main.page(index)->screen.data());
}

// Reads the list file afresh on each call, so the answer is what is stored in the share folder and
// not what a screen remembers. The result is empty if TST is not listed.
QString listedName(const ProgramSession& program)
{
    platform::db::ClientDataSet list;
    LoadCompanyList(list, CompanyListFile(program.shareFolder()));
    return list.Locate("COMPANY_CODE", "TST") ? list.FieldByName("COMPANY_NAME").AsString() : QString();
}

// Sends key presses instead of setting the text, so the editor goes through the same path as for a
// user's typing. ASSERT_NE leaves just this helper; the calling test carries on.
void typeName(TEditCompanyForm& screen, const QString& name)
{
    auto* editor = screen.fields->editorAs<ui::DbTextEdit>("COMPANY_NAME");
    ASSERT_NE(editor, nullptr);
    // Typed over the old name, as a user does.
    editor->selectAll();
    for (const QChar ch : name) {
        // The key code is 0 because the editor inserts the event's text. sendEvent delivers at
        // once, so an event on the stack is enough.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(editor, &press);
    }
}

TEST(CompanyDetails, TheRegistrationLabelFollowsTheBaseCurrency)
{
    // EUR stands for a currency without a caption of its own, and the empty text for a company
    // without a base currency; both get the general caption.
    const std::vector<std::pair<QString, QString>> cases = {
        {"AUD", "ABN"}, {"USD", "RN"}, {"BHD", "CR No:"}, {"EUR", "Reg No."}, {"", "Reg No."}};
    for (const auto& [currency, caption] : cases)
        EXPECT_EQ(businessNumberCaption(currency), caption) << currency.toStdString();
    EXPECT_EQ(vatNumberCaption(""), "VAT Reg No");
    EXPECT_EQ(vatNumberCaption("TRN"), "TRN");
}

TEST(CompanyDetails, TheScreenShowsTheLabelsOfItsCompany)
{
    testkit::ProgramOptions options;
    // The row is changed through the options, before the session exists, so the screen finds these
    // values when it first loads. BHD then leads to the caption CR No:, while TRN is shown as
    // stored.
    options.moreRows = [](const QSqlDatabase& db) {
        execute(db, "UPDATE COMPANY SET BC_CODE = 'BHD', REG1CAPTION = 'TRN'");
    };
    ProgramSession program(options);
    ASSERT_TRUE(program.signedIn());
    TEditCompanyForm* screen = openCompanyScreen(program);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->lblBusinessNo->text(), "CR No:");
    EXPECT_EQ(screen->lblVatRegNo->text(), "TRN");
    // isHidden reports the button's own state, whereas isVisible would also be false when a parent
    // is not on screen.
    EXPECT_TRUE(screen->btnNew->isHidden());
    EXPECT_TRUE(screen->btnDelete->isHidden());
    EXPECT_TRUE(screen->btnFind->isHidden());
    EXPECT_FALSE(screen->btnEdit->isHidden());
}

TEST(CompanyDetails, ARenameIsSavedAndReachesTheCompanyList)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    TEditCompanyForm* screen = openCompanyScreen(program);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->btnChangeLogo->isEnabled()) << "only while editing";
    auto* code = screen->fields->editorAs<ui::DbTextEdit>("COMPANY_CODE");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), "TST");

    // An empty list means that the action showed no message; the save below is checked in the same
    // way.
    EXPECT_EQ(program.runAsUserAction([screen] { screen->btnEdit->click(); }), QStringList());
    EXPECT_TRUE(screen->btnChangeLogo->isEnabled());
    EXPECT_TRUE(code->isReadOnly()) << "the code stays as it is";
    typeName(*screen, "Harbour Freight");
    EXPECT_EQ(program.runAsUserAction([screen] { screen->btnSave->click(); }), QStringList());

    // A rename has two destinations, the COMPANY row and the list file, and both are read back
    // from storage because the editor would show the new name even if the save had done nothing.
    EXPECT_EQ(selectValue(program.database(), "SELECT COMPANY_NAME FROM COMPANY").toString(), "Harbour Freight");
    EXPECT_EQ(listedName(program), "Harbour Freight");
    EXPECT_FALSE(screen->btnChangeLogo->isEnabled());

    // Undo leaves the saved name as it is.
    program.runAsUserAction([screen] { screen->btnEdit->click(); });
    typeName(*screen, "Never Saved");
    program.runAsUserAction([screen] { screen->btnUndo->click(); });
    EXPECT_EQ(screen->fields->editorAs<ui::DbTextEdit>("COMPANY_NAME")->text(), "Harbour Freight");
    EXPECT_EQ(listedName(program), "Harbour Freight");
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

TEST(CompanyDetails, ARefusedSaveLeavesTheCompanyListAlone)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    // The exception has to exist before the trigger that raises it. From here on each update of
    // COMPANY fails, while reading still works, so the screen opens and goes into editing as
    // usual.
    execute(program.database(), "CREATE EXCEPTION COMPANY_LOCKED 'the company row is locked'");
    execute(program.database(),
            "CREATE TRIGGER COMPANY_LOCK FOR COMPANY BEFORE UPDATE AS BEGIN EXCEPTION COMPANY_LOCKED; END");
    TEditCompanyForm* screen = openCompanyScreen(program);
    ASSERT_NE(screen, nullptr);
    program.runAsUserAction([screen] { screen->btnEdit->click(); });
    typeName(*screen, "Harbour Freight");
    const QStringList shown = program.runAsUserAction([screen] { screen->btnSave->click(); });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("the company row is locked")) << shown[0].toStdString();
    // The old name here shows the order that a save must keep: the list may change only once the
    // database has accepted the row. Otherwise the two would disagree after a refusal.
    EXPECT_EQ(listedName(program), "Test Freight");
    EXPECT_EQ(selectValue(program.database(), "SELECT COMPANY_NAME FROM COMPANY").toString(), "Test Freight");
    EXPECT_EQ(screen->fields->editorAs<ui::DbTextEdit>("COMPANY_NAME")->text(), "Harbour Freight")
        << "the entry stays";
}

TEST(CompanyDetails, TheLogoIsStoredAsTheFilesBytes)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    TEditCompanyForm* screen = openCompanyScreen(program);
    ASSERT_NE(screen, nullptr);
    QTemporaryDir folder;
    program.runAsUserAction([screen] { screen->btnEdit->click(); });
    // A path without a file is answered with a message, and the screen stays in editing, so the
    // next LoadLogo call can follow directly.
    EXPECT_EQ(program.runAsUserAction([&] { screen->LoadLogo(folder.filePath("missing.png")); }),
              QStringList({"File does not exist."}));

    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = folder.filePath("logo.png");
    ASSERT_TRUE(image.save(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The expected value is the content of the file and not the picture's pixels. Encoding the
    // picture again could give different bytes for the same image, and the final comparison would
    // then fail.
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(program.runAsUserAction([&] { screen->LoadLogo(file); }), QStringList());
    // The picture appears as soon as it is loaded; the column is checked after the save.
    EXPECT_FALSE(screen->imgLogo->pixmap().isNull());
    EXPECT_EQ(program.runAsUserAction([screen] { screen->btnSave->click(); }), QStringList());
    EXPECT_EQ(selectValue(program.database(), "SELECT COMPANY_LOGO FROM COMPANY").toByteArray(), bytes);
}

} // namespace
} // namespace company::tests
