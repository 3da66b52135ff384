/*
 * Fills a workbook template in memory by editing the XML text of its sheets. fillTemplate unpacks
 * the package, reads the shared strings once and passes the sheet parts through fillSheet, which
 * copies the source text across and rebuilds just the cells in which filled finds a tag with a
 * value. One changed flag is shared by all sheets and decides whether the workbook part is altered
 * too before packing. fillTemplateToFile stores that result on disk.
 */
#include "platform/xlsx/XlsxTemplate.h"

#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxParts.h"
#include "platform/xlsx/ZipPackage.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace xlsx {

using namespace parts;

namespace {

const QRegularExpression& tagPattern()
{
    // Static, so the pattern is compiled once. Group 1 is the name without its brackets; it starts
    // with a letter or underscore and may hold dots later, so "<#Order.Total>" is a tag and
    // "<#1a>" is not.
    static const QRegularExpression pattern(QStringLiteral("<#([A-Za-z_][A-Za-z0-9_.]*)>"));
    return pattern;
}

QString textOf(const QVariant& value)
{
    // A date placed inside other text has no cell format to be shown in, so a fixed day-first
    // pattern is used: 5 March 2024 becomes "05/03/2024".
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    default:
        return value.toString();
    }
}

// What the text of a cell becomes; false when it holds no tag that has a value.
bool filled(const QString& text, const QHash<QString, QVariant>& values, QVariant& out)
{
    const QRegularExpressionMatch whole = tagPattern().match(text);
    if (!whole.hasMatch())
        return false;
    // The first match covering the whole text means the tag stands alone, so the QVariant is
    // handed over with its type. One extra space in the cell is enough to take the text path
    // below.
    if (whole.capturedStart() == 0 && whole.capturedLength() == text.size()) {
        if (!values.contains(whole.captured(1)))
            return false;
        out = values.value(whole.captured(1));
        return true;
    }
    QString result;
    // End of the last match handled. With just Date known, "Due <#Date>, <#Who>" matches at 4 to
    // 11: "Due " and the date are appended, then ", ", then "<#Who>" as written, and any is true.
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

QByteArray fillSheet(const QByteArray& data, const QStringList& strings, const QHash<QString, QVariant>& values,
                     bool date1904, const QString& what, bool& changed)
{
    const QString text = partText(data, what);
    // The reader parses the same decoded string that the copies are cut from, so its character
    // offsets are valid positions in text.
    QXmlStreamReader xml(text);
    QString out;
    qsizetype copied = 0;
    qsizetype before = 0;  // where the token just read began
    while (!xml.atEnd()) {
        // Must be taken before readNext: afterwards the offset already lies behind the start tag,
        // and the tag would be copied out as well as rebuilt.
        before = xml.characterOffset();
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"c")
            continue;
        const qsizetype start = before;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString qualified = xml.qualifiedName().toString();
        // The qualified name ends in the one letter "c", so "x:c" gives the prefix "x:" and a
        // plain "c" gives an empty one.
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
        // Skipping leaves copied where it is, so this cell goes out verbatim with the next copied
        // stretch.
        if (!isText || !filled(cellText, values, value))
            continue;
        out += QStringView(text).mid(copied, start - copied);
        QString attrs;
        // The old type is dropped because the value may no longer be a string; the others, such as
        // the style, are kept. The reader has decoded entities, so values are escaped again.
        for (const QXmlStreamAttribute& a : attributes)
            if (a.qualifiedName() != u"t")
                attrs += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName().toString(), a.value().toString().toHtmlEscaped());
        out += cellXml(prefix, attrs, value, date1904);
        copied = xml.characterOffset();
        changed = true;
    }
    checkXml(xml, what, QStringLiteral("a sheet"));
    out += QStringView(text).mid(copied);
    return out.toUtf8();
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
    // Formula results stored in the template may rest on cells that have just been filled; a
    // template without filled cells keeps its workbook part as it is.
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
    // Filling comes before the file is opened, so a bad template throws with the target untouched.
    // QSaveFile replaces the target only on commit; any earlier failure leaves an existing file in
    // place.
    const QByteArray data = fillTemplate(templateXlsx, values);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        fail(path, file.errorString());
}

} // namespace xlsx
