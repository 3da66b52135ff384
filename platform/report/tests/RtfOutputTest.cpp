// Rich-text output: the file a word processor opens, read back by a small RTF reader that
// checks the group structure and recovers the text the body carries.
#include "ReportFixtures.h"

#include "platform/report/CodeComponents.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/RtfOutput.h"
#include "platform/report/TextComponents.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace report;

namespace {

// What a reader finds in an RTF file: whether the groups nest properly, the control words in
// order, the body text (destinations such as tables, pictures and drawing objects skipped, \line
// as a line break, \uN? decoded) and the bytes of the PNG pictures.
struct RtfContent {
    bool balanced = true;
    // The number stays attached to its word, so "b" and "b0", bold on and off, are different
    // entries.
    QStringList words;
    QString text;
    std::vector<QByteArray> pictures;
};

// Reads the bytes once from front to back and keeps a stack with one entry per open group, which
// tells whether text there belongs to the body. Braces push and pop, a backslash starts an escape
// or a control word, and any other byte is picture data or text.
RtfContent readRtf(const QByteArray& rtf)
{
    RtfContent content;
    // These words start a destination only when they come first in their group, which groupStart
    // keeps track of.
    static const QStringList skipped{"fonttbl", "colortbl", "info", "shp", "*"};
    // The bottom entry stands for the space outside all groups and is never popped while reading,
    // so the size is always the group depth plus one.
    std::vector<bool> skipping{false};
    bool groupStart = false;
    int pictureDepth = -1;
    QByteArray hex;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            // A new group inherits the state of the group around it, so everything nested in a
            // font table is skipped too. Popping the entry brings back the outer state.
            skipping.push_back(skipping.back());
            groupStart = true;
            continue;
        }
        if (c == '}') {
            // Only the brace that closes the group holding \pict ends the picture. For a picture
            // at depth 3 that is the one met while the stack has 4 entries; groups nested deeper
            // close without effect.
            if (int(skipping.size()) - 1 == pictureDepth) {
                content.pictures.push_back(QByteArray::fromHex(hex));
                hex.clear();
                pictureDepth = -1;
            }
            skipping.pop_back();
            if (skipping.size() == 1) { // the outermost group closed
                // Nothing but white space may follow the outermost closing brace, so one brace too
                // many makes the file unbalanced.
                content.balanced = i == rtf.trimmed().size() - 1;
                return content;
            }
            continue;
        }
        if (c == '\\') {
            const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            if (next == '\\' || next == '{' || next == '}') {
                if (!skipping.back())
                    content.text += QChar(next);
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            // The asterisk is taken as part of a word, so \* is read as the word "*" and its group
            // is skipped like the named destinations.
            while (end < rtf.size() && (std::isalpha(uchar(rtf[end])) || rtf[end] == '*'))
                ++end;
            const QString word = QString::fromLatin1(rtf.mid(i + 1, end - i - 1));
            qsizetype numberEnd = end;
            if (numberEnd < rtf.size() && rtf[numberEnd] == '-')
                ++numberEnd;
            while (numberEnd < rtf.size() && std::isdigit(uchar(rtf[numberEnd])))
                ++numberEnd;
            const QByteArray number = rtf.mid(end, numberEnd - end);
            content.words << word + QString::fromLatin1(number);
            if (groupStart && skipped.contains(word))
                skipping.back() = true;
            groupStart = false;
            i = numberEnd < rtf.size() && rtf[numberEnd] == ' ' ? numberEnd : numberEnd - 1;
            if (word == "pict") {
                // From here until the group closes, hex digits are collected as picture bytes.
                // Sizes such as the 80 in \picw80 are not mixed in, because they are read along
                // with their control word.
                pictureDepth = int(skipping.size()) - 1;
                skipping.back() = true;
            } else if (!skipping.back() && word == "u") {
                // RTF writes UTF-16 units as signed 16-bit numbers, so units above 32767 appear
                // negative. The conversion to ushort restores them: -3 becomes 65533.
                content.text += QChar(ushort(number.toShort()));
                ++i; // the one fallback character
            } else if (!skipping.back() && (word == "line" || word == "par")) {
                content.text += u'\n';
            }
            continue;
        }
        groupStart = false;
        if (pictureDepth >= 0 && std::isxdigit(uchar(c)))
            hex += c;
        else if (!skipping.back() && c != '\n' && c != '\r')
            content.text += QChar(c);
    }
    // The input ended with a group still open, or held no group at all.
    content.balanced = false;
    return content;
}

const QString kArabic = QString::fromUtf8("فاتورة ضريبية");

QImage logo()
{
    QImage image(80, 40, QImage::Format_ARGB32);
    image.fill(QColor(20, 60, 160));
    return image;
}

// Two pages (one per consignee), each with a logo, a QR code, a heading, an Arabic caption,
// a rich memo, a ruled line, a framed and shaded total and the detail rows.
RenderedDocument twoPageDocument()
{
    // The braces in the first name must be escaped in RTF, or they would upset the nesting of
    // groups. The rows are in order of consignee, so two groups arise and with the page break two
    // pages: J-1 and J-2 on the first, J-3 on the second.
    static TablePipeline rows({"CONSIGNEE", "JOBNO"}, {{"Alpha {Ltd}", "J-1"}, {"Alpha {Ltd}", "J-2"}, {"Beta", "J-3"}});
    Report report;
    ReportLayout& layout = report.layout();
    layout.name = "Jobs";
    layout.pipeline = "Rows";
    layout.page.marginsMm = QMarginsF(15, 12, 15, 12);
    layout.pageHeader.heightMm = 30;
    layout.pageHeader.add<ImageComponent>("CompanyLogo", QRectF(0, 0, 40, 20)).image = logo();
    auto& heading = layout.pageHeader.add<LabelComponent>("Heading", QRectF(45, 0, 100, 8));
    heading.text = "JOB LIST";
    heading.font.setPointSize(14);
    heading.font.setBold(true);
    auto& arabic = layout.pageHeader.add<LabelComponent>("ArabicCaption", QRectF(45, 10, 100, 6));
    arabic.text = kArabic;
    arabic.alignment = Qt::AlignRight | Qt::AlignTop;
    layout.pageHeader.add<QRCodeComponent>("InvoiceQR", QRectF(155, 0, 25, 25)).text = "ZENTU|JOBS";
    auto& memo = layout.pageHeader.add<MemoComponent>("Remarks", QRectF(45, 18, 100, 6));
    memo.rich = true;
    memo.text = "<p>Paid <b>in full</b> and <i>on time</i></p>";
    layout.pageHeader.add<LineComponent>("HeaderLine", QRectF(0, 28, 180, 1));

    ReportGroup& group = layout.addGroup("Consignee", "CONSIGNEE");
    group.startNewPage = true;
    group.header.heightMm = 8;
    auto& consignee = group.header.add<DBTextComponent>("ConsigneeName", QRectF(0, 1, 80, 6));
    consignee.data = {"", "CONSIGNEE"};
    consignee.frame = true;
    consignee.background = QColor(230, 230, 230);
    layout.detail.heightMm = 6;
    auto& jobNo = layout.detail.add<DBTextComponent>("JobNo", QRectF(20, 0, 40, 6));
    jobNo.data = {"", "JOBNO"};
    jobNo.font.setItalic(true);
    report.setPipeline("Rows", &rows);
    report.documentName = "Job list";
    return report.render(QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
}

QByteArray written(const RenderedDocument& doc, const RtfOptions& options = {})
{
    const QString path = tempPath("jobs.rtf");
    // With an older file gone, the bytes read back can only come from this call.
    QFile::remove(path);
    writeRtf(doc, path, options);
    QFile file(path);
    // An ASSERT would not compile here, since it returns without a value and this function has to
    // return one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Compares whole entries, so counting "shp" does not include "shpbxpage", and a word with a number
// must be asked for with that number.
int count(const QStringList& words, const QString& word) { return int(words.count(word)); }

} // namespace

TEST(RtfOutput, PagesBecomeSectionsOfTheirSizeWithMargins)
{
    const RenderedDocument doc = twoPageDocument();
    ASSERT_EQ(doc.pages.size(), 2u);
    const QByteArray rtf = written(doc, {QString(), QMarginsF(15, 12, 15, 12)});
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    // Where char is signed, bytes from 0x80 upward are negative and would pass the comparison; the
    // cast prevents that.
    for (const char c : rtf)
        ASSERT_LT(uchar(c), 0x80) << "RTF text is 7-bit";
    const RtfContent content = readRtf(rtf);
    EXPECT_TRUE(content.balanced);
    EXPECT_EQ(count(content.words, "sectd"), 2);
    EXPECT_EQ(count(content.words, "sect"), 1) << "a page break between the two pages, none after the last";
    // A4 portrait in twips, and the layout's margins on every section.
    EXPECT_EQ(count(content.words, "pgwsxn11906"), 2);
    // A twip is 1/1440 inch, so 297 mm give 297 * 1440 / 25.4 = 16837.8, rounded to 16838, and 210
    // mm give 11906.
    EXPECT_EQ(count(content.words, "pghsxn16838"), 2);
    // The margins of 15 and 12 mm are 850.4 and 680.3 twips, rounded to 850 and 680.
    EXPECT_EQ(count(content.words, "marglsxn850"), 2);
    EXPECT_EQ(count(content.words, "margtsxn680"), 2);
    EXPECT_TRUE(content.words.contains("title") && rtf.contains("{\\title Job list}"));
}

TEST(RtfOutput, TextsAreFramesWithTheirFontsAndPlaces)
{
    const RenderedDocument doc = twoPageDocument();
    const RtfContent content = readRtf(written(doc));
    ASSERT_TRUE(content.balanced);

    // Every text of every page comes back, the Arabic caption and escaped braces included.
    for (size_t page = 0; page < doc.pages.size(); ++page)
        for (const QString& text : doc.pageTexts(page))
            EXPECT_TRUE(content.text.contains(text)) << text.toStdString();
    // The caption is in the page header, so it comes once for each of the two pages.
    EXPECT_EQ(content.text.count(kArabic), 2);
    EXPECT_TRUE(content.text.contains("Alpha {Ltd}"));
    EXPECT_TRUE(content.text.contains("Paid in full and on time"));

    // One frame per text and per picture, placed on the page in twips: the heading sits at
    // 45 mm + the 15 mm margin from the left.
    int texts = 0, pictures = 0;
    // The expected number of frames is taken from the rendered items, so it follows changes to the
    // layout. Texts that are empty get no frame and are left out.
    for (const RenderedPage& page : doc.pages)
        for (const RenderItem& item : page.items) {
            texts += (item.kind == RenderItem::Kind::Text || item.kind == RenderItem::Kind::RichText) && !item.text.isEmpty();
            pictures += item.kind == RenderItem::Kind::Image || item.kind == RenderItem::Kind::Bars;
        }
    EXPECT_EQ(count(content.words, "pvpg"), texts + pictures);
    EXPECT_EQ(count(content.words, "phpg"), texts + pictures);
    // 60 * 1440 / 25.4 is 3401.57, so the word looked for is posx3402.
    EXPECT_TRUE(content.words.contains(QStringLiteral("posx%1").arg(qRound(60 * 1440 / 25.4))));
    // RTF gives font sizes in half points, hence 28.
    EXPECT_TRUE(content.words.contains("fs28")) << "14 pt";
    EXPECT_TRUE(content.words.contains("qr")) << "the Arabic caption is right-aligned";
}

TEST(RtfOutput, RichTextKeepsItsBoldAndItalicRuns)
{
    const QByteArray rtf = written(twoPageDocument());
    // Each run states bold, italic and underline in full, so none depends on the run before it.
    // The double space before "and" is the one that ends the control word followed by the one that
    // belongs to the text.
    EXPECT_TRUE(rtf.contains("{\\b0\\i0\\ulnone Paid }{\\b\\i0\\ulnone in full}{\\b0\\i0\\ulnone  and }{\\b0\\i\\ulnone on time}"));
    EXPECT_FALSE(rtf.contains("<b>"));
    EXPECT_TRUE(rtf.contains("\\b0\\i\\ulnone J-1")) << "the italic font of a data text";
}

TEST(RtfOutput, PicturesLinesAndFramesAreDrawn)
{
    const RenderedDocument doc = twoPageDocument();
    const RtfContent content = readRtf(written(doc));
    ASSERT_TRUE(content.balanced);
    // Logo and QR code on both pages, as PNG pictures that decode.
    ASSERT_EQ(content.pictures.size(), 4u);
    EXPECT_EQ(count(content.words, "pngblip"), 4);
    for (const QByteArray& png : content.pictures)
        EXPECT_FALSE(QImage::fromData(png, "PNG").isNull());
    // Pictures come in the order of the file, page by page: index 0 is the logo of the first page
    // and index 1 its QR code.
    EXPECT_EQ(QImage::fromData(content.pictures[0], "PNG").size(), logo().size());
    EXPECT_EQ(QImage::fromData(content.pictures[0], "PNG").pixelColor(5, 5), QColor(20, 60, 160));
    // The QR code keeps its dark modules.
    const QImage qr = QImage::fromData(content.pictures[1], "PNG");
    // Every fourth pixel in both directions is sampled, and a pixel counts as dark by its opacity,
    // not its colour. A code that lost its modules and became fully transparent would count 0.
    int dark = 0;
    for (int y = 0; y < qr.height(); y += 4)
        for (int x = 0; x < qr.width(); x += 4)
            dark += qAlpha(qr.pixel(x, y)) > 128;
    EXPECT_GT(dark, 10);

    // Per page: the header line, and the consignee's shading and frame as drawing objects.
    EXPECT_EQ(count(content.words, "shp"), 6);
    EXPECT_EQ(count(content.words, "shpbxpage"), 6);
    // The shape properties are values inside groups that readRtf leaves out of the text, so they
    // are looked up in the raw file.
    const QString rtf = QString::fromLatin1(written(doc));
    EXPECT_EQ(rtf.count("{\\sn shapeType}{\\sv 20}"), 2) << "lines";
    // The shade 230, 230, 230 is stored as one number: 230 * 65536 + 230 * 256 + 230 = 15132390.
    EXPECT_EQ(rtf.count("{\\sn fillColor}{\\sv 15132390}"), 2) << "the grey shading, as BGR";
}

TEST(RtfOutput, RefusesWhatItCannotWrite)
{
    // A document without pages is refused with an exception, and so is a path in a folder that
    // does not exist, which the writer does not create.
    EXPECT_THROW(writeRtf(RenderedDocument{}, tempPath("none.rtf")), std::runtime_error);
    EXPECT_THROW(writeRtf(twoPageDocument(), tempPath("missing-folder/sub/jobs.rtf")), std::runtime_error);
}

TEST(RtfOutput, TheRtfDeviceWritesTheReportsFileWithItsMargins)
{
    Report report;
    report.layout().page.marginsMm = QMarginsF(20, 15, 20, 15);
    report.layout().title.add<LabelComponent>("Heading", QRectF(0, 0, 50, 5)).text = "Manifest";
    report.documentName = "Manifest";
    report.device = devices::Rtf;
    report.fileName = tempPath("manifest.rtf");
    // Removing an old file makes sure that the one opened below was written by this print.
    QFile::remove(report.fileName);
    bool printed = false;
    report.afterPrint = [&printed] { printed = true; };
    report.print();
    EXPECT_TRUE(printed);
    QFile file(report.fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const RtfContent content = readRtf(file.readAll());
    EXPECT_TRUE(content.balanced);
    EXPECT_TRUE(content.text.contains("Manifest"));
    // The margins come from the layout, as no RTF options are passed here: 20 mm are 1133.9 twips,
    // rounded to 1134, and 15 mm are 850.
    EXPECT_TRUE(content.words.contains("marglsxn1134") && content.words.contains("margtsxn850"));

    report.fileName.clear();
    EXPECT_THROW(report.print(), std::runtime_error) << "a file device needs a file name";
}
