#pragma once
// A crosstab: the values of a pipeline summarised in a grid with one row per value of
// `rowField` and one column per value of `columnField`, with totals. It reads its pipeline from
// the start whenever it prints and leaves the pipeline where it was.
#include "platform/report/TextComponents.h"

namespace report {

class CrosstabComponent : public ReportComponent {
public:
    CrosstabComponent();
    ComponentKind kind() const override { return ComponentKind::Crosstab; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<CrosstabComponent>(*this); }
    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(const QJsonObject& json) override;

    QString pipeline;                  // empty: the layout's pipeline
    QString rowField;
    QString columnField;
    QString valueField;
    Aggregate aggregate = Aggregate::Sum;
    QString displayFormat;
    QString cornerCaption;
    QString totalCaption = QStringLiteral("Total");
    bool rowTotals = true;             // a total column at the right
    bool columnTotals = true;          // a total row at the bottom
    double rowHeaderWidthMm = 30;
    double cellWidthMm = 22;
    double cellHeightMm = 5;
    QFont font;
};

} // namespace report
