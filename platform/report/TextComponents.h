#pragma once
// Components that print text: labels, data-bound texts, memos and rich text, calculated
// variables and totals, and the system values (page number, print date).
#include "platform/report/ReportComponent.h"

#include <QColor>
#include <QFont>
#include <functional>

namespace report {

class TextComponent : public ReportComponent {
public:
    TextComponent();
    QFont font;
    QColor color = Qt::black;
    QColor background;            // invalid = transparent
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool stretch = false;         // grows downwards to fit its text (wrapped to its width)
    bool frame = false;
    QString link;                 // hyperlink or drill-down target shown by the preview

    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

protected:
    // The text shown for the value valueFor gave (read once for both).
    virtual QString textFor(const RenderContext& context, const QVariant& value) const = 0;
    virtual QVariant valueFor(const RenderContext&) const { return QVariant(); }
    virtual bool isRich() const { return false; }
    virtual void fillItem(RenderItem&) const {}
    virtual void writeOwn(QJsonObject& json) const = 0;
    virtual void readOwn(json::Reader& in) = 0;

private:
    mutable std::pair<QFont, QFont> fontCache_;   // the design font and its reference font
};

class LabelComponent : public TextComponent {
public:
    ComponentKind kind() const override { return ComponentKind::Label; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<LabelComponent>(*this); }
    QString text;

protected:
    QString textFor(const RenderContext&, const QVariant&) const override { return text; }
    void writeOwn(QJsonObject& json) const override;
    void readOwn(json::Reader& in) override;
};

class DBTextComponent : public TextComponent {
public:
    ComponentKind kind() const override { return ComponentKind::DBText; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<DBTextComponent>(*this); }
    FieldRef data;
    QString displayFormat;

protected:
    QString textFor(const RenderContext& context, const QVariant& value) const override;
    QVariant valueFor(const RenderContext& context) const override { return context.fieldValue(data); }
    void writeOwn(QJsonObject& json) const override;
    void readOwn(json::Reader& in) override;
};

// A memo wraps and grows by default; with `rich` its text (or field) is HTML.
class MemoComponent : public TextComponent {
public:
    MemoComponent();
    ComponentKind kind() const override { return ComponentKind::Memo; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<MemoComponent>(*this); }
    QString text;
    FieldRef data;                // when set, the text comes from this field
    bool rich = false;

protected:
    QString textFor(const RenderContext& context, const QVariant& value) const override;
    bool isRich() const override { return rich; }
    void writeOwn(QJsonObject& json) const override;
    void readOwn(json::Reader& in) override;
};

enum class Aggregate { Value, Sum, Count, Min, Max, Average };
enum class ResetScope { Report, Group, Page };
QString aggregateName(Aggregate aggregate);            // the template format's names
Aggregate readAggregate(json::Reader& in);

// A calculated value over the records of its layout's pipeline. Each record contributes the
// value of `data`, or of `onCalc` when that is set (code attaches it by component name, also
// after a template replaced the layout); `aggregate` combines the contributions since the last
// reset: the start of the report, of the named group, or of each page.
class VariableComponent : public TextComponent {
public:
    VariableComponent();
    ComponentKind kind() const override { return ComponentKind::Variable; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<VariableComponent>(*this); }
    FieldRef data;
    Aggregate aggregate = Aggregate::Sum;
    ResetScope reset = ResetScope::Report;
    QString resetGroup;           // the group's name for ResetScope::Group
    QString displayFormat;
    std::function<QVariant(const RenderContext&)> onCalc;

    QVariant contribution(const RenderContext& context) const;

protected:
    QString textFor(const RenderContext& context, const QVariant& value) const override;
    QVariant valueFor(const RenderContext& context) const override { return context.variableValue(*this); }
    void writeOwn(QJsonObject& json) const override;
    void readOwn(json::Reader& in) override;
};

enum class SystemValue { PageNo, PageCount, PageNoOfCount, PrintDate, PrintTime, PrintDateTime };

class SystemVariableComponent : public TextComponent {
public:
    ComponentKind kind() const override { return ComponentKind::SystemVariable; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<SystemVariableComponent>(*this); }
    SystemValue value = SystemValue::PageNo;
    // A date/time format, or for PageNoOfCount a text with %1 (page) and %2 (page count).
    QString displayFormat;

protected:
    QString textFor(const RenderContext& context, const QVariant& value) const override;
    void fillItem(RenderItem& item) const override;
    void writeOwn(QJsonObject& json) const override;
    void readOwn(json::Reader& in) override;
};

} // namespace report
