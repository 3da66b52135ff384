// The invoice screen's tools in the program's main window on a scratch company, opened from its
// form number: an invoice with tax copied into a recurring-voucher template, its branch export
// files written at its save (and none of the header for a cancelled one, none for a branch code
// that is not plain letters and digits), a spreadsheet import refused as a whole when a row names
// an unknown account or the line rules refuse one and taken whole otherwise, and a purchase order
// taken into a new purchase.
#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/core/XLImportExport.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/InvoiceBranchExport.h"
#include "accounts/vouchers/InvoicePurchaseOrder.h"
#include "accounts/vouchers/RecurringVoucherCopy.h"
#include "accounts/vouchers/SalesInv.h"
#include "app/base/Exceptions.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/Session.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DataPacketFile.h"
#include "platform/db/Query.h"
#include "platform/sys/IniFile.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Only the customer and the supplier are inserted by companyRows; the sales and expense accounts
// have to be in the scratch company already, since lines posted to them are expected to raise no
// message.
const QString Customer = QStringLiteral("12010091");
const QString Sales = QStringLiteral("41010001");
const QString Supplier = QStringLiteral("21010091");
const QString Expense = QStringLiteral("52010001");

// Runs as the session's extra rows, so both parties exist before a screen opens. Each is placed
// under the parent whose code is the first four digits of its own: 12010091 under 1201, 21010091
// under 2101.
void companyRows(const QSqlDatabase& db)
{
    platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'Gulf Traders', '1201')",
                          {Customer});
    platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'Bay Lines', '2101')",
                          {Supplier});
}

testkit::ProgramOptions withParty()
{
    testkit::ProgramOptions options;
    options.moreRows = companyRows;
    return options;
}

// Each test gets its own session and temporary folder, but the workbook chooser, the sync globals
// and the installation settings outlive a test, so TearDown has to put those back.
class InvoiceToolsScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        // workbookChooser() hands out the program-wide function by reference; the copy kept here
        // is what TearDown assigns back after useSheet has replaced it.
        previousChooser = workbookChooser();
    }
    void TearDown() override
    {
        // The chooser set by useSheet returns a path inside this test's temporary folder, which is
        // deleted with the fixture; left in place, it would send a later import to a file that is
        // gone.
        workbookChooser() = previousChooser;
        gvSyncEnabled = false;
        gvSyncFolder.clear();
        // Both settings are blanked whether or not the test wrote them, because the purchase-order
        // test begins by expecting its link to be off.
        for (const char* setting : {"BranchExportFiles", "PurchaseOrderLink"})
            sys::IniFile(InstallationIniFile()).writeString(QLatin1String(SettingsSection), QLatin1String(setting),
                                                            QString());
    }
    // Returns what was shown while the click ran, both message texts and window titles, in order.
    // An empty list therefore means the action went through without a word, which is what most
    // callers check.
    QStringList click(QPushButton* button) { return session.runAsUserAction([button] { button->click(); }); }
    QStringList trigger(QAction* action) { return session.runAsUserAction([action] { action->trigger(); }); }
    // This and lines() are the data module's own data sets, the ones the open screen edits, so a
    // test can fill fields and read results without going through the screen's controls.
    ClientDataSet& header() { return dmAccounts().cdsTranHdrTrans; }
    ClientDataSet& lines() { return dmAccounts().cdsTranDetTrans; }
    // The assignment runs as a user action so that a message raised by the field's change rules
    // comes back in the list instead of blocking the test.
    QStringList set(ClientDataSet& rows, const char* name, const QVariant& value)
    {
        return session.runAsUserAction([&] { rows.FieldByName(QLatin1String(name)).SetValue(value); });
    }
    // Needs a voucher already in edit, with its header account set. The line is posted at the end,
    // so it counts in lines() when the helper returns. The checks are EXPECTs: a refused field is
    // reported and the remaining steps still run.
    void addLine(TSalesInvForm* screen, double amount, const QString& account = Sales,
                 const QString& taxCode = QStringLiteral("VAT"))
    {
        EXPECT_TRUE(click(screen->cxbtnAdd).isEmpty());
        EXPECT_TRUE(set(lines(), "AC_CODE", account).isEmpty());
        EXPECT_TRUE(set(lines(), "TAX_CODE", taxCode).isEmpty());
        EXPECT_TRUE(set(lines(), "FC_AMOUNT", amount).isEmpty());
        EXPECT_TRUE(session.runAsUserAction([this] { lines().Post(); }).isEmpty());
    }
    // The exchange workbook the next import reads: one credit row per account and amount, taxed
    // when a tax code is given.
    struct SheetRow
    {
        QString account;
        double amount;
        QString taxCode;
    };
    // Call this before importSheet: it writes the workbook and points the chooser at it. A second
    // call in the same test writes to the same file name, so the next import reads the new rows.
    void useSheet(const std::vector<SheetRow>& rows)
    {
        ClientDataSet table;
        table.AddField("AC_CODE", platform::db::FieldType::String, 8);
        table.AddField("NARRATION", platform::db::FieldType::String, 100);
        table.AddField("TAX_CODE", platform::db::FieldType::String, 5);
        table.AddField("FC_AMOUNT", platform::db::FieldType::Float);
        table.AddField("DR_CR", platform::db::FieldType::String, 1);
        table.CreateDataSet();
        for (const SheetRow& row : rows) {
            table.Append();
            table.FieldByName("AC_CODE").SetValue(row.account);
            table.FieldByName("NARRATION").SetValue(QStringLiteral("freight"));
            // Without a tax code the cell stays null instead of holding an empty text; the import
            // test below expects such a line to be saved with the code N/A.
            if (!row.taxCode.isEmpty())
                table.FieldByName("TAX_CODE").SetValue(row.taxCode);
            table.FieldByName("FC_AMOUNT").SetValue(row.amount);
            table.FieldByName("DR_CR").SetValue(QStringLiteral("C"));
            table.Post();
        }
        const QString path = folder.filePath("lines.xlsx");
        writeExchangeWorkbook(table, path);
        // The path is captured by value because the chooser is called long after this function has
        // returned. Its arguments are ignored, so no file dialog appears.
        workbookChooser() = [path](const QString&, const QString&, bool) { return path; };
    }
    // The screen's Import with the spreadsheet window opening the workbook and importing it.
    QStringList importSheet(TSalesInvForm* screen)
    {
        // The handler is queued before the menu action is triggered, since a modal window keeps
        // the action from returning until it is closed. The cast relies on the spreadsheet form
        // being the first modal window the import opens.
        session.answers().handleModal([](QDialog& dialog) {
            auto& form = static_cast<TXLImportExportForm&>(dialog);
            form.btnOpen->click();
            form.btnImport->click();
        });
        return trigger(screen->Import1);
    }
    // Gives a single value, so the tests fold several rows into one text with LIST or COUNT and
    // compare that.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // The cast yields null when the form number opens some other kind of screen, so callers assert
    // on the pointer before using it. Form 1001 is the invoice; the purchase test passes 1002.
    TSalesInvForm* open(int formNo = 1001)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo, QStringLiteral("Invoice"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TSalesInvForm*>(opened.screen);
    }

    // Members are destroyed in reverse order, so the folder goes before the session; TearDown has
    // by then cleared the sync folder and the chooser that pointed into it.
    testkit::ProgramSession session{withParty()};
    WorkbookChooser previousChooser;
    QTemporaryDir folder;
};

TEST_F(InvoiceToolsScreenTest, AnInvoiceGoesToItsTemplateAndItsBranchFiles)
{
    const int year = dmAccounts().AC_ActiveFinYrCode();
    // Seeds the last voucher number used, so the invoice saved below must get 57 and its file
    // names are known in advance. UPDATE OR INSERT works whether or not the year already has a
    // counter row.
    platform::db::execute(session.database(),
                          "UPDATE OR INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, VR_NO) VALUES (?, 1, 56) "
                          "MATCHING (FIN_YR_CODE, TRAN_CODE)",
                          {year});
    // The sync switch, its folder and the setting are all in place before the save, because the
    // files are written during it.
    gvSyncEnabled = true;
    gvSyncFolder = folder.path();
    sys::IniFile(InstallationIniFile()).writeString(QLatin1String(SettingsSection), QStringLiteral("BranchExportFiles"),
                                                    QStringLiteral("Y"));

    TSalesInvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    EXPECT_TRUE(set(header(), "AC_CODE", Customer).isEmpty());
    EXPECT_TRUE(set(header(), "BRANCH_CODE", QStringLiteral("BR1")).isEmpty());
    addLine(screen, 10.005);
    addLine(screen, 10.01);
    QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const int tranNo = header().FieldByName("TRAN_NO").AsInteger();
    ASSERT_EQ(header().FieldByName("VOUCHER_NO").AsInteger(), 57);
    const QDir sync(folder.path());
    // The name is built from the part number, the branch code and the voucher number padded to six
    // digits: 1, BR1 and 000057 give cm_1BR1000057. Part 1 holds the header, part 2 the detail
    // lines.
    ASSERT_TRUE(sync.exists("cm_1BR1000057.cds"));
    ASSERT_TRUE(sync.exists("cm_2BR1000057.cds"));
    ClientDataSet written;
    platform::db::loadFromFile(written, sync.filePath("cm_1BR1000057.cds"));
    EXPECT_EQ(written.RecordCount(), 1);
    EXPECT_EQ(written.FieldByName("TRAN_NO").AsInteger(), tranNo);
    platform::db::loadFromFile(written, sync.filePath("cm_2BR1000057.cds"));
    // The expected count is read from TRANDET, not fixed at two, because the table also holds rows
    // other than the typed lines, such as tax.
    EXPECT_EQ(written.RecordCount(), value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ?", {tranNo}).toInt());

    // Into the recurring vouchers: the header as line 2, the two typed lines after it, no tax line.
    ASSERT_TRUE(screen->lblRecurringVoucher->isVisibleTo(screen));
    // The copy is made twice, with one Yes queued for each question. The checks after the loop
    // still expect one template with three lines, so copying again must not add a second one.
    for (int copy = 0; copy < 2; ++copy) {
        session.answers().answer(ui::MsgButton::Yes);
        shown = session.runAsUserAction([screen] { screen->lblRecurringVoucherClick(); });
        EXPECT_EQ(shown, QStringList{recurring::AddQuestion});
    }
    // With a count of 1, each MAX is simply that row's value: one template, type 1, 12 remaining,
    // voucher number 1.
    EXPECT_EQ(value("SELECT COUNT(*) || '/' || MAX(TRAN_TYPE_ID) || '/' || MAX(REMAINING) || '/' || MAX(VOUCHER_NO) "
                    "FROM PJHEAD").toString(),
              QStringLiteral("1/1/12/1"));
    // The inner query sorts the rows because LIST has no order of its own. The result reads
    // 2:12010091,3:41010001,4:41010001.
    EXPECT_EQ(value("SELECT LIST(SERIAL_NO || ':' || TRIM(AC_CODE), ',') FROM (SELECT SERIAL_NO, AC_CODE FROM PJDET "
                    "ORDER BY SERIAL_NO)").toString(),
              QStringLiteral("2:%1,3:%2,4:%2").arg(Customer, Sales));

    // A cancelled voucher has no active header to send; a branch code that is not plain is refused.
    session.answers().answer(ui::MsgButton::Yes).answer(ui::MsgButton::Yes);
    click(screen->btnDelete);
    // Deleting keeps the TRANHEAD row and marks it C, which is why the export below still finds
    // the voucher's details.
    ASSERT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), QStringLiteral("C"));
    // The files from the save are cleared away first, so anything found or reported afterwards
    // comes from the direct export calls. The folder is made again under the same path for them to
    // write to.
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    // The export returns the names of the files it wrote; for the cancelled voucher that is the
    // detail file alone.
    EXPECT_EQ(invoice_tools::ExportVoucherToBranch(1, tranNo, 57, QStringLiteral("BR1"), folder.path()),
              QStringList{QStringLiteral("cm_2BR1000057.cds")});
    // The branch code becomes part of a file name, so a code with dots and a slash could lead out
    // of the sync folder. It is refused with an exception, and so is an empty code.
    EXPECT_THROW(invoice_tools::ExportVoucherToBranch(1, tranNo, 57, QStringLiteral("../BR"), folder.path()),
                 EZnException);
    EXPECT_THROW(invoice_tools::ExportVoucherToBranch(1, tranNo, 57, QString(), folder.path()), EZnException);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceToolsScreenTest, ASheetWithAnUnknownAccountAddsNoLineAndNamesTheRow)
{
    // The unknown account sits between two good rows, so the test shows that neither the row
    // before it nor the one after it is kept.
    useSheet({{Sales, 10.005, {}}, {QStringLiteral("99999999"), 1.0, {}}, {Sales, 10.01, {}}});
    TSalesInvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    EXPECT_TRUE(set(header(), "AC_CODE", Customer).isEmpty());
    ASSERT_TRUE(screen->Import1->isEnabled());
    const QStringList shown = importSheet(screen);
    ASSERT_FALSE(shown.isEmpty());
    // Row numbers are those of the sheet, where row 1 holds the column names: the second data row
    // is therefore row 3. The refusal is the last thing shown, after the spreadsheet window
    // itself.
    EXPECT_NE(shown.back().indexOf(QStringLiteral("Row 3: the account \"99999999\" does not exist")), -1)
        << shown.join('|').toStdString();
    EXPECT_EQ(lines().RecordCount(), 0) << "nothing of the sheet is added";

    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceToolsScreenTest, ASheetOfValidRowsBecomesTheNewInvoicesLinesAndIsSaved)
{
    TSalesInvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    EXPECT_TRUE(set(header(), "AC_CODE", Customer).isEmpty());
    // A row the line rules refuse (the header's own account) takes the rows before it, and their
    // sub-lines, away again.
    useSheet({{Sales, 10.005, QStringLiteral("VAT")}, {Customer, 1, {}}});
    QStringList shown = importSheet(screen);
    // The two entries are the spreadsheet window's title and the refusal.
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_NE(shown.back().indexOf("Row 3: "), -1) << shown.back().toStdString();
    EXPECT_EQ(lines().RecordCount(), 0);
    // The first row had already created a sub-line for its narration, so the sub-line data set
    // must be left without pending changes too; otherwise a later save would write an orphan.
    EXPECT_EQ(dmAccounts().cdsTranDetDTrans.ChangeCount(), 0);

    // The import goes into the same unsaved invoice that refused the previous sheet, so it also
    // shows that the refusal left the voucher usable.
    useSheet({{Sales, 10.005, QStringLiteral("VAT")}, {Sales, 10.01, QStringLiteral("VAT")}, {Sales, 0.015, QString()}});
    shown = importSheet(screen);
    ASSERT_EQ(shown, QStringList{"Import from Excel"}) << "the spreadsheet window, and no refusal";
    EXPECT_EQ(lines().RecordCount(), 3);
    shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const int tranNo = header().FieldByName("TRAN_NO").AsInteger();
    // TRAN_TYPE_ID 0 selects the entered lines and leaves out the tax rows. The cast to three
    // decimals gives each amount a fixed form, so 10.01 reads 10.010 and a lost third decimal in
    // 10.005 would show.
    EXPECT_EQ(value("SELECT LIST(SERIAL_NO || ':' || CAST(FC_AMOUNT AS NUMERIC(18, 3)) || ':' || TRIM(TAX_CODE), ',') "
                    "FROM (SELECT SERIAL_NO, FC_AMOUNT, TAX_CODE FROM TRANDET WHERE TRAN_NO = ? AND TRAN_TYPE_ID = 0 "
                    "ORDER BY SERIAL_NO)",
                    {tranNo})
                  .toString()
                  .toStdString(),
              "1:10.005:VAT,2:10.010:VAT,3:0.015:N/A");
    // Each imported line's narration is its sub-line, as for a typed line.
    EXPECT_EQ(value("SELECT LIST(SERIAL_NO || ':' || DESCRIPTION, ',') FROM (SELECT SERIAL_NO, DESCRIPTION FROM TRANDETD "
                    "WHERE TRAN_NO = ? ORDER BY SERIAL_NO)",
                    {tranNo})
                  .toString()
                  .toStdString(),
              "1:freight,2:freight,3:freight");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The purchase-order source of the inventory edition, here a fake giving one order's text; the
// edition's order table made in the scratch company as that edition has it.
TEST_F(InvoiceToolsScreenTest, APurchaseOrderReplacesThePurchasesLinesAndIsMarkedTransferredForItsAmount)
{
    platform::db::execute(session.database(), "CREATE TABLE I_POMAS (PONO INTEGER, AMOUNT DOUBLE PRECISION, "
                                               "DISC_AMOUNT DOUBLE PRECISION, TRANSFERRED VARCHAR(1))");
    // Both orders start alike, for 20.015 and not transferred, so any difference at the end comes
    // from the text offered for each.
    for (int order : {501, 502})
        platform::db::execute(session.database(), "INSERT INTO I_POMAS VALUES (?, 20.015, 0, 'N')", {order});
    const std::function<QString()> previousSource = invoice_tools::PurchaseOrderSource();
    QString offered;
    invoice_tools::PurchaseOrderSource() = [&offered] { return offered; };
    // The fake source refers to a local variable, so it must be gone before that variable is. The
    // guard is declared later and thus runs first, also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { invoice_tools::PurchaseOrderSource() = previousSource; });

    TSalesInvForm* screen = open(1002);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    EXPECT_FALSE(screen->mnuDownloadPO->isVisible()) << "the purchase-order link is off";
    // The new voucher is dropped so that the loop can press New again with the setting on and find
    // the menu item visible.
    ASSERT_TRUE(click(screen->btnUndo).isEmpty());
    sys::IniFile(InstallationIniFile()).writeString(QLatin1String(SettingsSection), QStringLiteral("PurchaseOrderLink"),
                                                    QStringLiteral("Y"));
    struct Case
    {
        QString order;
        double orderAmount;
        QString transferred;
    };
    // Both texts carry lines of 10.005 and 10.01, together 20.015. Order 501 states that amount
    // and ends as Y; order 502 states 30, is still saved without a message, and stays N.
    for (const Case& c : {Case{"501", 20.015, "Y"}, Case{"502", 30, "N"}}) {
        SCOPED_TRACE(c.order.toStdString());
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        ASSERT_TRUE(screen->mnuDownloadPO->isVisible());
        offered.clear();
        EXPECT_TRUE(trigger(screen->mnuDownloadPO).isEmpty());
        EXPECT_TRUE(header().FieldByName("AC_CODE").AsString().isEmpty()) << "an empty text adds nothing";
        EXPECT_TRUE(set(header(), "AC_CODE", Supplier).isEmpty());
        // A typed line is put in first so that the count of 2 after the download proves
        // replacement; had the order's lines been added to it, there would be 3.
        addLine(screen, 1, Expense, QStringLiteral("N/A"));
        // For the first case this gives
        // 501;15/03/2023;21010091;x;20.015;;;Spares~52010001>10.005,52010001>10.01. Semicolons
        // part the header fields, the tilde starts the lines, commas part the lines, and > stands
        // between account and amount. The date is day first.
        offered = QStringLiteral("%1;15/03/2023;%2;x;%3;;;Spares~%4>10.005,%4>10.01")
                      .arg(c.order, Supplier, QString::number(c.orderAmount), Expense);
        QStringList shown = trigger(screen->mnuDownloadPO);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_EQ(lines().RecordCount(), 2) << "the order's lines replace the typed one";
        EXPECT_EQ(header().FieldByName("DOC_CR_REF").AsString(), c.order);
        EXPECT_EQ(header().FieldByName("DOC_CR_DATE").AsDate(), QDate(2023, 3, 15));
        EXPECT_EQ(header().FieldByName("NARRATION").AsString(), "Spares");
        shown = click(screen->btnSave);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // The item is offered only while the purchase is being entered, so it disappears once the
        // voucher is saved.
        EXPECT_FALSE(screen->mnuDownloadPO->isVisible());
        EXPECT_EQ(value("SELECT TRANSFERRED FROM I_POMAS WHERE PONO = ?", {c.order.toInt()}).toString(), c.transferred);
    }
    // Counted over the whole table, this shows that saving the second purchase neither marked its
    // own order nor undid the mark on 501.
    EXPECT_EQ(value("SELECT COUNT(*) FROM I_POMAS WHERE TRANSFERRED = 'Y'").toInt(), 1);
    // A text whose date and amount cannot be read is refused with an exception, not taken in part.
    EXPECT_THROW(invoice_tools::ParsePurchaseOrder(QStringLiteral("503;;x;;many")), EZnException);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
