#include "platform/report/designer/DesignDocument.h"

#include "platform/report/RtmFormat.h"
#include "platform/report/TemplateReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRectF>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report::designer {

namespace {

const char* const kFixedBands[] = {"title", "pageHeader", "columnHeader", "detail", "summary", "pageFooter"};

QJsonObject rootOf(const QJsonObject& layout)
{
    return QJsonObject{{"format", "zentu-rtm"}, {"version", kRtmVersion}, {"layout", layout}};
}

[[noreturn]] void fail(const QString& path, const QString& problem)
{
    throw std::runtime_error((path + ": " + problem).toStdString());
}

// A group band's key parts: the group's index and "header" or "footer"; index -1 for the others.
std::pair<int, QString> groupPart(const QString& key)
{
    const QStringList parts = key.split(u'/');
    if (parts.size() == 3 && parts[0] == u"group")
        return {parts[1].toInt(), parts[2]};
    return {-1, QString()};
}

} // namespace

QRectF boundsOf(const QJsonObject& c)
{
    return QRectF(c.value("left").toDouble(), c.value("top").toDouble(), c.value("width").toDouble(),
                  c.value("height").toDouble());
}

void setBoundsOf(QJsonObject& c, const QRectF& r)
{
    c["left"] = r.left();
    c["top"] = r.top();
    c["width"] = std::max(0.0, r.width());
    c["height"] = std::max(0.0, r.height());
}

QJsonObject bandOf(const QJsonObject& layout, const QString& key)
{
    const auto [group, part] = groupPart(key);
    if (group < 0)
        return layout.value("bands").toObject().value(key).toObject();
    return layout.value("groups").toArray().at(group).toObject().value(part).toObject();
}

void setBandOf(QJsonObject& layout, const QString& key, const QJsonObject& band)
{
    const auto [group, part] = groupPart(key);
    if (group < 0) {
        QJsonObject bands = layout.value("bands").toObject();
        bands[key] = band;
        layout["bands"] = bands;
        return;
    }
    QJsonArray groups = layout.value("groups").toArray();
    QJsonObject g = groups.at(group).toObject();
    g[part] = band;
    groups[group] = g;
    layout["groups"] = groups;
}

DesignDocument::DesignDocument(QObject* parent) : QObject(parent)
{
    newLayout();
}

void DesignDocument::newLayout(const QString& name)
{
    ReportLayout empty;
    empty.name = name;
    empty.title.heightMm = 15;
    empty.detail.heightMm = 20;
    fileName_.clear();
    undo_.clear();
    redo_.clear();
    replace(rootOf(layoutToJson(empty)), false);
}

void DesignDocument::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot read the file: ") + file.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        fail(path, QStringLiteral("not a report template (") + error.errorString() + u')');
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != u"zentu-rtm")
        fail(path, QStringLiteral("format: not a report template"));
    const QJsonValue version = root.value("version");
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1
        || version.toDouble() > kRtmVersion)
        fail(path, QStringLiteral("version: expected a whole number from 1 to %1").arg(kRtmVersion));
    if (!root.value("layout").isObject())
        fail(path, QStringLiteral("layout: missing: the file holds no layout"));
    fileName_ = path;
    undo_.clear();
    redo_.clear();
    replace(root, false);
}

void DesignDocument::save(const QString& path)
{
    // Written as the current version: what the designer adds may need it, and the reader of
    // this version reads whatever an older file held.
    QJsonObject root = root_;
    root["version"] = kRtmVersion;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, QStringLiteral("cannot write the file: ") + file.errorString());
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit())
        fail(path, QStringLiteral("cannot write the file: ") + file.errorString());
    root_ = root;
    fileName_ = path;
    modified_ = false;
    emit changed();
}

QStringList DesignDocument::bandKeys() const
{
    const int groups = int(layout().value("groups").toArray().size());
    QStringList keys{QStringLiteral("pageHeader"), QStringLiteral("title"), QStringLiteral("columnHeader")};
    for (int g = 0; g < groups; ++g)
        keys << QStringLiteral("group/%1/header").arg(g);
    keys << QStringLiteral("detail");
    for (int g = groups - 1; g >= 0; --g)
        keys << QStringLiteral("group/%1/footer").arg(g);
    keys << QStringLiteral("summary") << QStringLiteral("pageFooter");
    return keys;
}

QString DesignDocument::bandCaption(const QString& key)
{
    static const std::pair<const char*, const char*> captions[] = {
        {"title", "Title"}, {"pageHeader", "Page Header"}, {"columnHeader", "Column Header"},
        {"detail", "Detail"}, {"summary", "Summary"}, {"pageFooter", "Page Footer"}};
    for (const auto& [k, caption] : captions)
        if (key == QLatin1String(k))
            return QString::fromLatin1(caption);
    const auto [group, part] = groupPart(key);
    return QStringLiteral("Group %1 %2").arg(group + 1).arg(part == u"header" ? "Header" : "Footer");
}

QJsonObject DesignDocument::band(const QString& key) const
{
    return bandOf(layout(), key);
}

QJsonObject DesignDocument::component(const ComponentRef& ref) const
{
    return band(ref.band).value("components").toArray().at(ref.index).toObject();
}

int DesignDocument::componentCount(const QString& key) const
{
    return int(band(key).value("components").toArray().size());
}

double DesignDocument::printableWidthMm() const
{
    try {
        const std::unique_ptr<ReportLayout> read = layoutFromJson(QJsonObject{{"page", layout().value("page")}});
        return read->page.sizeMm().width() - read->page.marginsMm.left() - read->page.marginsMm.right();
    } catch (const std::runtime_error&) {
        return 190;   // an A4 page with the default margins, while the page setup cannot be read
    }
}

void DesignDocument::change(const std::function<void(QJsonObject& layout)>& edit)
{
    QJsonObject changedLayout = layout();
    edit(changedLayout);
    if (changedLayout == layout())
        return;
    undo_.push_back(root_);
    redo_.clear();
    QJsonObject root = root_;
    root["layout"] = changedLayout;
    replace(root, true);
}

void DesignDocument::editComponents(const std::vector<ComponentRef>& refs, const std::function<void(QJsonObject&)>& edit)
{
    change([&](QJsonObject& l) {
        for (const ComponentRef& ref : refs) {
            QJsonObject b = bandOf(l, ref.band);
            QJsonArray components = b.value("components").toArray();
            QJsonObject c = components.at(ref.index).toObject();
            edit(c);
            components[ref.index] = c;
            b["components"] = components;
            setBandOf(l, ref.band, b);
        }
    });
}

void DesignDocument::moveComponents(const std::vector<ComponentRef>& refs, double dx, double dy, double dw, double dh)
{
    editComponents(refs, [&](QJsonObject& c) {
        const QRectF r = boundsOf(c);
        setBoundsOf(c, QRectF(r.left() + dx, r.top() + dy, std::max(1.0, r.width() + dw), std::max(1.0, r.height() + dh)));
    });
}

QString DesignDocument::freshName(const QString& type) const
{
    QStringList taken;
    for (const QString& key : bandKeys())
        for (const QJsonValue& c : band(key).value("components").toArray())
            taken << c.toObject().value("name").toString();
    const QString base = type.left(1).toUpper() + type.mid(1);
    for (int n = 1;; ++n)
        if (!taken.contains(base + QString::number(n)))
            return base + QString::number(n);
}

ComponentRef DesignDocument::addComponent(const QString& key, const QString& type, const QRectF& boundsMm)
{
    // The engine's own defaults, so that the file says what prints.
    QJsonObject wanted{{"type", type}};
    if (type == u"subReport")
        wanted["layout"] = layoutToJson(ReportLayout());
    json::Reader in(QJsonObject{{"c", QJsonArray{wanted}}}, QString());
    QJsonObject c = componentToJson(*readComponents(in, "c").front());
    c["name"] = freshName(type);
    setBoundsOf(c, boundsMm);
    if (type == u"label" || type == u"memo")
        c["text"] = c.value("name");
    const ComponentRef ref{key, componentCount(key)};
    change([&](QJsonObject& l) {
        QJsonObject b = bandOf(l, key);
        QJsonArray components = b.value("components").toArray();
        components.append(c);
        b["components"] = components;
        setBandOf(l, key, b);
    });
    return ref;
}

void DesignDocument::removeComponents(std::vector<ComponentRef> refs)
{
    // From the back, so that the indexes still to remove stay valid.
    std::sort(refs.begin(), refs.end(), [](const ComponentRef& a, const ComponentRef& b) {
        return a.band == b.band ? a.index > b.index : a.band < b.band;
    });
    change([&](QJsonObject& l) {
        for (const ComponentRef& ref : refs) {
            QJsonObject b = bandOf(l, ref.band);
            QJsonArray components = b.value("components").toArray();
            components.removeAt(ref.index);
            b["components"] = components;
            setBandOf(l, ref.band, b);
        }
    });
}

void DesignDocument::setBandProperty(const QString& key, const QString& property, const QJsonValue& value)
{
    change([&](QJsonObject& l) {
        QJsonObject b = bandOf(l, key);
        b[property] = value;
        setBandOf(l, key, b);
    });
}

void DesignDocument::addGroup(const QString& name, const QString& field)
{
    change([&](QJsonObject& l) {
        QJsonArray groups = l.value("groups").toArray();
        groups.append(QJsonObject{{"name", name}, {"field", field},
                                  {"header", QJsonObject{{"height", 8}, {"components", QJsonArray()}}},
                                  {"footer", QJsonObject{{"height", 8}, {"components", QJsonArray()}}}});
        l["groups"] = groups;
    });
}

void DesignDocument::removeGroup(int index)
{
    change([&](QJsonObject& l) {
        QJsonArray groups = l.value("groups").toArray();
        groups.removeAt(index);
        l["groups"] = groups;
    });
}

void DesignDocument::undo()
{
    if (undo_.empty())
        return;
    redo_.push_back(root_);
    QJsonObject root = undo_.back();
    undo_.pop_back();
    replace(root, true);
}

void DesignDocument::redo()
{
    if (redo_.empty())
        return;
    undo_.push_back(root_);
    QJsonObject root = redo_.back();
    redo_.pop_back();
    replace(root, true);
}

std::unique_ptr<ReportLayout> DesignDocument::toLayout() const
{
    QJsonObject root = root_;
    root["version"] = kRtmVersion;
    return readTemplate(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

void DesignDocument::replace(QJsonObject root, bool markModified)
{
    root_ = std::move(root);
    modified_ = modified_ || markModified;
    emit changed();
}

} // namespace report::designer
