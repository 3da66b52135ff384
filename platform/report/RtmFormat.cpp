#include "platform/report/RtmFormat.h"

#include "platform/report/CodeComponents.h"
#include "platform/report/Crosstab.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/JsonValues.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace report {

namespace {

const std::pair<ComponentKind, const char*> kKinds[] = {
    {ComponentKind::Label, "label"}, {ComponentKind::DBText, "dbText"}, {ComponentKind::Memo, "memo"},
    {ComponentKind::Variable, "variable"}, {ComponentKind::SystemVariable, "systemVariable"},
    {ComponentKind::Image, "image"}, {ComponentKind::Line, "line"}, {ComponentKind::Shape, "shape"},
    {ComponentKind::Barcode, "barcode"}, {ComponentKind::QRCode, "qrCode"},
    {ComponentKind::SubReport, "subReport"}, {ComponentKind::Crosstab, "crosstab"}};
const std::pair<QPageLayout::Orientation, const char*> kOrientations[] = {
    {QPageLayout::Portrait, "portrait"}, {QPageLayout::Landscape, "landscape"}};

QJsonObject componentToJson(const ReportComponent& c)
{
    QJsonObject o{{"type", json::enumName(kKinds, c.kind())}, {"name", c.name},
                  {"left", c.boundsMm.left()}, {"top", c.boundsMm.top()},
                  {"width", c.boundsMm.width()}, {"height", c.boundsMm.height()}};
    if (c.tag != 0)
        o["tag"] = c.tag;
    if (!c.visible)
        o["visible"] = false;
    c.writeProperties(o);
    return o;
}

std::unique_ptr<ReportComponent> componentFromJson(const QJsonObject& o)
{
    if (!o.contains("type"))
        throw std::runtime_error("report template: a component has no type");
    auto c = createComponent(json::enumValue(kKinds, o.value("type"), ComponentKind::Label));
    c->name = o.value("name").toString();
    c->tag = o.value("tag").toInt(0);
    c->boundsMm = QRectF(o.value("left").toDouble(), o.value("top").toDouble(), o.value("width").toDouble(),
                         o.value("height").toDouble());
    c->visible = o.value("visible").toBool(true);
    c->readProperties(o);
    return c;
}

QJsonObject bandToJson(const ReportBand& band)
{
    QJsonArray components;
    for (const auto& c : band.components)
        components.append(componentToJson(*c));
    QJsonObject o{{"height", band.heightMm}, {"components", components}};
    if (!band.visible)
        o["visible"] = false;
    if (!band.printOnFirstPage)
        o["printOnFirstPage"] = false;
    if (!band.printOnLastPage)
        o["printOnLastPage"] = false;
    return o;
}

void bandFromJson(const QJsonValue& value, ReportBand& band)
{
    const QJsonObject o = value.toObject();
    band.heightMm = o.value("height").toDouble();
    band.visible = o.value("visible").toBool(true);
    band.printOnFirstPage = o.value("printOnFirstPage").toBool(true);
    band.printOnLastPage = o.value("printOnLastPage").toBool(true);
    band.components.clear();
    for (const QJsonValue c : o.value("components").toArray())
        band.components.push_back(componentFromJson(c.toObject()));
}

QJsonObject pageToJson(const PageSetup& page)
{
    QJsonObject o{{"paper", page.paper == QPageSize::Custom ? QStringLiteral("Custom") : QPageSize(page.paper).key()},
                  {"orientation", json::enumName(kOrientations, page.orientation)},
                  {"margins", QJsonObject{{"left", page.marginsMm.left()}, {"top", page.marginsMm.top()},
                                          {"right", page.marginsMm.right()}, {"bottom", page.marginsMm.bottom()}}}};
    if (page.paper == QPageSize::Custom) {
        o["width"] = page.customSizeMm.width();
        o["height"] = page.customSizeMm.height();
    }
    return o;
}

PageSetup pageFromJson(const QJsonObject& o)
{
    PageSetup page;
    const QString paper = o.value("paper").toString(QStringLiteral("A4"));
    if (paper == u"Custom") {
        page.paper = QPageSize::Custom;
        page.customSizeMm = QSizeF(o.value("width").toDouble(), o.value("height").toDouble());
        if (page.customSizeMm.isEmpty())
            throw std::runtime_error("report template: a custom paper needs a width and a height");
    } else {
        bool found = false;
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
            if (auto pid = QPageSize::PageSizeId(id); pid != QPageSize::Custom && QPageSize(pid).key() == paper) {
                page.paper = pid;
                found = true;
                break;
            }
        if (!found)
            throw std::runtime_error(("report template: unknown paper " + paper).toStdString());
    }
    page.orientation = json::enumValue(kOrientations, o.value("orientation"), QPageLayout::Portrait);
    const QJsonObject m = o.value("margins").toObject();
    page.marginsMm = QMarginsF(m.value("left").toDouble(10), m.value("top").toDouble(10),
                               m.value("right").toDouble(10), m.value("bottom").toDouble(10));
    return page;
}

} // namespace

std::unique_ptr<ReportComponent> createComponent(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Label: return std::make_unique<LabelComponent>();
    case ComponentKind::DBText: return std::make_unique<DBTextComponent>();
    case ComponentKind::Memo: return std::make_unique<MemoComponent>();
    case ComponentKind::Variable: return std::make_unique<VariableComponent>();
    case ComponentKind::SystemVariable: return std::make_unique<SystemVariableComponent>();
    case ComponentKind::Image: return std::make_unique<ImageComponent>();
    case ComponentKind::Line: return std::make_unique<LineComponent>();
    case ComponentKind::Shape: return std::make_unique<ShapeComponent>();
    case ComponentKind::Barcode: return std::make_unique<BarcodeComponent>();
    case ComponentKind::QRCode: return std::make_unique<QRCodeComponent>();
    case ComponentKind::SubReport: return std::make_unique<SubReportComponent>();
    case ComponentKind::Crosstab: return std::make_unique<CrosstabComponent>();
    }
    throw std::logic_error("unknown component kind");
}

QJsonObject layoutToJson(const ReportLayout& layout)
{
    QJsonArray groups;
    for (const ReportGroup& g : layout.groups)
        groups.append(QJsonObject{{"name", g.name}, {"field", g.field}, {"keepTogether", g.keepTogether},
                                  {"startNewPage", g.startNewPage}, {"newPageThreshold", g.newPageThresholdMm},
                                  {"reprintHeaderOnNewPage", g.reprintHeaderOnNewPage},
                                  {"resetPageNo", g.resetPageNo},
                                  {"header", bandToJson(g.header)}, {"footer", bandToJson(g.footer)}});
    return QJsonObject{
        {"name", layout.name},
        {"pipeline", layout.pipeline},
        {"page", pageToJson(layout.page)},
        {"columnHeaderOnEveryPage", layout.columnHeaderOnEveryPage},
        {"bands", QJsonObject{{"title", bandToJson(layout.title)}, {"pageHeader", bandToJson(layout.pageHeader)},
                              {"columnHeader", bandToJson(layout.columnHeader)}, {"detail", bandToJson(layout.detail)},
                              {"summary", bandToJson(layout.summary)}, {"pageFooter", bandToJson(layout.pageFooter)}}},
        {"groups", groups}};
}

std::unique_ptr<ReportLayout> layoutFromJson(const QJsonObject& json)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = json.value("name").toString();
    layout->pipeline = json.value("pipeline").toString();
    layout->page = pageFromJson(json.value("page").toObject());
    layout->columnHeaderOnEveryPage = json.value("columnHeaderOnEveryPage").toBool(true);
    const QJsonObject bands = json.value("bands").toObject();
    bandFromJson(bands.value("title"), layout->title);
    bandFromJson(bands.value("pageHeader"), layout->pageHeader);
    bandFromJson(bands.value("columnHeader"), layout->columnHeader);
    bandFromJson(bands.value("detail"), layout->detail);
    bandFromJson(bands.value("summary"), layout->summary);
    bandFromJson(bands.value("pageFooter"), layout->pageFooter);
    for (const QJsonValue value : json.value("groups").toArray()) {
        const QJsonObject o = value.toObject();
        ReportGroup& g = layout->addGroup(o.value("name").toString(), o.value("field").toString());
        g.keepTogether = o.value("keepTogether").toBool();
        g.startNewPage = o.value("startNewPage").toBool();
        g.newPageThresholdMm = o.value("newPageThreshold").toDouble();
        g.reprintHeaderOnNewPage = o.value("reprintHeaderOnNewPage").toBool();
        g.resetPageNo = o.value("resetPageNo").toBool();
        bandFromJson(o.value("header"), g.header);
        bandFromJson(o.value("footer"), g.footer);
    }
    return layout;
}

void saveTemplate(const ReportLayout& layout, const QString& path)
{
    const QJsonObject root{{"format", "zentu-rtm"}, {"version", kRtmVersion}, {"layout", layoutToJson(layout)}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write report template " + path + ": " + file.errorString()).toStdString());
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit())
        throw std::runtime_error(("cannot write report template " + path + ": " + file.errorString()).toStdString());
}

std::unique_ptr<ReportLayout> loadTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read report template " + path + ": " + file.errorString()).toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull())
        throw std::runtime_error(("report template " + path + " is not JSON: " + error.errorString()).toStdString());
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != u"zentu-rtm")
        throw std::runtime_error(("report template " + path + " is not a report template").toStdString());
    if (root.value("version").toInt() > kRtmVersion)
        throw std::runtime_error(("report template " + path + " is of a newer version").toStdString());
    try {
        return layoutFromJson(root.value("layout").toObject());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error((path + ": " + QString::fromUtf8(e.what())).toStdString());
    }
}

QString findTemplate(const QString& folder, const QString& name)
{
    QString wanted = QFileInfo(name).fileName();
    if (wanted.isEmpty() || folder.isEmpty())
        return QString();
    if (!wanted.endsWith(QLatin1String(".rtm"), Qt::CaseInsensitive))
        wanted += QLatin1String(".rtm");
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(wanted));
    if (exact.isFile())
        return exact.filePath();
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files))
        if (entry.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    return QString();
}

} // namespace report
