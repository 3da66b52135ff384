// A voucher template that has no file yet, started in the whole program's template manager from the
// built-in voucher layout, changed in the designer and saved; the next print of a voucher with that
// template shows the change.
#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "app/MainForm.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "company/ReportCentral.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/designer/ReportDesigner.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::db::execute;
using platform::db::selectValue;
using report::designer::ComponentRef;

// The index of the component of that name in the band, or -1.
int componentIndex(const report::designer::DesignDocument& document, const QString& band, const QString& name)
{
    for (int i = 0; i < document.componentCount(band); ++i)
        if (document.component({band, i}).value("name").toString() == name)
            return i;
    return -1;
}

// A cash receipt of 750.00 in the company's first year.
void writeReceipt(const QSqlDatabase& db, int voucherNo)
{
    platform::db::Transaction save(db);
    const QString currency = selectValue(db, "SELECT BC_CODE FROM COMPANY").toString();
    const int tranNo = selectValue(db, "SELECT GEN_ID(TRANNO, 1) FROM RDB$DATABASE").toInt();
    execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
                "CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, TRAN_STATUS) "
                "VALUES (3, ?, 1, ?, '2023-04-01', '12020001', ?, 1, 750, 750, 'D', 'A')",
            {tranNo, voucherNo, currency});
    execute(db, "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, FC_AMOUNT, AMOUNT, DR_CR, NARRATION) "
                "VALUES (3, ?, 1, '41010001', 750, 750, 'C', 'Freight charges')",
            {tranNo});
    save.commit();
}

class VoucherTemplateDesign : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.signedIn()) << program.messages().join('|').toStdString();
        gvUserFolder = output.path() + QLatin1Char('/');
        writeReceipt(program.database(), 31);
        // Form 503 is an item of the Tools menu, which makes the accounts package current.
        TMainForm& main = program.main();
        const QStringList opening = program.runAsUserAction([&main] {
            emit main.toolsMenu->aboutToShow();
            main.toolsAction("Report Central")->trigger();
        });
        ASSERT_TRUE(opening.isEmpty()) << opening.join('|').toStdString();
        const int page = main.cxPgMain->currentIndex();
        ASSERT_GT(page, 0);
        ASSERT_EQ(main.page(page)->Tag, 503);
        screen = qobject_cast<company::TReportCentralForm*>(main.page(page)->screen.data());
        ASSERT_NE(screen, nullptr);
        program.answers().clear();
    }
    void TearDown() override { gvUserFolder.clear(); }

    // Prints receipt 31 to PDF as the voucher screens' direct print does, with the template of
    // the row, and returns the PDF's text.
    QString printReceipt(int templateId)
    {
        TdmFinRpt finRpt(dmAccounts());
        finRpt.openWrittenFile = nullptr;
        finRpt.SetVchTranCode(3);
        finRpt.SetVchNo(31);
        finRpt.SetPrintCompDet(true);
        finRpt.SetVchType("A");
        finRpt.SetVchRtmName(GetVoucherTemplate(templateId));
        finRpt.SetSendOutput("PDF", false);
        finRpt.PrintVoucher_TypeA(3, 31);
        const testkit::ToolRun read = testkit::runTool("pdftotext", {"-layout", finRpt.LastOutputFile(), "-"});
        EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
        return read.out;
    }

    testkit::ProgramSession program;
    QTemporaryDir output;
    company::TReportCentralForm* screen = nullptr;
};

TEST_F(VoucherTemplateDesign, ABuiltInLayoutSavedAsTheTemplateFileIsChangedAndPrinted)
{
    auto& rows = screen->templates.cdsRptTemplate;
    ASSERT_TRUE(rows.Locate("VCHRPTDESC", "Receipt"));
    const int templateId = rows.FieldByName("RPTID").AsInteger();
    const QString file = QDir(gvACReportsPath).filePath("Receipt.rtm");
    ASSERT_FALSE(QFileInfo::exists(file));

    program.answers().answer(ui::MsgButton::Yes);
    screen->btnModify->click();
    ASSERT_EQ(program.messages(), QStringList{"\"Receipt.rtm\" does not exist yet. Start it from the built-in layout?"});
    ASSERT_FALSE(screen->designer.isNull());
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(report::findTemplate(gvACReportsPath, "receipt.RTM"), file);

    // The voucher number's caption, clicked on the canvas and retyped in the property panel.
    report::designer::ReportDesigner& designer = *screen->designer;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    const int caption = componentIndex(designer.document(), "detail", "VoucherNoCaption");
    ASSERT_GE(caption, 0);
    report::designer::BandCanvas& canvas = designer.canvas();
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.componentRect({"detail", caption}).center());
    const std::vector<ComponentRef> clicked{{"detail", caption}};
    ASSERT_EQ(canvas.selection(), clicked);
    QCoreApplication::processEvents();
    auto* text = designer.properties().findChild<QLineEdit*>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Voucher No :");
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, "Receipt No :");
    QTest::keyClick(text, Qt::Key_Return);
    designer.action("Save")->trigger();
    designer.close();
    ASSERT_EQ(program.messages().size(), 1) << program.messages().join('|').toStdString();

    const QString printed = printReceipt(templateId);
    EXPECT_TRUE(printed.contains("Receipt No :")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Voucher No :"));
    // The rest is the built-in layout's, with the receipt's own data.
    EXPECT_TRUE(printed.contains("Date :"));
    EXPECT_TRUE(printed.contains("01/04/2023")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("750.00"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

TEST_F(VoucherTemplateDesign, DecliningTheBuiltInLayoutStartsAnEmptyOneAndAFileOfTheNameIsKept)
{
    auto& rows = screen->templates.cdsRptTemplate;
    ASSERT_TRUE(rows.Locate("VCHRPTDESC", "Journal"));
    program.answers().answer(ui::MsgButton::No);
    screen->btnModify->click();
    ASSERT_EQ(program.messages().size(), 1) << program.messages().join('|').toStdString();
    ASSERT_FALSE(screen->designer.isNull());
    EXPECT_EQ(screen->designer->document().componentCount("detail"), 0);
    screen->designer->close();

    // The file now exists: Modify opens it as it is, without asking.
    program.answers().clear();
    screen->btnModify->click();
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();
    ASSERT_FALSE(screen->designer.isNull());
    EXPECT_EQ(QFileInfo(screen->designer->document().fileName()).fileName(), "Journal.rtm");
    screen->designer->close();

    // The expense sheet's template is of another type than the vouchers': nothing is offered.
    ASSERT_TRUE(rows.Locate("VCHRPTDESC", "Expense Sheet"));
    screen->btnModify->click();
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

} // namespace
