// PDF files: the document information as readers show it, and how pictures are stored.
#include "ReportFixtures.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/PdfFinish.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/TextComponents.h"
#include "testkit/PdfTools.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A page with a text, a photograph-like picture and a half-transparent one.
RenderedDocument pictureDocument()
{
    Report report;
    report.documentName = QStringLiteral("Pictures");
    ReportLayout& layout = report.layout();
    layout.title.heightMm = 120;
    layout.title.add<LabelComponent>("Caption", {0, 0, 100, 6}).text = QStringLiteral("Container photos");
    QImage photo(480, 320, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x + int(noise.bounded(60))) % 256, (y + int(noise.bounded(60))) % 256, int(noise.bounded(256))));
    layout.title.add<ImageComponent>("Photo", {0, 10, 120, 80}).image = photo;
    QImage stamp(60, 60, QImage::Format_ARGB32);
    stamp.fill(qRgba(200, 0, 0, 128));
    layout.title.add<ImageComponent>("Stamp", {130, 10, 30, 30}).image = stamp;
    return report.render();
}

} // namespace

TEST(PdfOutput, ReadersShowTitleAuthorAndCreatorOfAFileThatStaysWhole)
{
    const QString file = tempPath("pdf-information.pdf");
    PdfOptions options;
    options.title = QStringLiteral("Rate (Sea) \\ Übersicht");
    options.author = QStringLiteral("Zentu");
    options.jpegQuality = 40;
    writePdf(pictureDocument(), file, options);
    const testkit::ToolRun info = testkit::runTool("pdfinfo", {file});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.err.isEmpty()) << "no repaired cross-references: " << info.err.toStdString();
    EXPECT_EQ(testkit::pdfInfo(file, "Title"), options.title);
    EXPECT_EQ(testkit::pdfInfo(file, "Author"), "Zentu");
    EXPECT_EQ(testkit::pdfInfo(file, "Creator"), "Zentu");
    EXPECT_TRUE(testkit::runTool("pdftotext", {file, "-"}).out.contains("Container photos"));
    const testkit::ToolRun pictures = testkit::runTool("pdfimages", {"-list", file});
    EXPECT_TRUE(pictures.err.isEmpty()) << pictures.err.toStdString();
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
    const Case cases[] = {{"writer", false, 0, "jpeg"}, {"low", false, 20, "jpeg"}, {"lossless", true, 0, "image"}};
    std::map<std::string, qint64> sizes;
    const RenderedDocument document = pictureDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = tempPath(QStringLiteral("pdf-pictures-%1.pdf").arg(c.name));
        PdfOptions options;
        options.losslessImages = c.lossless;
        options.jpegQuality = c.quality;
        writePdf(document, file, options);
        EXPECT_EQ(testkit::pdfPictureEncodings(file), QStringList({c.encoding, c.encoding}));
        EXPECT_EQ(testkit::runTool("pdfinfo", {file}).exitCode, 0);
        sizes[c.name] = QFileInfo(file).size();
    }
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
    ASSERT_TRUE(finishPdf(pdf, finish).has_value());
    QByteArray shifted = pdf;
    shifted.insert(pdf.indexOf("1 0 obj"), "% a comment moves every object\n");
    for (const QByteArray& broken : {QByteArray("%PDF-1.4\n"), pdf.left(pdf.size() / 2), shifted}) {
        EXPECT_FALSE(finishPdf(broken, finish).has_value());
    }
}
