#pragma once
// The engine's output before it reaches a device: pages of positioned items with everything
// resolved (texts formatted, images decoded, bar patterns encoded). Preview, printer, PDF and
// XLSX all draw or convert the same pages, so they never disagree about what a report holds.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QPainter;

namespace report {

enum class ShapeKind : quint8 { Rectangle, RoundedRectangle, Ellipse };
// The pages of its numbering (a report, a section, a group that restarts the numbers) that an
// item prints on.
enum class PageScope : quint8 { EveryPage, LastPage, NotLastPage };

// What few items carry (lines, shapes, frames, pictures, codes, links, page-number formats):
// kept apart and shared between copies, so that the many texts of a long report stay small.
struct RenderItemExtras {
    QColor background;         // invalid = transparent
    QPen pen;                  // lines, shapes and frames
    QBrush brush;
    QImage image;              // pictures
    std::vector<QRectF> bars;  // bars of a barcode or QR code, in fractions of rect
    QString link;              // hyperlink target of a text, reported by the preview when clicked
    QString drillDown;         // the drill-down that a click on the item opens or closes
    QString pageFormat;        // "Page %1 of %2" style text for PageNoOfCount
    bool operator==(const RenderItemExtras&) const = default;
};

struct RenderItem {
    enum class Kind : quint8 { Text, RichText, Image, Line, Shape, Bars };
    // Texts whose value is only known once every page exists.
    enum class PageValue : quint8 { None, PageNo, PageCount, PageNoOfCount };

    QRectF rect;               // reference dots from the page's top-left corner
    QString text;              // plain text, or HTML for rich text
    QVariant value;            // the unformatted value of a data text, for XLSX cells
    QFont font;                // reference (pixel-sized) font
    QColor color = Qt::black;
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    Kind kind = Kind::Text;
    PageValue pageValue = PageValue::None;
    PageScope pages = PageScope::EveryPage;
    ShapeKind shape = ShapeKind::Rectangle;
    bool wordWrap = false;
    bool frame = false;
    bool keepAspect = true;
    bool smooth = true;        // false for codes whose modules must stay sharp

    RenderItem() = default;
    RenderItem(const RenderItem&) = default;
    RenderItem& operator=(const RenderItem&) = default;
    // QFont's move is not declared noexcept (though it cannot throw); saying so lets the pages'
    // item vectors move their items when they grow instead of copying them.
    RenderItem(RenderItem&&) noexcept = default;
    RenderItem& operator=(RenderItem&&) noexcept = default;

    const QColor& background() const { return extrasOrNone().background; }
    const QPen& pen() const { return extrasOrNone().pen; }
    const QBrush& brush() const { return extrasOrNone().brush; }
    const QImage& image() const { return extrasOrNone().image; }
    const std::vector<QRectF>& bars() const { return extrasOrNone().bars; }
    const QString& link() const { return extrasOrNone().link; }
    const QString& drillDown() const { return extrasOrNone().drillDown; }
    const QString& pageFormat() const { return extrasOrNone().pageFormat; }
    // For changing them: this item's own copy.
    RenderItemExtras& extras();

    bool operator==(const RenderItem& other) const;

private:
    const RenderItemExtras& extrasOrNone() const;
    std::shared_ptr<RenderItemExtras> extras_;
};

struct RenderedPage {
    QSizeF sizeMm;
    int pageNo = 1;   // the number printed on it (sections may restart numbering)
    std::vector<RenderItem> items;
    bool operator==(const RenderedPage&) const = default;
};

struct RenderedDocument {
    QString title;
    std::vector<RenderedPage> pages;
    bool operator==(const RenderedDocument&) const = default;
    // Every text on a page in reading order (top to bottom, left to right), for exports and checks.
    QStringList pageTexts(size_t page) const;
};

// The text an item shows, without markup for rich text.
QString plainText(const RenderItem& item);

// The device page for a rendered page: its size, landscape when wider than tall, no margins
// (the layout's margins are already part of the item positions).
QPageLayout pageLayoutOf(const RenderedPage& page);

// Draws a page onto a painter whose coordinate system is in reference dots (the callers scale it).
void paintPage(QPainter& painter, const RenderedPage& page);

} // namespace report
