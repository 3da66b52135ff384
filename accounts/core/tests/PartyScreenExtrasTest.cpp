// The customer screen's further parts in the program's main window on a scratch company: the
// list's column layout kept across openings, tags and the portal password saved through the
// screen's save with the synchronisation log, the current balance, the registration captions
// with the business-register lookup, the map and the documents through their services, and the
// export and import of the list through a workbook.
#include "CustomerScreenFixture.h"
#include "accounts/core/PartyMaster.h"
#include "accounts/core/PartyScreenExtras.h"
#include "accounts/core/PartyServices.h"
#include "accounts/core/PartySets.h"
#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/core/XLImportExport.h"
#include "accounts/core/dmAccounts.h"
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/base/SearchEx.h"
#include "app/shared/Session.h"
#include "app/shared/Globals.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/DbCheckList.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"
#include "platform/xlsx/Workbook.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Gives the options for a scratch company with these two registration captions. The captions are
// captured by value, because the callback runs after this function has returned.
testkit::ProgramOptions companyWith(const QString& reg1, const QString& reg2)
{
    testkit::ProgramOptions options;
    options.moreRows = [reg1, reg2](const QSqlDatabase& db) {
        platform::db::execute(db, "update COMPANY set SYNC_ENABLED = 'Y', MULTIPLE_CURRENCY = 'Y', LOCATION_CODE = '02', REG1CAPTION = ?, "
                                  "REG2CAPTION = ?", {reg1, reg2});
        // The ids run against the alphabet: VIP has id 1 but comes last in a list sorted by
        // description. A tag's id and its place in the list are therefore different things in the
        // tests below.
        for (const auto& [id, name] : {std::pair{1, "VIP"}, {2, "EXPORTER"}, {3, "CASH ONLY"}})
            platform::db::execute(db, "insert into TAGS (TAG_ID, TAG_DESCRIPTION) values (?, ?)", {id, name});
        platform::db::execute(db, "insert into SALESMAN (SALESMAN_CODE, SALESMAN_NAME, ISACTIVE) values ('S1', 'SAM', 'Y')");
        platform::db::execute(db, "insert into AREA (AREA_CODE, AREA_NAME) values ('DXB', 'DEIRA')");
        // Matching on package and user changes a row that is already there instead of adding a
        // second one, so ADMIN ends up in one group for the accounts package.
        platform::db::execute(db, "update or insert into GROUPDET (PKGCODE, GROUPID, USERID) "
                                  "values ('AC', 'ADMINISTRATOR', 'ADMIN') matching (PKGCODE, USERID)");
    };
    return options;
}

// Every test of this class starts with the customer screen on a company whose first caption is
// ABN, which brings out the register lookup, and whose second is VAT No.
class PartyScreenExtrasTest : public CustomerScreenFixture
{
protected:
    PartyScreenExtrasTest() : CustomerScreenFixture(companyWith("ABN", "VAT No")) {}
    // Some tests put lambdas that hold references to their own locals into the shared services.
    // Resetting them after each test keeps a later one from calling into variables that are gone.
    void TearDown() override { resetPartyOutsideServices(); }
    // Runs a menu action the way click runs a button and returns what was shown meanwhile. For an
    // action that opens a window, the list holds that window's title.
    QStringList trigger(QAction* action)
    {
        return session.runAsUserAction([action] { action->trigger(); });
    }
};

TEST_F(PartyScreenExtrasTest, TheListsColumnLayoutIsKeptInItsFileAcrossOpenings)
{
    ui::DataGrid* grid = screen->grdParty;
    EXPECT_FALSE(grid->fieldVisible("CITY")) << "City is offered, not shown";
    grid->setFieldVisible("CONTACT_PERSON", false);
    grid->setFieldVisible("CITY", true);
    grid->moveField("EMAIL", 0);
    // The order is noted before the close, since the grid belongs to the screen being closed and
    // the comparison is made with the grid of the next one.
    const QStringList shown = grid->shownFields();
    ASSERT_TRUE(screen->close());
    EXPECT_TRUE(QFile::exists(PartyLayoutFile())) << PartyLayoutFile().toStdString();
    EXPECT_TRUE(PartyLayoutFile().endsWith("/PA01.ini"));

    // A new screen has to read the layout back from the file. Comparing the whole list checks
    // hidden, added and moved columns at once.
    openScreen();
    EXPECT_EQ(screen->grdParty->shownFields(), shown);
    EXPECT_EQ(screen->grdParty->shownFields().front(), "EMAIL");
    QFile::remove(PartyLayoutFile());  // the other tests start from the screen's own layout
}

// Saves the same party twice. The first save writes tags, password, salesman and log row; the
// second changes one tag only and shows which of the others must stay as they were.
TEST_F(PartyScreenExtrasTest, TagsPasswordAndSalesmanAreSavedWithTheSynchronisationLog)
{
    ASSERT_EQ(screen->extras->TagNames(), QStringList({"CASH ONLY", "EXPORTER", "VIP"})) << "by description";
    const QString code = typeNewParty("orbit lines");
    screen->extras->lstTags->toggle(0);
    // A tag's bit follows its place in the list, not its TAG_ID: place 0 (CASH ONLY) gives 1 and
    // place 2 (VIP) gives 4, together 5.
    screen->extras->lstTags->toggle(2);
    EXPECT_EQ(parties().FieldByName("TAGS").AsInteger(), 5);
    // The salesman is set on the party's row alone. The matching row in SALESMANCUSTOMER, counted
    // below, has to come from the save.
    parties().FieldByName("SALESMAN_CODE").SetValue("S1");
    screen->extras->edPassword->setText("s3cret pass");
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();

    EXPECT_EQ(value("select TAGS from PARTYMAS where AC_CODE = ?", {code}).toInt(), 5);
    // The cursor is put on the saved party before its TAGS_TEXT is read. The text names the set
    // tags in list order, so 5 reads as CASH ONLY and VIP.
    ASSERT_TRUE(parties().Locate("AC_CODE", code));
    EXPECT_EQ(parties().FieldByName("TAGS_TEXT").AsString(), "CASH ONLY, VIP");
    // Kept for the second save. A new salted hash of the same password would come out different,
    // so an equal text later shows that the column was not written again.
    const QString stored = value("select UPASSWORD from PARTYMAS where AC_CODE = ?", {code}).toString();
    EXPECT_TRUE(sys::verifyPassword("s3cret pass", stored)) << "a salted hash of what was typed";
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_TRUE(screen->extras->edPassword->text().isEmpty()) << "never shown again";
    EXPECT_EQ(value("select count(*) from SALESMANCUSTOMER where SALESMAN_CODE = 'S1' and CUST_CODE = ?", {code}).toInt(), 1);
    // The three parts are joined to compare them in one go: the location 02 from companyWith, the
    // key's field name and the party's code.
    EXPECT_EQ(value("select LOCATION_CODE || '/' || KEYFIELD_NAME || '/' || KEYFIELD_VALUE from SYNCLOG "
                    "where TABLE_NAME = 'PARTYMAS'").toString(),
              "02/AC_CODE/" + code);

    // Saved again: the same log row is stamped, not repeated; an untouched password stays.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    // Clears place 0 again, so 5 less 1 leaves 4. Were the bits taken from TAG_ID, CASH ONLY would
    // be worth 4 and the result would be 1.
    screen->extras->lstTags->toggle(0);
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(value("select TAGS from PARTYMAS where AC_CODE = ?", {code}).toInt(), 4);
    EXPECT_EQ(value("select count(*) from SYNCLOG where TABLE_NAME = 'PARTYMAS'").toInt(), 1);
    // The column's name ends in 02, the LOCATION_CODE that companyWith gives this company. Another
    // location code there would need another column here.
    EXPECT_FALSE(value("select UPD_TIME_02 from SYNCLOG where TABLE_NAME = 'PARTYMAS'").isNull());
    EXPECT_EQ(value("select UPASSWORD from PARTYMAS where AC_CODE = ?", {code}).toString(), stored);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Posts a voucher straight into the tables, so the balance can only reach the screen by being read
// from the ledger, and then checks that a new party starts again from zero.
TEST_F(PartyScreenExtrasTest, TheCurrentBalanceFollowsTheRowAndUpperCaseCanBeSwitchedOff)
{
    const QString code = typeNewParty("able carriers");
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    {
        // Head and detail are written in one transaction and committed before the screen reads
        // them. The head debits the customer with 1250.5 and the detail credits account 41010001
        // with the same amount, so the ledger check at the end finds both sides equal.
        platform::db::Transaction save(session.database());
        platform::db::execute(session.database(),
             "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
             "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
             "VALUES (1, 5001, 1, 1, '2023-03-10', '2023-03-10', ?, 'AED', 1, 1250.5, 1250.5, 0, 0, 'D', 'A', 'N')",
             {code});
        platform::db::execute(session.database(),
             "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
             "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (1, 5001, 1, '41010001', 'C', 1250.5, 1250.5, 0, 0, 0)");
        save.commit();
    }
    // The rows were written behind the screen's back, so the list is read again. The moves that
    // follow end on the party, and the label has to show the balance of the row the cursor stands
    // on.
    parties().Refresh();
    parties().Last();
    ASSERT_TRUE(parties().Locate("AC_CODE", code));
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    // "1,250." takes six characters and the decimals follow. With two decimals the width is 8 and
    // the text is padded to "1,250.50"; with three it is 9 and gives "1,250.500".
    EXPECT_EQ(screen->extras->lblCurrentBalance->text(), QString("1,250.5").leftJustified(6 + decimals, '0'));

    // With the box off, the rest of the name stays as typed but the first letter still becomes a
    // capital: "mixed Case Ltd" turns into "Mixed Case Ltd".
    screen->extras->chkUpperCase->setChecked(false);
    typeNewParty("mixed Case Ltd");
    EXPECT_EQ(editor("AC_NAME")->text(), "Mixed Case Ltd");
    EXPECT_EQ(screen->extras->lblCurrentBalance->text(), "0." + QString(decimals, '0')) << "a new party owes nothing";
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(value("select count(*) from PARTYMAS where AC_NAME = 'Mixed Case Ltd'").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Goes through the lookup three times on one unsaved party: with no register address set, with an
// entry found and with nothing found.
TEST_F(PartyScreenExtrasTest, RegistrationCaptionsAndTheBusinessRegisterLookup)
{
    // The first caption serves two fields on different panels, REGNO1 and REGNO11, while the
    // second belongs to REGNO2.
    EXPECT_EQ(screen->pnlParty->captionOf("REGNO1")->text(), "ABN");
    EXPECT_EQ(screen->pnlRemarks->captionOf("REGNO11")->text(), "ABN");
    EXPECT_EQ(screen->extras->pnlOther->captionOf("REGNO2")->text(), "VAT No");
    EXPECT_FALSE(screen->extras->btnLookup->isHidden()) << "shown for ABN";
    EXPECT_FALSE(screen->extras->btnLookup->isEnabled()) << "only while entering";
    EXPECT_TRUE(screen->extras->grpInventory->isHidden()) << "no inventory package here";
    EXPECT_TRUE(screen->extras->grpUser->isHidden()) << "no portal company configured";

    typeNewParty("pending name");
    ASSERT_TRUE(screen->extras->btnLookup->isEnabled());
    // The number is entered with blanks, and the check on what was asked expects it to reach the
    // service with them.
    parties().FieldByName("REGNO1").SetValue("51 824 753 556");
    // No register address in this installation: said so, and nothing changes.
    EXPECT_EQ(click(screen->extras->btnLookup),
              QStringList{"The business register's address is not set in this installation."});
    EXPECT_EQ(parties().FieldByName("AC_NAME").AsString(), "PENDING NAME");

    QString asked;
    // Stands in for the register. It fills the details passed by reference, and the screen is
    // expected to copy them into the party being entered, replacing the name already typed.
    partyOutsideServices().LookupABN = [&asked](const QString& number, TPartyDetails& details) {
        asked = number;
        details.Ac_Name = "REGISTERED TRADING PTY";
        details.State = "NSW";
        details.Postal_Code = "2000";
    };
    EXPECT_TRUE(click(screen->extras->btnLookup).isEmpty());
    EXPECT_EQ(asked, "51 824 753 556");
    EXPECT_EQ(parties().FieldByName("AC_NAME").AsString() + "/" + parties().FieldByName("STATE").AsString() + "/" +
                  parties().FieldByName("POSTAL_CODE").AsString(),
              "REGISTERED TRADING PTY/NSW/2000");
    // The details stay empty here. The state is first changed to VIC, so the check shows that an
    // empty answer does not overwrite what the row holds.
    partyOutsideServices().LookupABN = [](const QString&, TPartyDetails&) {};  // nothing found
    parties().FieldByName("STATE").SetValue("VIC");
    EXPECT_TRUE(click(screen->extras->btnLookup).isEmpty());
    EXPECT_EQ(parties().FieldByName("STATE").AsString(), "VIC");
    // The party was never saved, so the undo ends its entry before the fixture closes the screen.
    click(screen->btnUndo);
}

// Both buttons work on the saved party. Replacement services write down what they are given, so
// neither a map nor a document store is needed.
TEST_F(PartyScreenExtrasTest, TheMapGetsTheAddressWithoutAPostBoxAndTheDocumentsTheCode)
{
    typeNewParty("harbour agency");
    // The first line is a post box and the third is empty. Both must drop out without leaving a
    // stray comma, which gives "12 Quay Road, Dubai, UAE".
    for (const auto& [field, text] : {std::pair{"ADDRESS1", "P.O. BOX 4410"}, {"ADDRESS2", "12 Quay Road"},
                                      {"ADDRESS3", ""}, {"CITY", "Dubai"}, {"COUNTRY", "UAE"}})
        parties().FieldByName(field).SetValue(QString(text));
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    const QString code = parties().FieldByName("AC_CODE").AsString();

    QStringList calls;
    partyOutsideServices().ShowGoogleMap = [&calls](const QString& name, const QString& address, QWidget*) {
        calls << name + " @ " + address;
    };
    EXPECT_TRUE(click(screen->extras->btnLocationMap).isEmpty());
    EXPECT_EQ(calls, QStringList{"HARBOUR AGENCY @ 12 Quay Road, Dubai, UAE"});

    gvDocDatabase = false;  // the scratch company has no document database of its own
    // At this point the documents service is still the program's own and opens its window, whose
    // title comes back from the click. The next line replaces it, so the second click shows
    // nothing and only passes on the account's code.
    EXPECT_EQ(click(screen->extras->btnDocuments), QStringList{"Documents"}) << "the attachment window of the program";
    partyOutsideServices().ShowAccountDocuments = [&calls](const QString& account, QWidget*) { calls << account; };
    EXPECT_TRUE(click(screen->extras->btnDocuments).isEmpty());
    EXPECT_EQ(calls.last(), code);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Export and import share one folder and one file chooser. The export is compared with the list on
// the screen, and the import with the table before and after the save.
TEST_F(PartyScreenExtrasTest, ExportWritesTheShownColumnsAndImportChangesOnlyKnownPartiesAtTheSave)
{
    for (const char* name : {"first forwarders", "second freight"}) {
        typeNewParty(name);
        ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    }
    QTemporaryDir folder;
    // The chooser is shared by the whole program, so the one in place is kept here and put back at
    // the end of the test.
    const WorkbookChooser previous = workbookChooser();
    const QString exported = folder.filePath("parties.xlsx");
    QStringList captions;
    QString proposed;
    // Answers by direction: a save goes to parties.xlsx, an open gets changes.xlsx, which is
    // written further down before the import starts. The caption is noted each time, so value 0
    // belongs to the export and value 1 to the import.
    workbookChooser() = [&](const QString& caption, const QString& name, bool saving) {
        captions << caption;
        if (saving)
            proposed = name;
        return saving ? exported : folder.filePath("changes.xlsx");
    };
    ASSERT_FALSE(screen->extras->btnSpreadsheet->isHidden()) << "the administrator has it";
    ASSERT_TRUE(screen->extras->actImport->isEnabled());
    // The rows are shown in the exchange window, saved from it and the window closed.
    int shownRows = 0;
    // Set up before the action is triggered, because the window is modal and the trigger returns
    // only after it has closed. The cast is unchecked and relies on the exchange window being the
    // dialog that opens.
    session.answers().handleModal([&shownRows](QDialog& dialog) {
        auto& form = static_cast<TXLImportExportForm&>(dialog);
        shownRows = form.Rows().RecordCount();
        EXPECT_TRUE(form.btnImport->isHidden());
        // Saving leaves the window open, so Close is clicked as well.
        form.btnSave->click();
        form.btnClose->click();
    });
    EXPECT_EQ(trigger(screen->extras->actExport), QStringList{"Export Customer"});
    EXPECT_EQ(captions.value(0), "Export Customer");
    EXPECT_EQ(proposed, "ExportCustomer.xlsx");
    EXPECT_EQ(shownRows, parties().RecordCount());
    const xlsx::Workbook book = xlsx::readWorkbook(exported);
    const xlsx::Sheet& sheet = book.sheets.front();
    QStringList header;
    for (int c = 0; c < sheet.columnCount(); ++c)
        header << sheet.value(0, c).toString();
    EXPECT_EQ(header, screen->grdParty->shownFields());
    // The first row holds the field names, so a list of two parties would give three rows.
    EXPECT_EQ(sheet.rowCount(), parties().RecordCount() + 1);

    parties().First();
    const QString code = parties().FieldByName("AC_CODE").AsString();
    // Noted before the import, which offers another name for this code. The check after the save
    // expects this one to have stayed.
    const QString name = parties().FieldByName("AC_NAME").AsString();
    const int before = value("select count(*) from PARTYMAS").toInt();
    {
        ClientDataSet changes;
        for (const char* field : {"AC_CODE", "AC_NAME", "EMAIL", "MOBILE"})
            changes.AddField(field, platform::db::FieldType::String, 100);
        changes.CreateDataSet();
        // The known code has a blank on each side and must still be found. Its new e-mail and
        // mobile are taken over, but RENAMED is not. The second code belongs to no party, so its
        // row must add nothing.
        for (const auto& row : {QStringList{" " + code + " ", "RENAMED", "accounts@example.test", "0501234567"},
                                QStringList{"12019999", "STRANGER", "x@example.test", "1"}}) {
            changes.Append();
            for (int i = 0; i < row.size(); ++i)
                changes.Fields(i).SetValue(row[i]);
            changes.Post();
        }
        // The file has to exist before the import is triggered, since the window's Open button
        // reads it within the handler below.
        writeExchangeWorkbook(changes, folder.filePath("changes.xlsx"));
    }
    session.answers().handleModal([](QDialog& dialog) {
        auto& form = static_cast<TXLImportExportForm&>(dialog);
        EXPECT_FALSE(form.btnImport->isEnabled()) << "until a workbook is open";
        // Open comes before Import, because the Import button is off until a workbook has been
        // read.
        form.btnOpen->click();
        EXPECT_EQ(form.Rows().RecordCount(), 2);
        form.btnImport->click();
    });
    EXPECT_EQ(trigger(screen->extras->actImport), QStringList{"Import from Excel"})
        << session.messages().join('|').toStdString();
    EXPECT_EQ(captions.value(1), "Import from Excel");
    // The import has only changed rows held by the screen at this point; the table gets them with
    // the save below.
    EXPECT_NE(value("select EMAIL from PARTYMAS where AC_CODE = ?", {code}).toString(), "accounts@example.test")
        << "nothing written before the save";
    ASSERT_TRUE(screen->btnSave->isEnabled()) << "the changes wait for the save";
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(value("select EMAIL || '/' || MOBILE || '/' || AC_NAME from PARTYMAS where AC_CODE = ?", {code}).toString(),
              "accounts@example.test/0501234567/" + name);
    EXPECT_EQ(value("select count(*) from PARTYMAS").toInt(), before) << "an unknown code adds nobody";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
    workbookChooser() = previous;
}

TEST_F(PartyScreenExtrasTest, CurrencyAreaCountryAndFaxAreSavedAndTheListPrintsInAPreviewTab)
{
    EXPECT_FALSE(screen->pnlParty->captionOf("DEFA_CURRENCY")->isHidden()) << "the company keeps several currencies";
    const QString code = typeNewParty("gulf liner");
    // A new party starts with the company's base currency. This is read before the loop below puts
    // BHD in its place.
    EXPECT_EQ(parties().FieldByName("DEFA_CURRENCY").AsString(), dmAccounts().AC_BaseCurrency());
    for (const auto& [field, text] : {std::pair{"DEFA_CURRENCY", "BHD"}, {"AREA_CODE", "DXB"}, {"COUNTRY", "ALBANIA"},
                                      {"FACSIMILE", "04-2223333"}})
        parties().FieldByName(field).SetValue(QString(text));
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(value("select DEFA_CURRENCY || '/' || AREA_CODE || '/' || COUNTRY || '/' || FACSIMILE from PARTYMAS "
                    "where AC_CODE = ?", {code}).toString(),
              "BHD/DXB/ALBANIA/04-2223333");

    TMainForm& main = session.main();
    EXPECT_TRUE(click(screen->extras->btnPrint).isEmpty()) << session.messages().join('|').toStdString();
    // Printing opens the preview as a tab of the main window and makes it the current one, so the
    // current index leads to it.
    const int index = main.cxPgMain->currentIndex();
    EXPECT_EQ(main.cxPgMain->tabText(index), "Customer Preview");
    // The cast gives null if the tab holds some other screen, and the assertion then stops the
    // test before the preview is used.
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(main.page(index)->screen.data());
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(preview->document().pages.empty());
    const QString printed = preview->document().pageTexts(0).join('\n');
    EXPECT_TRUE(printed.contains("Customer")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("GULF LINER"));
    EXPECT_EQ(preview->exportFileName(), "Customer");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PartyScreenExtrasTest, TheSearchShowsTheRegistrationNumbersUnderTheirCaptions)
{
    typeNewParty("nexus freight");
    parties().FieldByName("REGNO2").SetValue("VAT-77");
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    QStringList columns;
    // Notes the columns while the search window is open and then rejects it, so no party is
    // chosen.
    session.answers().handleModal([&columns](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        columns = window.cxgrdSearch->shownFields();
        dialog.reject();
    });
    click(screen->btnFind);
    EXPECT_TRUE(columns.contains("ABN")) << columns.join(',').toStdString();
    // The blank in the caption becomes an underscore in the column's field name: "VAT No" is
    // looked for as "VAT_No".
    EXPECT_TRUE(columns.contains("VAT_No")) << columns.join(',').toStdString();
}

// Who may use the spreadsheet, and whether the currency is asked for, as the company's user
// groups and its currency switch say.
TEST(PartyScreenBoxes, FollowTheUsersGroupsAndTheCompanysCurrencies)
{
    // Each case gives the user's group in the accounts and shipping packages and the company's
    // currency switch, followed by what the screen must then offer. An empty group means no
    // membership row for that package.
    const struct {
        const char* acGroup;
        const char* spGroup;
        const char* multipleCurrency;
        bool spreadsheet;
        bool import;
        bool currency;
    } cases[] = {
        {"ADMINISTRATOR", "", "Y", true, true, true},
        {"ACCOUNTS", "ADMINISTRATOR", "N", false, false, false},  // administering shipping is not enough
        {"ACCOUNTS", "", "", false, false, true},                 // an empty switch keeps currencies on
    };
    for (const auto& c : cases) {
        testkit::ProgramOptions options;
        options.moreRows = [&c](const QSqlDatabase& db) {
            platform::db::execute(db, "update COMPANY set MULTIPLE_CURRENCY = ?", {QString(c.multipleCurrency)});
            // Memberships already there are removed first, so the user's groups are just those of
            // the case.
            platform::db::execute(db, "delete from GROUPDET where USERID = 'ADMIN'");
            for (const auto& [package, group] : {std::pair{"AC", c.acGroup}, {"SP", c.spGroup}})
                if (*group)
                    platform::db::execute(db, "insert into GROUPDET (PKGCODE, GROUPID, USERID) values (?, ?, 'ADMIN')",
                                          {QString(package), QString(group)});
            // The user is not an administrator of the accounts package in two of the cases. This
            // row gives the ACCOUNTS group its rights on form 110, the form opened below.
            platform::db::execute(db, "insert into RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, "
                                      "CANPRINT, CANVIEW) values ('AC', 'ACCOUNTS', 110, 1, 1, 1, 1, 1)");
        };
        // Every case gets its own session, because the rows are put in while its company is set
        // up. The callback refers to the case by reference, which holds as both live within this
        // turn of the loop.
        testkit::ProgramSession session{options};
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        gvPkgCode = "AC";  // as opening the accounts menu sets it
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 110);
        auto* screen = qobject_cast<TCustomerForm*>(opened.screen);
        ASSERT_NE(screen, nullptr) << c.acGroup << opened.messages.join('|').toStdString();
        // isHidden looks at the widget's own flag, whereas isVisible would also be false when a
        // parent or the page around it is not shown.
        EXPECT_EQ(!screen->extras->btnSpreadsheet->isHidden(), c.spreadsheet) << c.acGroup;
        EXPECT_EQ(screen->extras->actImport->isEnabled(), c.import) << c.acGroup;
        EXPECT_EQ(!screen->pnlParty->captionOf("DEFA_CURRENCY")->isHidden(), c.currency) << c.multipleCurrency;
        EXPECT_EQ(!screen->pnlParty->editor("DEFA_CURRENCY")->isHidden(), c.currency) << c.multipleCurrency;
    }
}

// The first record has a marked text and a number, the second a plain text and no number, the
// third an empty text and a zero. Row 0 of the sheet holds the field names, so the records start
// at row 1.
TEST(ExchangeWorkbook, WritesAnApostropheMarkedTextPaddedAndEveryOtherValueWithItsType)
{
    QTemporaryDir folder;
    ClientDataSet table;
    table.AddField("CODE", platform::db::FieldType::String, 20);
    table.AddField("QTY", platform::db::FieldType::Integer);
    table.CreateDataSet();
    for (const auto& [code, qty] : {std::pair{QVariant("'00123"), QVariant(12)}, {QVariant("00123"), QVariant()},
                                    {QVariant(""), QVariant(0)}}) {
        table.Append();
        table.FieldByName("CODE").SetValue(code);
        table.FieldByName("QTY").SetValue(qty);
        table.Post();
    }
    const QString path = folder.filePath("marked.xlsx");
    writeExchangeWorkbook(table, path);
    const xlsx::Sheet sheet = xlsx::readWorkbook(path).sheets.front();
    EXPECT_EQ(sheet.value(0, 0).toString() + "," + sheet.value(0, 1).toString(), "CODE,QTY");
    EXPECT_EQ(sheet.value(1, 0), QVariant(QString(" 00123 "))) << "text without the apostrophe, a blank each side";
    EXPECT_EQ(sheet.value(2, 0), QVariant(QString("00123"))) << "the field's own text";
    EXPECT_TRUE(sheet.value(3, 0).isNull()) << "empty stays empty";
    // The field is an integer, but a number cell of the workbook is read back as a double.
    EXPECT_EQ(sheet.value(1, 1).metaType().id(), QMetaType::Double) << "a number stays a number";
    EXPECT_EQ(sheet.value(1, 1).toDouble(), 12.0);
    EXPECT_TRUE(sheet.value(2, 1).isNull());
    EXPECT_EQ(sheet.value(3, 1).toDouble(), 0.0);
}

TEST(ExchangeWorkbook, ReadsFieldsTypedByTheSecondRowAndRefusesANameGivenTwice)
{
    QTemporaryDir folder;
    // Writes a small workbook and returns its path. The file is named after the number of columns,
    // so three names give book3.xlsx, the name the messages below must contain. Only doubles are
    // marked as numbers; the rest goes in as text.
    const auto write = [&folder](const QStringList& names, const std::vector<std::vector<QVariant>>& values) {
        ui::GridRows rows;
        for (const QString& name : names)
            rows.columns.push_back({.field = name, .caption = name});
        for (const std::vector<QVariant>& line : values) {
            ui::GridRow row;
            for (const QVariant& v : line)
                row.cells.push_back({.value = v, .text = v.toString(), .number = v.metaType().id() == QMetaType::Double});
            rows.rows.push_back(std::move(row));
        }
        const QString path = folder.filePath(QString("book%1.xlsx").arg(names.size()));
        ui::writeGridXlsx(rows, path);
        return path;
    };
    // The first record decides the types: 12.0 has no fraction and makes COUNT an integer, 12.5
    // makes RATE a float, and the date makes WHEN a string. The 1.0 further down does not turn
    // RATE into an integer. Of five columns the nameless one is dropped, which leaves four.
    const QString typed = write({"COUNT", "RATE", "WHEN", "", "NOTE"},
                                {{12.0, 12.5, QDate(2024, 3, 1), QString("x"), QString("first")},
                                 {3.0, 1.0, QVariant(), QString("y"), QVariant()}});
    std::unique_ptr<ClientDataSet> table = readExchangeWorkbook(typed);
    ASSERT_EQ(table->FieldCount(), 4) << "a column without a name is left out";
    EXPECT_EQ(table->FieldByName("COUNT").DataType(), platform::db::FieldType::Integer);
    EXPECT_EQ(table->FieldByName("RATE").DataType(), platform::db::FieldType::Float);
    EXPECT_EQ(table->FieldByName("WHEN").DataType(), platform::db::FieldType::String);
    EXPECT_EQ(table->FieldByName("WHEN").Size(), 200);
    EXPECT_EQ(table->RecordCount(), 2) << "the type sample is the first record";
    EXPECT_EQ(table->FieldByName("NOTE").AsString(), "first");

    const QString repeated = write({"CODE", "NAME", "CODE"}, {{QString("A"), QString("B"), QString("C")}});
    try {
        // Must throw. If it returns, the next line records the failure, since nothing else would
        // show that the repeated name got through.
        readExchangeWorkbook(repeated);
        ADD_FAILURE() << "a repeated name was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString(e.what()), "The column \"CODE\" is named twice in the first row of book3.xlsx.");
    }

    // Opened in the exchange window by a click: refused in those words, Import stays off.
    const WorkbookChooser previous = workbookChooser();
    workbookChooser() = [&repeated](const QString&, const QString&, bool) { return repeated; };
    // Collects the message that the click brings up, so it has to exist before the click; its
    // texts are compared afterwards.
    ui::DialogAnswers answers;
    TXLImportExportForm form(TXLImportExportForm::Mode::Import, "Import from Excel");
    // The window is only made visible and not run modally, so the click comes back to this test.
    // The same refusal then arrives as a message instead of an exception.
    form.setVisible(true);
    QTest::mouseClick(form.btnOpen, Qt::LeftButton);
    // Put back right after the click, as the replacement refers to a local of this test.
    workbookChooser() = previous;
    EXPECT_EQ(answers.texts(), QStringList{"The column \"CODE\" is named twice in the first row of book3.xlsx."});
    EXPECT_FALSE(form.btnImport->isEnabled());
}

TEST(ExchangeWindow, ProposesTheCaptionWithoutBlanksAndSymbols)
{
    // Blanks, brackets and the hyphen go, while letters and digits stay in their order with their
    // capitals, and ".xlsx" is added.
    TXLImportExportForm form(TXLImportExportForm::Mode::Export, "Export Tax (Detail) Report - 2024");
    EXPECT_EQ(form.ProposedName(), "ExportTaxDetailReport2024.xlsx");
    EXPECT_TRUE(form.btnOpen->isHidden());
    TXLImportExportForm import(TXLImportExportForm::Mode::Import, "Import from Excel");
    EXPECT_TRUE(import.btnSave->isHidden());
    EXPECT_FALSE(import.btnImport->isEnabled());
}

// Runs the same company twice with different portal settings. Its registration captions are empty,
// so the lookup button and the first registration field must be hidden both times.
TEST(PartyUserBox, IsShownOnlyForTheConfiguredPortalCompany)
{
    for (const auto& [configured, shown] : {std::pair{"TST", true}, {"OTHER", false}}) {
        testkit::ProgramSession session{companyWith("", "")};
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        // Written before the form is opened, so that the screen finds the setting when it decides
        // whether to show the box.
        sys::IniFile(InstallationIniFile()).writeString("Settings", "PORTAL_COMPANY", configured);
        auto* screen = qobject_cast<TCustomerForm*>(session.openForm("AC", 110).screen);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(!screen->extras->grpUser->isHidden(), shown) << configured;
        EXPECT_TRUE(screen->extras->btnLookup->isHidden()) << "no ABN caption";
        EXPECT_TRUE(screen->pnlParty->captionOf("REGNO1")->isHidden()) << "no caption, no field";
    }
}

} // namespace

namespace {

// Fills an in-memory table and checks the address for each row. ADDRESS3 and STATE are never set,
// so every case also shows that fields without a value add no comma.
TEST(PartyMapAddress, LeavesOutAPostBoxAsWrittenAndJoinsTheRest)
{
    ClientDataSet party;
    for (const char* field : {"ADDRESS1", "ADDRESS2", "ADDRESS3", "CITY", "STATE", "COUNTRY"})
        party.AddField(field, platform::db::FieldType::String, 50);
    party.CreateDataSet();
    // Only the first address line and the city vary. The post box is known with or without dots
    // and blanks but only in capitals, so "p.o. box 77" stays in the address.
    const struct {
        const char* first;
        const char* city;
        const char* expected;
    } cases[] = {
        {"PO BOX 77", "Manama", "Road 12, Manama, Bahrain"},
        {"POBOX 77", "Manama", "Road 12, Manama, Bahrain"},
        {"P.O.BOX 77", "", "Road 12, Bahrain"},
        {"p.o. box 77", "Manama", "p.o. box 77, Road 12, Manama, Bahrain"},  // only as written in capitals
        {"Bldg 4", "  ", "Bldg 4, Road 12, Bahrain"},
    };
    for (const auto& c : cases) {
        // Each case adds a record, which becomes the current one, and PartyMapAddress reads the
        // current record. A city of two blanks counts as empty: "Bldg 4" gives "Bldg 4, Road 12,
        // Bahrain".
        party.Append();
        party.FieldByName("ADDRESS1").SetValue(QString(c.first));
        party.FieldByName("ADDRESS2").SetValue("Road 12");
        party.FieldByName("CITY").SetValue(QString(c.city));
        party.FieldByName("COUNTRY").SetValue("Bahrain");
        party.Post();
        EXPECT_EQ(PartyMapAddress(party), c.expected) << c.first;
    }
}

} // namespace
