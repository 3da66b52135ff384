// Templates: a layout written as ".rtm" and read back prints the same pages; templates are
// found by name whatever the case; broken files are refused with their name.
#include "ReportFixtures.h"

#include "platform/report/CodeComponents.h"
#include "platform/report/Crosstab.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/Region.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Every kind of component with non-default properties, so that a property the format forgets
// shows up as a difference.
std::unique_ptr<ReportLayout> everyKindLayout()
{
    // Starts from the sales layout and adds to its summary band. The group and component names
    // looked up below must exist in that layout, because the results are used without a check;
    // renaming them in the fixture means changing them here too.
    auto layout = buildSalesLayout();
    layout->page.paper = QPageSize::Letter;
    layout->page.orientation = QPageLayout::Landscape;
    layout->page.marginsMm = QMarginsF(12, 8, 14, 9);
    layout->columnHeaderOnEveryPage = false;
    layout->pageFooter.printOnFirstPage = false;
    ReportGroup& branch = *layout->group("BranchGroup");
    branch.newPageThresholdMm = 25.4;
    branch.reprintHeaderOnNewPage = true;
    branch.resetPageNo = true;
    ReportBand& s = layout->summary;
    auto& memo = s.add<MemoComponent>("Notes", QRectF(0, 20, 80, 10));
    memo.rich = true;
    memo.text = "<b>Bold</b> and <i>italic</i>";
    memo.background = QColor(255, 255, 200);
    memo.frame = true;
    memo.link = "drill:notes";
    auto& bar = s.add<BarcodeComponent>("Bar", QRectF(90, 20, 50, 12));
    bar.symbology = BarcodeSymbology::Code39;
    bar.text = "INV-0001";
    bar.showText = false;
    auto& photo = s.add<ImageComponent>("Photo", QRectF(175, 20, 15, 10));
    photo.data = {"PaymentRows", "PHOTO"};
    photo.keepAspect = false;
    auto& shape = s.add<ShapeComponent>("Oval", QRectF(150, 20, 20, 10));
    shape.shape = ShapeKind::Ellipse;
    // The alpha of 128 makes the colour half transparent, so a format that kept only red, green
    // and blue would lose something.
    shape.fillColor = QColor(10, 20, 30, 128);
    auto& line = s.add<LineComponent>("Dashed", QRectF(0, 32, 190, 1));
    line.style = Qt::DashLine;
    line.position = LinePosition::Bottom;
    line.penWidthMm = 0.5;
    auto& cross = s.add<CrosstabComponent>("ByBranch", QRectF(0, 40, 150, 20));
    cross.rowField = "CUSTOMER";
    cross.columnField = "BRANCH";
    cross.valueField = "AMOUNT";
    cross.displayFormat = "#,0";
    cross.cornerCaption = "Customer";
    cross.rowCaption = "Name";
    cross.columnCaption = "Branch";
    auto& section = s.add<SubReportComponent>("Appendix", QRectF(0, 62, 190, 5));
    section.mode = SubReportMode::Section;
    section.resetPageNo = true;
    // The sub-report has a page setup of its own, A5 inside a Letter report, so nested layouts
    // must keep their page settings as well.
    section.layout->page.paper = QPageSize::A5;
    section.layout->title.heightMm = 10;
    section.layout->title.add<LabelComponent>("AppendixTitle", QRectF(0, 0, 100, 8)).text = "Appendix";
    auto& region = s.add<RegionComponent>("FooterRegionLastPage", QRectF(0, 70, 190, 12));
    // The region and the label inside it carry opposite scopes, last page and not last page, so
    // the scope has to survive on a container and on its child separately.
    region.printOn = PageScope::LastPage;
    region.background = QColor(240, 240, 255);
    region.frame = true;
    auto& rich = region.add<MemoComponent>("Signature", QRectF(2, 1, 100, 5));
    rich.rich = true;
    // The picture is named, not embedded: "stamp" is the key under which the image is put into the
    // layout's pictures a few lines below, and the two must match.
    rich.text = "<p>Signed <img src=\"stamp\"></p>";
    region.add<LabelComponent>("NotLast", QRectF(110, 1, 60, 5)).printOn = PageScope::NotLastPage;
    QImage stamp(8, 8, QImage::Format_ARGB32);
    stamp.fill(QColor(200, 0, 0));
    layout->images["stamp"] = stamp;
    auto* payments = layout->componentsNamedAs<SubReportComponent>("PaymentsSub").front();
    payments->drillDown = "CustomerTotal";
    payments->expanded = true;
    auto* total = layout->componentsNamedAs<VariableComponent>("GrandTotal").front();
    total->aggregate = Aggregate::Average;
    // A negative number, to show that the sign is kept.
    total->tag = -3;
    total->visible = false;
    return layout;
}

} // namespace

// Compares the layout built in code with its saved and reloaded copy at three levels: as JSON, as
// rendered pages and as text taken from the PDFs.
TEST(Template, RoundTripsEveryLayoutPropertyAndPrintsTheSamePages)
{
    auto built = everyKindLayout();
    const QString path = tempPath("EveryKind.rtm");
    saveTemplate(*built, path);
    auto loaded = loadTemplate(path);
    // Finds properties that are written but not read back. One that the writer itself leaves out
    // is missing from both sides and passes here; the page comparison below can still find it if
    // it changes the print.
    EXPECT_EQ(layoutToJson(*loaded), layoutToJson(*built));

    // The handlers are attached to both layouts after loading and before the moves below, which
    // leave both pointers empty.
    attachSalesHandlers(*built);
    attachSalesHandlers(*loaded);
    // Each report gets its own fixture, so rendering the first cannot use up or change data that
    // the second one reads.
    SalesFixture a, b;
    Report fromCode(std::move(built)), fromFile(std::move(loaded));
    a.bind(fromCode);
    b.bind(fromFile);
    const RenderedDocument expected = fromCode.render(a.printTime());
    const RenderedDocument actual = fromFile.render(b.printTime());
    // Guards against an empty comparison: two reports that printed next to nothing would also be
    // equal.
    ASSERT_GT(expected.pages.size(), 4u);
    // Repeats part of the next check so that a difference in length is reported with its numbers,
    // where the whole-document comparison says only true or false.
    EXPECT_EQ(actual.pages.size(), expected.pages.size());
    EXPECT_TRUE(actual == expected);

    const QString pdfA = tempPath("from-code.pdf"), pdfB = tempPath("from-file.pdf");
    writePdf(expected, pdfA);
    writePdf(actual, pdfB);
    const QString textA = runTool("pdftotext", {"-layout", pdfA, "-"});
    // Without this, two failed extractions that both gave no text would count as a match.
    EXPECT_FALSE(textA.isEmpty());
    EXPECT_EQ(textA, runTool("pdftotext", {"-layout", pdfB, "-"}));
    EXPECT_TRUE(textA.contains("Appendix"));
}

TEST(Template, LooksUpNamesCaseInsensitivelyAndReplacesTheLayout)
{
    QTemporaryDir dir;
    // Saved with an upper-case extension, so on a case-sensitive file system the lookup has to
    // compare names itself to find it.
    saveTemplate(*buildSalesLayout(), QDir(dir.path()).filePath("Payslip.RTM"));
    // Names with and without the extension all lead to the same file, and the path returned has
    // the spelling on disk, not the one asked for.
    for (const char* name : {"Payslip", "payslip.rtm", "PAYSLIP", "PaySlip.Rtm"})
        EXPECT_EQ(findTemplate(dir.path(), name), QDir(dir.path()).filePath("Payslip.RTM")) << name;
    EXPECT_EQ(findTemplate(dir.path(), "Invoice"), "");
    EXPECT_EQ(findTemplate(dir.path(), ""), "");
    // Only the file name counts: a name cannot reach outside the folder.
    QTemporaryDir other;
    // Temporary folders are created side by side by default, so the relative name below leads to a
    // file that exists; the empty result therefore comes from the lookup's rule and not from a
    // missing file.
    saveTemplate(*buildSalesLayout(), QDir(other.path()).filePath("Outside.rtm"));
    EXPECT_EQ(findTemplate(dir.path(), "../" + QFileInfo(other.path()).fileName() + "/Outside"), "");

    Report report;
    report.layout().name = "Built in";
    // A template that is not found is an ordinary outcome: the call returns false and the built-in
    // layout stays in use.
    EXPECT_FALSE(report.loadTemplate(dir.path(), "Invoice"));
    EXPECT_EQ(report.layout().name, "Built in");
    EXPECT_TRUE(report.loadTemplate(dir.path(), "payslip"));
    // The name now comes from the file, which shows that the layout was replaced as a whole and
    // not merged into the old one.
    EXPECT_EQ(report.layout().name, "SalesByBranch");
    EXPECT_EQ(report.templateFile(), QDir(dir.path()).filePath("Payslip.RTM"));
}

TEST(Template, RefusesBrokenFilesNamingThem)
{
    QTemporaryDir dir;
    // Returns the full path of the written file. The QFile is closed when the lambda ends, so the
    // bytes are on disk before the caller loads them.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The cases fail at different stages: parsing the JSON, the format name, the version, a
    // component type deep in the tree, and the page setup.
    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"notjson.rtm", "{ nope"},
        {"other.rtm", R"({"format":"something-else","layout":{}})"},
        {"newer.rtm", R"({"format":"zentu-rtm","version":99,"layout":{}})"},
        {"badkind.rtm", R"({"format":"zentu-rtm","version":1,"layout":{"bands":{"detail":{"components":[{"type":"hologram"}]}}}})"},
        {"badpaper.rtm", R"({"format":"zentu-rtm","version":1,"layout":{"page":{"paper":"Papyrus"}}})"},
    };
    for (const auto& c : cases) {
        const QString path = write(c.name, c.bytes);
        try {
            loadTemplate(path);
            // Reached only when loading did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& e) {
            // The message must hold the file's name, which readTemplate cannot know from the bytes
            // alone, so loadTemplate has to supply it.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.name)) << e.what();
        }
    }
    // A direct path to a missing file throws, unlike a lookup by name, which reports it with an
    // empty path or false.
    EXPECT_THROW(loadTemplate(QDir(dir.path()).filePath("missing.rtm")), std::runtime_error);
}
