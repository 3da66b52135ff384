/*
 * Puts components on the system clipboard as JSON, with their names as plain text beside it, and
 * inserts them into a band from there under fresh names.
 */
#include "platform/report/designer/DesignClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

namespace report::designer {

void copyComponents(const DesignDocument& document, const std::vector<ComponentRef>& refs)
{
    // An empty selection leaves the clipboard as it is.
    if (refs.empty())
        return;
    QJsonArray components;
    QStringList names;
    for (const ComponentRef& ref : refs) {
        const QJsonObject c = document.component(ref);
        components.append(c);
        names << c.value("name").toString();
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kComponentsMimeType), QJsonDocument(components).toJson(QJsonDocument::Compact));
    data->setText(names.join(u'\n'));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

std::vector<ComponentRef> pasteComponents(DesignDocument& document, const QString& band, QPointF offsetMm)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Plain text alone is not accepted; the component format must be present.
    if (!data || !data->hasFormat(QString::fromLatin1(kComponentsMimeType)))
        return {};
    const QJsonArray components = QJsonDocument::fromJson(data->data(QString::fromLatin1(kComponentsMimeType))).array();
    if (components.isEmpty())
        return {};
    // Pasted where they came from unless the copies would lie on the originals.
    bool covers = false;
    const QJsonArray held = document.band(band).value("components").toArray();
    // One exact match of place and size is enough to shift the whole group, which keeps its inner
    // distances.
    for (const QJsonValue& pasted : components)
        for (const QJsonValue& there : held)
            covers = covers || boundsOf(pasted.toObject()) == boundsOf(there.toObject());
    return document.insertComponents(band, components, covers ? offsetMm : QPointF());
}

} // namespace report::designer
