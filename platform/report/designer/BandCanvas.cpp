/*
 * Draws the bands of a design document on a widget and turns mouse and key input into edits of
 * that document. The canvas holds view state such as the zoom, the selection, the armed tool and
 * the drag, while the layout itself stays in DesignDocument. Painting and hit tests share bandRect
 * and componentRect, so a click finds what is drawn. A press chooses the kind of drag, moves
 * update a preview offset, and the release writes the result to the document. The document's
 * changed signal then leads to documentChanged, which mends the selection and repaints.
 */
#include "platform/report/designer/BandCanvas.h"

#include "platform/ui/Messages.h"

#include <QImage>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace report::designer {

namespace {

constexpr int kHandle = 6;         // pixels of a component's resize corner and a band's lower edge
constexpr double kPointMm = 25.4 / 72;

bool sameBand(const std::vector<ComponentRef>& refs, const QString& band)
{
    return std::all_of(refs.begin(), refs.end(), [&](const ComponentRef& r) { return r.band == band; });
}

} // namespace

// A field-bound component shows its field, so the field Amount reads "[Amount]". A memo, barcode
// or QR code without a field falls back to its text, and what is left, apart from system
// variables, shows its type name.
QString canvasText(const QJsonObject& c)
{
    const QString type = c.value("type").toString();
    const QString field = c.value("field").toString();
    if (type == u"label" || ((type == u"memo" || type == u"barcode" || type == u"qrCode") && field.isEmpty()))
        return c.value("text").toString();
    if (!field.isEmpty())
        return u'[' + field + u']';
    if (type == u"systemVariable")
        return u'<' + c.value("value").toString(QStringLiteral("pageNo")) + u'>';
    return type;
}

BandCanvas::BandCanvas(DesignDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    connect(&document_, &DesignDocument::changed, this, &BandCanvas::documentChanged);
    currentBand_ = QStringLiteral("detail");
}

// The current band follows the first component chosen; clearing the selection leaves it as it was.
// selectionChanged goes out even when the same refs are set again.
void BandCanvas::select(std::vector<ComponentRef> refs)
{
    selection_ = std::move(refs);
    if (!selection_.empty())
        currentBand_ = selection_.front().band;
    update();
    emit selectionChanged();
}

void BandCanvas::armTool(const QString& type)
{
    tool_ = type;
    setCursor(type.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
}

void BandCanvas::setGridMm(double mm)
{
    gridMm_ = mm > 0 ? mm : 0;
    update();
    emit viewChanged();
}

void BandCanvas::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    resize(sizeHint());
    update();
    emit viewChanged();
}

// Bands stack from y = 0, each taking its caption, its height and one pixel between. With two
// bands of 20 mm at zoom 1 (80 pixels) the bodies start at y = 16 and y = 113. An unknown key
// gives a null rectangle.
QRect BandCanvas::bandRect(const QString& key) const
{
    const int pageWidth = int(std::ceil(document_.printableWidthMm() * pixelsPerMm()));
    int y = 0;
    for (const QString& band : document_.bandKeys()) {
        const QJsonObject b = document_.band(band);
        const int height = int(std::round(b.value("height").toDouble() * pixelsPerMm()));
        y += kCaptionHeight;
        if (band == key) {
            const int width = DesignDocument::isRegionKey(band) ? int(std::ceil(b.value("width").toDouble() * pixelsPerMm())) : pageWidth;
            return QRect(0, y, std::max(width, 1), height);
        }
        y += height + 1;
    }
    return QRect();
}

// Adds the drag to selected components, so that painting previews it before the document changes.
// The 1 mm floor on resizing matches moveComponents, so the box does not jump on release.
QRectF BandCanvas::shownBounds(const ComponentRef& ref) const
{
    QRectF r = boundsOf(document_.component(ref));
    if (std::find(selection_.begin(), selection_.end(), ref) != selection_.end()) {
        if (drag_ == Drag::Move)
            r.translate(dragMm_);
        else if (drag_ == Drag::Resize)
            r.setSize(QSizeF(std::max(1.0, r.width() + dragMm_.x()), std::max(1.0, r.height() + dragMm_.y())));
    }
    return r;
}

QRect BandCanvas::componentRect(const ComponentRef& ref) const
{
    const QRect band = bandRect(ref.band);
    const QRectF r = shownBounds(ref);
    return QRect(band.left() + int(std::round(r.left() * pixelsPerMm())), band.top() + int(std::round(r.top() * pixelsPerMm())),
                 int(std::round(r.width() * pixelsPerMm())), int(std::round(r.height() * pixelsPerMm())));
}

QSize BandCanvas::sizeHint() const
{
    int right = 0;
    int bottom = 0;
    for (const QString& key : document_.bandKeys()) {
        const QRect band = bandRect(key);
        right = std::max(right, band.right());
        bottom = std::max(bottom, band.bottom());
    }
    return QSize(right + 20, bottom + 20);
}

void BandCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    for (const QString& key : document_.bandKeys()) {
        const QJsonObject band = document_.band(key);
        const QRect body = bandRect(key);
        const QRect caption(body.left(), body.top() - kCaptionHeight, body.width(), kCaptionHeight);
        p.fillRect(caption, key == currentBand_ ? QColor(180, 200, 230) : QColor(210, 210, 210));
        p.setPen(Qt::black);
        p.setFont(QFont(font().family(), 8));
        const QString hidden = band.value("visible").toBool(true) ? QString() : QStringLiteral(" (hidden)");
        p.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, document_.bandTitle(key) + hidden);
        p.fillRect(body, Qt::white);
        // Left out when grid positions would lie closer than 4 pixels. The dots are spaced by a
        // multiple of the grid so that they fall on it: a 2 mm grid gives ceil(5 / 2) = 3 steps, a
        // dot every 6 mm.
        if (gridMm_ > 0 && gridMm_ * pixelsPerMm() >= 4) {
            p.setPen(QColor(225, 225, 225));
            const double step = gridMm_ * pixelsPerMm() * std::ceil(5 / gridMm_);   // a dot every 5 mm or so
            for (double x = body.left(); x < body.right(); x += step)
                for (double y = body.top(); y < body.bottom(); y += step)
                    p.drawPoint(QPointF(x, y));
        }
        const QJsonArray components = band.value("components").toArray();
        for (int i = 0; i < components.size(); ++i) {
            const QJsonObject c = components.at(i).toObject();
            const ComponentRef ref{key, i};
            const QRect box = componentRect(ref);
            paintComponent(p, c, box);
            const bool selected = std::find(selection_.begin(), selection_.end(), ref) != selection_.end();
            p.setPen(QPen(selected ? QColor(0, 90, 200) : QColor(170, 170, 170), 1, selected ? Qt::SolidLine : Qt::DotLine));
            p.drawRect(box);
            if (selected)
                p.fillRect(QRect(box.bottomRight() - QPoint(kHandle - 1, kHandle - 1), QSize(kHandle, kHandle)), QColor(0, 90, 200));
        }
    }
}

void BandCanvas::paintComponent(QPainter& p, const QJsonObject& c, const QRect& box) const
{
    const QString type = c.value("type").toString();
    const QColor background(c.value("background").toString());
    if (background.isValid())
        p.fillRect(box, background);
    if (type == u"image" && c.value("image").isString()) {
        QImage picture;
        // Data that does not decode falls through, and the component is drawn as text. With the
        // aspect kept, a 200 x 100 picture in an 80 x 80 box is drawn 80 x 40 at its upper left.
        if (picture.loadFromData(QByteArray::fromBase64(c.value("image").toString().toLatin1()))) {
            const QSize size = c.value("keepAspect").toBool(true) ? picture.size().scaled(box.size(), Qt::KeepAspectRatio) : box.size();
            p.drawImage(QRect(box.topLeft(), size), picture);
            return;
        }
    }
    if (type == u"shape") {
        p.setPen(QPen(QColor(c.value("penColor").toString("#000000")), 1));
        p.setBrush(QColor(c.value("fillColor").toString()).isValid() ? QBrush(QColor(c.value("fillColor").toString())) : Qt::NoBrush);
        if (c.value("shape").toString() == u"ellipse")
            p.drawEllipse(box);
        else
            p.drawRect(box);
        // paintEvent draws the outline with the same painter next, and a brush left set would fill
        // the box.
        p.setBrush(Qt::NoBrush);
        return;
    }
    const QJsonObject font = c.value("font").toObject();
    QFont shown(font.value("family").toString(this->font().family()));
    // A point is 1/72 inch: 10 points are 3.53 mm, or 14 pixels at zoom 1. setPixelSize needs a
    // value above 0, which a tiny font at a low zoom would miss.
    shown.setPixelSize(std::max(1, int(std::round(font.value("size").toDouble(10) * kPointMm * pixelsPerMm()))));
    shown.setBold(font.value("bold").toBool());
    shown.setItalic(font.value("italic").toBool());
    shown.setUnderline(font.value("underline").toBool());
    p.setFont(shown);
    const QColor colour(c.value("color").toString("#000000"));
    p.setPen(!c.value("visible").toBool(true) ? QColor(Qt::gray) : colour.isValid() ? colour : QColor(Qt::black));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, canvasText(c));
}

QString BandCanvas::bandAt(const QPoint& point) const
{
    for (const QString& key : document_.bandKeys()) {
        const QRect body = bandRect(key);
        // The area takes in the caption above and 3 pixels below the body, so the lower edge can
        // be gripped from just outside. That strip overlaps the next caption, where the upper band
        // wins by coming first.
        if (body.adjusted(0, -kCaptionHeight, 0, kHandle / 2).contains(point))
            return key;
    }
    return QString();
}

// Callers take a negative index as no hit. The box is widened by one pixel because drawRect puts
// the right and lower outline just beyond the rectangle.
ComponentRef BandCanvas::componentAt(const QPoint& point) const
{
    const QString key = bandAt(point);
    if (key.isEmpty())
        return {};
    // The last drawn is on top.
    for (int i = document_.componentCount(key) - 1; i >= 0; --i)
        if (componentRect({key, i}).adjusted(0, 0, 1, 1).contains(point))
            return {key, i};
    return {};
}

double BandCanvas::snap(double mm) const
{
    return gridMm_ > 0 ? std::round(mm / gridMm_) * gridMm_ : mm;
}

void BandCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QString key = bandAt(pos);
    if (key.isEmpty())
        return;
    const QRect body = bandRect(key);
    if (!tool_.isEmpty() && body.contains(pos)) {
        const QString type = tool_;
        // Disarmed before the insertion, so the tool is spent even if addComponent throws, as it
        // does for a sub-report in a region.
        armTool(QString());
        const QPointF at(snap((pos.x() - body.left()) / pixelsPerMm()), snap((pos.y() - body.top()) / pixelsPerMm()));
        const bool line = type == u"line";
        ui::Guarded([&] { select({document_.addComponent(key, type, QRectF(at, QSizeF(line ? 40 : 30, line ? 1 : 5)))}); });
        emit toolUsed();
        return;
    }
    const ComponentRef hit = componentAt(pos);
    dragStart_ = pos;
    dragMm_ = QPointF();
    if (hit.index < 0) {
        // Set here because an empty selection does not change the current band, and a BandHeight
        // drag applies to that band.
        currentBand_ = key;
        select({});
        drag_ = std::abs(pos.y() - body.bottom()) <= kHandle / 2 ? Drag::BandHeight : Drag::None;
        return;
    }
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    std::vector<ComponentRef> chosen = selection_;
    const auto found = std::find(chosen.begin(), chosen.end(), hit);
    if (adding && found != chosen.end()) {
        chosen.erase(found);
        select(chosen);
        drag_ = Drag::None;
        return;
    }
    // A plain click on a component already selected keeps the whole selection, so that a group can
    // be dragged.
    if (found == chosen.end()) {
        // Refs from another band are dropped, so a selection built by clicks lies in one band. The
        // release counts on this when it measures a drop from the first ref's band.
        if (!adding || !sameBand(chosen, hit.band))
            chosen.clear();
        chosen.push_back(hit);
        select(chosen);
    }
    const QRect box = componentRect(hit);
    // The distances across and down are added: 4 and 2 pixels from the corner resize, 4 and 3
    // move.
    drag_ = (box.bottomRight() - pos).manhattanLength() <= kHandle ? Drag::Resize : Drag::Move;
}

void BandCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None)
        return;
    const QPointF moved = QPointF(event->position().toPoint() - dragStart_) / pixelsPerMm();
    // The offset is snapped, not the resulting position: on a 1 mm grid a component at 3.3 mm
    // moved by one step lands on 4.3.
    dragMm_ = QPointF(snap(moved.x()), snap(moved.y()));
    update();
}

void BandCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None)
        return;
    mouseMoveEvent(event);
    // The drag is cleared before the document changes. Otherwise shownBounds would add the offset
    // again to bounds that already contain it.
    const Drag done = drag_;
    drag_ = Drag::None;
    const QPointF offset = dragMm_;
    dragMm_ = QPointF();
    if (offset.isNull()) {
        update();
        return;
    }
    const QString target = bandAt(event->position().toPoint());
    if (done == Drag::Move && !target.isEmpty() && !selection_.empty() && target != selection_.front().band) {
        // Where it was dropped, in the millimetres of the band it was dropped on.
        const QPointF shift = QPointF(bandRect(selection_.front().band).topLeft() - bandRect(target).topLeft()) / pixelsPerMm();
        // Snapped as the first of them lands, the others keep their distance to it.
        const QPointF from = boundsOf(document_.component(selection_.front())).topLeft();
        // With bands at y = 16 and y = 113 at zoom 1, shift is -24.25 mm. A component at top 5 mm
        // dragged down 30 mm gives 10.75, snapped to 11 on a 1 mm grid, so moveToBand gets 6.
        const QPointF to = from + offset + shift;
        ui::Guarded([&] {
            select(document_.moveToBand(selection_, target, QPointF(snap(to.x()), snap(to.y())) - from));
            currentBand_ = target;
        });
        update();
        return;
    }
    // For a band it is the resulting height that is snapped: 20.4 mm dragged by 3 becomes 23 on a
    // 1 mm grid, and it stops at 0.
    if (done == Drag::Move)
        document_.moveComponents(selection_, offset.x(), offset.y());
    else if (done == Drag::Resize)
        document_.moveComponents(selection_, 0, 0, offset.x(), offset.y());
    else
        document_.setBandProperty(currentBand_, QStringLiteral("height"),
                                  std::max(0.0, snap(document_.band(currentBand_).value("height").toDouble() + offset.y())));
}

void BandCanvas::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && !selection_.empty()) {
        // The selection is emptied first and a copy used for the removal. Refs are indexes, so
        // those kept across it could point at the components that moved up.
        const std::vector<ComponentRef> gone = selection_;
        select({});
        document_.removeComponents(gone);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        armTool(QString());
        return;
    }
    double dx = 0;
    double dy = 0;
    const double step = gridMm_ > 0 ? gridMm_ : 1;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    default: QWidget::keyPressEvent(event); return;
    }
    if (selection_.empty())
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        document_.moveComponents(selection_, 0, 0, dx, dy);
    else
        document_.moveComponents(selection_, dx, dy);
}

void BandCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    const ComponentRef hit = componentAt(event->position().toPoint());
    if (hit.index < 0 || document_.component(hit).value("type").toString() != u"subReport")
        return;
    drag_ = Drag::None;
    // The refs count within the outer layout and would mean other components inside the
    // sub-report, so they go before the layout changes.
    select({});
    document_.enterSubReport(hit);
}

void BandCanvas::documentChanged()
{
    // An undo can take away what was selected.
    std::vector<ComponentRef> kept;
    // A ref is kept when its band and index still exist, which does not prove that it is still the
    // same component.
    const QStringList bands = document_.bandKeys();
    for (const ComponentRef& ref : selection_)
        if (bands.contains(ref.band) && ref.index < document_.componentCount(ref.band))
            kept.push_back(ref);
    if (!bands.contains(currentBand_))
        currentBand_ = QStringLiteral("detail");
    // The widget grows here but does not shrink; setZoom is what sets it back to the size hint.
    resize(sizeHint().expandedTo(size()));
    emit viewChanged();
    // Both branches emit selectionChanged, since the selected components may have new properties
    // even when the refs are the same.
    if (kept != selection_)
        select(kept);
    else {
        update();
        emit selectionChanged();
    }
}

} // namespace report::designer
