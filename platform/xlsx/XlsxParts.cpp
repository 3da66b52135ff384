#include "platform/xlsx/XlsxParts.h"

#include "platform/xlsx/XlsxReader.h"

#include <QHash>
#include <QXmlStreamReader>
#include <stdexcept>

namespace xlsx::parts {

[[noreturn]] void fail(const QString& what, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, why).toStdString());
}

void checkXml(const QXmlStreamReader& xml, const QString& what, const QString& part)
{
    if (xml.hasError())
        fail(what, QStringLiteral("%1 is not well formed (%2)").arg(part, xml.errorString()));
}

QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

CellContent readCellContent(QXmlStreamReader& xml)
{
    CellContent content;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"c")
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"v") {
            content.value = xml.readElementText();
            content.hasValue = true;
        } else if (xml.name() == u"is") {
            content.inlineText = readStringItem(xml);
            content.hasInline = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    return content;
}

QStringList readSharedStrings(const QByteArray* data, const QString& what)
{
    QStringList strings;
    if (!data)
        return strings;
    QXmlStreamReader xml(*data);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings << readStringItem(xml);
    checkXml(xml, what, QStringLiteral("the shared strings"));
    return strings;
}

QSet<int> dateStyles(const QByteArray* data, const QString& what)
{
    QSet<int> dates;
    if (!data)
        return dates;
    // Built-in date and time formats of the file format.
    QSet<int> dateFormats{14, 15, 16, 17, 18, 19, 20, 21, 22, 45, 46, 47};
    QXmlStreamReader xml(*data);
    bool inCellXfs = false;
    int xfIndex = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                if (isDateFormatCode(xml.attributes().value(QLatin1String("formatCode")).toString()))
                    dateFormats.insert(id);
                else
                    dateFormats.remove(id);
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                if (dateFormats.contains(xml.attributes().value(QLatin1String("numFmtId")).toInt()))
                    dates.insert(xfIndex);
                ++xfIndex;
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    checkXml(xml, what, QStringLiteral("the styles"));
    return dates;
}

namespace {
QString resolveTarget(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    // "../" in a target climbs out of xl/.
    while (path.contains(QStringLiteral("/../"))) {
        const int at = path.indexOf(QStringLiteral("/../"));
        const int start = path.lastIndexOf(QLatin1Char('/'), at - 1);
        path.remove(start + 1, at + 4 - (start + 1));
    }
    return path;
}
} // namespace

std::vector<SheetEntry> sheetEntries(const ZipPackage& package, const QString& what, bool& date1904)
{
    const QByteArray* workbook = package.part(QStringLiteral("xl/workbook.xml"));
    const QByteArray* rels = package.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels)
        fail(what, QStringLiteral("not a workbook (no xl/workbook.xml)"));
    QHash<QString, QString> targets;
    QXmlStreamReader relXml(*rels);
    while (!relXml.atEnd()) {
        if (relXml.readNext() == QXmlStreamReader::StartElement && relXml.name() == u"Relationship")
            targets.insert(relXml.attributes().value(QLatin1String("Id")).toString(),
                           resolveTarget(relXml.attributes().value(QLatin1String("Target")).toString()));
    }
    checkXml(relXml, what, QStringLiteral("the workbook relations"));
    std::vector<SheetEntry> entries;
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            const QStringView v = xml.attributes().value(QLatin1String("date1904"));
            date1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id")  // r:id, whatever the prefix
                    id = a.value().toString();
            if (targets.contains(id))
                entries.push_back({xml.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
        }
    }
    checkXml(xml, what, QStringLiteral("the workbook part"));
    return entries;
}

} // namespace xlsx::parts
