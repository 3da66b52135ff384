// Report::print and the pages it sends: copies with their own captions, collated or page by
// page, and the devices.
#include "ReportFixtures.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TextComponents.h"

#include <QDialog>
#include <QFile>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Two pages per copy: a caption in the title, a page break from a tall detail band.
std::unique_ptr<Report> twoPageReport()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = "Waybill";
    // The 10 mm title and the 200 mm detail leave too little room for the 200 mm summary, which
    // therefore starts the second page.
    layout->title.heightMm = 10;
    layout->title.add<LabelComponent>("lblCopyName", {0, 0, 60, 6}).text = "caption";
    layout->detail.heightMm = 200;
    layout->detail.add<LabelComponent>("Body", {0, 0, 60, 6}).text = "body";
    layout->summary.heightMm = 200;
    layout->summary.add<LabelComponent>("Closing", {0, 0, 60, 6}).text = "closing";
    return std::make_unique<Report>(std::move(layout));
}

QString firstText(const RenderedDocument& doc, size_t page)
{
    // A page without texts gives an empty string, so a wrong page fails the comparison instead of
    // reading from an empty list.
    const QStringList texts = doc.pageTexts(page);
    return texts.isEmpty() ? QString() : texts.first();
}

} // namespace

TEST(ReportPrint, CopiesCarryTheirCaptionsCollatedOrPageByPage)
{
    auto report = twoPageReport();
    const QStringList captions{"ORIGINAL", "COPY", "FILE"};
    int before = 0;
    report->beforePrint = [&] { ++before; };
    report->startCopy = [&](int copy) {
        // The copy number counts from 0 and indexes the captions directly. The label is found by
        // name, so it must keep the name given in twoPageReport.
        report->layout().componentsNamedAs<LabelComponent>("lblCopyName").front()->text = captions[copy];
    };
    report->copies = 3;

    const RenderedDocument collated = report->renderForPrint();
    ASSERT_EQ(collated.pages.size(), 6u);
    EXPECT_EQ(before, 1);
    // Each copy takes two pages, so page i belongs to copy i / 2: pages 4 and 5 are copy 2,
    // "FILE".
    for (size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(firstText(collated, i), captions[int(i / 2)]);
        EXPECT_EQ(firstText(collated, i + 1), "closing");
    }

    report->collation = false;
    // Without collation the first page of all three copies comes first, then the second page of
    // all three, so "closing" starts at index 3.
    const RenderedDocument byPage = report->renderForPrint();
    ASSERT_EQ(byPage.pages.size(), 6u);
    EXPECT_EQ(firstText(byPage, 0), "ORIGINAL");
    EXPECT_EQ(firstText(byPage, 1), "COPY");
    EXPECT_EQ(firstText(byPage, 2), "FILE");
    EXPECT_EQ(firstText(byPage, 3), "closing");
}

TEST(ReportPrint, DevicesGetThePagesAndAfterPrintFollows)
{
    auto report = twoPageReport();
    int after = 0;
    report->afterPrint = [&] { ++after; };

    report->device = devices::Pdf;
    EXPECT_THROW(report->print(), std::runtime_error);  // no file to print to
    report->fileName = tempPath("print-test.pdf");
    report->print();
    QFile pdf(report->fileName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(4), "%PDF");
    EXPECT_TRUE(runTool("pdftotext", {report->fileName, "-"}).contains("closing"));

    report->device = devices::Screen;
    // The callback runs in place of showing the dialog and answers for the user. A value of -1
    // afterwards would mean that it was never called.
    int shownPages = -1;
    report->print(nullptr, [&](QDialog& dialog) {
        shownPages = dialog.findChild<ReportPreview*>()->pageCount();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(shownPages, 2);
    // Only the PDF and the screen run count; the attempt that threw for want of a file name must
    // not have called afterPrint.
    EXPECT_EQ(after, 2);
}
