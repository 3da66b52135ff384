/*
 * Manages the optional properties of page items and paints whole pages through QPainter. Those
 * properties sit in a block that copies of an item share until one of them asks to change it,
 * while reads fall back to a common default block. Painting takes a page's items in stored order,
 * so later ones cover earlier ones, and passes each to the code for its kind. A record of the last
 * text pen travels along that loop and must be reset whenever other drawing leaves a different pen
 * behind.
 */
#include "platform/report/RenderedDocument.h"

#include "platform/report/ReportUnits.h"
#include "platform/report/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

namespace report {

const RenderItemExtras& RenderItem::extrasOrNone() const
{
    // Being static, this default block lets the getters return references even for an item that
    // has no block of its own.
    static const RenderItemExtras none;
    return extras_ ? *extras_ : none;
}

RenderItemExtras& RenderItem::extras()
{
    // Copy on write: when two items share a block, the one that calls this gets its own clone and
    // the other keeps the old values. Don't hold the returned reference across a copy of the item,
    // because the copy shares the block again and a write through the reference would change both.
    if (!extras_)
        extras_ = std::make_shared<RenderItemExtras>();
    else if (extras_.use_count() > 1)
        extras_ = std::make_shared<RenderItemExtras>(*extras_);
    return *extras_;
}

// The optional properties are compared by content, so an item without a block equals one whose
// block holds only defaults.
bool RenderItem::operator==(const RenderItem& o) const
{
    return rect == o.rect && text == o.text && value == o.value && font == o.font && color == o.color
        && alignment == o.alignment && kind == o.kind && pageValue == o.pageValue
        && pages == o.pages && shape == o.shape && wordWrap == o.wordWrap && frame == o.frame
        && keepAspect == o.keepAspect && smooth == o.smooth && extrasOrNone() == o.extrasOrNone();
}

QStringList RenderedDocument::pageTexts(size_t page) const
{
    std::vector<const RenderItem*> texts;
    // A page index past the end throws std::out_of_range here.
    for (const RenderItem& item : pages.at(page).items)
        if (item.kind == RenderItem::Kind::Text || item.kind == RenderItem::Kind::RichText)
            texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const RenderItem* a, const RenderItem* b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 1.0)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const RenderItem* item : texts)
        out << plainText(*item);
    return out;
}

QString plainText(const RenderItem& item)
{
    return item.kind == RenderItem::Kind::RichText ? richTextPlain(item.text) : item.text;
}

namespace {

// The colour the painter's pen was last given for texts; unset once anything else sets the pen.
struct TextPen {
    QColor color;
    // False at the start of each page, so the first text sets its pen whatever the painter came
    // with.
    bool set = false;
};

void paintText(QPainter& painter, const RenderItem& item, TextPen& pen)
{
    // A page of a ledger holds hundreds of texts in a few fonts and colours: the painter (and a
    // PDF's content) changes font and pen only where they change, and an unchanged pen is not
    // even made again for the painter to compare.
    if (!(painter.font() == item.font))
        painter.setFont(item.font);
    if (!pen.set || pen.color != item.color) {
        painter.setPen(item.color);
        pen = {item.color, true};
    }
    int flags = item.alignment;
    if (item.wordWrap)
        flags |= Qt::TextWordWrap;
    // Framed texts (crosstab cells) keep their text clear of the frame.
    const double inset = item.frame ? mmToDots(0.8) : 0.0;
    painter.drawText(item.rect.adjusted(inset, 0, -inset, 0), flags, item.text);
}

void paintRichText(QPainter& painter, const RenderItem& item)
{
    // The text is wrapped to the item's width; anything taller than the item is cut off by the
    // clip below, which intersects with a clip the painter may already have.
    const auto doc = richTextDocument(item.text, item.font, item.rect.width());
    painter.save();
    painter.translate(item.rect.topLeft());
    const QRectF clip(0, 0, item.rect.width(), item.rect.height());
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, item.color);
    doc->documentLayout()->draw(&painter, context);
    painter.restore();
}

void paintImage(QPainter& painter, const RenderItem& item)
{
    if (item.image().isNull())
        return;
    QRectF target = item.rect;
    if (item.keepAspect) {
        // An image of 200 by 100 in a rect of 50 by 50 is drawn 50 by 25, then centred, leaving
        // 12.5 free above and below.
        QSizeF size = QSizeF(item.image().size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
        target = QRectF(item.rect.topLeft(), size);
        target.moveCenter(item.rect.center());
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, item.smooth);
    painter.drawImage(target, item.image());
    painter.restore();
}

void paintShape(QPainter& painter, const RenderItem& item)
{
    painter.setPen(item.pen());
    painter.setBrush(item.brush());
    switch (item.shape) {
    case ShapeKind::Rectangle: painter.drawRect(item.rect); break;
    case ShapeKind::RoundedRectangle: {
        // An eighth of the shorter side: a rect of 80 by 40 gets corners of radius 5.
        const double radius = std::min(item.rect.width(), item.rect.height()) / 8;
        painter.drawRoundedRect(item.rect, radius, radius);
        break;
    }
    case ShapeKind::Ellipse: painter.drawEllipse(item.rect); break;
    }
}

void paintBars(QPainter& painter, const RenderItem& item)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(item.color);
    // Bars are fractions of the rect: with a rect starting at 100 and 200 wide, a bar with left
    // 0.25 and width 0.5 starts at 150 and is 100 wide.
    for (const QRectF& bar : item.bars())
        painter.drawRect(QRectF(item.rect.left() + bar.left() * item.rect.width(),
                                item.rect.top() + bar.top() * item.rect.height(),
                                bar.width() * item.rect.width(), bar.height() * item.rect.height()));
}

} // namespace

QPageLayout pageLayoutOf(const RenderedPage& page)
{
    const QSizeF size = page.sizeMm;
    const bool landscape = size.width() > size.height();
    // QPageSize is given the upright size and the orientation turns it, so a page of 297 by 210
    // becomes 210 by 297 plus Landscape. Passing the wide size together with Landscape would turn
    // it twice.
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Each kind sets the pen, brush and font it draws with, so that the painter's state is saved
// once for the page rather than for every item (which a PDF writes out each time).
void paintPage(QPainter& painter, const RenderedPage& page)
{
    painter.save();
    TextPen textPen;
    for (const RenderItem& item : page.items) {
        if (item.background().isValid())
            painter.fillRect(item.rect, item.background());
        // Rich texts and images restore the painter after drawing, so the recorded pen still holds
        // after them. Lines, shapes and bars leave their own pen set; without this reset a
        // following text of the recorded colour would be drawn with it.
        if (item.kind != RenderItem::Kind::Text && item.kind != RenderItem::Kind::RichText && item.kind != RenderItem::Kind::Image)
            textPen.set = false;
        switch (item.kind) {
        case RenderItem::Kind::Text: paintText(painter, item, textPen); break;
        case RenderItem::Kind::RichText: paintRichText(painter, item); break;
        case RenderItem::Kind::Image: paintImage(painter, item); break;
        case RenderItem::Kind::Line:
            painter.setPen(item.pen());
            // The line runs corner to corner: a rect of no height gives a horizontal line, one of
            // no width a vertical line.
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case RenderItem::Kind::Shape: paintShape(painter, item); break;
        case RenderItem::Kind::Bars: paintBars(painter, item); break;
        }
        // Drawn after the content and without a brush, so the frame lies on top and hides nothing
        // inside it. Shapes are left out because their outline was already drawn with this pen.
        if (item.frame && item.kind != RenderItem::Kind::Shape) {
            textPen.set = false;
            painter.setPen(item.pen());
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
        }
    }
    painter.restore();
}

} // namespace report
