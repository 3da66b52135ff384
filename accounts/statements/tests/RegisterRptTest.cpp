// The register of a voucher type in the whole program: the types a user's group may list, a clerk
// signed in without any, the documents settled against each line, the printed register and the
// export in each format.
#include "ScreenVouchers.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/RegisterData.h"
#include "accounts/statements/RegisterRpt.h"
#include "app/MainForm.h"
#include "app/base/PreviewRBForm.h"
#include "app/shared/Globals.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "platform/xlsx/Workbook.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testkit::ProgramSession;

// Must stay equal to the party account that CompanyWithCustomer writes, because the vouchers, the
// settlements and the row lookups below all use it.
const QString Customer = QStringLiteral("12010001");
const QString Bank = QStringLiteral("12030003");
const QString Sales = QStringLiteral("41010001");

// Walks the set from its first row and leaves it at the end, so a caller that needs a current row
// must locate one afterwards, as selectType does.
QList<int> codesOf(platform::db::ClientDataSet& types)
{
    QList<int> codes;
    for (types.First(); !types.Eof(); types.Next())
        codes << types.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger();
    return codes;
}

// Makes the type the current row of the screen's list, which decides the register that Print then
// builds. Returns false when the list doesn't hold the type, so callers assert on it before
// clicking.
bool selectType(TRegisterRptForm& screen, int code)
{
    return screen.qryTranCtrl.Locate(QStringLiteral("TRAN_CODE"), code);
}

// Writes one settlement straight into BILLALLO, without a voucher save, so the test decides
// exactly which line meets which document. The settled item's serial is derived from its type: an
// invoice, code 1, gets 1000 - 1 = 999, the serial the invoices' own side is given below. The
// factor is fixed at 1, so both amounts are the same.
void settle(const QSqlDatabase& db, int code, int no, int serial, int itemCode, int itemNo, double amount)
{
    platform::db::execute(db,
                          QStringLiteral("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, "
                                         "ALLOC_SERIAL_NO, AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 'C')"),
                          {code, no, serial, itemCode, itemNo, 1000 - itemCode, Customer, amount, amount});
}

} // namespace

// Runs one company through the whole path: vouchers saved and settled, the receipts' register
// printed, then the invoices' register printed and exported. The later steps rely on the type, the
// dates and the front tab left by the earlier ones.
TEST(RegisterScreen, ListsTheLinesWithTheDocumentsTheySettledAndPrintsAndExportsThem)
{
    ProgramSession program(CompanyWithCustomer({}));
    ASSERT_TRUE(program.signedIn());
    const QSqlDatabase db = program.database();
    QTemporaryDir dir;

    // Four invoices, a receipt that settles all four, and one dated after the range that settles
    // the first invoice again.
    std::vector<int> invoices(4);
    // The amounts add up to the receipt's customer line: 10.005 + 20.01 + 30 + 40 = 100.015.
    const double amounts[] = {10.005, 20.01, 30, 40};
    // An ASSERT inside saveVoucher only leaves that function, so the wrapper is what stops the
    // test when a save fails. The invoices fall on 2 to 5 May, all inside the range chosen later.
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(saveVoucher(1, Customer, QDate(2023, 5, 2 + i), {{Sales, "C", amounts[i], "N/A"}}, &invoices[size_t(i)]));
    int receipt = 0;
    ASSERT_NO_FATAL_FAILURE(saveVoucher(3, Bank, QDate(2023, 5, 20), {{Customer, "C", 100.015, "N/A"}}, &receipt));
    int late = 0;
    ASSERT_NO_FATAL_FAILURE(saveVoucher(3, Bank, QDate(2023, 7, 1), {{Customer, "C", 5, "N/A"}}, &late));
    // The receipt was saved with a single detail line, so the lowest serial in TRANDET is its
    // customer line. The settlements and the row lookup both use it as their key.
    const int line = platform::db::selectValue(db, QStringLiteral("SELECT MIN(SERIAL_NO) FROM TRANDET WHERE TRAN_CODE = 3 AND TRAN_NO = ?"),
                                               {receipt}).toInt();
    // Only the first amount fails the comparison, so 10.005 is settled as 10.01 and the other
    // three as they are.
    for (int i = 0; i < 4; ++i)
        settle(db, 3, receipt, line, 1, invoices[size_t(i)], amounts[i] > 10.005 ? amounts[i] : 10.01);
    // The invoices' side: the first one met by both receipts.
    settle(db, 1, invoices[0], 999, 3, receipt, 5.01);
    // With the 5.01 above, this brings the first invoice's settlements to 10.01, the amount
    // settled from the receipt's side.
    settle(db, 1, invoices[0], 999, 3, late, 5);

    const ProgramSession::Opened opened = program.openForm(QStringLiteral("AC"), 330, QStringLiteral("Register"));
    ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    // The cast gives null when another kind of screen was opened, so it's asserted before any
    // member is used.
    auto* screen = qobject_cast<TRegisterRptForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    // The administrator lists every enabled accounting type but the post-dated cheques.
    const QList<int> codes = codesOf(screen->qryTranCtrl);
    EXPECT_TRUE(codes.contains(1) && codes.contains(3));
    EXPECT_FALSE(codes.contains(8) || codes.contains(9));
    EXPECT_TRUE(screen->btnPrint->isEnabled());
    // The range takes in the four invoices and the receipt of 20 May, and ends one day before the
    // late receipt of 1 July.
    screen->cxdeTfrmDate->setDate(QDate(2023, 5, 1));
    screen->cxdeTToDate->setDate(QDate(2023, 6, 30));

    // The receipt's customer line shows all four invoices; the printed register the first three.
    ASSERT_TRUE(selectType(*screen, 3));
    // The returned list holds what the program showed during the click, as the "Save As" of the
    // export does below. Empty means that Print ran without a message.
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->btnPrint->click(); }).isEmpty());
    // A reference to the screen's own set, so after the next Print it holds the new register and a
    // row must be located again.
    platform::db::ClientDataSet& rows = screen->cdsReport;
    ASSERT_TRUE(rows.Locate(QStringLiteral("SERIAL_NO"), line));
    QStringList settled;
    // The column names carry a two-digit number, so 1 gives INV01 and AMT01. A slot with no
    // settlement is null and is skipped, which leaves one entry for each settled document.
    for (int i = 1; i <= RegisterAllocations; ++i)
        if (!rows.FieldByName(QStringLiteral("INV%1").arg(i, 2, 10, QLatin1Char('0'))).IsNull())
            settled << rows.FieldByName(QStringLiteral("INV%1").arg(i, 2, 10, QLatin1Char('0'))).AsString() + "=" +
                           QString::number(rows.FieldByName(QStringLiteral("AMT%1").arg(i, 2, 10, QLatin1Char('0'))).AsFloat(), 'f', 2);
    EXPECT_EQ(settled.size(), 4) << settled.join(' ').toStdString();
    const double ledger = platform::db::selectValue(db, QStringLiteral("SELECT ABS(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = 3 "
                                                                         "AND TRAN_NO = ? AND SERIAL_NO = ?"),
                                                    {receipt, line})
                              .toDouble();
    // Compared exactly, not within a tolerance: the register must carry the ledger's own value.
    // ABS is taken because the ledger holds credits as negative amounts.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("AMOUNT")).AsFloat(), ledger) << "the line's ledger amount";
    EXPECT_EQ(rows.RecordCount(), 2) << "the receipt's two ledger lines; the late receipt is after the range";

    // Print opens the preview as the front tab, so the current page is where its document is
    // found.
    TMainForm& main = program.main();
    auto* preview = qobject_cast<TPreviewRBForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(preview, nullptr);
    const QString pdf = dir.filePath("register.pdf");
    report::writePdf(preview->preview->document(), pdf);
    // The final dash sends the extracted text to standard output, where it's read back.
    const QString text = testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out;
    EXPECT_TRUE(text.contains("RECEIPT REGISTER")) << text.toStdString();
    EXPECT_TRUE(text.contains("From: 01/05/2023 to 30/06/2023"));
    EXPECT_TRUE(text.contains("Inv# 3"));
    EXPECT_FALSE(text.contains("Inv# 4"));
    // The expected text is formatted with the company's base currency decimals, so the check
    // follows that setting.
    EXPECT_TRUE(text.contains(QString::number(ledger, 'f', dmAccounts().AC_BaseCurrencyDecimals()))) << ledger;
    EXPECT_TRUE(screen->btnPrint->isEnabled());
    // The preview has taken the front, so the register's tab is brought back before it's used
    // again.
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));

    // The invoice shows the receipt in the range, not the later one.
    ASSERT_TRUE(selectType(*screen, 1));
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->btnPrint->click(); }).isEmpty());
    // Both fields are needed: an invoice has two rows, and only the header's carries the customer
    // account. The values follow the order of the field names.
    ASSERT_TRUE(rows.Locate(QStringLiteral("TRAN_NO;AC_CODE"), QVariantList{invoices[0], Customer})) << "the header's line";
    // The column shows the receipt's VOUCHER_NO, not the TRAN_NO that saveVoucher returned, so the
    // number is looked up.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("INV01")).AsInteger(),
              platform::db::selectValue(db, QStringLiteral("SELECT VOUCHER_NO FROM TRANHEAD WHERE TRAN_CODE = 3 AND TRAN_NO = ?"),
                                        {receipt}).toInt());
    EXPECT_TRUE(rows.FieldByName(QStringLiteral("INV02")).IsNull());
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));

    // Each format picked is the format written.
    struct Case {
        const char* filter;
        ui::ExportFormat format;
        // Text that must occur somewhere in the written file. An xlsx file is a zip archive, hence
        // "PK".
        const char* mark;
    };
    for (const Case& c : {Case{"Excel File (*.xlsx)", ui::ExportFormat::Xlsx, "PK"}, Case{"Text File (*.txt)", ui::ExportFormat::Text, "\t"},
                          Case{"HTML File (*.htm)", ui::ExportFormat::Html, "<table"}, Case{"XML File (*.xml)", ui::ExportFormat::Xml, "<grid"}}) {
        SCOPED_TRACE(c.filter);
        const QString path = ui::exportPath(dir.filePath("reg"), c.format);
        // The handler has to be set before the click, because the dialog is modal and holds the
        // click until it's closed. It captures the case and the path by reference, and both
        // outlive the click within this pass of the loop.
        program.answers().handleModal([&](QDialog& dialog) {
            auto& chooser = static_cast<QFileDialog&>(dialog);
            chooser.selectNameFilter(QLatin1String(c.filter));
            chooser.selectFile(path);
            dialog.accept();
        });
        EXPECT_EQ(program.runAsUserAction([screen] { screen->btnExport->click(); }), QStringList{"Save As"});
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains(c.mark));
    }
    // The invoice type is still selected, so the workbook holds two rows for each of the four
    // invoices.
    const xlsx::Workbook book = xlsx::readWorkbook(ui::exportPath(dir.filePath("reg"), ui::ExportFormat::Xlsx));
    EXPECT_EQ(book.sheets.at(0).rowCount(), 1 + 8) << "a header and the four invoices' header and line rows";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

// Calls the type query directly with a group name, so no screen is opened and no other user has to
// sign in.
TEST(RegisterScreen, AGroupListsTheTypesWhoseScreensItMayViewAndPrint)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    const QSqlDatabase db = program.database();
    const auto grant = [&db](int form, int view, int print) {
        platform::db::execute(db, QStringLiteral("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANVIEW, CANPRINT) "
                                                 "VALUES ('AC', 'CLERKS', ?, ?, ?)"),
                              {form, view, print});
    };
    grant(20100001, 1, 1);  // invoices
    grant(20300003, 1, 0);  // receipts: seen, not printed
    grant(20500005, 0, 1);  // journals: printed, not seen
    grant(20800008, 1, 1);  // post-dated cheques are never listed
    grant(330, 1, 1);       // the register itself is no voucher type
    platform::db::ClientDataSet types;
    OpenRegisterTypes(types, db, QStringLiteral("CLERKS"));
    // Each of the other four grants fails on one condition, so a wrong extra code here points to
    // the condition that was lost.
    EXPECT_EQ(codesOf(types), QList<int>{1});
    OpenRegisterTypes(types, db, QStringLiteral("NOBODY"));
    EXPECT_TRUE(types.IsEmpty());
    // The test grants this group nothing, yet it gets the types, so its list doesn't depend on the
    // grants above.
    OpenRegisterTypes(types, db, QStringLiteral("ADMINISTRATOR"));
    EXPECT_GT(types.RecordCount(), 5);
    types.Close();
}

// A clerk signed in through the sign-in window, whose group may open the register but print no
// voucher screen: the register lists no type and offers neither Print nor Export. Once the group
// may also print the invoice screen, the register lists the invoices alone.
TEST(RegisterScreen, AClerkWhoseGroupPrintsNoVoucherScreenGetsNoTypesAndNoPrint)
{
    testkit::ProgramOptions options;
    options.userId = QStringLiteral("CLERK");
    options.moreRows = [](const QSqlDatabase& db) {
        // The clerk's row takes over the stored password of ADMIN, since the options name only the
        // user and no password.
        platform::db::execute(db, QStringLiteral("INSERT INTO USERS (USERID, USERNAME, UPASSWORD, MODIFIEDON) SELECT "
                                                 "'CLERK', 'CLERK', UPASSWORD, CURRENT_TIMESTAMP FROM USERS WHERE USERID = 'ADMIN'"));
        platform::db::execute(db, QStringLiteral("INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('AC', 'CLERKS', 'CLERK')"));
        // Both forms may be viewed, but only the register may be printed. The missing print right
        // on the invoice screen is therefore what keeps the list empty.
        for (const auto& [form, print] : {std::pair{330, 1}, std::pair{20100001, 0}})
            platform::db::execute(db, QStringLiteral("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, "
                                                     "CANDELETE, CANPRINT, CANVIEW) VALUES ('AC', 'CLERKS', ?, 0, 0, 0, ?, 1)"),
                                  {form, print});
    };
    ProgramSession program(options);
    ASSERT_TRUE(program.signedIn()) << program.messages().join('|').toStdString();
    EXPECT_EQ(gvUserID, "CLERK");

    ProgramSession::Opened opened = program.openForm(QStringLiteral("AC"), 330, QStringLiteral("Register"));
    ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TRegisterRptForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(gvIsAdmin);
    EXPECT_TRUE(screen->qryTranCtrl.IsEmpty());
    EXPECT_FALSE(screen->btnPrint->isEnabled());
    EXPECT_FALSE(screen->btnExport->isEnabled());
    // The register is closed and opened again so that it lists its types under the changed right.
    // The old pointer isn't used after this.
    screen->close();

    platform::db::execute(program.database(), QStringLiteral("UPDATE RIGHTS SET CANPRINT = 1 WHERE GROUPID = 'CLERKS' "
                                                             "AND FORMNO = 20100001"));
    opened = program.openForm(QStringLiteral("AC"), 330, QStringLiteral("Register"));
    screen = qobject_cast<TRegisterRptForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(codesOf(screen->qryTranCtrl), QList<int>{1});
    EXPECT_TRUE(screen->btnPrint->isEnabled());
    EXPECT_TRUE(screen->btnExport->isEnabled());
}
