/*
 * Holds a report template as JSON and carries out the designer's edits on it. root_ is the whole
 * file, and scope_ is the path of sub-reports down to the layout being edited; layout() and the
 * band calls work on that layout. Edits go through change(), which works on a copy, records the
 * old root for undo and hands the new one to replace(). That installs the root, shortens a scope
 * that no longer fits and emits changed. Because JSON values are copied, an edit deep in the tree
 * is written back level by level up to the root.
 */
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

// Wraps a layout in the envelope that open() checks for: format, version and layout.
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

// The layout a path of sub-reports leads to, and that layout changed by `edit` written back.
QJsonObject layoutAt(const QJsonObject& layout, const std::vector<ComponentRef>& scope, size_t depth = 0)
{
    if (depth == scope.size())
        return layout;
    const QJsonObject c = bandOf(layout, scope[depth].band).value("components").toArray().at(scope[depth].index).toObject();
    return layoutAt(c.value("layout").toObject(), scope, depth + 1);
}

// Goes down the path, lets edit change the innermost layout and stores each changed copy back in
// its parent on the way up. Without that the change would be lost, since value() and at() return
// copies.
void editLayoutAt(QJsonObject& layout, const std::vector<ComponentRef>& scope, size_t depth,
                  const std::function<void(QJsonObject&)>& edit)
{
    if (depth == scope.size()) {
        edit(layout);
        return;
    }
    const ComponentRef& ref = scope[depth];
    QJsonObject b = bandOf(layout, ref.band);
    QJsonArray components = b.value("components").toArray();
    QJsonObject c = components.at(ref.index).toObject();
    QJsonObject inner = c.value("layout").toObject();
    editLayoutAt(inner, scope, depth + 1, edit);
    c["layout"] = inner;
    components[ref.index] = c;
    b["components"] = components;
    setBandOf(layout, ref.band, b);
}

// Every component's name anywhere in the file: in regions and sub-reports too.
void collectNames(const QJsonValue& value, QStringList& names)
{
    // An object counts as a component when it has a "type" key. The search goes on inside it,
    // which is how nested components are reached.
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            collectNames(v, names);
    } else if (value.isObject()) {
        const QJsonObject o = value.toObject();
        if (o.contains("type"))
            names << o.value("name").toString();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.value().isObject() || it.value().isArray())
                collectNames(it.value(), names);
    }
}

// The index counts the band's components of every type, not just regions: the third component of
// the detail band, if a region, gets "detail#2", and a region first inside it "detail#2#0".
void appendRegionKeys(const QJsonObject& band, const QString& key, QStringList& keys)
{
    const QJsonArray components = band.value("components").toArray();
    for (int i = 0; i < components.size(); ++i) {
        const QJsonObject c = components.at(i).toObject();
        if (c.value("type").toString() == u"region") {
            const QString inner = key + u'#' + QString::number(i);
            keys << inner;
            appendRegionKeys(c, inner, keys);
        }
    }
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

// Cuts the key at the last '#', so "detail#2#0" is component 0 of "detail#2", itself component 2
// of "detail". A region keeps its contents under "components" like a band, so the two are handled
// alike. What is not found comes back as an empty object.
QJsonObject bandOf(const QJsonObject& layout, const QString& key)
{
    if (const qsizetype hash = key.lastIndexOf(u'#'); hash >= 0)
        return bandOf(layout, key.left(hash)).value("components").toArray().at(key.mid(hash + 1).toInt()).toObject();
    const auto [group, part] = groupPart(key);
    if (group < 0)
        return layout.value("bands").toObject().value(key).toObject();
    return layout.value("groups").toArray().at(group).toObject().value(part).toObject();
}

// The mirror of bandOf: a region is stored in its parent, which is then stored the same way until
// a plain band or group band is reached. The index in a region or group key must exist, while a
// plain band missing from "bands" is created.
void setBandOf(QJsonObject& layout, const QString& key, const QJsonObject& band)
{
    if (const qsizetype hash = key.lastIndexOf(u'#'); hash >= 0) {
        const QString outer = key.left(hash);
        QJsonObject parent = bandOf(layout, outer);
        QJsonArray components = parent.value("components").toArray();
        components[key.mid(hash + 1).toInt()] = band;
        parent["components"] = components;
        setBandOf(layout, outer, parent);
        return;
    }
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

// The file name, scope and history are cleared before replace(), which walks scope_ and emits
// changed; listeners then see the new state as a whole.
void DesignDocument::newLayout(const QString& name)
{
    ReportLayout empty;
    empty.name = name;
    empty.title.heightMm = 15;
    empty.detail.heightMm = 20;
    fileName_.clear();
    scope_.clear();
    undo_.clear();
    redo_.clear();
    replace(rootOf(layoutToJson(empty)), false);
}

// The checks come before the first change to a member, so a failed open leaves the present
// document as it was.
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
    // JSON numbers arrive as doubles, so a version such as 1.5 has to be refused explicitly, along
    // with one above what this reader knows.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1
        || version.toDouble() > kRtmVersion)
        fail(path, QStringLiteral("version: expected a whole number from 1 to %1").arg(kRtmVersion));
    if (!root.value("layout").isObject())
        fail(path, QStringLiteral("layout: missing: the file holds no layout"));
    fileName_ = path;
    scope_.clear();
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
    // QSaveFile writes to a temporary file and replaces the target in commit(), which also reports
    // earlier write errors. On failure the old file stays.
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

// The layout being edited: the report's own when scope_ is empty, else that of the innermost
// sub-report. It is a copy, so changing it does not change the document.
QJsonObject DesignDocument::layout() const
{
    return layoutAt(rootLayout(), scope_);
}

void DesignDocument::enterSubReport(const ComponentRef& ref)
{
    if (component(ref).value("type").toString() != u"subReport")
        throw std::runtime_error("only a sub-report holds a layout of its own");
    // ref counts within the layout edited so far, so each entry of scope_ is read relative to the
    // one before it.
    scope_.push_back(ref);
    emit changed();
}

void DesignDocument::leaveSubReport()
{
    if (scope_.empty())
        return;
    scope_.pop_back();
    emit changed();
}

QString DesignDocument::scopeCaption() const
{
    QString caption = QStringLiteral("Report");
    QJsonObject l = rootLayout();
    for (const ComponentRef& ref : scope_) {
        const QJsonObject c = bandOf(l, ref.band).value("components").toArray().at(ref.index).toObject();
        caption += QStringLiteral(" > ") + c.value("name").toString();
        l = c.value("layout").toObject();
    }
    return caption;
}

// Footers run backwards because the first group is the outermost: with two groups the detail band
// is followed by "group/1/footer" and then "group/0/footer". Region keys come right after the band
// that holds them. The canvas stacks the bands in this order.
QStringList DesignDocument::bandKeys() const
{
    const QJsonObject l = layout();
    const int groups = int(l.value("groups").toArray().size());
    QStringList keys{QStringLiteral("pageHeader"), QStringLiteral("title"), QStringLiteral("columnHeader")};
    for (int g = 0; g < groups; ++g)
        keys << QStringLiteral("group/%1/header").arg(g);
    keys << QStringLiteral("detail");
    for (int g = groups - 1; g >= 0; --g)
        keys << QStringLiteral("group/%1/footer").arg(g);
    keys << QStringLiteral("summary") << QStringLiteral("pageFooter");
    QStringList withRegions;
    for (const QString& key : keys) {
        withRegions << key;
        appendRegionKeys(bandOf(l, key), key, withRegions);
    }
    return withRegions;
}

QString DesignDocument::bandTitle(const QString& key) const
{
    if (!isRegionKey(key))
        return bandCaption(key);
    // The first '#' is used, so a region nested in another is still named after the outermost
    // band, such as "Region2 in Detail".
    const QString outer = key.left(key.indexOf(u'#'));
    return band(key).value("name").toString() + QStringLiteral(" in ") + bandCaption(outer);
}

QString DesignDocument::bandCaption(const QString& key)
{
    static const std::pair<const char*, const char*> captions[] = {
        {"title", "Title"}, {"pageHeader", "Page Header"}, {"columnHeader", "Column Header"},
        {"detail", "Detail"}, {"summary", "Summary"}, {"pageFooter", "Page Footer"}};
    for (const auto& [k, caption] : captions)
        if (key == QLatin1String(k))
            return QString::fromLatin1(caption);
    // Groups are numbered from 0 in keys and from 1 in captions: "group/0/header" reads "Group 1
    // Header". Region keys need bandTitle.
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
        // Reading a layout that holds just the page entry keeps mistakes elsewhere in the layout
        // from mattering to the width.
        const std::unique_ptr<ReportLayout> read = layoutFromJson(QJsonObject{{"page", layout().value("page")}});
        return read->page.sizeMm().width() - read->page.marginsMm.left() - read->page.marginsMm.right();
    } catch (const std::runtime_error&) {
        return 190;   // an A4 page with the default margins, while the page setup cannot be read
    }
}

// The route for undoable edits. If edit throws, the document stays as it was; if it changes
// nothing, there is no undo step and no signal. Callers may rely on edit running exactly once.
void DesignDocument::change(const std::function<void(QJsonObject& layout)>& edit)
{
    QJsonObject changedLayout = layout();
    edit(changedLayout);
    if (changedLayout == layout())
        return;
    QJsonObject whole = rootLayout();
    // The edited layout may sit inside sub-reports, so it is put back into the whole report first;
    // undo keeps whole roots.
    editLayoutAt(whole, scope_, 0, [&](QJsonObject& l) { l = changedLayout; });
    undo_.push_back(root_);
    redo_.clear();
    QJsonObject root = root_;
    root["layout"] = whole;
    replace(root, true);
}

// The refs are edited within one change(), so they are undone together. The band is read afresh
// for each ref, so that earlier edits in the same band are kept.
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

// Starts at the report's own layout, not at the one in scope, so that fresh names are unique in
// the whole file.
QStringList DesignDocument::takenNames() const
{
    QStringList taken;
    collectNames(rootLayout(), taken);
    return taken;
}

// The lowest free number is taken: with Label1 and Label3 in use, "label" gives "Label2".
QString DesignDocument::freshName(const QString& type, const QStringList& taken) const
{
    const QString base = type.left(1).toUpper() + type.mid(1);
    for (int n = 1;; ++n)
        if (!taken.contains(base + QString::number(n)))
            return base + QString::number(n);
}

ComponentRef DesignDocument::addComponent(const QString& key, const QString& type, const QRectF& boundsMm)
{
    // The engine's own defaults, so that the file says what prints.
    QJsonObject wanted{{"type", type}};
    if (type == u"subReport") {
        ReportLayout inner;
        inner.detail.heightMm = 10;   // room to place what it prints
        wanted["layout"] = layoutToJson(inner);
    }
    json::Reader in(QJsonObject{{"c", QJsonArray{wanted}}}, QString());
    QJsonObject c = componentToJson(*readComponents(in, "c").front());
    c["name"] = freshName(type, takenNames());
    setBoundsOf(c, boundsMm);
    checkCanHold(key, c);
    if (type == u"label" || type == u"memo")
        c["text"] = c.value("name");
    // The component is appended, so its index is the count before the change.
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

namespace {

// From the back, so that the indexes still to remove stay valid.
void sortForRemoval(std::vector<ComponentRef>& refs)
{
    std::sort(refs.begin(), refs.end(), [](const ComponentRef& a, const ComponentRef& b) {
        return a.band == b.band ? a.index > b.index : a.band < b.band;
    });
}

void removeSorted(QJsonObject& layout, const std::vector<ComponentRef>& refs)
{
    // Expects the order of sortForRemoval: with refs 1 and 3 in a band, removing 1 first would
    // make 3 point at the former component 4.
    for (const ComponentRef& ref : refs) {
        QJsonObject b = bandOf(layout, ref.band);
        QJsonArray components = b.value("components").toArray();
        components.removeAt(ref.index);
        b["components"] = components;
        setBandOf(layout, ref.band, b);
    }
}

} // namespace

void DesignDocument::removeComponents(std::vector<ComponentRef> refs)
{
    sortForRemoval(refs);
    change([&](QJsonObject& l) { removeSorted(l, refs); });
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
        // Appended last, the group becomes the innermost one: its bands directly enclose the
        // detail band, 8 mm high and empty.
        groups.append(QJsonObject{{"name", name}, {"field", field},
                                  {"header", QJsonObject{{"height", 8}, {"components", QJsonArray()}}},
                                  {"footer", QJsonObject{{"height", 8}, {"components", QJsonArray()}}}});
        l["groups"] = groups;
    });
}

// Later groups move up: once group 0 is gone, what was "group/2/header" is "group/1/header", so
// keys held across the call must be renewed.
void DesignDocument::removeGroup(int index)
{
    change([&](QJsonObject& l) {
        QJsonArray groups = l.value("groups").toArray();
        groups.removeAt(index);
        l["groups"] = groups;
    });
}

// Undo and redo exchange whole roots, with the present one going on the other stack. scope_ is not
// part of a step; replace() fits it to the root that comes back.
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

// Yields the whole report, not just the layout in scope. The JSON in memory is written out and
// read by readTemplate, so unsaved edits are included.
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
    // An undo can take away the sub-report being edited: editing goes on around it.
    QJsonObject l = rootLayout();
    // Checks the path from the outside in and cuts it at the first step that is no sub-report, as
    // later steps depend on it. This must precede changed, since listeners call layout().
    for (size_t depth = 0; depth < scope_.size(); ++depth) {
        const QJsonObject c = bandOf(l, scope_[depth].band).value("components").toArray().at(scope_[depth].index).toObject();
        if (c.value("type").toString() != u"subReport") {
            scope_.resize(depth);
            break;
        }
        l = c.value("layout").toObject();
    }
    emit changed();
}

// Called before the edit begins, so that a refusal leaves the document as it was.
void DesignDocument::checkCanHold(const QString& band, const QJsonObject& component) const
{
    if (isRegionKey(band) && component.value("type").toString() == u"subReport")
        throw std::runtime_error("a region cannot hold a sub-report");
}

namespace {

// Fresh names, taken from `fresh`, for a component and whatever it holds.
void renameAll(QJsonObject& c, const std::function<QString(const QString&)>& fresh);

// A holder without "components" is left without the key instead of gaining an empty list.
void renameHeld(QJsonObject& holder, const std::function<QString(const QString&)>& fresh)
{
    if (!holder.contains("components"))
        return;
    QJsonArray inner = holder.value("components").toArray();
    for (qsizetype i = 0; i < inner.size(); ++i) {
        QJsonObject child = inner.at(i).toObject();
        renameAll(child, fresh);
        inner[i] = child;
    }
    holder["components"] = inner;
}

// Goes through the places that hold components: the component's own list (a region), the bands of
// its layout (a sub-report) and the header and footer of that layout's groups. Each changed copy
// is stored back in its holder.
void renameAll(QJsonObject& c, const std::function<QString(const QString&)>& fresh)
{
    c["name"] = fresh(c.value("type").toString());
    renameHeld(c, fresh);
    if (!c.value("layout").isObject())
        return;
    QJsonObject l = c.value("layout").toObject();
    QJsonObject bands = l.value("bands").toObject();
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        QJsonObject b = it.value().toObject();
        renameHeld(b, fresh);
        it.value() = b;
    }
    l["bands"] = bands;
    if (l.contains("groups")) {
        QJsonArray groups = l.value("groups").toArray();
        for (qsizetype g = 0; g < groups.size(); ++g) {
            QJsonObject group = groups.at(g).toObject();
            for (const char* part : {"header", "footer"}) {
                if (!group.contains(part))
                    continue;
                QJsonObject b = group.value(part).toObject();
                renameHeld(b, fresh);
                group[part] = b;
            }
            groups[g] = group;
        }
        l["groups"] = groups;
    }
    c["layout"] = l;
}

} // namespace

std::vector<ComponentRef> DesignDocument::insertComponents(const QString& key, const QJsonArray& components, QPointF offsetMm)
{
    QStringList taken = takenNames();
    // Each name handed out joins taken at once; otherwise two labels pasted together would both
    // get the same name.
    const auto fresh = [&](const QString& type) {
        const QString name = freshName(type, taken);
        taken << name;
        return name;
    };
    QJsonArray added;
    for (const QJsonValue& v : components) {
        QJsonObject c = v.toObject();
        checkCanHold(key, c);
        renameAll(c, fresh);
        // The outer component alone is shifted, as what a region holds is placed relative to the
        // region.
        setBoundsOf(c, boundsOf(c).translated(offsetMm));
        added.append(c);
    }
    std::vector<ComponentRef> refs;
    const int first = componentCount(key);
    for (int i = 0; i < added.size(); ++i)
        refs.push_back({key, first + i});
    change([&](QJsonObject& l) {
        QJsonObject b = bandOf(l, key);
        QJsonArray list = b.value("components").toArray();
        for (const QJsonValue& c : added)
            list.append(c);
        b["components"] = list;
        setBandOf(l, key, b);
    });
    return refs;
}

std::vector<ComponentRef> DesignDocument::moveToBand(std::vector<ComponentRef> refs, const QString& key, QPointF offsetMm)
{
    for (const ComponentRef& ref : refs) {
        checkCanHold(key, component(ref));
        // If the ref is a region, this is its own band key. A target equal to it or nested below
        // it would vanish with the removal.
        const QString inside = ref.band + u'#' + QString::number(ref.index);
        if (key == inside || key.startsWith(inside + u'#'))
            throw std::runtime_error("a region cannot be moved into itself");
    }
    sortForRemoval(refs);
    QJsonArray moved;
    // sortForRemoval puts high indexes first. Walking backwards restores the order within a band,
    // and with it which component covers which.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        QJsonObject c = component(*it);
        setBoundsOf(c, boundsOf(c).translated(offsetMm));
        moved.append(c);
    }
    // The target band's key shifts when a component before a region it sits in leaves.
    QString target = key;
    {
        QStringList parts = key.split(u'#');
        QString prefix = parts[0];
        // Each index in the key drops by the number of moved components that stood before it in
        // the same band: moving component 1 of the detail band into "detail#3" makes the target
        // "detail#2". prefix keeps the old indexes, because refs still use them.
        for (int p = 1; p < parts.size(); ++p) {
            const int index = parts[p].toInt();
            const int before = int(std::count_if(refs.begin(), refs.end(),
                                                 [&](const ComponentRef& r) { return r.band == prefix && r.index < index; }));
            prefix += u'#' + parts[p];
            parts[p] = QString::number(index - before);
        }
        target = parts.join(u'#');
    }
    std::vector<ComponentRef> placed;
    // Removal and insertion form one undo step. Positions are taken after the removal, so
    // components moved within their own band go to its end. Names are kept, as nothing is
    // duplicated.
    change([&](QJsonObject& l) {
        removeSorted(l, refs);
        QJsonObject b = bandOf(l, target);
        QJsonArray list = b.value("components").toArray();
        for (const QJsonValue& c : moved) {
            placed.push_back({target, int(list.size())});
            list.append(c);
        }
        b["components"] = list;
        setBandOf(l, target, b);
    });
    return placed;
}

// The group must exist, since storing through groups[index] needs a valid index.
void DesignDocument::setGroupProperty(int index, const QString& key, const QJsonValue& value)
{
    change([&](QJsonObject& l) {
        QJsonArray groups = l.value("groups").toArray();
        QJsonObject g = groups.at(index).toObject();
        g[key] = value;
        groups[index] = g;
        l["groups"] = groups;
    });
}

} // namespace report::designer
