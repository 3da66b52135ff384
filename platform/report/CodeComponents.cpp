/*
 * Turns a text or a field's value into a machine-readable code and appends it to the render items.
 * Both components take their value through textOf, encode its UTF-8 bytes and deliver bars as
 * fractions of the item's rectangle, so the bars need no knowledge of the box. Data that cannot be
 * encoded comes back as an empty list, which the barcode answers by printing the value as plain
 * text and the QR code by printing nothing. Both return the height of their box, so neither pushes
 * down what lies below it.
 */
#include "platform/report/CodeComponents.h"

#include "platform/report/JsonValues.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/ReportUnits.h"

#include <QFontMetricsF>
#include <qrencode.h>
#include <zint.h>

namespace report {

namespace {

// Writing and reading share this table, so a renamed entry is no longer recognised in templates
// that were saved with the old name.
const std::pair<BarcodeSymbology, const char*> kSymbologies[] = {
    {BarcodeSymbology::Code128, "code128"}, {BarcodeSymbology::Code39, "code39"},
    {BarcodeSymbology::Ean13, "ean13"}, {BarcodeSymbology::UpcA, "upcA"}, {BarcodeSymbology::Itf14, "itf14"},
    {BarcodeSymbology::Pdf417, "pdf417"}, {BarcodeSymbology::DataMatrix, "dataMatrix"}};
const std::pair<QrErrorLevel, const char*> kQrLevels[] = {
    {QrErrorLevel::Low, "L"}, {QrErrorLevel::Medium, "M"}, {QrErrorLevel::Quartile, "Q"}, {QrErrorLevel::High, "H"}};

// There is no default label, so a compiler can warn when a new enumerator lacks a case; a value
// outside the enum ends as Code 128.
int zintSymbology(BarcodeSymbology s)
{
    switch (s) {
    case BarcodeSymbology::Code128: return BARCODE_CODE128;
    case BarcodeSymbology::Code39: return BARCODE_CODE39;
    case BarcodeSymbology::Ean13: return BARCODE_EANX;
    case BarcodeSymbology::UpcA: return BARCODE_UPCA;
    case BarcodeSymbology::Itf14: return BARCODE_ITF14;
    case BarcodeSymbology::Pdf417: return BARCODE_PDF417;
    case BarcodeSymbology::DataMatrix: return BARCODE_DATAMATRIX;
    }
    return BARCODE_CODE128;
}

// A value outside the enum gets level M, the same level readProperties falls back on.
QRecLevel qrLevel(QrErrorLevel level)
{
    switch (level) {
    case QrErrorLevel::Low: return QR_ECLEVEL_L;
    case QrErrorLevel::Medium: return QR_ECLEVEL_M;
    case QrErrorLevel::Quartile: return QR_ECLEVEL_Q;
    case QrErrorLevel::High: return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

// The bars of a linear or stacked code in fractions of its drawing; empty when zint refuses
// the data (a letter in an EAN, a wrong check digit).
std::vector<QRectF> barcodeBars(int symbology, const QByteArray& bytes)
{
    std::vector<QRectF> bars;
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol)
        return bars;
    symbol->symbology = symbology;
    // The caption is a text item of its own, made by produce, so zint must not add one.
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    // Statuses below ZINT_ERROR are at most warnings, and the drawing is still usable. The size
    // checks keep the divisions below from dividing by zero.
    if (status < ZINT_ERROR && symbol->vector && symbol->vector->width > 0 && symbol->vector->height > 0) {
        const double w = symbol->vector->width;
        const double h = symbol->vector->height;
        // The rectangles are a linked list that belongs to the symbol. A bar at x 10 in a drawing
        // 200 wide starts at 0.05.
        for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
            if (r->colour == -1)
                bars.emplace_back(r->x / w, r->y / h, r->width / w, r->height / h);
    }
    // This frees the drawing too, so the bars are copied out before it; refused data also passes
    // here.
    ZBarcode_Delete(symbol);
    return bars;
}

// A set field wins over the fixed text, and a null field value gives an empty string.
QString textOf(const RenderContext& context, const FieldRef& data, const QString& text)
{
    return data.isSet() ? context.fieldValue(data).toString() : text;
}


} // namespace

BarcodeComponent::BarcodeComponent() : font(QStringLiteral("DejaVu Sans"), 8) {}

double BarcodeComponent::produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const
{
    const QString value = textOf(context, data, text);
    const QFont textFont = referenceFont(font);
    const double textHeight = showText ? QFontMetricsF(textFont).height() : 0;
    RenderItem bars;
    bars.kind = RenderItem::Kind::Bars;
    bars.color = color;
    // The bars get what the caption leaves: in a box 100 high with text 30 high they take the
    // upper 70 and the caption starts right below. A box lower than the text gives bars of height
    // zero, not a negative height.
    bars.rect = QRectF(box.left(), box.top(), box.width(), std::max(0.0, box.height() - textHeight));
    bars.extras().bars = barcodeBars(zintSymbology(symbology), value.toUtf8());
    bars.text = value;
    // Appended as a copy, because the caption code below still reads bars.
    if (!bars.bars().empty())
        out.push_back(bars);
    // Refused data prints as text over the whole box even with showText off, so the value shows up
    // instead of a blank.
    if (showText || bars.bars().empty()) {
        RenderItem caption;
        caption.kind = RenderItem::Kind::Text;
        caption.rect = bars.bars().empty() ? box : QRectF(box.left(), bars.rect.bottom(), box.width(), textHeight);
        caption.text = value;
        caption.font = textFont;
        caption.color = color;
        caption.alignment = Qt::AlignHCenter | Qt::AlignTop;
        out.push_back(caption);
    }
    return box.height();
}

void BarcodeComponent::writeProperties(QJsonObject& json) const
{
    json["symbology"] = json::enumName(kSymbologies, symbology);
    json["text"] = text;
    json::writeField(json, data);
    json["showText"] = showText;
    json["font"] = json::fromFont(font);
    json["color"] = json::fromColor(color);
}

void BarcodeComponent::readProperties(json::Reader& in)
{
    symbology = in.enumValue("symbology", kSymbologies, BarcodeSymbology::Code128);
    text = in.text("text");
    data = in.field();
    showText = in.boolean("showText", true);
    font = in.font("font", font);
    color = in.color("color", Qt::black);
}

std::vector<std::vector<bool>> qrModules(const QByteArray& bytes, QrErrorLevel level)
{
    std::vector<std::vector<bool>> rows;
    if (bytes.isEmpty())
        return rows;
    // Version 0 lets libqrencode choose the smallest symbol that holds the data.
    QRcode* code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, qrLevel(level));
    if (!code)
        return rows;
    rows.assign(size_t(code->width), std::vector<bool>(size_t(code->width)));
    // Each byte describes one module, and its lowest bit alone tells dark from light.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            rows[size_t(y)][size_t(x)] = code->data[y * code->width + x] & 1;
    QRcode_free(code);
    return rows;
}

double QRCodeComponent::produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const
{
    const QString value = textOf(context, data, text);
    const auto modules = qrModules(value.toUtf8(), errorLevel);
    if (modules.empty())
        return box.height();
    RenderItem item;
    item.kind = RenderItem::Kind::Bars;
    item.color = color;
    item.text = value;
    const double side = std::min(box.width(), box.height());
    // Modules must stay square, so the code takes the largest square that fits, centred: a box 40
    // by 30 gives a side of 30, moved 5 to the right.
    item.rect = QRectF(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2, side, side);
    // Code can set the field directly, past the limits given to the reader, so it is clamped again
    // here.
    const double quiet = std::clamp(quietZone, 0, kMaxQuietZone);
    const double count = double(modules.size()) + 2 * quiet;
    // One bar per run of dark modules in a row keeps the PDF small.
    std::vector<QRectF>& bars = item.extras().bars;
    for (size_t y = 0; y < modules.size(); ++y) {
        for (size_t x = 0; x < modules.size();) {
            if (!modules[y][x]) {
                ++x;
                continue;
            }
            size_t end = x;
            while (end < modules.size() && modules[y][end])
                ++end;
            // With 21 modules and a quiet zone of 2, count is 25. A run over the first seven
            // modules of the top row then gives 2/25 = 0.08 for x and y, 7/25 = 0.28 for the width
            // and 1/25 = 0.04 for the height.
            bars.emplace_back((double(x) + quiet) / count, (double(y) + quiet) / count, double(end - x) / count,
                              1.0 / count);
            // Module x is dark here, so end lies past x and the loop advances.
            x = end;
        }
    }
    out.push_back(item);
    return box.height();
}

void QRCodeComponent::writeProperties(QJsonObject& json) const
{
    json["text"] = text;
    json::writeField(json, data);
    json["errorLevel"] = json::enumName(kQrLevels, errorLevel);
    json["quietZone"] = quietZone;
    json["color"] = json::fromColor(color);
}

void QRCodeComponent::readProperties(json::Reader& in)
{
    text = in.text("text");
    data = in.field();
    errorLevel = in.enumValue("errorLevel", kQrLevels, QrErrorLevel::Medium);
    quietZone = in.integer("quietZone", 2, 0, kMaxQuietZone);
    color = in.color("color", Qt::black);
}

} // namespace report
