/*
 * Converts report layouts to JSON and back, and finds, loads and saves the template files that
 * hold them. Saving goes down from the layout through page, bands and groups to the components,
 * each adding its own object; loading takes the same path through json::Reader, which supplies
 * defaults and checks ranges. The two directions mirror each other: a value that is left out when
 * saving has to equal the default used when loading. Every reader gets its finish() call after its
 * last key has been read.
 */
#include "platform/report/RtmFormat.h"

#include "platform/report/CodeComponents.h"
#include "platform/report/Crosstab.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/JsonValues.h"
#include "platform/report/Region.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

namespace report {

namespace {

// Limits each margin alone; readPage() also checks them together against the page.
constexpr double kMaxMarginMm = 1000;

// Used in both directions, by enumName() for saving and enumValue() for loading. A new kind needs
// a row here and a case in createComponent(); changing a text makes templates already saved with
// it unreadable.
const std::pair<ComponentKind, const char*> kKinds[] = {
    {ComponentKind::Label, "label"}, {ComponentKind::DBText, "dbText"}, {ComponentKind::Memo, "memo"},
    {ComponentKind::Variable, "variable"}, {ComponentKind::SystemVariable, "systemVariable"},
    {ComponentKind::Image, "image"}, {ComponentKind::Line, "line"}, {ComponentKind::Shape, "shape"},
    {ComponentKind::Barcode, "barcode"}, {ComponentKind::QRCode, "qrCode"},
    {ComponentKind::SubReport, "subReport"}, {ComponentKind::Crosstab, "crosstab"}, {ComponentKind::Region, "region"}};
const std::pair<PageScope, const char*> kPageScopes[] = {
    {PageScope::EveryPage, "everyPage"}, {PageScope::LastPage, "lastPage"}, {PageScope::NotLastPage, "notLastPage"}};
const std::pair<QPageLayout::Orientation, const char*> kOrientations[] = {
    {QPageLayout::Portrait, "portrait"}, {QPageLayout::Landscape, "landscape"}};

} // namespace

// Declared ahead because bandToJson() calls componentToJson() before its definition, and outside
// the unnamed namespace so that declaration and definition name the same function.
QJsonObject componentToJson(const ReportComponent& c);
std::unique_ptr<ReportComponent> readComponent(json::Reader& in);

namespace {

// The three flags are written only when false, as readBand() takes a missing one as true. A plain
// band is therefore just its height and components.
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

// Takes the reader by value so that callers can pass the result of object() directly. A missing
// height is 0, and components already in the band are replaced.
void readBand(json::Reader in, ReportBand& band)
{
    band.heightMm = in.length("height", 0);
    band.visible = in.boolean("visible", true);
    band.printOnFirstPage = in.boolean("printOnFirstPage", true);
    band.printOnLastPage = in.boolean("printOnLastPage", true);
    band.components = readComponents(in, "components");
    in.finish();
}

// Standard papers are stored by their Qt key, such as "A4", which readPage() looks up again. Only
// a custom paper carries its width and height.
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

PageSetup readPage(json::Reader in)
{
    PageSetup page;
    const QString paper = in.text("paper", QStringLiteral("A4"));
    // Read before the paper is known, but used only for a custom one. A missing side is 0, which
    // makes the size empty and fails the check below.
    const QSizeF custom(in.number("width", 0, 1, json::kMaxLengthMm), in.number("height", 0, 1, json::kMaxLengthMm));
    if (paper == u"Custom") {
        page.paper = QPageSize::Custom;
        page.customSizeMm = custom;
        if (page.customSizeMm.isEmpty())
            in.fail("paper", QStringLiteral("a custom paper needs a width and a height"));
    } else {
        bool found = false;
        // Finds the id by comparing the key of each known size. The comparison respects case, so
        // "A4" is found and "a4" is refused. Custom is skipped because it was dealt with above.
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
            if (auto pid = QPageSize::PageSizeId(id); pid != QPageSize::Custom && QPageSize(pid).key() == paper) {
                page.paper = pid;
                found = true;
                break;
            }
        if (!found)
            in.fail("paper", "unknown paper \"" + paper + u'"');
    }
    page.orientation = in.enumValue("orientation", kOrientations, QPageLayout::Portrait);
    json::Reader m = in.object("margins");
    page.marginsMm = QMarginsF(m.number("left", 10, 0, kMaxMarginMm), m.number("top", 10, 0, kMaxMarginMm),
                               m.number("right", 10, 0, kMaxMarginMm), m.number("bottom", 10, 0, kMaxMarginMm));
    m.finish();
    // Asked for only now that paper, custom size and orientation are set. Margins that use up the
    // whole page are refused too: 120 left and 90 right leave nothing of a width of 210.
    const QSizeF size = page.sizeMm();
    if (page.marginsMm.left() + page.marginsMm.right() >= size.width()
        || page.marginsMm.top() + page.marginsMm.bottom() >= size.height())
        in.fail("margins", QStringLiteral("the margins leave no room on the page"));
    in.finish();
    return page;
}

} // namespace

// Writes what all kinds share and then lets the component add its own. Tag, visible and printOn
// appear only when they differ from the defaults in readComponent().
QJsonObject componentToJson(const ReportComponent& c)
{
    QJsonObject o{{"type", json::enumName(kKinds, c.kind())}, {"name", c.name},
                  {"left", c.boundsMm.left()}, {"top", c.boundsMm.top()},
                  {"width", c.boundsMm.width()}, {"height", c.boundsMm.height()}};
    if (c.tag != 0)
        o["tag"] = c.tag;
    if (!c.visible)
        o["visible"] = false;
    if (c.printOn != PageScope::EveryPage)
        o["printOn"] = json::enumName(kPageScopes, c.printOn);
    // The component's own keys go into the same flat object, so a kind must not use one of the
    // shared names, or it would overwrite that value.
    c.writeProperties(o);
    return o;
}

std::unique_ptr<ReportComponent> readComponent(json::Reader& in)
{
    // Tested separately because enumValue() below needs some fallback, and a component without a
    // type would otherwise be taken for a label.
    if (!in.has("type"))
        in.fail("type", QStringLiteral("a component needs its type"));
    auto c = createComponent(in.enumValue("type", kKinds, ComponentKind::Label));
    c->name = in.text("name");
    c->tag = in.integer("tag", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // Left and top may be negative, so a component can start outside its band; width and height go
    // through length() instead.
    c->boundsMm = QRectF(in.number("left", 0, -json::kMaxLengthMm, json::kMaxLengthMm),
                         in.number("top", 0, -json::kMaxLengthMm, json::kMaxLengthMm), in.length("width", 0),
                         in.length("height", 0));
    c->visible = in.boolean("visible", true);
    c->printOn = in.enumValue("printOn", kPageScopes, PageScope::EveryPage);
    // The component reads its own keys from the same reader, so this has to come before finish().
    c->readProperties(in);
    in.finish();
    return c;
}

// Keeps the order of the JSON array, so components come back in the order in which bandToJson()
// wrote them.
std::vector<std::unique_ptr<ReportComponent>> readComponents(json::Reader& in, const char* key, bool nested)
{
    std::vector<std::unique_ptr<ReportComponent>> out;
    for (json::Reader& c : in.objects(key, nested))
        out.push_back(readComponent(c));
    return out;
}

// The kind must have a case here before a template can hold it. The switch has no default, so
// compilers can warn about a missing one.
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
    case ComponentKind::Region: return std::make_unique<RegionComponent>();
    }
    // A logic_error, unlike the errors of a bad template, is not caught by loadTemplate() and
    // passes through without the file's path.
    throw std::logic_error("unknown component kind");
}

// Page, bands and groups are written in full, even where they hold defaults. Groups form an array
// because their order counts; readLayout() adds them again in that order.
QJsonObject layoutToJson(const ReportLayout& layout)
{
    QJsonObject images;
    // The picture's name becomes the key, so it has to satisfy isPictureName() for readLayout() to
    // accept the saved layout.
    for (const auto& [name, image] : layout.images)
        images[name] = json::fromImage(image);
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
        {"groups", groups}, {"images", images}};
}

// Fills a new layout from the reader, in step with layoutToJson(): a field added there needs its
// line here too. The layout is handed to the caller only once everything has been read; an
// exception on the way frees it.
std::unique_ptr<ReportLayout> readLayout(json::Reader& in)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = in.text("name");
    layout->pipeline = in.text("pipeline");
    layout->page = readPage(in.object("page"));
    layout->columnHeaderOnEveryPage = in.boolean("columnHeaderOnEveryPage", true);
    json::Reader bands = in.object("bands");
    readBand(bands.object("title"), layout->title);
    readBand(bands.object("pageHeader"), layout->pageHeader);
    readBand(bands.object("columnHeader"), layout->columnHeader);
    readBand(bands.object("detail"), layout->detail);
    readBand(bands.object("summary"), layout->summary);
    readBand(bands.object("pageFooter"), layout->pageFooter);
    bands.finish();
    for (json::Reader& g : in.objects("groups")) {
        // Each group is created with its name and field first and then filled through the returned
        // reference, which is not used beyond this round of the loop.
        ReportGroup& group = layout->addGroup(g.text("name"), g.text("field"));
        group.keepTogether = g.boolean("keepTogether", false);
        group.startNewPage = g.boolean("startNewPage", false);
        group.newPageThresholdMm = g.length("newPageThreshold", 0);
        group.reprintHeaderOnNewPage = g.boolean("reprintHeaderOnNewPage", false);
        group.resetPageNo = g.boolean("resetPageNo", false);
        readBand(g.object("header"), group.header);
        readBand(g.object("footer"), group.footer);
        g.finish();
    }
    json::Reader images = in.object("images");
    for (const QString& name : images.keys()) {
        // The check comes before the lookup because keys are passed on as Latin-1: the allowed
        // characters survive that conversion unchanged, while others could turn into a different
        // key.
        if (!isPictureName(name))
            images.fail(name.toLatin1().constData(), QStringLiteral("a picture's name is 1 to 64 letters, digits, \"_\", \".\" or \"-\""));
        layout->images[name] = images.image(name.toLatin1().constData());
    }
    images.finish();
    in.finish();
    return layout;
}

// Reads a bare layout object, without the format and version wrapping that readTemplate() expects.
// The text "layout" names the starting point for the reader.
std::unique_ptr<ReportLayout> layoutFromJson(const QJsonObject& json)
{
    json::Reader in(json, QStringLiteral("layout"));
    return readLayout(in);
}

void saveTemplate(const ReportLayout& layout, const QString& path)
{
    // The wrapping that readTemplate() checks before it looks at the layout.
    const QJsonObject root{{"format", "zentu-rtm"}, {"version", kRtmVersion}, {"layout", layoutToJson(layout)}};
    // The old template stays in place until commit() succeeds, so a failed save does not destroy
    // it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write report template " + path + ": " + file.errorString()).toStdString());
    // The result needs no test here, since QSaveFile remembers a write error and commit() then
    // returns false.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit())
        throw std::runtime_error(("cannot write report template " + path + ": " + file.errorString()).toStdString());
}

// Checks from the outside in: valid JSON, an object at the top, the right format, a known version,
// and only then the layout.
std::unique_ptr<ReportLayout> readTemplate(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (doc.isNull())
        throw std::runtime_error(("report template: not JSON: " + error.errorString()).toStdString());
    // An array at the top is valid JSON as well, but has no keys to read.
    if (!doc.isObject())
        throw std::runtime_error("report template: not a report template");
    json::Reader root(doc.object(), QString());
    if (root.text("format") != u"zentu-rtm")
        root.fail("format", QStringLiteral("not a report template"));
    if (!root.has("version"))
        root.fail("version", QStringLiteral("missing"));
    // Called for its range check only, the value is not kept. Versions from 1 to kRtmVersion pass
    // and a newer one is refused; a missing one was caught above, before the default of 0 could
    // stand in for it.
    root.integer("version", 0, 1, kRtmVersion);
    if (!root.has("layout"))
        root.fail("layout", QStringLiteral("missing: the file holds no layout"));
    json::Reader layout = root.object("layout");
    auto read = readLayout(layout);
    root.finish();
    return read;
}

std::unique_ptr<ReportLayout> loadTemplate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read report template " + path + ": " + file.errorString()).toStdString());
    // Errors in the content do not know which file they come from, so the path is put in front.
    // The failure to open is thrown outside this block because it names the path already.
    try {
        return readTemplate(file.readAll());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error((path + ": " + QString::fromUtf8(e.what())).toStdString());
    }
}

// Returns the path of a template in the folder, or an empty string when there is none. Subfolders
// are not searched.
QString findTemplate(const QString& folder, const QString& name)
{
    // Cuts off any folders in the name, so "../other/invoice" looks for "invoice" in the given
    // folder. A name ending in a slash leaves nothing and finds nothing.
    QString wanted = QFileInfo(name).fileName();
    if (wanted.isEmpty() || folder.isEmpty())
        return QString();
    // "Invoice" becomes "Invoice.rtm", while "invoice.RTM" stays as it is.
    if (!wanted.endsWith(QLatin1String(".rtm"), Qt::CaseInsensitive))
        wanted += QLatin1String(".rtm");
    const QDir dir(folder);
    // The exact spelling is tried first, so it wins where the file system allows names that differ
    // only in case.
    const QFileInfo exact(dir.filePath(wanted));
    if (exact.isFile())
        return exact.filePath();
    // Otherwise the first file whose name matches without regard to case is taken, which finds
    // "Invoice.rtm" for "invoice" on a case-sensitive file system.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files))
        if (entry.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    return QString();
}

bool isPictureName(const QString& name)
{
    // Compiled once, at the first call. The last hyphen in the brackets stands for itself:
    // "logo-2.png" passes, while an empty name or "my logo" with its space does not.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    return plainName.match(name).hasMatch();
}

} // namespace report
