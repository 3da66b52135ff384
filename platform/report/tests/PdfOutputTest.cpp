// PDF files: the document information as readers show it, and how pictures are stored.
#include "ReportFixtures.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/PdfFinish.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/TextComponents.h"
#include "testkit/PdfTools.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A page with a text, a photograph-like picture and a half-transparent one.
RenderedDocument pictureDocument()
{
    // Only the title band is filled and no pipeline is set, so the whole content is one caption
    // and two pictures.
    Report report;
    report.documentName = QStringLiteral("Pictures");
    ReportLayout& layout = report.layout();
    layout.title.heightMm = 120;
    layout.title.add<LabelComponent>("Caption", {0, 0, 100, 6}).text = QStringLiteral("Container photos");
    QImage photo(480, 320, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so file sizes measured in different tests
    // and runs can be compared.
    QRandomGenerator noise(7);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x + int(noise.bounded(60))) % 256, (y + int(noise.bounded(60))) % 256, int(noise.bounded(256))));
    layout.title.add<ImageComponent>("Photo", {0, 10, 120, 80}).image = photo;
    // This format carries an alpha channel, unlike the photo's RGB32, and alpha 128 makes each
    // pixel about half transparent. The soft mask that a test looks for in the file comes from
    // this picture alone.
    QImage stamp(60, 60, QImage::Format_ARGB32);
    stamp.fill(qRgba(200, 0, 0, 128));
    layout.title.add<ImageComponent>("Stamp", {130, 10, 30, 30}).image = stamp;
    return report.render();
}

RenderItem textItem(const QString& text, const QFont& font, double topMm)
{
    // Builds the item by hand instead of rendering a layout. Places are given in millimetres from
    // the page edge and converted to dots, the unit of item rectangles.
    RenderItem item;
    item.rect = QRectF(mmToDots(15), mmToDots(topMm), mmToDots(150), mmToDots(6));
    item.text = text;
    item.font = referenceFont(font);
    return item;
}

// Enough pages to be written in several parts: each names its number in a regular and a bold
// font, one of them is landscape, and one picture prints on every page.
RenderedDocument longDocument(int pages)
{
    RenderedDocument document;
    document.title = QStringLiteral("Ledger");
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    for (int i = 1; i <= pages; ++i) {
        RenderedPage page;
        // For 300 pages the landscape one is number 300 / 2 + 1 = 151, well inside the document.
        // With a single page, 1 / 2 + 1 = 1 makes that page the landscape one.
        page.sizeMm = i == pages / 2 + 1 ? QSizeF(297, 210) : QSizeF(210, 297);
        page.pageNo = i;
        page.items.push_back(textItem(QStringLiteral("Ledger line %1").arg(i), QFont(QStringLiteral("DejaVu Sans"), 10), 20));
        QFont bold(QStringLiteral("DejaVu Sans"), 12);
        bold.setBold(true);
        page.items.push_back(textItem(QStringLiteral("Übersicht %1").arg(i), bold, 30));
        RenderItem picture;
        picture.kind = RenderItem::Kind::Image;
        picture.rect = QRectF(mmToDots(15), mmToDots(50), mmToDots(40), mmToDots(20));
        // QImage shares its pixels when assigned, so the items of all pages refer to one picture
        // and not to equal copies of it.
        picture.extras().image = logo;
        page.items.push_back(picture);
        document.pages.push_back(std::move(page));
    }
    return document;
}

} // namespace

// A long document is written in parts side by side and joined: readers see one file with every
// page in order, its sizes, texts, fonts and pictures, and the author and picture quality asked.
// (Pictures every part holds are stored once; fonts are subset per part, each under its own name.)
TEST(PdfOutput, ALongDocumentWrittenInPartsReadsAsOneFile)
{
    constexpr int kPages = 300;
    const QString file = tempPath("pdf-parts.pdf");
    PdfOptions options;
    options.author = QStringLiteral("Zentu");
    options.jpegQuality = 30;
    writePdf(longDocument(kPages), file, options);

    // pdfinfo can repair a damaged cross-reference table and still exit with 0, so its error
    // output has to be empty as well.
    const testkit::ToolRun info = testkit::runTool("pdfinfo", {file});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.err.isEmpty()) << "no repaired cross-references: " << info.err.toStdString();
    EXPECT_EQ(testkit::pdfInfo(file, "Pages"), QString::number(kPages));
    EXPECT_EQ(testkit::pdfInfo(file, "Title"), "Ledger");
    EXPECT_EQ(testkit::pdfInfo(file, "Author"), "Zentu");

    const QStringList lines = testkit::runTool("pdftotext", {file, "-"}).out.split(u'\n', Qt::SkipEmptyParts);
    // The expected list holds two lines per page in page order, 600 in all. Comparing whole lists
    // catches a lost, doubled or misplaced page, which a count of pages would miss.
    QStringList expected;
    for (int i = 1; i <= kPages; ++i)
        expected << QStringLiteral("Ledger line %1").arg(i) << QStringLiteral("Übersicht %1").arg(i);
    QStringList read;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty() && line.trimmed() != QStringLiteral("\f"))
            read << line.trimmed().remove(u'\f');
    EXPECT_EQ(read, expected);

    // With a page range pdfinfo lists the size of each page in points. 297 mm is 297 * 72 / 25.4 =
    // 841.89 and 210 mm is 595.28. The rounded spelling is accepted too, and as one size line can
    // match only one of the two, the sum counts pages.
    const QString sizes = testkit::runTool("pdfinfo", {"-f", "1", "-l", QString::number(kPages), file}).out;
    EXPECT_EQ(sizes.count(QStringLiteral("841.89 x 595.28")) + sizes.count(QStringLiteral("842 x 595")), 1)
        << "one landscape page";

    // Each part embeds its own subsets of the fonts, each under a name of its own.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Latin-1 turns every byte into exactly one character, so the compressed streams in the file
    // cannot upset the search for font names.
    const QString pdf = QString::fromLatin1(written.readAll());
    QStringList subsets;
    for (auto names = QRegularExpression(QStringLiteral("/FontName /(\\w+\\+[\\w-]+)")).globalMatch(pdf); names.hasNext();)
        subsets << names.next().captured(1);
    // The document uses a regular and a bold font, so a single writer would embed two subsets.
    // More than two shows that several parts were written and joined.
    EXPECT_GT(subsets.size(), 2);
    // A set drops duplicates, so equal sizes mean that no two parts gave a subset the same name.
    EXPECT_EQ(QSet<QString>(subsets.begin(), subsets.end()).size(), subsets.size()) << subsets.join(u' ').toStdString();
    // Each part holds pages with both fonts, so half of all subsets must be bold ones.
    EXPECT_EQ(testkit::runTool("pdffonts", {file}).out.count(QStringLiteral("DejaVuSans-Bold")), subsets.size() / 2);
    // The picture is stored once, as JPEG of the quality asked, though every writer drew it.
    EXPECT_EQ(testkit::pdfPictureEncodings(file), QStringList(kPages, QStringLiteral("jpeg")));
    // pdfimages prints a row for each use of a picture, below two heading lines that mid(2) skips.
    // Field 10, counted from 0, is the object number, so 300 rows with one number mean 300 pages
    // drawing one stored picture.
    QSet<QString> pictureObjects;
    for (const QString& line : testkit::runTool("pdfimages", {"-list", file}).out.split(u'\n', Qt::SkipEmptyParts).mid(2))
        pictureObjects.insert(line.simplified().section(u' ', 10, 10));
    EXPECT_EQ(pictureObjects.size(), 1);
}

TEST(PdfOutput, ReadersShowTitleAuthorAndCreatorOfAFileThatStaysWhole)
{
    const QString file = tempPath("pdf-information.pdf");
    PdfOptions options;
    // Parentheses delimit a PDF string and the backslash escapes within it, while the umlaut lies
    // outside ASCII. The title comes back unchanged only if all three are encoded properly.
    options.title = QStringLiteral("Rate (Sea) \\ Übersicht");
    options.author = QStringLiteral("Zentu");
    options.jpegQuality = 40;
    writePdf(pictureDocument(), file, options);
    const testkit::ToolRun info = testkit::runTool("pdfinfo", {file});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.err.isEmpty()) << "no repaired cross-references: " << info.err.toStdString();
    EXPECT_EQ(testkit::pdfInfo(file, "Title"), options.title);
    EXPECT_EQ(testkit::pdfInfo(file, "Author"), "Zentu");
    // No creator is set in the options; the author's name is expected in that field too.
    EXPECT_EQ(testkit::pdfInfo(file, "Creator"), "Zentu");
    EXPECT_TRUE(testkit::runTool("pdftotext", {file, "-"}).out.contains("Container photos"));
    const testkit::ToolRun pictures = testkit::runTool("pdfimages", {"-list", file});
    EXPECT_TRUE(pictures.err.isEmpty()) << pictures.err.toStdString();
    // pdfimages lists a soft mask as a row of its own with the type "smask".
    EXPECT_TRUE(pictures.out.contains("smask")) << "the transparent picture keeps its mask";
}

TEST(PdfOutput, PicturesAreStoredWithoutLossOrAsJpegOfTheQualityAsked)
{
    struct Case {
        const char* name;
        bool lossless;
        int quality;
        const char* encoding;
    };
    // Quality 0 asks for no particular quality and leaves the writer's own. "image" is the word
    // pdfimages uses for a picture stored in a form other than JPEG.
    const Case cases[] = {{"writer", false, 0, "jpeg"}, {"low", false, 20, "jpeg"}, {"lossless", true, 0, "image"}};
    std::map<std::string, qint64> sizes;
    // Rendered once for all cases, so differences in file size come from the options and not from
    // the pages.
    const RenderedDocument document = pictureDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = tempPath(QStringLiteral("pdf-pictures-%1.pdf").arg(c.name));
        PdfOptions options;
        options.losslessImages = c.lossless;
        options.jpegQuality = c.quality;
        writePdf(document, file, options);
        // Two entries are expected, one for the photo and one for the stamp, so the stamp's mask
        // must not count as a third picture.
        EXPECT_EQ(testkit::pdfPictureEncodings(file), QStringList({c.encoding, c.encoding}));
        EXPECT_EQ(testkit::runTool("pdfinfo", {file}).exitCode, 0);
        sizes[c.name] = QFileInfo(file).size();
    }
    // Low quality has to save more than half: against a 100 kB file from the writer, the other
    // must stay below 50 kB.
    EXPECT_LT(sizes["low"] * 2, sizes["writer"]) << "quality 20 against the writer's 94";
    EXPECT_GT(sizes["lossless"], sizes["writer"]);
}

TEST(PdfOutput, AFileNotLaidOutAsTheWriterLaysItOutIsLeftAlone)
{
    const QString file = tempPath("pdf-finish.pdf");
    writePdf(pictureDocument(), file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray pdf = written.readAll();
    const PdfFinish finish{QStringLiteral("Zentu"), 50};
    // The untouched bytes must be accepted first, otherwise the refusals below would prove nothing
    // about the changes made to them.
    ASSERT_TRUE(finishPdf(pdf, finish).has_value());
    QByteArray shifted = pdf;
    // The cross-reference table records each object by its byte offset. The inserted comment is 31
    // bytes long, so the offsets of the objects behind it now point 31 bytes too early, although a
    // comment is legal at this place.
    shifted.insert(pdf.indexOf("1 0 obj"), "% a comment moves every object\n");
    // The three inputs are a bare header with no objects, a file cut in half and so without its
    // end, and the shifted one. Each must give an empty result, not a partly changed file.
    for (const QByteArray& broken : {QByteArray("%PDF-1.4\n"), pdf.left(pdf.size() / 2), shifted}) {
        EXPECT_FALSE(finishPdf(broken, finish).has_value());
    }
}
