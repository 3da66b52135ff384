/*
 * Builds a whole RTF file as one byte string in memory and then saves it in a single step. Each
 * page's items are sorted into two streams: texts, pictures and codes go straight out as frames at
 * fixed places, while lines, shapes, backgrounds and borders are gathered as drawing objects and
 * follow in the page's closing paragraph. Writing the pages also fills the font and colour tables,
 * so the header that carries those tables is put together after the body although it precedes it
 * in the file. Lengths arrive in reference dots or millimetres and leave as twips, or as EMU for
 * line widths.
 */
#include "platform/report/RtfOutput.h"

#include "platform/report/RichText.h"

#include "platform/report/ReportUnits.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace report {

namespace {

// A twip is 1/1440 inch, so kDotsPerInch dots give 1440.
int twipsOfDots(double dots) { return qRound(dots * 1440.0 / kDotsPerInch); }
// A width of 210 mm is 210 * 1440 / 25.4 = 11905.5, rounded to 11906 twips.
int twipsOfMm(double mm) { return qRound(mm * 1440.0 / 25.4); }
// An inch has 914400 EMU, so a pen one point (1/72 inch) wide gives 12700.
qint64 emuOfDots(double dots) { return qRound64(dots * 914400.0 / kDotsPerInch); }

// Pictures made from vector codes are drawn at this resolution; their modules stay sharp.
constexpr double kCodeDotsPerInch = 600.0;
// Framed texts keep their text this far from the frame, as on screen.
constexpr double kFrameInsetMm = 0.8;
// Word processors measure a little differently; texts that must stay on one line get room.
constexpr double kSingleLineSlack = 1.1;

// Text of the file is 7-bit: RTF specials escaped, everything beyond ASCII as \uN? (UTF-16
// units, signed, so characters beyond the BMP come out as their two surrogates).
void appendText(QByteArray& out, const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n' || u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
            // The space ends the control word and is swallowed by the reader; without it a
            // following letter would be taken as part of the word.
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // The remaining control characters are dropped, carriage return among them, so "\r\n"
            // gives one line break and not two.
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

// RTF counts font sizes in half points, so 10.5 points give 21. A pixel size, if the font has one,
// is converted from dots; a font with neither size counts as 10 points.
int halfPoints(const QFont& font)
{
    const double points = font.pixelSize() > 0 ? font.pixelSize() * 72.0 / kDotsPerInch
                                               : (font.pointSizeF() > 0 ? font.pointSizeF() : 10.0);
    return std::max(1, qRound(points * 2));
}

// A BGR colour as the drawing objects' properties carry it.
int shapeColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The rectangle a picture takes in its item, as the painter places it.
QRectF pictureRect(const RenderItem& item)
{
    if (!item.keepAspect)
        return item.rect;
    // The picture is fitted inside the item and centred: 200 x 100 pixels in a 50 x 50 rectangle
    // become 50 x 25, with 12.5 left free above and below.
    QRectF target(item.rect.topLeft(), QSizeF(item.image().size()).scaled(item.rect.size(), Qt::KeepAspectRatio));
    target.moveCenter(item.rect.center());
    return target;
}

// Bars of a barcode or QR code drawn into a picture through the same painting as the preview.
QImage codePicture(const RenderItem& item)
{
    const double scale = kCodeDotsPerInch / kDotsPerInch;
    // At least one pixel each way, since a QImage of zero width or height is null and cannot be
    // painted on.
    const QSize size(std::max(1, qRound(item.rect.width() * scale)), std::max(1, qRound(item.rect.height() * scale)));
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Transparent ones let the item's background show between
    // the bars.
    image.fill(Qt::transparent);
    RenderedPage single;
    // A copy is moved to the origin because the picture covers only the item's own area; at its
    // place on the page it would be painted outside the picture.
    RenderItem moved = item;
    moved.rect.moveTopLeft(QPointF(0, 0));
    single.items.push_back(moved);
    QPainter painter(&image);
    // The item keeps its size in reference dots, and the painter's scale alone brings it to the
    // picture's resolution.
    painter.scale(scale, scale);
    paintPage(painter, single);
    return image;
}

// Serves one document: fonts, colours and shape numbers pile up while the pages are written and
// are not reset.
class RtfWriter {
public:
    explicit RtfWriter(const RtfOptions& options) : options_(options) {}

    QByteArray document(const RenderedDocument& doc)
    {
        // The pages come first because writePage() registers fonts and colours as it meets them,
        // and the tables below must list them all.
        QByteArray body;
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            writePage(body, doc.pages[i]);
            // This also ends the paragraph that writePage() leaves open. The last page gets \par
            // instead of \sect, so no further section starts after it.
            body += i + 1 < doc.pages.size() ? "\\sect\n" : "\\par\n";
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        // The map runs in order of family names, not of numbers, which does no harm as each entry
        // states its own \f number.
        for (const auto& [family, index] : fonts_) {
            out += "{\\f" + QByteArray::number(index) + "\\fnil\\fcharset0 ";
            appendText(out, family);
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        // Colours have no number in the file, only their position. The lone semicolon after
        // \colortbl is entry 0, the automatic colour, so the first colour here is number 1.
        for (const QRgb rgb : colorOrder_)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
                 + "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
        out += "}\n{\\info{\\title ";
        appendText(out, options_.title.isEmpty() ? doc.title : options_.title);
        out += "}}\n";
        // Needs at least one page, which writeRtf() checks beforehand.
        const QSizeF first = doc.pages.front().sizeMm;
        out += "\\paperw" + QByteArray::number(twipsOfMm(first.width())) + "\\paperh"
             + QByteArray::number(twipsOfMm(first.height())) + margins("") + "\\viewkind1\n";
        return out + body + "}\n";
    }

private:
    // The margins of the document ("") or of a section ("sxn").
    QByteArray margins(const QByteArray& suffix) const
    {
        const QMarginsF& m = options_.marginsMm;
        return "\\margl" + suffix + QByteArray::number(twipsOfMm(m.left())) + "\\margr" + suffix
             + QByteArray::number(twipsOfMm(m.right())) + "\\margt" + suffix + QByteArray::number(twipsOfMm(m.top()))
             + "\\margb" + suffix + QByteArray::number(twipsOfMm(m.bottom()));
    }

    // Returns the family's \f number. A known family keeps its number and a new one gets the count
    // so far, so the first is 0 and the second 1.
    int font(const QString& family)
    {
        return fonts_.try_emplace(family.isEmpty() ? QStringLiteral("DejaVu Sans") : family, int(fonts_.size())).first->second;
    }

    // Returns the position in the colour table, counted from 1. Opacity is masked off, so two
    // colours that differ only in alpha share an entry.
    int color(const QColor& c)
    {
        const QRgb rgb = c.rgb() & RGB_MASK;
        if (const auto found = colors_.find(rgb); found != colors_.end())
            return found->second;
        colorOrder_.push_back(rgb);
        return colors_[rgb] = int(colorOrder_.size());
    }

    void writePage(QByteArray& out, const RenderedPage& page)
    {
        const QSizeF size = page.sizeMm;
        // \sectd resets the section to defaults, so each page has to state its size and margins
        // again.
        out += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twipsOfMm(size.width())) + "\\pghsxn"
             + QByteArray::number(twipsOfMm(size.height())) + margins("sxn");
        if (size.width() > size.height())
            out += "\\lndscpsxn";
        out += '\n';
        // Drawing objects lie behind the text in drawing order; they hang on the page's one
        // paragraph in the flow, written last so that the frames take their places first.
        QByteArray shapes;
        for (const RenderItem& item : page.items) {
            // The background is added before the item's own drawing and its border, so it lies
            // beneath them. A Shape item is left out here and at the border below, because its pen
            // and brush already draw both.
            if (item.background().isValid() && item.kind != RenderItem::Kind::Shape)
                shapes += shape(item.rect, ShapeKind::Rectangle, Qt::NoPen, QBrush(item.background()), false);
            switch (item.kind) {
            case RenderItem::Kind::Text:
            case RenderItem::Kind::RichText: writeText(out, item); break;
            case RenderItem::Kind::Image:
                if (!item.image().isNull())
                    writePicture(out, pictureRect(item), item.image());
                break;
            case RenderItem::Kind::Bars: writePicture(out, item.rect, codePicture(item)); break;
            // The rectangle is passed on as it is: a negative width or height tells shape() which
            // way the line slopes.
            case RenderItem::Kind::Line: shapes += shape(item.rect, ShapeKind::Rectangle, item.pen(), Qt::NoBrush, true); break;
            case RenderItem::Kind::Shape: shapes += shape(item.rect, item.shape, item.pen(), item.brush(), false); break;
            }
            if (item.frame && item.kind != RenderItem::Kind::Shape)
                shapes += shape(item.rect, ShapeKind::Rectangle, item.pen(), Qt::NoBrush, false);
        }
        // One point of text on an exact line of 20 twips (one point) keeps this anchor paragraph
        // from taking noticeable room in the flow.
        out += "\\pard\\plain\\sl-20\\slmult0\\fs2 " + shapes;
    }

    // Opens a paragraph placed from the page's edges. Positions left of or above the page move to
    // 0, and sizes are at least 1 because 0 would mean automatic. A height of 300 is written as
    // 300 for text, which may grow beyond it, and as -300, meaning exactly, for pictures.
    static QByteArray frame(const QRectF& rect, bool exactHeight)
    {
        return "\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(std::max(0, twipsOfDots(rect.left()))) + "\\posy"
             + QByteArray::number(std::max(0, twipsOfDots(rect.top()))) + "\\absw"
             + QByteArray::number(std::max(1, twipsOfDots(rect.width()))) + "\\absh"
             + QByteArray::number((exactHeight ? -1 : 1) * std::max(1, twipsOfDots(rect.height())))
             + "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0";
    }

    void writeText(QByteArray& out, const RenderItem& item)
    {
        QRectF rect = item.rect;
        const double inset = item.frame ? mmToDots(kFrameInsetMm) : 0.0;
        const QFontMetricsF metrics(item.font);
        const QString plain = plainText(item);
        // An empty text needs no frame; its background and border still come from writePage().
        if (plain.isEmpty())
            return;
        // Without wrapping the frame is widened until the longest line fits. A line of 100 dots
        // needs 110 with the slack; in an unframed item 90 wide, the missing 20 go to the right
        // for left-aligned text, to the left for right-aligned text, and 10 to each side for
        // centred text. Only the text's frame grows, since the drawn border uses item.rect.
        if (!item.wordWrap) {
            double natural = 0;
            for (const QString& line : plain.split(u'\n'))
                natural = std::max(natural, metrics.horizontalAdvance(line));
            const double needed = natural * kSingleLineSlack + 2 * inset;
            if (needed > rect.width()) {
                const double extra = needed - rect.width();
                if (item.alignment & Qt::AlignRight)
                    rect.setLeft(rect.left() - extra);
                else if (item.alignment & Qt::AlignHCenter)
                    rect.adjust(-extra / 2, 0, extra / 2, 0);
                else
                    rect.setRight(rect.right() + extra);
            }
        }
        out += frame(rect, false);
        const int h = item.alignment & Qt::AlignHorizontal_Mask;
        out += h & Qt::AlignRight ? "\\qr" : h & Qt::AlignHCenter ? "\\qc" : h & Qt::AlignJustify ? "\\qj" : "\\ql";
        if (inset > 0)
            out += "\\li" + QByteArray::number(twipsOfDots(inset)) + "\\ri" + QByteArray::number(twipsOfDots(inset));
        // Vertical alignment is made from space before the paragraph. Text 20 high in an item 60
        // high leaves 40: all of it goes above for bottom alignment, half for centring. Text
        // higher than its item gets none and starts at the top.
        if (item.alignment & (Qt::AlignVCenter | Qt::AlignBottom)) {
            const int flags = item.alignment | (item.wordWrap ? Qt::TextWordWrap : 0);
            const double height = metrics.boundingRect(QRectF(0, 0, item.rect.width() - 2 * inset, 1e9), flags, plain).height();
            const double room = item.rect.height() - height;
            const double before = item.alignment & Qt::AlignBottom ? room : room / 2;
            if (before > 0)
                out += "\\sb" + QByteArray::number(twipsOfDots(before));
        }
        // Family, size, colour and strikeout are set for the whole group, so the runs of a rich
        // text inherit them; writeRuns() changes only bold, italic and underline.
        out += "{\\f" + QByteArray::number(font(item.font.family())) + "\\fs" + QByteArray::number(halfPoints(item.font))
             + "\\cf" + QByteArray::number(color(item.color));
        if (item.font.strikeOut())
            out += "\\strike";
        if (item.kind == RenderItem::Kind::RichText) {
            out += ' ';
            writeRuns(out, item);
        } else {
            out += runStyle(item.font.bold(), item.font.italic(), item.font.underline()) + ' ';
            appendText(out, item.text);
        }
        out += "}\\par\n";
    }

    static QByteArray runStyle(bool bold, bool italic, bool underline)
    {
        return QByteArray(bold ? "\\b" : "\\b0") + (italic ? "\\i" : "\\i0") + (underline ? "\\ul" : "\\ulnone");
    }

    // The HTML of a rich text as its text runs, each with the bold, italic and underline it
    // carries (or the item's own where the run sets none); blocks become line breaks.
    static void writeRuns(QByteArray& out, const RenderItem& item)
    {
        // A width of 0 leaves the text unwrapped, so only its blocks and its own breaks become
        // line breaks and the word processor does the wrapping.
        const auto doc = richTextDocument(item.text, item.font, 0);
        bool firstBlock = true;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (!firstBlock)
                out += "\\line ";
            firstBlock = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                const QTextCharFormat format = fragment.charFormat();
                const bool bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::Bold
                                                                               : item.font.bold();
                const bool italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : item.font.italic();
                const bool underline = format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline)
                                           ? format.fontUnderline()
                                           : item.font.underline();
                // The braces end the style with the run, so the next one starts from the group's
                // settings again.
                out += '{' + runStyle(bold, italic, underline) + ' ';
                appendText(out, fragment.text());
                out += '}';
            }
        }
    }

    void writePicture(QByteArray& out, const QRectF& rect, const QImage& image)
    {
        // \picw and \pich count pixels, the goal words give the printed size in twips: a code one
        // inch wide has \picw600 and \picwgoal1440. \sl0 is automatic line spacing, which lets the
        // line grow to the picture's height.
        out += frame(rect, true) + "\\ql\\sl0{\\fs2{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
             + QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(std::max(1, twipsOfDots(rect.width())))
             + "\\pichgoal" + QByteArray::number(std::max(1, twipsOfDots(rect.height()))) + '\n';
        const QByteArray hex = pngOf(image).toHex();
        // Breaks the hex digits into lines of 128, which is 64 bytes each; readers skip line
        // breaks inside picture data.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += hex.mid(i, 128) + '\n';
        out += "}}\\par\n";
    }

    // A drawing object placed on the page, behind the text. A line runs from the rectangle's
    // top-left to its bottom-right corner.
    QByteArray shape(const QRectF& rect, ShapeKind kind, const QPen& pen, const QBrush& brush, bool line)
    {
        // Edges must be written left before right and top before bottom; the signs of the original
        // rect are still needed for the flip below.
        const QRectF r = rect.normalized();
        QByteArray out = "{\\shp{\\*\\shpinst\\shpleft" + QByteArray::number(twipsOfDots(r.left())) + "\\shptop"
                       + QByteArray::number(twipsOfDots(r.top())) + "\\shpright" + QByteArray::number(twipsOfDots(r.right()))
                       + "\\shpbottom" + QByteArray::number(twipsOfDots(r.bottom())) + "\\shpfhdr0\\shpbxpage\\shpbxignore"
                       + "\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz" + QByteArray::number(shapeCount_++)
                       + "\\shplockanchor";
        auto property = [&out](const char* name, const QByteArray& value) {
            out += QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
        };
        // A line overrides the kind, because writePage() passes Rectangle for lines.
        const int type = line ? 20 : kind == ShapeKind::Ellipse ? 3 : kind == ShapeKind::RoundedRectangle ? 2 : 1;
        property("shapeType", QByteArray::number(type));
        // The value 1 means relative to the page. The \shpbxignore and \shpbyignore words above
        // tell readers to use these two properties instead of \shpbxpage and \shpbypage.
        property("posrelh", "1");
        property("posrelv", "1");
        // Unflipped, the line falls from top left to bottom right. If just one side is negative,
        // as with width 50 and height -20, it rises instead and is mirrored; with both negative it
        // is the same falling line.
        if (line && (rect.width() < 0) != (rect.height() < 0))
            property("fFlipH", "1");
        if (kind == ShapeKind::RoundedRectangle && !line)
            property("adjustValue", "2700"); // a radius of an eighth of the shorter side
        const bool stroked = pen.style() != Qt::NoPen;
        property("fLine", stroked ? "1" : "0");
        if (stroked) {
            property("lineColor", QByteArray::number(shapeColor(pen.color())));
            // A pen of width 0 still gets one EMU.
            property("lineWidth", QByteArray::number(std::max<qint64>(1, emuOfDots(pen.widthF()))));
            // Pen styles not named here come out as solid lines.
            const int dashing = pen.style() == Qt::DashLine ? 1 : pen.style() == Qt::DotLine ? 2 : pen.style() == Qt::DashDotLine ? 3 : 0;
            property("lineDashing", QByteArray::number(dashing));
        }
        const bool filled = !line && brush.style() != Qt::NoBrush;
        property("fFilled", filled ? "1" : "0");
        if (filled)
            property("fillColor", QByteArray::number(shapeColor(brush.color())));
        property("fBehindDocument", "1");
        out += "}}";
        return out;
    }

    std::map<QString, int> fonts_;
    std::map<QRgb, int> colors_;
    // Colours in order of first use, which is their order in the table; colors_ is sorted by value
    // and cannot give it.
    std::vector<QRgb> colorOrder_;
    // Only a reference, so the options must outlive the writer.
    const RtfOptions& options_;
    // Stacking number of the next drawing object. It keeps rising over all pages, so a later
    // object lies above an earlier one.
    int shapeCount_ = 1;
};

} // namespace

void writeRtf(const RenderedDocument& document, const QString& path, const RtfOptions& options)
{
    if (document.pages.empty())
        throw std::runtime_error("a report without pages cannot be written as RTF");
    const QByteArray rtf = RtfWriter(options).document(document);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any of the three steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit())
        throw std::runtime_error(("cannot write RTF file " + path + ": " + file.errorString()).toStdString());
}

} // namespace report
