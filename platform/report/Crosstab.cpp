/*
 * Prints a grid that summarises a pipeline by two fields. produce first reads the records once and
 * feeds each value to the accumulators of its cell, its row, its column and the grand total. Only
 * then are all columns known, and the grid is laid out as framed text items, line by line, with x
 * and y moving across it. The sorted maps fix the order of rows and columns, and the lines walk
 * the same column map, which keeps them aligned. The returned height can exceed the box, which
 * tells the caller how far the grid grew.
 */
#include "platform/report/Crosstab.h"

#include "platform/report/Accumulator.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/JsonValues.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/ValueFormatter.h"

#include <map>

namespace report {

namespace {

// Key order of the maps. Values that QVariant cannot order are compared as text, and values of
// which neither is less share one row or column, as two invalid ones do.
struct VariantLess {
    bool operator()(const QVariant& a, const QVariant& b) const
    {
        return QVariant::compare(a, b) == QPartialOrdering::Less
            || (QVariant::compare(a, b) == QPartialOrdering::Unordered && a.toString() < b.toString());
    }
};

} // namespace

CrosstabComponent::CrosstabComponent() : font(QStringLiteral("DejaVu Sans"), 8) {}

double CrosstabComponent::produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const
{
    DataPipeline* source = context.pipeline(pipeline);
    if (!source)
        return box.height();
    std::map<QVariant, std::map<QVariant, Accumulator, VariantLess>, VariantLess> cells;
    std::map<QVariant, Accumulator, VariantLess> rowTotal, columnTotal;
    Accumulator grand;
    // Used as a sorted set of the column values found in any row, since a single row may lack
    // some; the bool carries nothing.
    std::map<QVariant, bool, VariantLess> columns;
    // The pipeline may be in the middle of another walk, so its position is kept here and restored
    // after the loop.
    const qint64 resume = source->bookmark();
    for (source->first(); !source->eof(); source->next()) {
        const QVariant row = source->fieldValue(rowField);
        const QVariant column = source->fieldValue(columnField);
        const QVariant value = source->fieldValue(valueField);
        // The totals take the records themselves, not the results of the cells, so they hold for
        // aggregates that do not add up: cells with maxima 3 and 7 give a total of 7.
        cells[row][column].add(value);
        rowTotal[row].add(value);
        columnTotal[column].add(value);
        grand.add(value);
        columns[column] = true;
    }
    source->gotoBookmark(resume);

    const QFont cellFont = referenceFont(font);
    const double h = mmToDots(cellHeightMm);
    const double headerW = mmToDots(rowHeaderWidthMm);
    const double cellW = mmToDots(cellWidthMm);
    QPen framePen(Qt::black, mmToDots(0.15));
    // Appends one framed cell and leaves x and y alone; the code below advances them. The raw
    // value travels beside the formatted text.
    auto cell = [&](double x, double y, double w, const QString& text, const QVariant& value, int align, bool bold) {
        RenderItem item;
        item.kind = RenderItem::Kind::Text;
        item.rect = QRectF(x, y, w, h);
        item.text = text;
        item.value = value;
        item.font = cellFont;
        item.font.setBold(bold);
        item.alignment = align | Qt::AlignVCenter;
        item.frame = true;
        item.extras().pen = framePen;
        out.push_back(item);
    };
    double y = box.top();
    double x = box.left();
    using Kind = CrosstabCaption::Kind;
    cell(x, y, headerW, caption(Kind::Corner, QVariant(), cornerCaption), QVariant(), Qt::AlignLeft, true);
    x += headerW;
    if (!rowCaption.isEmpty() || !columnCaption.isEmpty()) {
        // Without columns the heading would have no width, so it is left out.
        if (!columns.empty()) {
            const double across = cellW * double(columns.size());
            cell(x, y, across, caption(Kind::ColumnHeading, QVariant(), columnCaption), QVariant(), Qt::AlignHCenter,
                 true);
            x += across;
        }
        // An empty cell keeps the frame closed above the total column's caption.
        if (rowTotals)
            cell(x, y, cellW, QString(), QVariant(), Qt::AlignHCenter, true);
        y += h;
        x = box.left();
        cell(x, y, headerW, caption(Kind::RowHeading, QVariant(), rowCaption), QVariant(), Qt::AlignLeft, true);
        x += headerW;
    }
    for (const auto& [column, unused] : columns) {
        cell(x, y, cellW, caption(Kind::Column, column, formatReportValue(column, QString())), column, Qt::AlignHCenter, true);
        x += cellW;
    }
    if (rowTotals)
        cell(x, y, cellW, caption(Kind::Total, QVariant(), totalCaption), QVariant(), Qt::AlignHCenter, true);
    y += h;
    auto amount = [&](const Accumulator& acc) {
        const QVariant v = acc.result(aggregate);
        return std::pair{formatReportValue(v, displayFormat), v};
    };
    for (const auto& [row, byColumn] : cells) {
        x = box.left();
        cell(x, y, headerW, caption(Kind::Row, row, formatReportValue(row, QString())), row, Qt::AlignLeft, false);
        x += headerW;
        for (const auto& [column, unused] : columns) {
            // A row and column that share no record print an empty framed cell, so the cells after
            // it stay under their captions.
            const auto found = byColumn.find(column);
            if (found != byColumn.end()) {
                const auto [text, value] = amount(found->second);
                cell(x, y, cellW, text, value, Qt::AlignRight, false);
            } else {
                cell(x, y, cellW, QString(), QVariant(), Qt::AlignRight, false);
            }
            x += cellW;
        }
        if (rowTotals) {
            // Each record was added to both maps, so the entry exists and operator[] creates
            // nothing.
            const auto [text, value] = amount(rowTotal[row]);
            cell(x, y, cellW, text, value, Qt::AlignRight, true);
        }
        y += h;
    }
    if (columnTotals) {
        x = box.left();
        cell(x, y, headerW, caption(Kind::Total, QVariant(), totalCaption), QVariant(), Qt::AlignLeft, true);
        x += headerW;
        for (const auto& [column, unused] : columns) {
            const auto [text, value] = amount(columnTotal[column]);
            cell(x, y, cellW, text, value, Qt::AlignRight, true);
            x += cellW;
        }
        if (rowTotals) {
            const auto [text, value] = amount(grand);
            cell(x, y, cellW, text, value, Qt::AlignRight, true);
        }
        y += h;
    }
    // With cells 5 mm high, twelve rows, one caption line and a total row take 14 * 5 = 70 mm; in
    // a box of 40 mm the grid has grown by 30 mm.
    return std::max(box.height(), y - box.top());
}

void CrosstabComponent::writeProperties(QJsonObject& json) const
{
    if (!pipeline.isEmpty())
        json["pipeline"] = pipeline;
    json["rowField"] = rowField;
    json["columnField"] = columnField;
    json["valueField"] = valueField;
    json["aggregate"] = aggregateName(aggregate);
    json["displayFormat"] = displayFormat;
    json["cornerCaption"] = cornerCaption;
    if (!rowCaption.isEmpty())
        json["rowCaption"] = rowCaption;
    if (!columnCaption.isEmpty())
        json["columnCaption"] = columnCaption;
    json["totalCaption"] = totalCaption;
    json["rowTotals"] = rowTotals;
    json["columnTotals"] = columnTotals;
    json["rowHeaderWidth"] = rowHeaderWidthMm;
    json["cellWidth"] = cellWidthMm;
    json["cellHeight"] = cellHeightMm;
    json["font"] = json::fromFont(font);
}

void CrosstabComponent::readProperties(json::Reader& in)
{
    pipeline = in.text("pipeline");
    rowField = in.text("rowField");
    columnField = in.text("columnField");
    valueField = in.text("valueField");
    aggregate = readAggregate(in);
    displayFormat = in.text("displayFormat");
    cornerCaption = in.text("cornerCaption");
    rowCaption = in.text("rowCaption");
    columnCaption = in.text("columnCaption");
    // From here to the cell height the fallbacks equal the members' initial values, so a template
    // without these keys prints like a new component. Change both together.
    totalCaption = in.text("totalCaption", QStringLiteral("Total"));
    rowTotals = in.boolean("rowTotals", true);
    columnTotals = in.boolean("columnTotals", true);
    rowHeaderWidthMm = in.length("rowHeaderWidth", 30);
    cellWidthMm = in.length("cellWidth", 22);
    cellHeightMm = in.length("cellHeight", 5);
    font = in.font("font", font);
}

} // namespace report
