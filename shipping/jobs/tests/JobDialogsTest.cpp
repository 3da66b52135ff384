/*
 * Drives the modal windows used by the jobs screens, and the PDF viewer, without a user. A test
 * queues a handler in the fixture's answers and then calls the function that opens the window. The
 * handler runs while the window is open, reads or fills it and ends it, and the function's result
 * is checked afterwards. The handler must be queued first, because the call does not return before
 * the window has closed.
 */
#include "shipping/jobs/JobDialogs.h"
#include "app/base/PdfViewer.h"

#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/DialogHook.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class JobDialogs : public ::testing::Test
{
protected:
    // The date prompt starts on the work date, so fixing it here gives the expected 2023-03-15 on
    // any day.
    void SetUp() override { gvWorkDate = QDate(2023, 3, 15); }

    // Clicks the window's button of that object name.
    static void click(QDialog& dialog, const char* button)
    {
        // The button is found by object name, so renaming it in the window breaks the test here
        // and not at compile time.
        auto* target = dialog.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(target, nullptr) << button;
        target->click();
    }

    ui::DialogAnswers answers;
};

TEST_F(JobDialogs, TheDatePromptReturnsTheDateOnYesAndNoDateOnNo)
{
    QStringList shown;
    answers.handleModal([&](QDialog& dialog) {
        auto& prompt = dynamic_cast<TDateDialogForm&>(dialog);
        shown << prompt.windowTitle() << prompt.lblMessage->text() << prompt.lblFieldName->text()
              << prompt.edtDate->value().toString(Qt::ISODate);
        prompt.edtDate->setValue(QDate(2023, 4, 1));
        click(prompt, "btnYes");
    });
    EXPECT_EQ(AskDate("Delivery", "Date of delivery?", "Delivered on"), QDate(2023, 4, 1));
    EXPECT_EQ(shown, QStringList({"Delivery", "Date of delivery?", "Delivered on", "2023-03-15"}));

    answers.handleModal([&](QDialog& dialog) {
        dynamic_cast<TDateDialogForm&>(dialog).edtDate->setValue(QDate(2023, 4, 2));
        click(dialog, "btnNo");
    });
    // The handler had changed the date to 2 April, so an invalid result shows that No discards
    // what was entered.
    EXPECT_FALSE(AskDate("Delivery", "Date of delivery?", "Date").isValid());
}

TEST_F(JobDialogs, TheCloseJobChoiceReturnsSixTwelveOrSeven)
{
    const std::pair<const char*, int> choices[] = {{"btnShippingOnly", 6}, {"btnCloseBoth", 12}, {"btnCancel", 7}};
    for (const auto& [button, result] : choices) {
        answers.handleModal([button = button](QDialog& dialog) { click(dialog, button); });
        EXPECT_EQ(TS_CloseJobForm::ConfirmCloseJob(), result) << button;
    }
    EXPECT_EQ(TS_CloseJobForm::ConfirmCloseJob(), 7);  // closed without a choice
    EXPECT_EQ(answers.shown().back().caption, "Close Job");
}

TEST_F(JobDialogs, TheThirdPartyPromptReturnsWhatWasTyped)
{
    answers.handleModal([](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>("cxMemo1")->setPlainText("Blue Cargo LLC\nPO Box 12, Dubai");
        click(dialog, "cxButton1");
    });
    EXPECT_EQ(AskThirdPartyAddress(), "Blue Cargo LLC\nPO Box 12, Dubai");
    answers.handleModal([](QDialog& dialog) { click(dialog, "cxButton1"); });
    EXPECT_EQ(AskThirdPartyAddress(), "");
}

TEST_F(JobDialogs, ThePdfViewerShowsAStreamFromItsStartAndRefusesOneThatIsNoPdf)
{
    QBuffer pdf;
    pdf.open(QIODevice::ReadWrite);
    {
        // The inner block ends the painter first and the writer after it. The PDF is complete only
        // once painting has ended, so the buffer must not be read earlier.
        QPdfWriter writer(&pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, "Page one");
        writer.newPage();
        painter.drawText(100, 100, "Page two");
    }
    // Writing left the buffer at its end. The viewer can count two pages only if it goes back to
    // the start by itself.
    ASSERT_TRUE(pdf.atEnd());
    int pages = 0;
    answers.handleModal([&](QDialog& dialog) {
        auto& viewer = dynamic_cast<TPDFViewer2Form&>(dialog);
        pages = viewer.document().pageCount();
        EXPECT_EQ(viewer.windowTitle(), "PDF Viewer");
        dialog.accept();
    });
    TPDFViewer2Form::ShowPDFFromStream(&pdf);
    EXPECT_EQ(pages, 2);

    TPDFViewer2Form::ShowPDFFromStream(nullptr);  // nothing to show
    QBuffer text;
    text.setData("plain text, not a document");
    EXPECT_THROW(TPDFViewer2Form::ShowPDFFromStream(&text), EZnException);
    EXPECT_EQ(answers.shown().size(), 1u);  // only the first stream opened a window
}

} // namespace
