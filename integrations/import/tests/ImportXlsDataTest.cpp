// The workbook import in the program's main window on a scratch company, opened from the Tools
// item of form 512 and run through its own "Import" on workbooks written here: customers with
// awkward opening balances, refused rows listed by their row numbers with nothing of them
// written, parties already present, mappings naming what they may not, the rights of the screens
// the rows belong to, a later year's opening, the chart of accounts from an old-format workbook,
// and two workstations importing customers into one group at once.
#include "accounts/core/dmAccounts.h"
#include "app/ChangeCompFY.h"
#include "app/MainForm.h"
#include "app/shared/LoginDataMod.h"
#include "integrations/import/ImportXlsData.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/xlsx/XlsWorkbook.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"
#include "testkit/Workstations.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <xlsxwriter.h>


namespace {

using Cells = std::vector<std::vector<QVariant>>;

// The customers' mapping as every company gets it: code in A, name in O, opening balance in K,
// city in F.
QVariantList customer(const QString& code, const QString& name, const QVariant& balance, const QString& city = {})
{
    // Fifteen cells span columns A to O, the index being the column counted from 0: 0 is A, 5 is
    // F, 10 is K and 14 is O. The cells in between stay null, and writeXlsx leaves those out of
    // the sheet.
    QVariantList row(15);
    row[0] = code;
    row[5] = city;
    row[10] = balance;
    row[14] = name;
    return row;
}

// Writes one list per sheet row, so list index 0 is what the screen calls row 1. The lists may
// differ in length: the inner loop stops at the end of each row's own list.
void writeXlsx(const QString& path, const std::vector<QVariantList>& rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Customers");
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            // Two tests are needed because a QVariant holding an empty or null QString is not
            // itself null. Without the second, a customer given no city would get an empty text
            // cell instead of no cell.
            if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
                continue;
            // The value's type decides the cell's type, not its look. "12,5O" and "01/03/2023"
            // therefore reach the import as text it has to read for itself, while 10.005 arrives
            // as a number.
            if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Int)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
    // The file is written to disk only by this close, which also frees the book and its sheet. A
    // failed assertion leaves this function but not the calling test, which goes on to its next
    // statement.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Puts the heading row in front, so the first customer passed in stands in sheet row 2 and the
// customer at index n in row n + 2. The row numbers in the refusals expected below follow from
// this.
std::vector<QVariantList> customers(const std::vector<QVariantList>& rows)
{
    std::vector<QVariantList> all{customer("Code", "Name", "Opening", "City")};
    all.insert(all.end(), rows.begin(), rows.end());
    return all;
}

// Works the import screen as a user would and returns what the program said. The order is open,
// choose, import, then refused for the rows turned down. A screen stays usable for several choices
// and imports, which some tests rely on.
class ImportScreen
{
public:
    explicit ImportScreen(testkit::ProgramSession& session) : session_(session) {}

    // The Tools item of form 512, as the user clicks it.
    TImportXlsDataForm* open(QStringList* shown = nullptr)
    {
        TMainForm& main = session_.main();
        QAction* item = main.toolsAction(QStringLiteral("Import Data"));
        // The caption alone is not enough: the item must also carry form number 512, the number
        // under which the rights are given. A missing or differently tagged item yields null, as
        // does a screen that did not open.
        if (!item || item->property("Tag").toInt() != 512)
            return nullptr;
        const QStringList said = session_.runAsUserAction([item] { item->trigger(); });
        if (shown)
            *shown = said;
        const int index = main.cxPgMain->currentIndex();
        // Page 0 does not count as an opened screen. When the click opens nothing and page 0 stays
        // current, the result is null, and a page holding some other widget gives null through the
        // cast.
        return index > 0 ? qobject_cast<TImportXlsDataForm*>(main.page(index)->screen.data()) : nullptr;
    }
    QStringList choose(TImportXlsDataForm* screen, const QString& file, const QString& table = QStringLiteral("Customers"))
    {
        // The table is picked before the file. A name that is not in the list gives index -1,
        // which clears the selection.
        screen->cmbTable->setCurrentIndex(screen->cmbTable->findText(table));
        // The answer has to be registered before the click, because the file dialog is modal and
        // runs inside it. The path is captured by value, so the handler does not depend on the
        // caller's argument.
        session_.answers().handleModal([file](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(file);
            dialog.accept();
        });
        // What it showed besides the open dialog itself.
        QStringList shown = session_.runAsUserAction([screen] { screen->btnOpen->click(); });
        // Only one occurrence is taken out. A second dialog of that title, or any message about
        // the file, stays in the list and fails the callers, which expect it to be empty.
        shown.removeOne(QStringLiteral("Select Import file"));
        return shown;
    }
    // Returns only the messages shown. Refused rows are not among them: they stand in the screen's
    // own list and are read with refused() afterwards.
    QStringList import(TImportXlsDataForm* screen)
    {
        return session_.runAsUserAction([screen] { screen->btnImport->click(); });
    }
    static QStringList refused(TImportXlsDataForm* screen)
    {
        QStringList rows;
        for (int i = 0; i < screen->lstRefused->count(); ++i)
            rows << screen->lstRefused->item(i)->text();
        return rows;
    }

private:
    // Not owned. The session must outlive this object, which the fixture ensures by declaring it
    // first.
    testkit::ProgramSession& session_;
};

class ImportXlsDataTest : public ::testing::Test
{
protected:
    // Static because it supplies the initializer of the session member, before the fixture is
    // complete. The added rows are the baseline of the later counts: one party, one opening
    // voucher of 75 with number 1, dated 2022-12-31.
    static testkit::ProgramOptions options()
    {
        testkit::ProgramOptions o;
        o.moreRows = [](const QSqlDatabase& db) {
            // A customer present before the import, with a bill brought forward by the opening
            // balances screen (number 1 of the openings).
            platform::db::execute(db, "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, MAX_LIMIT, "
                                      "ACTIVEACC) VALUES ('1201P001', 'PRESENT LTD', '1201', 'Y', 'N', 1)");
            platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('1201P001', "
                                      "'PRESENT LTD', '1201')");
            platform::db::execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, "
                                      "AC_CODE, CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, "
                                      "DR_CR, TRAN_STATUS, TRAN_TYPE, REF_DOC_NO) VALUES (0, GEN_ID(TRANNO, 1), 1, 1, "
                                      "'2022-12-31', '1201P001', 'BHD', 1, 75, 75, 0, 0, 'D', 'A', 'N', 'INV 1')");
        };
        return o;
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on a session
        // that did not sign in or without a folder for its workbooks.
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        ASSERT_TRUE(folder.isValid());
    }
    // Reads the database directly rather than through the screen, so the checks see what was
    // stored. A NULL comes back as a null QVariant, which the later-year test uses.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // Meant for queries that fold several rows into one text with LIST. They select from an
    // ordered subquery, since LIST by itself promises no order and the comparison is with one
    // fixed string.
    QString list(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toString(); }
    void exec(const QString& sql) { platform::db::execute(session.database(), sql); }
    QString file(const char* name) { return folder.filePath(QLatin1String(name)); }

    // The order of these members matters: screens keeps a reference to session, so session is
    // built before it and destroyed after it.
    testkit::ProgramSession session{options()};
    ImportScreen screens{session};
    QTemporaryDir folder;
};

TEST_F(ImportXlsDataTest, CustomersWithOpeningBalancesAreImportedAndARefusedRowLeavesNothing)
{
    const QString book = file("customers.xlsx");
    // C1 to C7 stand in sheet rows 2 to 8. Rows 2, 3, 4 and 6 go in: an ordinary balance, a name
    // with blanks around it and too many decimals, a credit, and no balance at all. Row 5 fails
    // because its amount ends in the letter O, row 7 because the party exists, and row 8 because
    // 66.6 falls in the range the trigger below looks for.
    writeXlsx(book, customers({customer("C1", "GULF TRADERS", 10.005, "Manama"),
                               customer("C2", "  DESERT FOODS ", 1234.5675),
                               customer("C3", "OASIS MARTS", -500),
                               customer("C4", "ACME PORTS", "12,5O"),
                               customer("C5", "BLUE LINES", QVariant()),
                               customer("C6", "PRESENT LTD", 40),
                               customer("C7", "HALF WAY", 66.6)}));
    // The database refuses this row's opening voucher after its party and account were written.
    exec("CREATE TRIGGER TEST_REFUSE_VOUCHER FOR TRANHEAD ACTIVE BEFORE INSERT POSITION 99 AS BEGIN "
         "IF (NEW.FC_AMOUNT > 66 AND NEW.FC_AMOUNT < 67) THEN NEW.TRAN_CODE = NULL; END");
    TImportXlsDataForm* screen = screens.open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cmbTable->currentText(), QStringLiteral("Customers"));
    ASSERT_EQ(screens.choose(screen, book), QStringList());
    // The screen proposes the range itself: row 2 skips the headings, and row 8 is the last one
    // filled, one heading plus seven customers.
    EXPECT_EQ(screen->edtStartRow->value(), 2);
    EXPECT_EQ(screen->edtEndRow->value(), 8);

    EXPECT_EQ(screens.import(screen), QStringList{"4 records imported"});
    const QStringList refused = ImportScreen::refused(screen);
    // Fatal, because the three elements are indexed directly below.
    ASSERT_EQ(refused.size(), 3) << refused.join('|').toStdString();
    EXPECT_TRUE(refused[0].startsWith("Row 5: ")) << refused[0].toStdString();
    EXPECT_TRUE(refused[0].contains("not a number")) << refused[0].toStdString();
    EXPECT_TRUE(refused[1].startsWith("Row 7: ")) << refused[1].toStdString();
    EXPECT_TRUE(refused[1].contains("PRESENT LTD")) << refused[1].toStdString();
    EXPECT_TRUE(refused[2].startsWith("Row 8: ")) << refused[2].toStdString();

    // Codes by the group's rule (the name's initial and a serial), the opening balances rounded
    // to the base currency's three decimals, on opening vouchers numbered after the bill already
    // there, dated the day before the year.
    EXPECT_EQ(list("SELECT LIST(AC_CODE || '=' || AC_NAME || '/' || COALESCE(CITY, '') || '/' || DEFA_CURRENCY || "
                   "LOCAL_OVERSEAS || CRESTRICT || PTYPE, ',') FROM (SELECT * FROM PARTYMAS WHERE AC_CODE <> '1201P001' "
                   "ORDER BY AC_CODE)"),
              "1201B001=BLUE LINES//BHDLAW,1201D001=DESERT FOODS//BHDLAW,1201G001=GULF TRADERS/Manama/BHDLAW,"
              "1201O001=OASIS MARTS//BHDLAW");
    // The sign of the balance becomes the side and the amount is stored positive: 10.005 gives
    // D10.005 and -500 gives C500.000. 1234.5675 is rounded to 1234.568. Numbers 2, 3 and 4 follow
    // sheet order after the existing 1, and BLUE LINES, having no balance, takes none.
    EXPECT_EQ(list("SELECT LIST(AC_CODE || ':' || VOUCHER_NO || ':' || DR_CR || CAST(AMOUNT AS NUMERIC(18, 3)) || ':' || "
                   "FIN_YR_CODE || ':' || CAST(VOUCHER_DATE AS DATE) || ':' || TRIM(REF_DOC_NO), ',') FROM (SELECT * FROM "
                   "TRANHEAD WHERE TRAN_CODE = 0 AND AC_CODE <> '1201P001' ORDER BY VOUCHER_NO)"),
              "1201G001:2:D10.005:1:2022-12-31:OPB,1201D001:3:D1234.568:1:2022-12-31:OPB,"
              "1201O001:4:C500.000:1:2022-12-31:OPB");
    // Unlike the voucher, the account's balance keeps its sign, so OASIS MARTS reads -500.000. The
    // order here is by account code, which is why D001 comes before G001.
    EXPECT_EQ(list("SELECT LIST(AC_CODE || '=' || CAST(OP_AMOUNT AS NUMERIC(18, 3)), ',') FROM (SELECT * FROM ACBALANCE "
                   "WHERE FIN_YR_CODE = 1 AND AC_CODE STARTING WITH '1201' AND AC_CODE <> '1201P001' ORDER BY AC_CODE)"),
              "1201D001=1234.568,1201G001=10.005,1201O001=-500.000");
    // One open item for each of the three opening vouchers. BLUE LINES adds none, and the party
    // that was there before is left out of the count.
    EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC WHERE TRAN_CODE = 0 AND AC_CODE <> '1201P001'").toInt(), 3);
    // No account filter is needed here: the earlier bill was inserted by plain SQL and has no log
    // entry, so the three are those of the import.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 0 AND TRAN_TYPE = 'Insert'").toInt(), 3);
    // Nothing of the refused rows.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ACMASTER WHERE AC_NAME IN ('ACME PORTS', 'PRESENT LTD', 'HALF WAY')").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARTYMAS WHERE AC_NAME IN ('ACME PORTS', 'HALF WAY')").toInt(), 0);
    // By the group's rule HALF WAY would have drawn a code starting with 1201H, so this shows its
    // balance was undone together with its account and party.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ACBALANCE WHERE AC_CODE STARTING WITH '1201H'").toInt(), 0);
    // The one voucher is the bill already there. The 40 of the refused row was not added to the
    // existing party.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE AC_CODE = '1201P001'").toInt(), 1);
    EXPECT_EQ(screen->PageControl->currentWidget(), screen->tsTarget);
    // The target grid's table holds the four imported customers and the one present before.
    EXPECT_EQ(screen->ImpTable().RecordCount(), 5);
    // The program's shared list of accounts must know the new account after the import, so that
    // other screens can find it without a restart.
    EXPECT_TRUE(dmAccounts().cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), QStringLiteral("1201G001")));

    // The same workbook again: every party is present now.
    EXPECT_EQ(screens.import(screen), QStringList{"No records imported!"});
    // The four imported earlier are now refused as present, and rows 5, 7 and 8 are refused again.
    // Seven rather than ten shows that the list is replaced on each import, not added to.
    EXPECT_EQ(ImportScreen::refused(screen).size(), 7);
    // No rows in the range.
    screen->edtStartRow->setValue(2);
    // An end before the start is an empty range. It gives the same message as a range whose rows
    // were all refused, and the party count stays at five.
    screen->edtEndRow->setValue(1);
    EXPECT_EQ(screens.import(screen), QStringList{"No records imported!"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARTYMAS").toInt(), 5);

    // A voucher being entered on another screen is never taken over by the opening vouchers.
    platform::db::ClientDataSet& voucher = dmAccounts().cdsTranHdrTrans;
    // Puts the shared voucher dataset into the state it has while a user is typing a new voucher.
    // The import has to notice this, since its opening vouchers would otherwise disturb the
    // unsaved record.
    dmAccounts().OpenVoucher(5, 0);
    {
        // Both handlers are off only within this block and come back when it ends. Append thus
        // makes a bare new record without asking for rights or filling in defaults, while the
        // import afterwards meets the dataset with its usual handlers.
        platform::db::DetachHandler<platform::db::DataSetEvent> noRights(voucher.BeforeInsert);
        platform::db::DetachHandler<platform::db::DataSetEvent> noDefaults(voucher.OnNewRecord);
        voucher.Append();
    }
    // The range is made non-empty again, so the refusal below is due to the open voucher and not
    // to a lack of rows.
    screen->edtEndRow->setValue(8);
    EXPECT_EQ(screens.import(screen),
              QStringList{"A voucher is being entered on another screen. Please save or undo it before importing parties."});
    // The pending record must still be there after the refused import. It is then cancelled, so
    // that it does not stay open in the shared dataset.
    EXPECT_EQ(voucher.State(), platform::db::DataSetState::Insert);
    voucher.Cancel();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Each round changes the stored mapping, runs the import on a workbook that is otherwise good,
// expects a single message and no new party, and puts the mapping back.
TEST_F(ImportXlsDataTest, AMappingNamingWhatItMayNotIsRefusedBeforeAnyRow)
{
    const QString book = file("one.xlsx");
    writeXlsx(book, customers({customer("C1", "GULF TRADERS", 10.005)}));
    struct Case
    {
        // A pair of statements, the second restoring exactly what the first altered, so that each
        // round meets one wrong entry and not those of the rounds before.
        const char* change;
        const char* undo;
    };
    // In order: a target table that may not be imported to, a column name that is more than a
    // plain name, a column that does not exist, a column that may not be filled, and a lookup into
    // one of Firebird's system tables. The last four all alter field 9, the customers' CITY.
    const Case cases[] = {
        {"UPDATE MAP_TABLES SET TABLE_NAME = 'USERS' WHERE TABLE_ID = 1",
         "UPDATE MAP_TABLES SET TABLE_NAME = 'PARTYMAS' WHERE TABLE_ID = 1"},
        {"UPDATE MAP_FIELDS SET FIELD_NAME = 'CITY\") VALUES (1); --' WHERE FIELD_ID = 9",
         "UPDATE MAP_FIELDS SET FIELD_NAME = 'CITY' WHERE FIELD_ID = 9"},
        {"UPDATE MAP_FIELDS SET FIELD_NAME = 'NO_SUCH_COLUMN' WHERE FIELD_ID = 9",
         "UPDATE MAP_FIELDS SET FIELD_NAME = 'CITY' WHERE FIELD_ID = 9"},
        {"UPDATE MAP_FIELDS SET FIELD_NAME = 'UPASSWORD' WHERE FIELD_ID = 9",
         "UPDATE MAP_FIELDS SET FIELD_NAME = 'CITY' WHERE FIELD_ID = 9"},
        {"UPDATE MAP_FIELDS SET LINK_TABLE_NAME = 'RDB$RELATIONS', LINK_TABLE_FIELD_NAME = 'RDB$RELATION_NAME', "
         "LINK_TABLE_ID_FIELD_NAME = 'RDB$RELATION_ID' WHERE FIELD_ID = 9",
         "UPDATE MAP_FIELDS SET LINK_TABLE_NAME = NULL, LINK_TABLE_FIELD_NAME = NULL, LINK_TABLE_ID_FIELD_NAME = NULL "
         "WHERE FIELD_ID = 9"},
    };
    for (const Case& c : cases) {
        // Adds the statement to any failure message, since the checks are the same in each round.
        SCOPED_TRACE(c.change);
        exec(QLatin1String(c.change));
        // Opened after the change and closed at the end of the round, so no round works on a
        // mapping that an earlier screen had loaded.
        TImportXlsDataForm* screen = screens.open();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screens.choose(screen, book), QStringList());
        const QStringList shown = screens.import(screen);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("Nothing was imported")) << shown[0].toStdString();
        // One is the party present from the start. The good row of the workbook must not have gone
        // in either.
        EXPECT_EQ(value("SELECT COUNT(*) FROM PARTYMAS").toInt(), 1);
        screen->close();
        exec(QLatin1String(c.undo));
    }
    // Checked once after all rounds: the only voucher is still the earlier bill.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 1);
}

TEST_F(ImportXlsDataTest, TheRightsOfTheToolAndOfThePartyScreenAreNeeded)
{
    const QString book = file("one.xlsx");
    writeXlsx(book, customers({customer("C1", "GULF TRADERS", 10.005)}));
    // Moves the signed-in user to a group that is given its rights step by step below. The changes
    // count at once, without signing in again.
    exec("UPDATE GROUPDET SET GROUPID = 'CLERKS' WHERE USERID = 'ADMIN'");
    // Without form 512 the Tools item opens nothing.
    QStringList shown;
    EXPECT_EQ(screens.open(&shown), nullptr);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();

    // The tool's form is granted under both package codes, with every right. The refusals that
    // follow therefore come from the other two forms.
    for (const char* package : {"AC", "SP"})
        platform::db::execute(session.database(),
                              "INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
                              "VALUES (?, 'CLERKS', 512, 1, 1, 1, 1, 1)",
                              {QLatin1String(package)});
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
         "VALUES ('AC', 'CLERKS', 110, 0, 1, 0, 1, 1)");
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
         "VALUES ('AC', 'CLERKS', 414, 1, 1, 1, 1, 1)");
    TImportXlsDataForm* screen = screens.open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screens.choose(screen, book), QStringList());
    // Form 110 may be edited and viewed but not added to, and that is enough to stop the import,
    // even though 512 and 414 both allow adding.
    EXPECT_EQ(screens.import(screen), QStringList{"New access denied."});
    // With the customers' add right, but not the opening balances'.
    exec("UPDATE RIGHTS SET CANADD = 1 WHERE GROUPID = 'CLERKS' AND FORMNO = 110");
    // Now the reverse: parties may be added, opening balances may not. The row carries a balance
    // of 10.005, so it needs the right of form 414 as well.
    exec("UPDATE RIGHTS SET CANADD = 0 WHERE GROUPID = 'CLERKS' AND FORMNO = 414");
    EXPECT_EQ(screens.import(screen), QStringList{"New access denied."});
    exec("UPDATE RIGHTS SET CANADD = 1 WHERE GROUPID = 'CLERKS' AND FORMNO = 414");
    // With both add rights the same open screen imports the row, which shows that the rights are
    // looked up at each import and not once on opening.
    EXPECT_EQ(screens.import(screen), QStringList{"1 records imported"});
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ImportXlsDataTest, InALaterYearTheOpeningBelongsToThatYear)
{
    // Registered before the switch, because the year dialog is modal. The handler picks year 2 and
    // applies it; the cast to a reference throws if some other dialog appears.
    session.answers().handleModal([](QDialog& dialog) {
        LoginDataMod->cdsFinYr.Locate("FIN_YR_CODE", 2);
        dynamic_cast<TChangeCompFYForm&>(dialog).btnApply->click();
    });
    session.runAsUserAction([this] { session.main().SwitchCompanyYear(); });
    // Fatal, because without the switch everything below would be looking at year 1.
    ASSERT_EQ(dmAccounts().AC_ActiveFinYrCode(), 2);
    const QString book = file("later.xlsx");
    // At three decimals -0.0004 becomes 0.000. OASIS MARTS still counts as an imported record, but
    // only GULF TRADERS gets a voucher. That one has number 1, although year 1 already has a
    // number 1, so numbering starts anew in each year.
    writeXlsx(book, customers({customer("C1", "GULF TRADERS", 10.005), customer("C2", "OASIS MARTS", -0.0004)}));
    TImportXlsDataForm* screen = screens.open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screens.choose(screen, book), QStringList());
    EXPECT_EQ(screens.import(screen), QStringList{"2 records imported"});
    // A balance that rounds to nothing makes no voucher.
    EXPECT_EQ(list("SELECT LIST(AC_CODE || ':' || FIN_YR_CODE || ':' || VOUCHER_NO || ':' || CAST(VOUCHER_DATE AS DATE), ',') "
                   "FROM TRANHEAD WHERE TRAN_CODE = 0 AND AC_CODE <> '1201P001'"),
              "1201G001:2:1:2023-12-31");
    EXPECT_DOUBLE_EQ(value("SELECT OP_AMOUNT FROM ACBALANCE WHERE FIN_YR_CODE = 2 AND AC_CODE = '1201G001'").toDouble(), 10.005);
    // The opening must not leak into the year before: there is either no balance row or no amount
    // in it.
    EXPECT_TRUE(value("SELECT OP_AMOUNT FROM ACBALANCE WHERE FIN_YR_CODE = 1 AND AC_CODE = '1201G001'").isNull());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ImportXlsDataTest, TheChartOfAccountsComesFromAnOldFormatWorkbook)
{
    const QString book = file("chart.xls");
    {
        // The inner block ends the writer's life once the file is saved, before the screen reads
        // it.
        xlsx::XlsWorkbook xls;
        xlsx::XlsSheet& sheet = xls.addSheet("Accounts");
        // Rows and columns count from 0 here, so the group goes to column E and the name to column
        // H.
        sheet.writeString(0, 4, "Group");
        sheet.writeString(0, 7, "Name");
        // Rows 2 to 5 of the sheet. The group 9999 has index 2 and so stands in row 4, the row
        // number in the refusal. The two names under 1101 take consecutive codes, 11010007 and
        // 11010008, while ROUND TRIP LLC becomes 1201R001.
        const std::pair<const char*, const char*> rows[] = {
            {"1101", "FORKLIFTS"}, {"1101", "CRANES"}, {"9999", "NOWHERE"}, {"1201", "ROUND TRIP LLC"}};
        for (int r = 0; r < 4; ++r) {
            sheet.writeString(r + 1, 4, rows[r].first);
            sheet.writeString(r + 1, 7, rows[r].second);
        }
        xls.save(book);
    }
    TImportXlsDataForm* screen = screens.open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screens.choose(screen, book, QStringLiteral("Chart of Accounts")), QStringList());
    EXPECT_EQ(screens.import(screen), QStringList{"3 records imported"});
    EXPECT_EQ(ImportScreen::refused(screen), QStringList{"Row 4: The account group \"9999\" does not exist."});
    // Numbered groups number on; the others take the name's initial.
    EXPECT_EQ(list("SELECT LIST(AC_CODE || '=' || AC_NAME, ',') FROM (SELECT * FROM ACMASTER WHERE AC_NAME IN "
                   "('FORKLIFTS', 'CRANES', 'ROUND TRIP LLC') ORDER BY AC_CODE)")
                  .toStdString(),
              "11010007=FORKLIFTS,11010008=CRANES,1201R001=ROUND TRIP LLC");
}

// Lookup columns store the key of the row their text names; a numbered lookup without such a row
// gets one, and the party's column stays empty.
TEST_F(ImportXlsDataTest, LookupsGiveTheirKeysAndAMissingNumberedOneIsAdded)
{
    exec("INSERT INTO AREA (AREA_CODE, AREA_NAME) VALUES ('NTH', 'NORTH')");
    // Column P holds the area's name. The import looks it up in AREA_NAME and stores the AREA_CODE
    // of that row, so NORTH ends up as NTH.
    exec("INSERT INTO MAP_FIELDS (FIELD_ID, TABLE_ID, FIELD_NAME, FIELD_NAME_DESC, FIELD_TYPE, FIELD_SIZE, EXCEL_COLUMN, "
         "IS_UNIQUE, LINK_TABLE_NAME, LINK_TABLE_FIELD_NAME, LINK_TABLE_ID_FIELD_NAME) VALUES "
         "(100, 1, 'AREA_CODE', 'Area', 'VARCHAR', 3, 'P', 'N', 'AREA', 'AREA_NAME', 'AREA_CODE')");
    // Column Q works the same way with an integer key, and this is the kind of lookup that gets a
    // new row when the text is not found.
    exec("INSERT INTO MAP_FIELDS (FIELD_ID, TABLE_ID, FIELD_NAME, FIELD_NAME_DESC, FIELD_TYPE, FIELD_SIZE, EXCEL_COLUMN, "
         "IS_UNIQUE, LINK_TABLE_NAME, LINK_TABLE_FIELD_NAME, LINK_TABLE_ID_FIELD_NAME) VALUES "
         "(101, 1, 'TERMSKEY', 'Terms', 'INTEGER', NULL, 'Q', 'N', 'TERMS', 'TERMSDESC', 'TERMSKEY')");
    // Takes the row by value and widens it from 15 to 17 cells, leaving the earlier ones as they
    // were. Index 15 is column P and 16 is column Q.
    const auto withTerms = [](QVariantList row, const char* area, const char* terms) {
        row.resize(17);
        row[15] = QLatin1String(area);
        row[16] = QLatin1String(terms);
        return row;
    };
    const QString book = file("terms.xlsx");
    // The terms differ on purpose: "60 Days" is there already and gives key 3, "120 Days" is not.
    // The zero balances keep opening vouchers out of this test.
    writeXlsx(book, customers({withTerms(customer("C1", "GULF TRADERS", 0), "NORTH", "60 Days"),
                               withTerms(customer("C2", "OASIS MARTS", 0), "NORTH", "120 Days")}));
    TImportXlsDataForm* screen = screens.open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screens.choose(screen, book), QStringList());
    EXPECT_EQ(screens.import(screen), QStringList{"2 records imported"});
    // COALESCE turns an empty TERMSKEY into 0, so NTH/0 means that the party was stored without
    // terms. A bare NULL would make the whole joined text NULL.
    EXPECT_EQ(list("SELECT LIST(AC_NAME || '=' || AREA_CODE || '/' || COALESCE(TERMSKEY, 0), ',') FROM (SELECT * FROM "
                   "PARTYMAS WHERE AC_CODE <> '1201P001' ORDER BY AC_NAME)")
                  .toStdString(),
              "GULF TRADERS=NTH/3,OASIS MARTS=NTH/0");
    EXPECT_EQ(list("SELECT TERMSKEY || '=' || TERMSDESC FROM TERMS WHERE TERMSDESC = '120 Days'").toStdString(), "45=120 Days");
}

// The mapping edited on the screen is kept at once; an employee's name in column AB (the 28th),
// an asset without its depreciation rate.
TEST_F(ImportXlsDataTest, EmployeesAndAssetsFollowTheMappingEditedOnTheScreen)
{
    const QString staff = file("staff.xlsx");
    // Twenty-eight cells reach column AB: A to Z are indexes 0 to 25, AA is 26 and AB is 27. This
    // checks that two-letter columns are resolved.
    QVariantList employee(28);
    employee[0] = "E1";
    employee[2] = "01/03/2023";
    employee[27] = "john smith";
    QVariantList badDate = employee;
    // The thirty-first of February has the right form but is no date, so the row must be refused,
    // not moved to a day in March.
    badDate[2] = "31/02/2023";
    badDate[27] = "MARY JONES";
    writeXlsx(staff, {QVariantList{"Code"}, employee, badDate});
    TImportXlsDataForm* screen = screens.open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screens.choose(screen, staff, QStringLiteral("Employees")), QStringList());
    // Edits the mapping through the screen's own dataset, as its grid would, and requires that no
    // message appears. A failed assertion leaves only the lambda it is in; the test itself goes
    // on.
    const auto map = [this, screen](const char* field, const char* column) {
        const QStringList shown = session.runAsUserAction([screen, field, column] {
            platform::db::ClientDataSet& rows = screen->MapFields();
            ASSERT_TRUE(rows.Locate(QStringLiteral("FIELD_NAME"), QLatin1String(field)));
            rows.Edit();
            rows.FieldByName(QStringLiteral("EXCEL_COLUMN")).SetValue(QLatin1String(column));
            rows.Post();
        });
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    };
    map("EMPNAME", "AB");
    map("DOJ", "C");
    // Read from the database before the import runs, so it is the Post that stored the column and
    // not the import.
    EXPECT_EQ(value("SELECT EXCEL_COLUMN FROM MAP_FIELDS WHERE TABLE_ID = 5 AND FIELD_NAME = 'DOJ'").toString(),
              QStringLiteral("C"));
    EXPECT_EQ(screens.import(screen), QStringList{"1 records imported"});
    EXPECT_EQ(ImportScreen::refused(screen).size(), 1);
    // value(0) gives an empty string on an empty list, so a missing refusal fails this check
    // instead of reading past the end.
    EXPECT_TRUE(ImportScreen::refused(screen).value(0).startsWith("Row 3: \"31/02/2023\" in Date of Joining is not a date"))
        << ImportScreen::refused(screen).join('|').toStdString();
    // The date is read day first: 01/03/2023 is stored as 2023-03-01. The code takes a capital J
    // from "john smith", while the name itself keeps its small letters.
    EXPECT_EQ(list("SELECT E.AC_CODE || '=' || E.EMPNAME || '/' || CAST(E.DOJ AS DATE) || '/' || M.PARENT_CODE || "
                   "M.BILL_ALLOCATION FROM E_EMPMAS E JOIN ACMASTER M ON M.AC_CODE = E.AC_CODE")
                  .toStdString(),
              "1205J001=john smith/2023-03-01/1205Y");

    const QString assets = file("assets.xlsx");
    writeXlsx(assets, {QVariantList{"Code", "Name", "Cost", "Bought"}, QVariantList{"FL-1", "FORKLIFT", 12000.5, "15/02/2023"}});
    // The same screen goes on to another table and file. The assets' columns are mapped after this
    // choice, because map() looks for field names among the rows the screen currently holds.
    ASSERT_EQ(screens.choose(screen, assets, QStringLiteral("Assets")), QStringList());
    map("ASSET_CODE", "A");
    map("DESCRIPTION", "B");
    map("COST", "C");
    map("PCH_DATE", "D");
    EXPECT_EQ(screens.import(screen), QStringList{"1 records imported"});
    // The sheet supplies only code, name, cost and date. The accounts, the rate of 20, the opening
    // date equal to the purchase date, and the write-off flag N are filled in by the import.
    EXPECT_EQ(list("SELECT AC_CODE || '/' || ASSET_CODE || '/' || DESCRIPTION || '/' || CAST(COST AS NUMERIC(18, 2)) || '/' || "
                   "CAST(DEPR_PERC AS INTEGER) || '/' || "
                   "CAST(OP_DATE AS DATE) || '/' || RES_AC_CODE || '/' || WRITEOFF FROM ASSET WHERE ASSET_CODE = 'FL-1'")
                  .toStdString(),
              "11010001/FL-1/FORKLIFT/12000.50/20/2023-02-15/11020001/N");
}

// Two workstations import customers into one group at once.
const char* const CompanyVariable = "ZENTU_IMPORT_WORKSTATION_COMPANY";
// With the variable above, this is how the starting test tells each child process which company
// and which workbook to use.
const char* const BookVariable = "ZENTU_IMPORT_WORKSTATION_BOOK";
// Parties per workstation. Two seats make 24, which stays within the three-digit serial of the
// codes.
constexpr int PartiesEach = 12;

// Runs as a child process of the two-workstation test and is skipped in an ordinary run, where the
// company variable is not set. It works in the company of the test that started it, and so does
// not use the fixture, which would make its own.
TEST(ImportWorkstation, ImportsTheWorkbookItIsGiven)
{
    const QString company = qEnvironmentVariable(CompanyVariable);
    if (company.isEmpty())
        GTEST_SKIP() << "a workstation of TwoWorkstationsImportingAtOnceDrawCodesOfTheirOwn, started by it";
    testkit::ProgramSession session({}, company);
    ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
    ImportScreen screens(session);
    TImportXlsDataForm* screen = screens.open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screens.choose(screen, qEnvironmentVariable(BookVariable)), QStringList());
    // Called only when the screen is open and the workbook loaded, so that what the two processes
    // do at the same time is the import itself and not their start-up.
    testkit::WorkstationReady();
    const QStringList shown = screens.import(screen);
    // Messages, a bar, then the refusals. With nothing refused the text ends in the bar, as in "12
    // records imported|", which the starting test compares exactly.
    testkit::WorkstationSays(shown.join('|') + u'|' + ImportScreen::refused(screen).join('|'));
}

TEST_F(ImportXlsDataTest, TwoWorkstationsImportingAtOnceDrawCodesOfTheirOwn)
{
    // A full path, so that the child processes find the same database whatever their working
    // folder. It is empty if the file does not exist, and a workstation given an empty company
    // skips itself.
    const QString company = QFileInfo(session.databaseFolder() + "/DB_TST.FDB").canonicalFilePath();
    std::vector<QProcessEnvironment> environments;
    for (int seat = 0; seat < 2; ++seat) {
        // Names of one initial, so both draw from the same serials.
        std::vector<QVariantList> rows;
        // Odd parties get 10.005 and even ones -1234.5675. Neither rounds to nothing, so each
        // party also needs a voucher number, and the two seats compete for those as well as for
        // codes.
        for (int i = 0; i < PartiesEach; ++i)
            rows.push_back(customer({}, QStringLiteral("MARINE %1-%2").arg(seat).arg(i), i % 2 ? 10.005 : -1234.5675));
        const QString book = file(seat == 0 ? "seat0.xlsx" : "seat1.xlsx");
        writeXlsx(book, customers(rows));
        // Starts from this process's environment, so the child keeps what it needs to run. The
        // seats then differ only in their workbook.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(CompanyVariable, company);
        environment.insert(BookVariable, book);
        environments.push_back(environment);
    }
    // The filter names only the child test, so the started processes do not run this one again.
    const std::vector<testkit::WorkstationResult> results = testkit::RunWorkstations("ImportWorkstation.*", environments);
    for (const testkit::WorkstationResult& result : results) {
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        EXPECT_EQ(result.said, QStringList{QStringLiteral("%1 records imported|").arg(PartiesEach)})
            << result.output.toStdString();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARTYMAS WHERE AC_NAME STARTING WITH 'MARINE'").toInt(), 2 * PartiesEach);
    EXPECT_EQ(value("SELECT COUNT(DISTINCT AC_CODE) FROM ACMASTER WHERE AC_NAME STARTING WITH 'MARINE'").toInt(),
              2 * PartiesEach);
    // With 24 different codes, a highest serial of 024 means that 001 to 024 were used without a
    // gap. The zero padding lets MAX on text agree with the numeric order.
    EXPECT_EQ(value("SELECT MAX(AC_CODE) FROM ACMASTER WHERE AC_NAME STARTING WITH 'MARINE'").toString().toStdString(),
              QStringLiteral("1201M%1").arg(2 * PartiesEach, 3, 10, QLatin1Char('0')).toStdString());
    // The 24 new vouchers and the earlier bill make 25 different numbers, so no number was drawn
    // twice.
    EXPECT_EQ(value("SELECT COUNT(DISTINCT VOUCHER_NO) FROM TRANHEAD WHERE TRAN_CODE = 0").toInt(), 2 * PartiesEach + 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
