/*
 * Turns text components into render items and moves their properties to and from a template.
 * TextComponent::produce() runs the shared path: it asks the subclass for a value, then for the
 * text of that value, fills in the common look, lets fillItem() adjust the item and finally drops
 * it or measures it. Page numbers leave here without text, marked by pageValue, because they are
 * filled in once the pages are counted. writeProperties() and readProperties() handle the common
 * keys and pass the rest to writeOwn() and readOwn().
 */
#include "platform/report/TextComponents.h"

#include "platform/db/DateFormat.h"
#include "platform/db/DisplayFormat.h"
#include "platform/report/JsonValues.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/RichText.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/ValueFormatter.h"

#include <QFontMetricsF>
#include <QTextDocument>

namespace report {

using platform::db::formatDateTime;

namespace {

// These names are stored in template files and matched exactly, case included; renaming one makes
// the reader refuse files that use it.
const std::pair<Aggregate, const char*> kAggregates[] = {
    {Aggregate::Value, "value"}, {Aggregate::Sum, "sum"}, {Aggregate::Count, "count"},
    {Aggregate::Min, "min"}, {Aggregate::Max, "max"}, {Aggregate::Average, "average"}};
const std::pair<ResetScope, const char*> kResets[] = {
    {ResetScope::Report, "report"}, {ResetScope::Group, "group"}, {ResetScope::Page, "page"}};
const std::pair<SystemValue, const char*> kSystemValues[] = {
    {SystemValue::PageNo, "pageNo"}, {SystemValue::PageCount, "pageCount"},
    {SystemValue::PageNoOfCount, "pageNoOfCount"}, {SystemValue::PrintDate, "printDate"},
    {SystemValue::PrintTime, "printTime"}, {SystemValue::PrintDateTime, "printDateTime"}};



// Reads the font, width, alignment and wrapping from the item, so produce() must have set them
// before calling.
double measuredHeight(const RenderItem& item)
{
    if (item.kind == RenderItem::Kind::RichText)
        return richTextDocument(item.text, item.font, item.rect.width())->size().height();
    const QFontMetricsF metrics(item.font);
    const int flags = item.alignment | (item.wordWrap ? Qt::TextWordWrap : 0);
    // The height of 1e9 leaves the text room to grow, so the width alone decides where lines wrap.
    return metrics.boundingRect(QRectF(0, 0, item.rect.width(), 1e9), flags, item.text).height();
}

} // namespace

QString aggregateName(Aggregate aggregate) { return json::enumName(kAggregates, aggregate); }
Aggregate readAggregate(json::Reader& in) { return in.enumValue("aggregate", kAggregates, Aggregate::Sum); }

// Components share one family unless a layout chooses another; DejaVu Sans is always installed.
TextComponent::TextComponent() : font(QStringLiteral("DejaVu Sans"), 10) {}

// Appends at most one item to out and returns the height used. The item is held by reference
// inside the vector, so nothing else may be appended to out before this returns.
double TextComponent::produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const
{
    // Made in its place among the band's items, and taken back when it draws nothing.
    RenderItem& item = out.emplace_back();
    item.kind = isRich() ? RenderItem::Kind::RichText : RenderItem::Kind::Text;
    item.rect = box;
    item.value = valueFor(context);
    // Rich text goes through safeRichText() first, with its pictures looked up by name in the
    // context.
    item.text = isRich() ? safeRichText(textFor(context, item.value), [&context](const QString& name) { return context.picture(name); })
                         : textFor(context, item.value);
    // One reference font for every item of the component: a font of their own would cost each
    // text of a long report its own font data.
    if (!(fontCache_.first == font))
        fontCache_ = {font, referenceFont(font)};
    // The cache is keyed by the design font itself, so assigning a new font needs no further call:
    // the next produce() sees the difference and renews it.
    item.font = fontCache_.second;
    item.color = color;
    if (background.isValid())
        item.extras().background = background;
    item.alignment = alignment;
    item.wordWrap = wordWrap || isRich();
    item.frame = frame;
    if (!link.isEmpty())
        item.extras().link = link;
    // Must come before the test for an empty item: a page number has no text yet, and only the
    // pageValue set here keeps it from being dropped.
    fillItem(item);
    // An empty text with nothing around it draws nothing: no item (a ledger's empty debit or
    // credit column would otherwise cost every row one).
    if (item.text.isEmpty() && item.pageValue == RenderItem::PageValue::None && !frame && !background.isValid()
        && link.isEmpty()) {
        // The full box height is still returned, so an empty text keeps its space in the band.
        out.pop_back();
        return box.height();
    }
    // Stretching only ever enlarges: in a box 20 high, a text measuring 35 gives 35 and one
    // measuring 12 stays at 20.
    if (stretch && !item.text.isEmpty())
        item.rect.setHeight(std::max(box.height(), measuredHeight(item)));
    return item.rect.height();
}

// Background, frame and link are left out when unset; reading turns their absence back into
// transparent, false and empty.
void TextComponent::writeProperties(QJsonObject& json) const
{
    json["font"] = json::fromFont(font);
    json["color"] = json::fromColor(color);
    if (background.isValid())
        json["background"] = json::fromColor(background);
    json["align"] = json::fromAlignment(alignment);
    json["wordWrap"] = wordWrap;
    json["stretch"] = stretch;
    if (frame)
        json["frame"] = true;
    if (!link.isEmpty())
        json["link"] = link;
    writeOwn(json);
}

// Font, alignment, wrapping and stretching fall back to what the component already holds, so a new
// memo keeps its wrapping and a new variable its right alignment when the key is absent. The other
// properties fall back to fixed values, whatever was set before.
void TextComponent::readProperties(json::Reader& in)
{
    font = in.font("font", font);
    color = in.color("color", Qt::black);
    background = in.color("background");
    alignment = in.alignment("align", alignment);
    wordWrap = in.boolean("wordWrap", wordWrap);
    stretch = in.boolean("stretch", stretch);
    frame = in.boolean("frame", false);
    link = in.text("link");
    // Subclasses must read each key their writeOwn() can write, since finish() on this reader
    // reports an unread one as unknown.
    readOwn(in);
}

void LabelComponent::writeOwn(QJsonObject& json) const { json["text"] = text; }
void LabelComponent::readOwn(json::Reader& in) { text = in.text("text"); }

QString DBTextComponent::textFor(const RenderContext&, const QVariant& value) const
{
    return formatReportValue(value, displayFormat);
}

void DBTextComponent::writeOwn(QJsonObject& json) const
{
    json::writeField(json, data);
    if (!displayFormat.isEmpty())
        json["displayFormat"] = displayFormat;
}

void DBTextComponent::readOwn(json::Reader& in)
{
    data = in.field();
    displayFormat = in.text("displayFormat");
}

MemoComponent::MemoComponent()
{
    wordWrap = true;
    stretch = true;
}

// A bound field wins even when its value is empty; the fixed text is not used as a substitute.
QString MemoComponent::textFor(const RenderContext& context, const QVariant&) const
{
    return data.isSet() ? context.fieldValue(data).toString() : text;
}

void MemoComponent::writeOwn(QJsonObject& json) const
{
    json["text"] = text;
    json::writeField(json, data);
    json["rich"] = rich;
}

void MemoComponent::readOwn(json::Reader& in)
{
    text = in.text("text");
    data = in.field();
    rich = in.boolean("rich", false);
}

VariableComponent::VariableComponent() { alignment = Qt::AlignRight | Qt::AlignTop; }

// Gives what the current record adds, whereas valueFor() asks the context for the variable's value
// to print. Without onCalc or a field the result is an invalid QVariant.
QVariant VariableComponent::contribution(const RenderContext& context) const
{
    if (onCalc)
        return onCalc(context);
    return data.isSet() ? context.fieldValue(data) : QVariant();
}

QString VariableComponent::textFor(const RenderContext&, const QVariant& value) const
{
    return formatReportValue(value, displayFormat);
}

void VariableComponent::writeOwn(QJsonObject& json) const
{
    json::writeField(json, data);
    json["aggregate"] = aggregateName(aggregate);
    json["reset"] = json::enumName(kResets, reset);
    // The group name is saved only for a group reset; with another scope it reads back empty.
    if (reset == ResetScope::Group)
        json["resetGroup"] = resetGroup;
    if (!displayFormat.isEmpty())
        json["displayFormat"] = displayFormat;
}

void VariableComponent::readOwn(json::Reader& in)
{
    data = in.field();
    aggregate = readAggregate(in);
    reset = in.enumValue("reset", kResets, ResetScope::Report);
    resetGroup = in.text("resetGroup");
    displayFormat = in.text("displayFormat");
}

// Dates and times come from the context's print time, not from the clock at each call. An empty
// displayFormat selects the built-in pattern.
QString SystemVariableComponent::textFor(const RenderContext& context, const QVariant&) const
{
    const QDateTime now = context.printDateTime();
    switch (value) {
    case SystemValue::PrintDate:
        return displayFormat.isEmpty() ? now.date().toString(platform::db::DateDisplayFormat())
                                       : formatDateTime(now, displayFormat);
    case SystemValue::PrintTime:
        return displayFormat.isEmpty() ? now.time().toString(QStringLiteral("hh:mm")) : formatDateTime(now, displayFormat);
    case SystemValue::PrintDateTime:
        return displayFormat.isEmpty() ? now.toString(platform::db::DateDisplayFormat() + QStringLiteral(" hh:mm"))
                                       : formatDateTime(now, displayFormat);
    default:
        return QString(); // filled in once the pages are counted
    }
}

// Only page values need marking here; dates and times already have their text from textFor().
void SystemVariableComponent::fillItem(RenderItem& item) const
{
    switch (value) {
    case SystemValue::PageNo: item.pageValue = RenderItem::PageValue::PageNo; break;
    case SystemValue::PageCount: item.pageValue = RenderItem::PageValue::PageCount; break;
    case SystemValue::PageNoOfCount:
        item.pageValue = RenderItem::PageValue::PageNoOfCount;
        // With the default format, page 3 of 12 prints as "Page 3 of 12".
        item.extras().pageFormat = displayFormat.isEmpty() ? QStringLiteral("Page %1 of %2") : displayFormat;
        break;
    default: break;
    }
}

void SystemVariableComponent::writeOwn(QJsonObject& json) const
{
    json["value"] = json::enumName(kSystemValues, value);
    if (!displayFormat.isEmpty())
        json["displayFormat"] = displayFormat;
}

void SystemVariableComponent::readOwn(json::Reader& in)
{
    value = in.enumValue("value", kSystemValues, SystemValue::PageNo);
    displayFormat = in.text("displayFormat");
}

} // namespace report
