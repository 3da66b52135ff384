#include "platform/xlsx/XlsxTemplate.h"

#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxParts.h"
#include "platform/xlsx/ZipPackage.h"

#include <QBuffer>
#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace xlsx {

using namespace parts;

namespace {

const QRegularExpression& tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("<#([A-Za-z_][A-Za-z0-9_.]*)>"));
    return pattern;
}

QString textOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    default:
        return value.toString();
    }
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A cell element in place of the template's: its reference, style and other attributes kept,
// its type and content those of the value.
QString cellXml(const QString& prefix, const QXmlStreamAttributes& attributes, const QVariant& value, bool date1904)
{
    QString attrs;
    for (const QXmlStreamAttribute& a : attributes)
        if (a.qualifiedName() != u"t")
            attrs += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName().toString(), escaped(a.value().toString()));
    const QString open = QLatin1Char('<') + prefix + QLatin1Char('c') + attrs;
    const QString close = QStringLiteral("</") + prefix + QStringLiteral("c>");
    const QString v = prefix + QLatin1Char('v');
    // Days from 1900 to 1904 in the serials of a workbook of the 1904 date system.
    const double dateShift = date1904 ? 1462 : 0;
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
        return open + QStringLiteral(" t=\"inlineStr\"><%1is><%1t xml:space=\"preserve\">%2</%1t></%1is>").arg(prefix, escaped(value.toString())) + close;
    }
}

// What the text of a cell becomes; false when it holds no tag that has a value.
bool filled(const QString& text, const QHash<QString, QVariant>& values, QVariant& out)
{
    const QRegularExpressionMatch whole = tagPattern().match(text);
    if (!whole.hasMatch())
        return false;
    if (whole.capturedStart() == 0 && whole.capturedLength() == text.size()) {
        if (!values.contains(whole.captured(1)))
            return false;
        out = values.value(whole.captured(1));
        return true;
    }
    QString result;
    qsizetype last = 0;
    bool any = false;
    for (auto it = tagPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += text.mid(last, m.capturedStart() - last);
        if (values.contains(m.captured(1))) {
            result += textOf(values.value(m.captured(1)));
            any = true;
        } else {
            result += m.captured(0);
        }
        last = m.capturedEnd();
    }
    result += text.mid(last);
    out = result;
    return any;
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
    static const QRegularExpression declared(QStringLiteral(R"(^(\s*<\?xml\b[^>]*?\bencoding\s*=\s*)(["'])[^"']*\2)"));
    return text.replace(declared, QStringLiteral("\\1\"UTF-8\""));
}

QByteArray fillSheet(const QByteArray& data, const QStringList& strings, const QHash<QString, QVariant>& values,
                     bool date1904, const QString& what, bool& changed)
{
    const QString text = partText(data, what);
    QXmlStreamReader xml(text);
    QString out;
    qsizetype copied = 0;
    qsizetype before = 0;  // where the token just read began
    while (!xml.atEnd()) {
        before = xml.characterOffset();
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"c")
            continue;
        const qsizetype start = before;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString qualified = xml.qualifiedName().toString();
        const QString prefix = qualified.left(qualified.size() - 1);
        const QStringView type = attributes.value(QLatin1String("t"));
        const CellContent content = readCellContent(xml);
        QString cellText;
        bool isText = false;
        if (content.hasInline) {
            cellText = content.inlineText;
            isText = true;
        } else if (content.hasValue && type == u"s") {
            const int index = content.value.toInt();
            if (index >= 0 && index < strings.size()) {
                cellText = strings.at(index);
                isText = true;
            }
        }
        QVariant value;
        if (!isText || !filled(cellText, values, value))
            continue;
        out += QStringView(text).mid(copied, start - copied);
        out += cellXml(prefix, attributes, value, date1904);
        copied = xml.characterOffset();
        changed = true;
    }
    checkXml(xml, what, QStringLiteral("a sheet"));
    out += QStringView(text).mid(copied);
    return out.toUtf8();
}

// Formulas of the template that read a filled cell hold the template's results; the workbook is
// marked to be calculated again when it is opened.
QByteArray recalculateOnLoad(const QByteArray& workbook, const QString& what)
{
    QString text = partText(workbook, what);
    static const QRegularExpression calcPr(QStringLiteral("<((?:\\w+:)?)calcPr\\b([^>]*?)(/?)>"));
    const QRegularExpressionMatch m = calcPr.match(text);
    if (m.hasMatch()) {
        if (m.captured(2).contains(QStringLiteral("fullCalcOnLoad")))
            return text.toUtf8();
        text.insert(m.capturedEnd(2), QStringLiteral(" fullCalcOnLoad=\"1\""));
        return text.toUtf8();
    }
    // The element's place comes after the sheets, external references and defined names.
    static const QRegularExpression after(
        QStringLiteral("</((?:\\w+:)?)(?:sheets|functionGroups|externalReferences|definedNames)>|<((?:\\w+:)?)(?:functionGroups|externalReferences|definedNames)\\b[^>]*/>"));
    qsizetype at = -1;
    QString prefix;
    for (auto it = after.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch a = it.next();
        at = a.capturedEnd();
        prefix = a.captured(1).isEmpty() ? a.captured(2) : a.captured(1);
    }
    if (at < 0)
        return text.toUtf8();
    text.insert(at, QStringLiteral("<%1calcPr fullCalcOnLoad=\"1\"/>").arg(prefix));
    return text.toUtf8();
}

} // namespace

QByteArray fillTemplate(const QByteArray& templateXlsx, const QHash<QString, QVariant>& values)
{
    const QString what = QStringLiteral("template");
    QByteArray input = templateXlsx;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    ZipPackage package = ZipPackage::read(in, what);
    bool date1904 = false;
    const std::vector<SheetEntry> sheets = sheetEntries(package, what, date1904);
    const QStringList strings = readSharedStrings(package.part(QStringLiteral("xl/sharedStrings.xml")), what);
    bool changed = false;
    for (const SheetEntry& sheet : sheets)
        if (const QByteArray* part = package.part(sheet.part))
            package.setPart(sheet.part, fillSheet(*part, strings, values, date1904, what, changed));
    if (changed)
        package.setPart(QStringLiteral("xl/workbook.xml"), recalculateOnLoad(*package.part(QStringLiteral("xl/workbook.xml")), what));
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    package.write(out, what);
    return output;
}

void fillTemplateToFile(const QByteArray& templateXlsx, const QHash<QString, QVariant>& values, const QString& path)
{
    const QByteArray data = fillTemplate(templateXlsx, values);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        fail(path, file.errorString());
}

} // namespace xlsx
