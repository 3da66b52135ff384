// The voucher print dialog of both receipt screens in the program's main window: a receipt of the
// screen with allocation and a contra voucher of the screen with lines printed to PDF and read
// back, and Print refused without the print right before any dialog opens.
#include "ReceiptPaymentFixture.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/vouchers/Receipt.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/UserRights.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Printing depends on process-wide state: the report folder, the print right and the hook that
// opens a finished file. SetUp points the folder and the hook at this object, and TearDown puts
// them back so that later tests are not affected.
class ReceiptPrintTest : public ReceiptPaymentFixture
{
protected:
    void SetUp() override
    {
        ReceiptPaymentFixture::SetUp();
        // The templates of the receipt and contra types as an installation carries them.
        previousReports = gvACReportsPath;
        gvACReportsPath = reports.path();
        for (const char* name : {"Receipt.rtm", "Payment.rtm"}) {
            QFile file(reports.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(BuiltInVoucherLayoutRtm(QStringLiteral("TypeA")));
        }
        // Takes the place of opening the finished PDF: the path is recorded and true reports
        // success. The lambda holds this object's address, so it must be cleared before the object
        // goes.
        dmFinRpt().openWrittenFile = [this](const QString& path) {
            written << path;
            return true;
        };
    }
    void TearDown() override
    {
        dmFinRpt().openWrittenFile = nullptr;
        gvACReportsPath = previousReports;
        // expectRefused turns the right off and on again itself; setting it here as well covers a
        // test that is left in between.
        gvCanPrint = true;
    }
    // Print with the dialog sent to PDF; the messages shown besides the dialog, and the PDF's text.
    QString printToPdf(QPushButton* print, QStringList& shown)
    {
        // Set before the click, because the modal dialog has to be answered while the click is
        // still running. Casting to a reference throws if some other dialog appears, so a wrong
        // one cannot pass unnoticed.
        session.answers().handleModal([](QDialog& dialog) {
            auto& form = dynamic_cast<TVchPrnDlgForm&>(dialog);
            form.chooseOutput("PDF");
            form.cxbtnPrint->click();
        });
        const size_t before = size_t(written.size());
        shown = click(print);
        EXPECT_EQ(shown.value(0), "Print") << "the dialog";
        // The dialog's own title counts as the first message. With it taken off, the list holds
        // only real messages, and callers expect it to be empty.
        shown.removeFirst();
        // Compared with the count taken before the click, so an earlier file cannot stand in for
        // this one, and a double print fails too.
        if (size_t(written.size()) != before + 1) {
            ADD_FAILURE() << "no PDF written";
            return {};
        }
        EXPECT_EQ(QFileInfo(written.back()).suffix().toLower(), "pdf");
        // The final dash sends the text to standard output, and layout mode keeps the printed
        // columns side by side.
        return testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written.back(), QStringLiteral("-")})
            .out;
    }
    // Print without the print right: refused at once, no dialog, no file.
    void expectRefused(QPushButton* print)
    {
        gvCanPrint = false;
        const qsizetype before = written.size();
        EXPECT_EQ(click(print), QStringList{"Print Preview Access Denied"});
        EXPECT_EQ(written.size(), before);
        gvCanPrint = true;
    }

    QTemporaryDir reports;
    QString previousReports;
    QStringList written;
};

TEST_F(ReceiptPrintTest, AReceiptWithAllocationPrintsToPdfAndNeedsThePrintRight)
{
    const int bill = invoice(1, 10.01);
    TReceiptPaymentForm* screen = open(1003);
    ASSERT_NE(screen, nullptr);
    begin(screen, Cash, Customer);
    ASSERT_TRUE(applyRow(screen, 1, bill).isEmpty());
    const QStringList saved = save(screen);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();

    QStringList shown;
    const QString text = printToPdf(screen->btnPrint, shown);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // Three decimals are printed even where the last is zero, so 10.01 appears as 10.010.
    EXPECT_TRUE(text.contains("10.010")) << text.toStdString();
    EXPECT_TRUE(text.contains("Voucher No :")) << text.toStdString();
    // The same saved voucher has just been printed, so the print right is the one thing that
    // differs.
    expectRefused(screen->btnPrint);
    expectRefused(screen->btnPrintDirect);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptPrintTest, AContraVoucherWithLinesPrintsToPdfAndNeedsThePrintRight)
{
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 1012, QStringLiteral("Contra Voucher"));
    ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TReceiptForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Bank); }).isEmpty());
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    ASSERT_TRUE(act([&] {
                    set(line(), "AC_CODE", Cash);
                    set(line(), "FC_AMOUNT", 10.005);
                    // Posts the line before Save is clicked, so that the line is complete when the
                    // voucher is stored.
                    line().Post();
                }).isEmpty());
    const QStringList saved = click(screen->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();

    QStringList shown;
    const QString text = printToPdf(screen->btnPrint, shown);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The last digit must survive printing; two decimals would not show 10.005.
    EXPECT_TRUE(text.contains("10.005")) << text.toStdString();
    expectRefused(screen->btnPrint);
    expectRefused(screen->btnPrintDirect);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
