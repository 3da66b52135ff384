// Invoice statements in the program's main window: the statement screen from its form number,
// the wizard's proposed period, a statement refused by its key (nothing written) and one
// written, select-all over the rows the find panel leaves, the statement grid with a column per
// charge exported, read back and printed, Print Invoice, and the delete with and without the right. The charge names' column names and captions stand alone.
#include "InvoiceScreenFixture.h"

#include "app/base/PrintPreviewForm.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "platform/report/RenderedDocument.h"
#include "platform/ui/DataGrid.h"
#include "platform/xlsx/Workbook.h"
#include "shipping/invoicing/InvoiceStatements.h"
#include "shipping/invoicing/S_InvoiceStatement.h"
#include "shipping/invoicing/S_InvoiceStatementExport.h"
#include "shipping/invoicing/S_InvoiceStatementWiz.h"
#include "shipping/invoicing/S_VchPrnDlg.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "testkit/LedgerCheck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using platform::db::ClientDataSet;

// Runs without the program or a database. The cases expect runs of blanks to become one
// underscore, blanks inside brackets to go, and names to be cut at 40 characters, so 45 X give 40.
// A blank charge gives an empty name and caption.
TEST(InvoiceStatementNames, ChargeNamesBecomeColumnNamesAndCaptions)
{
    const struct
    {
        QString charge, field, caption;
    } cases[] = {
        {"Freight  ( Prepaid )", "Freight_(Prepaid)", "Freight (Prepaid)"},
        {"  terminal   HANDLING  ", "terminal_HANDLING", "terminal Handling"},
        {QString(45, 'X'), QString(40, 'X'), "X" + QString(39, 'x')},
        {"   ", "", ""},
    };
    for (const auto& c : cases) {
        // The caption is made from the expected field name, not from the result above it, so a
        // failure in one function does not show up as a failure in the other.
        EXPECT_EQ(StatementFieldName(c.charge), c.field) << c.charge.toStdString();
        EXPECT_EQ(StatementColumnCaption(c.field), c.caption) << c.charge.toStdString();
    }
    // A small letter after an underscore is raised, so "of" becomes "Of", while "terminal" at the
    // start of a name keeps its small letter.
    EXPECT_EQ(StatementColumnCaption("Description_of_Goods"), "Description Of Goods");
    // A blank reference name falls back to the second argument; any other becomes a column name
    // with underscores.
    EXPECT_EQ(StatementReferenceName("  ", "Ref1"), "Ref1");
    EXPECT_EQ(StatementReferenceName("Our Ref No", "Ref1"), "Our_Ref_No");
}

// Adds a second house and four documents with known charge amounts to the fixture's job, so that
// the periods, columns and totals in the tests can be worked out by hand.
class InvoiceStatement : public InvoiceScreenFixture
{
protected:
    void SetUp() override
    {
        InvoiceScreenFixture::SetUp();
        // The fixture's house has no invoice-to party; here both houses get the same customer.
        exec("UPDATE S_SEADET SET INVOICE_TO = ? WHERE JOB_KEY = ?", {Customer, JobKey});
        exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, INVOICE_TO) VALUES (?, 2, 'HBL-2', ?)", {JobKey, Customer});
        // The uneven blanks in charge 911 exercise the column naming, and 913 is used only with a
        // total of nought.
        for (const auto& [key, name] : {std::pair{911, "Freight  ( Prepaid )"}, std::pair{912, "THC"}, std::pair{913, "WAIVED"}})
            exec("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (?, ?)", {key, QString::fromLatin1(name)});
        // Invoices 12 and 13 of house 1, credit note 12 of house 2, and a cancelled invoice 14.
        document(1, 1, 12, "2023-03-03", 1, "A", {{911, 100}, {912, 40}, {913, 0}});
        // It has the same voucher number as invoice 12 and differs in its transaction code, which
        // the wizard test uses to make the two clash.
        document(2, 11, 12, "2023-03-04", 2, "A", {{912, 25}});
        document(3, 1, 13, "2023-03-05", 1, "A", {{911, 60}});
        // Its date lies inside the proposed week, so only the status C can keep it out of the
        // wizard's list.
        document(4, 1, 14, "2023-03-06", 1, "C", {{911, 70}});
        // The first proposed period is worked out from this date: 10 March gives 2 to 8 March.
        gvWorkDate = QDate(2023, 3, 10);
    }
    void document(int key, int tranCode, int voucherNo, const char* date, int house, const char* status,
                  std::initializer_list<std::pair<int, double>> charges)
    {
        // The rows are inserted directly, without the screen's save. TOTAL_AMOUNT is 0, so the
        // totals expected on the statement can only come from the lines.
        exec("INSERT INTO S_INVHDR (INV_KEY, TRAN_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, JOB_TYPE, JOB_KEY, JOB_NO, HOUSE_KEY, "
             "HOUSE_NO, CURR_CODE, EXCH_RATE, TOTAL_AMOUNT, TRAN_STATUS, FIN_YR_CODE, REMARKS2, ORIGIN_CODE, DEST_CODE) "
             "VALUES (?, ?, ?, ?, ?, 'SI', ?, ?, ?, ?, 'AED', 1, 0, ?, 1, ?, 'CNSHA', 'AEJEA')",
             {key, tranCode, voucherNo, QString::fromLatin1(date), Customer, JobKey, JobNo, house,
              QStringLiteral("HBL-%1").arg(house), QString::fromLatin1(status), QStringLiteral("Remark %1").arg(key)});
        // Raised before each use, so the lines of a document are numbered from 1.
        int line = 0;
        for (const auto& [charge, total] : charges)
            exec("INSERT INTO S_INVDET (INV_KEY, SL_KEY, CHARGEKEY, NARRATION, TOTAL) VALUES (?, ?, ?, 'line', ?)",
                 {key, ++line, charge, total});
    }
    TS_InvoiceStatementForm* openScreen()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 403, "Invoice Statement");
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TS_InvoiceStatementForm*>(opened.screen);
    }
    // Sets or clears the SEL mark of one listed document. The transaction code is needed for
    // number 12, which both an invoice and a credit note carry. A failed ASSERT leaves only this
    // helper, not the test that called it.
    static void tick(TS_InvoiceStatementWizForm& wizard, int tranCodeOrZero, int voucherNo, bool on)
    {
        ClientDataSet& list = wizard.cdsInvoices;
        ASSERT_TRUE(tranCodeOrZero == 0 ? list.Locate("VOUCHER_NO", voucherNo)
                                        : list.Locate("TRAN_CODE;VOUCHER_NO", QVariantList{tranCodeOrZero, voucherNo}));
        list.Edit();
        list.FieldByName("SEL").SetValue(on ? 1 : 0);
        list.Post();
    }
    // Counts the rows whose SEL is 1; a null SEL reads as 0 and counts as not ticked.
    static int ticked(TS_InvoiceStatementWizForm& wizard)
    {
        int n = 0;
        ClientDataSet& list = wizard.cdsInvoices;
        for (int row = 0; row < list.ViewCount(); ++row)
            n += list.ValueAt(row, list.FieldByName("SEL")).toInt() == 1 ? 1 : 0;
        return n;
    }
    // A table name cannot be bound as a parameter, so it is put into the text; callers pass fixed
    // names.
    int count(const char* table) const { return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }
};

// One wizard run goes through a refusal for no selection, a refusal by the database key and a
// successful write, and a second run checks the period that follows. The wizard is modal, so its
// steps are in a handler queued before the click that opens it.
TEST_F(InvoiceStatement, TheWizardProposesAWeekAndWritesOnlyWhatItsKeyAllows)
{
    TS_InvoiceStatementForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Invoice Statement");
    EXPECT_TRUE(screen->fdqStmHdr.IsEmpty());

    // Counted because the checks inside the handler would be skipped unnoticed if the wizard never
    // opened.
    int wizards = 0;
    session.answers().handleModal([&](QDialog& dialog) {
        ++wizards;
        auto& wizard = dynamic_cast<TS_InvoiceStatementWizForm&>(dialog);
        EXPECT_EQ(wizard.windowTitle(), "Generate Invoice Statement");
        // No statement yet: the day after the first of the working date's month, for a week.
        EXPECT_EQ(wizard.cxFromDate->date(), QDate(2023, 3, 2));
        // Both ends belong to the period, so 2 to 8 March is seven days.
        EXPECT_EQ(wizard.cxToDate->date(), QDate(2023, 3, 8));
        ASSERT_EQ(wizard.fdqCustomer.RecordCount(), 1);
        EXPECT_EQ(wizard.fdqCustomer.FieldByName("AC_CODE").AsString(), Customer);
        // The same button leads to the list of documents and then generates, so each later click
        // on it tries to write a statement.
        wizard.btnNext->click();
        EXPECT_EQ(wizard.btnNext->text(), "&Generate");
        EXPECT_EQ(wizard.lblFrom->text(), "From: 02/03/2023");
        EXPECT_EQ(wizard.lblTo->text(), "To: 08/03/2023");
        // Every active document of the customer in the period, a credit note too.
        EXPECT_EQ(wizard.cdsInvoices.RecordCount(), 3);

        // Select all ticks and selects the rows the find panel leaves; clearing it clears all.
        wizard.grdInvoices->setFindText("HBL-1");
        // Invoices 12 and 13 are of house 1; the credit note is under HBL-2 and drops out.
        ASSERT_EQ(wizard.grdInvoices->shownRowCount(), 2);
        wizard.cxCBSelect->click();
        EXPECT_EQ(ticked(wizard), 2);
        EXPECT_EQ(wizard.grdInvoices->selectedDataRows().size(), 2u);
        wizard.cxCBSelect->click();
        EXPECT_EQ(ticked(wizard), 0);
        EXPECT_TRUE(wizard.grdInvoices->selectedDataRows().empty());
        // The find text is taken away again because the credit note is needed in the next steps.
        wizard.grdInvoices->setFindText(QString());

        // Nothing is ticked at this point, so the wizard refuses before writing.
        wizard.btnNext->click();
        EXPECT_EQ(session.messages().last(), "Jobs not selected!");
        // Invoice 12 and credit note 12 cannot both be in one statement: nothing is written.
        tick(wizard, 1, 12, true);
        tick(wizard, 11, 12, true);
        wizard.btnNext->click();
        EXPECT_TRUE(session.messages().last().startsWith("Error: ")) << session.messages().last().toStdString();
        EXPECT_TRUE(session.messages().last().contains("PK_S_STMDET")) << session.messages().last().toStdString();
        // StmId stays 0 until a statement is written; header and lines are both counted because
        // neither may remain after the refusal.
        EXPECT_EQ(wizard.StmId, 0);
        EXPECT_EQ(count("S_STMDET"), 0);
        EXPECT_EQ(count("S_STMHDR"), 0);
        EXPECT_EQ(wizard.result(), 0) << "the wizard stays open";

        // The refused attempt left its ticks in place: invoice 12 is still ticked, and with 13
        // added the statement gets two lines.
        tick(wizard, 11, 12, false);
        tick(wizard, 1, 13, true);
        wizard.btnNext->click();
        EXPECT_NE(wizard.StmId, 0);
    });
    // The list covers the whole wizard run, so exactly one entry with "Error" means that the
    // second attempt raised none.
    EXPECT_EQ(session.runAsUserAction([&] { screen->btnNew->click(); }).filter("Error").size(), 1);
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(count("S_STMHDR"), 1);
    // Both invoices are of house 1, so both lines carry its number and bill, and the remarks are
    // copied from the invoices.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_STMDET WHERE HAW_NO = 'HBL-1' AND SLNO = 1 AND REMARKS2 IS NOT NULL").toInt(), 2);
    // The test does not refresh the screen; the new statement has to appear once the wizard
    // closes.
    ASSERT_EQ(screen->fdqStmHdr.RecordCount(), 1);
    EXPECT_EQ(screen->fdqStmHdr.FieldByName("AC_NAME").AsString(), "Gulf Traders");
    EXPECT_EQ(screen->fdqStmDet.RecordCount(), 2);

    // The next statement follows the last one; cancelling writes nothing.
    session.answers().handleModal([&](QDialog& dialog) {
        auto& wizard = dynamic_cast<TS_InvoiceStatementWizForm&>(dialog);
        // The first statement ended on 8 March, so the next runs from the 9th to the 15th, again
        // seven days.
        EXPECT_EQ(wizard.cxFromDate->date(), QDate(2023, 3, 9));
        EXPECT_EQ(wizard.cxToDate->date(), QDate(2023, 3, 15));
        wizard.btnCancel->click();
    });
    // The wizard's title is the only entry, so cancelling asks and reports nothing.
    EXPECT_EQ(session.runAsUserAction([&] { screen->btnNew->click(); }), QStringList({"Generate Invoice Statement"}));
    EXPECT_EQ(count("S_STMHDR"), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Follows one statement through the export grid, the workbook, the preview, the invoice print and
// the delete. The handlers are nested: the preview opens from inside the export dialog, so its
// handler is queued while that dialog's own is running.
TEST_F(InvoiceStatement, TheStatementGridHasAColumnPerChargeAndIsExported)
{
    // Written without the wizard and before the screen opens, which then finds it. It names
    // invoice 12 only, so invoice 13 in the grid below must come from the customer's documents of
    // the period.
    WriteStatement(session.database(), 7, QDate(2023, 3, 2), QDate(2023, 3, 8), Customer, 1,
                   {{12, QDate(2023, 3, 3), JobNo, "SI", 1, "HBL-1", "Remark 1"}});
    TS_InvoiceStatementForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->fdqStmHdr.RecordCount(), 1);

    QTemporaryDir folder;
    session.answers().handleModal([&](QDialog& dialog) {
        auto& form = dynamic_cast<TS_InvoiceStatementExportForm&>(dialog);
        ClientDataSet& table = form.mdTable;
        // The fixed fields, one per charge sold on the statement's invoices (none for the line at
        // nought), and the total.
        ASSERT_EQ(table.FieldCount(), StatementFixedFields + 3);
        // Charges 911 and 912 give two columns, which puts the total third after the fixed fields.
        EXPECT_EQ(table.Fields(StatementFixedFields).FieldName(), "Freight_(Prepaid)");
        EXPECT_EQ(table.Fields(StatementFixedFields + 1).FieldName(), "THC");
        EXPECT_EQ(table.Fields(StatementFixedFields + 2).FieldName(), "Total");
        // Every active invoice of the house in the period is shown, ticked or not.
        ASSERT_EQ(table.RecordCount(), 2);
        table.First();
        EXPECT_EQ(table.FieldByName("Sl_No").AsInteger(), 1);
        EXPECT_EQ(table.FieldByName("Invoice_No").AsInteger(), 12);
        EXPECT_EQ(table.FieldByName("Job_Type").AsString(), "Sea Import");
        EXPECT_EQ(table.FieldByName("HAWB_No").AsString(), "HBL-1");
        EXPECT_EQ(table.FieldByName("Freight_(Prepaid)").AsFloat(), 100);
        EXPECT_EQ(table.FieldByName("THC").AsFloat(), 40);
        // 100 + 40, with the line at nought adding nothing.
        EXPECT_EQ(table.FieldByName("Total").AsFloat(), 140);
        table.Next();
        EXPECT_EQ(table.FieldByName("Invoice_No").AsInteger(), 13);
        // Invoice 13 has no line for this charge, so the cell is null rather than 0.
        EXPECT_TRUE(table.FieldByName("THC").IsNull());
        EXPECT_EQ(table.FieldByName("Total").AsFloat(), 60);
        // 140 + 60 over the two rows.
        EXPECT_EQ(form.cxGrid1->summaryValue("Total").toDouble(), 200);

        // The workbook is read from the path the export returns. Row 0 holds the captions and the
        // rows after it the invoices in grid order.
        const xlsx::Sheet sheet = xlsx::readWorkbook(ExportGridXlsx(*form.cxGrid1, folder.filePath("Invoice Statement"))).sheets.at(0);
        // The columns are looked up by caption, as their place depends on the charges; -1 means
        // not found.
        int freight = -1, total = -1;
        for (int column = 0; column < sheet.columnCount(); ++column) {
            if (sheet.value(0, column).toString() == "Freight (Prepaid)")
                freight = column;
            if (sheet.value(0, column).toString() == "Total")
                total = column;
        }
        ASSERT_GE(freight, 0);
        ASSERT_GE(total, 0);
        // A fixed field, so its place does not depend on the charges.
        EXPECT_EQ(sheet.value(0, 12).toString(), "Description Of Goods");
        EXPECT_EQ(sheet.value(1, freight).toDouble(), 100);
        EXPECT_EQ(sheet.value(2, freight).toDouble(), 60);
        EXPECT_EQ(sheet.value(1, total).toDouble(), 140);
        EXPECT_EQ(sheet.value(2, total).toDouble(), 60);

        // Printed through the grid's preview.
        // Printed through the grid's preview: "INVOICE STATEMENT" at the left of the page header,
        // the print time at the left of the footer and the page number at its right.
        QString printed;
        // -1 stands for an item that was not found on the page.
        double headerLeft = -1, printedAt = -1, pageNoAt = -1;
        session.answers().handleModal([&](QDialog& window) {
            // The first page is read only if there is one; otherwise the text stays empty and the
            // checks after the click fail.
            if (auto* preview = window.findChild<TdxPrintPreviewForm*>(); preview && !preview->document().pages.empty()) {
                printed = preview->document().pageTexts(0).join('\n');
                // The page number may be an item still to be filled in or finished text, so both
                // forms are accepted. The print time is recognised by a date followed by a blank.
                for (const report::RenderItem& item : preview->document().pages[0].items) {
                    if (item.text == "INVOICE STATEMENT")
                        headerLeft = item.rect.left();
                    else if (item.pageValue == report::RenderItem::PageValue::PageNoOfCount || item.text.startsWith("Page "))
                        pageNoAt = item.rect.left();
                    else if (QRegularExpression("^\\d\\d/\\d\\d/\\d{4} ").match(item.text).hasMatch())
                        printedAt = item.rect.left();
                }
            }
            // Closed in either case, because the click on Print returns only when the preview
            // ends.
            window.reject();
        });
        form.btnPrint->click();
        EXPECT_TRUE(printed.contains("Consolidated Invoice")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("Freight (Prepaid)")) << printed.toStdString();
        EXPECT_GE(printedAt, 0) << printed.toStdString();
        // With the print time already known to be found, equal positions also prove that the
        // header was found.
        EXPECT_DOUBLE_EQ(headerLeft, printedAt) << "both at the left margin\n" << printed.toStdString();
        EXPECT_GT(pageNoAt, printedAt) << printed.toStdString();
        form.CloseBtn->click();
    });
    // Only the first entry is compared, since the preview opened from the dialog may add its own.
    EXPECT_EQ(session.runAsUserAction([&] { screen->btnExport->click(); }).first(), "Invoice Statement");

    // Print Invoice opens the print dialog for the invoice of the current line.
    ASSERT_FALSE(screen->fdqStmDet.IsEmpty());
    // Again counted, so that a dialog that never opens fails the test.
    int printDialogs = 0;
    session.answers().handleModal([&](QDialog& dialog) {
        ++printDialogs;
        EXPECT_NE(dynamic_cast<TS_VchPrnDlgForm*>(&dialog), nullptr);
        // Type and number are read from the report module while the dialog is open; they are those
        // of the statement's only line.
        EXPECT_EQ(dmShippingRpt().VchTranCode, 1);
        EXPECT_EQ(dmShippingRpt().Vchno, 12);
        EXPECT_FALSE(screen->btnPrint->isEnabled()) << "disabled while it runs";
        dialog.reject();
    });
    session.runAsUserAction([&] { screen->btnPrint->click(); });
    EXPECT_EQ(printDialogs, 1);
    EXPECT_TRUE(screen->btnPrint->isEnabled());

    // The delete needs the right, then the answer.
    gvCanDelete = false;
    // The delete is expected as the first action of the statements' menu.
    QAction* remove = screen->pmStatements->actions().first();
    // The denial is the only message, so the question is not asked without the right.
    EXPECT_EQ(session.runAsUserAction([&] { remove->trigger(); }), QStringList({"Delete/Cancel access denied."}));
    gvCanDelete = true;
    // Drops whatever is still queued, so that the Yes is the answer the question gets.
    session.answers().clear();
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(session.runAsUserAction([&] { remove->trigger(); }), QStringList({"Are you sure to delete?"}));
    // The lines have to go together with their header.
    EXPECT_EQ(count("S_STMHDR"), 0);
    EXPECT_EQ(count("S_STMDET"), 0);
    EXPECT_TRUE(screen->fdqStmHdr.IsEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
