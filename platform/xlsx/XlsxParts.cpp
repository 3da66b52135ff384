/*
 * Parses the workbook-level parts of a package with streaming XML readers and builds the small
 * pieces of XML that go back into one. sheetEntries turns relation ids into part names and reports
 * the date system, while the string and style tables that cell attributes index are read on their
 * own. The cell helpers are entered with the reader on a start tag and leave it on the matching
 * end tag, so the caller's loop can go on. Changes to a part are made on its decoded text, not on
 * a parsed tree. Errors leave as exceptions through fail.
 */
#include "platform/xlsx/XlsxParts.h"

#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxReader.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <stdexcept>

namespace xlsx::parts {

[[noreturn]] void fail(const QString& what, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, why).toStdString());
}

// Belongs after the read loop: atEnd is also true once the parser meets an error, so a broken part
// ends the loop just as a complete one does.
void checkXml(const QXmlStreamReader& xml, const QString& what, const QString& part)
{
    if (xml.hasError())
        fail(what, QStringLiteral("%1 is not well formed (%2)").arg(part, xml.errorString()));
}

// Serves both si and is elements by remembering the name it was entered on. The loop walks into
// rich-text runs by itself, so runs "Net " and "total" give "Net total".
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
            // Skipping the whole subtree keeps an element named v or is inside an extension from
            // being taken for the cell's own.
            xml.skipCurrentElement();
        }
    }
    return content;
}

// Cells refer to strings by position, so an empty item is added too; dropping it would shift the
// later ones. A null part gives an empty list.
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

// One pass is enough because the styles part lists its numFmt elements ahead of cellXfs. The
// result holds positions within cellXfs, not format numbers: if the third xf there has numFmtId
// 14, the set holds 2.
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
                // A custom code overrides the built-in meaning of its number, hence the removal
                // when the code shows no date.
                if (isDateFormatCode(xml.attributes().value(QLatin1String("formatCode")).toString()))
                    dateFormats.insert(id);
                else
                    dateFormats.remove(id);
            } else if (xml.name() == u"cellXfs") {
                // cellStyleXfs holds xf elements as well; counting those would shift the index
                // that cells use.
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
// Gives the part's name without a leading slash. Each pass removes one folder together with the
// ".." after it: in "xl/a/../b.xml" at is 4 and start is 2, so five characters go and "xl/b.xml"
// is left.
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

// date1904 is written only when a workbookPr element is found, so the caller must set it
// beforehand. Relations are read first since sheets name their parts by id; a sheet whose id has
// no relation is left out.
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

// A part's text decoded as its XML declaration says, the declaration then made to say UTF-8: the
// part goes back out in UTF-8, which holds every value filled in.
QString partText(const QByteArray& data, const QString& what)
{
    QXmlStreamReader xml(data);
    xml.readNext();
    const QString encoding = xml.documentEncoding().toString();
    if (encoding.isEmpty() || encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(data);
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid())
        fail(what, QStringLiteral("a part is in the unknown encoding %1").arg(encoding));
    QString text = decoder.decode(data);
    // Group 2 holds the opening quote and is matched again at the end, so both quote styles work:
    // encoding='ISO-8859-1' becomes encoding="UTF-8".
    static const QRegularExpression declared(QStringLiteral(R"(^(\s*<\?xml\b[^>]*?\bencoding\s*=\s*)(["'])[^"']*\2)"));
    return text.replace(declared, QStringLiteral("\\1\"UTF-8\""));
}

// attrs is pasted in as it is, so it must already be escaped and begin with its own space.
QString cellXml(const QString& prefix, const QString& attrs, const QVariant& value, bool date1904)
{
    const QString open = QLatin1Char('<') + prefix + QLatin1Char('c') + attrs;
    const QString close = QStringLiteral("</") + prefix + QStringLiteral("c>");
    const QString v = prefix + QLatin1Char('v');
    // Days from 1900 to 1904 in the serials of a workbook of the 1904 date system.
    const double dateShift = date1904 ? 1462 : 0;
    // Seventeen significant digits are enough for a double to read back as exactly the same value.
    auto number = [&](double n) {
        return open + QStringLiteral("><%1>%2</%1>").arg(v, QString::number(n, 'g', 17)) + close;
    };
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return open + QStringLiteral("/>");
    case QMetaType::Bool:
        return open + QStringLiteral(" t=\"b\"><%1>%2</%1>").arg(v, value.toBool() ? u"1" : u"0") + close;
    case QMetaType::QDate:
        return number(serialFromDate(value.toDate().startOfDay()) - dateShift);
    case QMetaType::QDateTime:
        return number(serialFromDate(value.toDateTime()) - dateShift);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return number(value.toDouble());
    default:
        if (value.isNull())
            return open + QStringLiteral("/>");
        // The text is escaped because it lands inside markup, and xml:space keeps its outer
        // blanks. The two-value arg fills in a single pass, so a cell text such as "%1" stays as
        // typed.
        return open + QStringLiteral(" t=\"inlineStr\"><%1is><%1t xml:space=\"preserve\">%2</%1t></%1is>").arg(prefix, value.toString().toHtmlEscaped()) + close;
    }
}

QByteArray recalculateOnLoad(const QByteArray& workbook, const QString& what)
{
    QString text = partText(workbook, what);
    static const QRegularExpression calcPr(QStringLiteral("<((?:\\w+:)?)calcPr\\b([^>]*?)(/?)>"));
    const QRegularExpressionMatch m = calcPr.match(text);
    if (m.hasMatch()) {
        if (m.captured(2).contains(QStringLiteral("fullCalcOnLoad")))
            return text.toUtf8();
        // The end of group 2 lies ahead of any closing slash, so the attribute fits both an empty
        // element and an opening tag.
        text.insert(m.capturedEnd(2), QStringLiteral(" fullCalcOnLoad=\"1\""));
        return text.toUtf8();
    }
    // The element's place comes after the sheets, external references and defined names.
    static const QRegularExpression after(
        QStringLiteral("</((?:\\w+:)?)(?:sheets|functionGroups|externalReferences|definedNames)>|<((?:\\w+:)?)(?:functionGroups|externalReferences|definedNames)\\b[^>]*/>"));
    qsizetype at = -1;
    QString prefix;
    // Each match overwrites the one before, so the last one decides: with sheets followed by
    // definedNames, the new element goes after definedNames. Its prefix comes from that same
    // match, which keeps it in the workbook's namespace.
    for (auto it = after.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch a = it.next();
        at = a.capturedEnd();
        prefix = a.captured(1).isEmpty() ? a.captured(2) : a.captured(1);
    }
    // With no element to anchor on, the part goes back without the mark.
    if (at < 0)
        return text.toUtf8();
    text.insert(at, QStringLiteral("<%1calcPr fullCalcOnLoad=\"1\"/>").arg(prefix));
    return text.toUtf8();
}

} // namespace xlsx::parts
