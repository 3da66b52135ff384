#pragma once
// A crosstab: the values of a pipeline summarised in a grid with one row per value of
// `rowField` and one column per value of `columnField`, with totals. It reads its pipeline from
// the start whenever it prints and leaves the pipeline where it was.
#include "platform/report/TextComponents.h"

namespace report {

// A caption of the grid as it is about to print: the corner, a column's or a row's value, a
// total's caption (the total column's heading and the total row's label), or the heading of the
// row values or of the column values.
struct CrosstabCaption {
    enum class Kind { Corner, Column, Row, Total, RowHeading, ColumnHeading };
    Kind kind;
    QVariant value;     // the column's or row's value; null for the corner and totals
    QString text;       // as the grid would print it
};

class CrosstabComponent : public ReportComponent {
public:
    CrosstabComponent();
    ComponentKind kind() const override { return ComponentKind::Crosstab; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<CrosstabComponent>(*this); }
    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

    QString pipeline;                  // empty: the layout's pipeline
    QString rowField;
    QString columnField;
    QString valueField;
    Aggregate aggregate = Aggregate::Sum;
    QString displayFormat;
    QString cornerCaption;
    // Headings of the two dimensions. With either set, a heading row comes first: the corner
    // above the row values' column and the column heading across the columns' captions; the
    // row heading then heads the row values' column beside those captions. With neither, the
    // corner sits beside the columns' captions.
    QString rowCaption;
    QString columnCaption;
    QString totalCaption = QStringLiteral("Total");
    bool rowTotals = true;             // a total column at the right
    bool columnTotals = true;          // a total row at the bottom
    double rowHeaderWidthMm = 30;
    double cellWidthMm = 22;
    double cellHeightMm = 5;
    QFont font;
    // Rewrites captions before they print ("VAT" as "VAT 5%"); attached in code by component
    // name, also after a template replaced the layout.
    std::function<QString(const CrosstabCaption& caption)> onCaption;

private:
    QString caption(CrosstabCaption::Kind kind, const QVariant& value, const QString& text) const
    {
        return onCaption ? onCaption(CrosstabCaption{kind, value, text}) : text;
    }
};

} // namespace report
