/*
 * Checks the modal grid preview with its exports, and the dialog that edits a voucher's sub-lines.
 * These dialogs block their caller, so a test that opens one first registers handlers with
 * DialogAnswers; a handler then runs inside the blocking call and presses the buttons, and the
 * checks on files or rows follow once the call returns. The sub-line tests share one client
 * dataset, which the dialog edits in place, and seeded voucher tables that its Copy button reads
 * from.
 */
#include "SearchFixture.h"
#include "app/shared/Session.h"
#include "app/base/PrintPreviewForm.h"
#include "app/base/TranDetD.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/GridModel.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTableView>

using platform::db::ClientDataSet;
using platform::db::FieldType;

TEST(GridPreview, ExportNameDropsTheWordPreview)
{
    // Dropping the word must also drop the space before it, and a caption without the word is
    // still trimmed at both ends.
    EXPECT_EQ(ExportFileNameFromCaption("Ledger Preview"), "Ledger");
    EXPECT_EQ(ExportFileNameFromCaption("  Day Book "), "Day Book");
}

TEST(GridPreview, ModalPreviewIsA4LandscapeWithTheCompanyAndExports)
{
    gvCompanyName = "Acme Freight";
    ClientDataSet ds;
    ds.AddField("NAME", FieldType::String, 20);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("NAME").SetValue("Row one");
    ds.Post();
    ui::DataGrid grid;
    grid.setDataSet(&ds);

    QTemporaryDir dir;
    ui::DialogAnswers answers;
    // Has to be registered before PreviewGrid is called, because that call does not return until
    // the dialog closes.
    answers.handleModal([&](QDialog& dialog) {
        auto* form = dialog.findChild<TdxPrintPreviewForm*>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->exportFileName(), "Ledger");
        const report::RenderedDocument& document = form->document();
        ASSERT_EQ(document.pages.size(), 1u);
        // A4 landscape here comes from inches rounded to one decimal: 11.7 x 25.4 = 297.18 mm wide
        // and 8.3 x 25.4 = 210.82 mm high, not the nominal 297 x 210.
        EXPECT_NEAR(document.pages[0].sizeMm.width(), 297.18, 0.01);
        EXPECT_NEAR(document.pages[0].sizeMm.height(), 210.82, 0.01);
        EXPECT_TRUE(document.pageTexts(0).contains("Acme Freight"));
        EXPECT_TRUE(document.pageTexts(0).contains("General Ledger"));
        EXPECT_TRUE(document.pageTexts(0).contains("Row one"));
        int visiblePrints = 0;  // the form's own button row only, not the preview's as well
        for (QAction* action : form->findChild<report::ReportPreview*>()->findChildren<QAction*>())
            visiblePrints += action->text() == "Print" && action->isVisible();
        EXPECT_EQ(visiblePrints, 0);
        form->exportPdf(dir.filePath("ledger.pdf"));
        form->exportExcel(dir.filePath("ledger.xlsx"));
        // The older .xls extension is kept as asked; the returned path is the file that was really
        // written.
        EXPECT_EQ(form->exportExcel(dir.filePath("ledger.xls")), dir.filePath("ledger.xls"));
        // Closing through the form's own button must end the surrounding dialog too, or
        // PreviewGrid would stay blocked.
        form->btnClose->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    PreviewGrid(grid, "Ledger Preview", "General Ledger", false, true);  // no main window: modal
    // Zero unused answers proves that the handler ran; without this, a preview that never opened
    // would skip all the checks inside it.
    EXPECT_EQ(answers.unusedAnswers(), 0);
    QFile pdf(dir.filePath("ledger.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these four bytes, so this tells a real export from an empty or
    // wrongly typed file.
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    EXPECT_TRUE(QFile::exists(dir.filePath("ledger.xlsx")));
    // The company name is a global and would otherwise carry over into later tests.
    gvCompanyName.clear();
}

namespace {

// The voucher screen's own sub-lines, with the amount it computes.
void prepareSubLines(ClientDataSet& lines)
{
    lines.AddField("TRAN_CODE", FieldType::SmallInt);
    lines.AddField("TRAN_NO", FieldType::Integer);
    lines.AddField("SERIAL_NO", FieldType::SmallInt);
    lines.AddField("SUBKEY", FieldType::SmallInt);
    lines.AddField("DESCRIPTION", FieldType::String, 500);
    lines.AddField("UNIT", FieldType::String, 15);
    lines.AddField("QUANTITY", FieldType::Float);
    lines.AddField("AMOUNT", FieldType::Float);
    lines.AddField("DESCDETAILS", FieldType::Blob);
    lines.AddCalcField("totamount", FieldType::Float);
    // The total is worked out from the row's other fields and never entered: the row added below
    // has 1.0 x 5.0 = 5.0.
    lines.OnCalcFields = [](ClientDataSet& ds) {
        ds.FieldByName("totamount").SetValue(ds.FieldByName("QUANTITY").AsFloat() * ds.FieldByName("AMOUNT").AsFloat());
    };
    // Comes after the field definitions and before the first Append, since the dataset takes its
    // structure from them.
    lines.CreateDataSet();
    lines.Append();
    lines.FieldByName("DESCRIPTION").SetValue("Existing");
    lines.FieldByName("QUANTITY").SetValue(1.0);
    lines.FieldByName("AMOUNT").SetValue(5.0);
    lines.Post();
}

// Extends the search fixture with two vouchers to copy from, one with sub-lines and one without,
// and with a dataset that already holds one row.
class TranDetDTest : public SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        accounts.emplace(db);
        ASSERT_TRUE(accounts->isOpen());
        // Pairs of TRAN_NO and VOUCHER_NO: the search is given voucher number 7, while the
        // sub-lines hang on transaction 501.
        for (const auto& [tranNo, voucherNo] : std::vector<std::pair<int, int>>{{501, 7}, {502, 8}})
            platform::db::execute(db, "insert into TRANHEAD (TRAN_CODE, TRAN_NO, VOUCHER_NO, AMOUNT) values (1, ?, ?, 10)",
                                  {tranNo, voucherNo});
        platform::db::execute(db, "insert into TRANDETD (TRAN_CODE, TRAN_NO, SERIAL_NO, SUBKEY, DESCRIPTION, QUANTITY, "
                                  "AMOUNT) values (1, 501, 1, 1, 'Freight', 2, 3)");
        // Quantity and amount are left out so that the copy has nulls to carry over.
        platform::db::execute(db, "insert into TRANDETD (TRAN_CODE, TRAN_NO, SERIAL_NO, SUBKEY, DESCRIPTION) "
                                  "values (1, 501, 1, 2, 'Handling')");
        prepareSubLines(lines);
    }
    void TearDown() override
    {
        SearchFixture::TearDown();
        accounts.reset();
    }
    // Opens the dialog, presses Copy and picks the voucher with this number in the search.
    std::vector<QString> copyFrom(std::optional<int> voucherNo)
    {
        ui::DialogAnswers answers;
        // Handlers are used up in the order they were added. This one serves the details dialog;
        // its click on Copy opens the search, so the next handler runs nested inside that click,
        // and Close is pressed only after the search has ended.
        answers.handleModal([](QDialog& dialog) {
            static_cast<TTranDetDForm&>(dialog).btnCopy->click();
            static_cast<TTranDetDForm&>(dialog).btnClose->click();
        });
        answers.handleModal([voucherNo](QDialog& dialog) {
            auto& search = static_cast<TSearchExForm&>(dialog);
            // No number stands for a user who gives up the search.
            if (!voucherNo) {
                search.btnCancel->click();
                return;
            }
            search.cxgrdSearch->setFindText(QString::number(*voucherNo));
            search.btnOk->click();
        });
        // Leaving by the Close button is reported as true; leaving by Cancel gives false, as the
        // last test shows.
        EXPECT_TRUE(ShowTranDetDForm(1, 900, lines));
        std::vector<QString> descriptions;
        for (lines.First(); !lines.Eof(); lines.Next())
            descriptions.push_back(lines.FieldByName("DESCRIPTION").AsString());
        return descriptions;
    }

    std::optional<AccountsConnectionOn> accounts;
    ClientDataSet lines;
};

} // namespace

TEST_F(TranDetDTest, CopiesTheSubLinesOfThePickedVoucherAfterThoseAlreadyThere)
{
    EXPECT_EQ(copyFrom(7), (std::vector<QString>{"Existing", "Freight", "Handling"}));
    lines.Locate("DESCRIPTION", "Freight");
    // The copied row gets its own computed total, 2 x 3 = 6.
    EXPECT_DOUBLE_EQ(lines.FieldByName("totamount").AsFloat(), 6.0);
    lines.Locate("DESCRIPTION", "Handling");
    // A missing quantity must arrive as null, not as zero.
    EXPECT_TRUE(lines.FieldByName("QUANTITY").IsNull());
}

TEST_F(TranDetDTest, CopyingNothingAddsNothing)
{
    EXPECT_EQ(copyFrom(8), std::vector<QString>{"Existing"});  // a voucher without sub-lines
    // Runs on the same dataset as the call before, so a row wrongly added by either one would show
    // up here.
    EXPECT_EQ(copyFrom(std::nullopt), std::vector<QString>{"Existing"});
}

TEST_F(TranDetDTest, CancelDropsOnlyTheRowBeingEdited)
{
    ui::DialogAnswers answers;
    answers.handleModal([](QDialog& dialog) {
        auto& details = static_cast<TTranDetDForm&>(dialog);
        details.btnAdd->click();
        details.ADataSet.FieldByName("DESCRIPTION").SetValue("Posted");
        // Posting settles the first new row; the second is still being edited when Cancel is
        // pressed, and that difference decides which one survives.
        details.ADataSet.Post();
        details.btnAdd->click();
        details.ADataSet.FieldByName("DESCRIPTION").SetValue("Pending");
        details.btnCancel->click();
    });
    EXPECT_FALSE(ShowTranDetDForm(1, 900, lines));
    // The row from the setup plus "Posted".
    EXPECT_EQ(lines.RecordCount(), 2);
    EXPECT_TRUE(lines.Locate("DESCRIPTION", "Posted"));
    EXPECT_FALSE(lines.Locate("DESCRIPTION", "Pending"));
}
