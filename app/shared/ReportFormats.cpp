/*
 * Assigns display formats to report texts and data set fields, and turns single values into
 * printed text. The setters build a format from a decimal count or a currency and write it,
 * through forEachNumberFormat, into the texts that match by name or tag. Format is the separate
 * path for values: RegisterReportDisplayFormat hands it to the report engine, and it branches by
 * field type to the boolean, date, number or mask formatter. GetDisplayFormats lists ready-made
 * formats for the same field types. Some setters swallow exceptions and keep the design formats,
 * others let them reach the caller.
 */
#include "app/shared/ReportFormats.h"

#include "app/shared/CurrencyLookup.h"
#include "app/shared/DisplayFormats.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DateFormat.h"
#include "platform/db/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include <QLocale>
#include <algorithm>
#include <exception>

using platform::db::FieldType;

namespace {

// The display format of a data-bound or calculated text; null for other components.
QString* numberFormatOf(report::ReportComponent& component)
{
    if (auto* text = dynamic_cast<report::DBTextComponent*>(&component))
        return &text->displayFormat;
    if (auto* calc = dynamic_cast<report::VariableComponent*>(&component))
        return &calc->displayFormat;
    return nullptr;
}

// Visits the display format of every data-bound or calculated text that passes the test.
template <typename Test, typename Apply>
void forEachNumberFormat(report::Report& report, Test test, Apply apply)
{
    report.layout().forEachComponent([&](report::ReportComponent& component) {
        if (QString* format = numberFormatOf(component); format && test(component))
            apply(component, *format);
    });
}

// "lblAmount12" answers to "lblAmount": numbered copies of a text share its format.
bool nameMatches(const report::ReportComponent& component, const QString& componentName)
{
    // Digits go from anywhere in the name, not just its end: "lbl2Amount1" also answers to
    // "lblAmount". A componentName that itself holds a digit matches nothing.
    QString stripped = component.name;
    stripped.removeIf([](QChar c) { return c.isDigit(); });
    return stripped == componentName;
}

void setTagged(report::Report& report, int tag, const QString& format)
{
    forEachNumberFormat(
        report, [tag](const report::ReportComponent& c) { return c.tag == tag; },
        [&format](report::ReportComponent&, QString& current) { current = format; });
}

// Only these exact strings count as not yet chosen; SetFormDisplayFormats keeps every other format
// of the design.
bool isDesignPlaceholder(const QString& format)
{
    static const QStringList placeholders{"$#,0.000;($#,0.000)", "0.000", "#,0.000;(#,0.000)",
                                          "(#,0.000);#,0.000"};
    return placeholders.contains(format);
}

} // namespace

void SetFormDisplayFormats(QObject& owner, const std::vector<report::Report*>& reports)
{
    try {
        const QString plain = GetDisplayFormat(false);
        for (auto* dataSet : owner.findChildren<platform::db::ClientDataSet*>()) {
            for (int i = 0; i < dataSet->FieldCount(); ++i) {
                platform::db::Field& field = dataSet->Fields(i);
                if (field.DataType() != FieldType::Float && field.DataType() != FieldType::Currency)
                    continue;
                // Each format is filled only when empty, so one set on the field wins, and a later
                // call under another setting leaves the first result in place.
                if (field.EditFormat().isEmpty())
                    field.SetEditFormat(plain);
                if (field.DisplayFormat().isEmpty())
                    field.SetDisplayFormat(plain);
            }
        }
        const QString thousands = GetDisplayFormat(true);
        for (report::Report* report : reports)
            forEachNumberFormat(
                *report, [](const report::ReportComponent&) { return true; },
                [&thousands](report::ReportComponent&, QString& format) {
                    if (isDesignPlaceholder(format))
                        format = thousands;
                });
    } catch (const std::exception&) {
        // The design formats stay.
    }
}

void SetReportDecimalFormats(const QString& componentName, report::Report& report, int decimals, bool plain)
{
    const QString format = DecimalReportFormat(decimals, plain);
    if (format.isEmpty())
        return;
    forEachNumberFormat(
        report, [&componentName](const report::ReportComponent& c) { return nameMatches(c, componentName); },
        [&format](report::ReportComponent&, QString& current) { current = format; });
}

void SetReportAmountFormats(const QString& componentName, const QString& currencyCode, report::Report& report)
{
    const QString format = AmountReportFormat(GetDecimal(currencyCode));
    forEachNumberFormat(
        report, [&componentName](const report::ReportComponent& c) { return nameMatches(c, componentName); },
        [&format](report::ReportComponent&, QString& current) { current = format; });
}

void SetReportDrCrFormats(const QString& currencyCode, report::Report& report)
{
    try {
        // Looked up before the loop, so when the lookup throws, no text has been changed yet.
        const int decimals = GetDecimal(currencyCode);
        for (int tag : {1, 2, 10})
            setTagged(report, tag, DrCrReportFormat(tag, decimals));
    } catch (const std::exception&) {
        // The design formats stay.
    }
}

void SetReportListFormats(const QString& currencyCode, bool plain, report::Report& report)
{
    try {
        const QString format = ListReportFormat(GetDecimal(currencyCode), plain);
        if (!format.isEmpty())
            setTagged(report, 1, format);
    } catch (const std::exception&) {
        // The design formats stay.
    }
}

void SetReportPLFormats(const QString& currencyCode, report::Report& report, bool inverted)
{
    // No try here: a failing currency lookup reaches the caller, unlike in SetReportListFormats.
    const QString format = PLReportFormat(GetDecimal(currencyCode), inverted);
    if (!format.isEmpty())
        setTagged(report, 1, format);
}

namespace {

// A control character that none of the samples and formats contain, so a joined entry such as
// "Yes" and "Yes;No" can be split again without doubt.
const QChar kSampleSeparator(1);

void addChoices(QStringList& list, const std::vector<std::pair<QString, QString>>& choices)
{
    for (const auto& [sample, format] : choices)
        list << sample + kSampleSeparator + format;
}

// In these patterns m is the month; the time patterns use nn for minutes. The list is built once
// and serves both Date and DateTime.
const std::vector<std::pair<QString, QString>>& dateChoices()
{
    static const std::vector<std::pair<QString, QString>> choices{
        {"4.3.01", "d.m.yy"},        {"04.03.01", "dd.mm.yy"},          {"04.03.2001", "dd.mm.yyyy"},
        {"4-Mar-01 ", "d-mmm-yy"},   {"04-Mar-01", "dd-mmm-yy"},        {"4 March, 2001", "d mmmm, yyyy"},
        {"4.3", "d.m"},              {"Mar-01", "mmm-yy"},              {"March-01", "mmmm-yy"},
    };
    return choices;
}

QString formatBoolean(const QString& format, const QVariant& value)
{
    if (format.isEmpty() || value.typeId() != QMetaType::Bool)
        return value.toString();
    // The text before the first semicolon is for true, the rest for false: ";Not OK" prints
    // nothing for true. Without a semicolon, false prints nothing.
    const qsizetype separator = format.indexOf(';');
    if (value.toBool())
        return separator < 0 ? format : format.left(separator);
    return separator < 0 ? QString() : format.mid(separator + 1);
}

QString formatDateOrTime(const QString& format, FieldType type, const QVariant& value)
{
    // A bare QTime does not convert to a QDateTime, so it is put on 30 December 1899, day zero of
    // OLE Automation dates. A format with date parts prints that day.
    const QDateTime dateTime = value.typeId() == QMetaType::QTime
                                   ? QDateTime(QDate(1899, 12, 30), value.toTime())
                                   : value.toDateTime();
    if (!format.isEmpty())
        return platform::db::formatDateTime(dateTime, format);
    // The short date is the installation's date format.
    const QLocale locale;
    // DateDisplayFormat() goes to QDate::toString and so must use Qt's letters, MM for the month,
    // unlike the patterns in dateChoices.
    const QString date = dateTime.date().toString(platform::db::DateDisplayFormat());
    if (type == FieldType::Date)
        return date;
    if (type == FieldType::Time)
        return locale.toString(dateTime.time(), QLocale::LongFormat);
    // "c": the short date, and the long time unless it is midnight.
    return dateTime.time() == QTime(0, 0) ? date
                                          : date + ' ' + locale.toString(dateTime.time(), QLocale::LongFormat);
}

QString formatNumeric(const QString& format, FieldType type, const QVariant& value)
{
    if (!format.isEmpty())
        return platform::db::formatNumber(value.toDouble(), format);
    if (type == FieldType::Currency)
        return QLocale().toCurrencyString(value.toDouble());
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, not
    // 0.30000000000000004.
    if (type == FieldType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return QString::number(value.toLongLong());
}

} // namespace

void TmyDisplayFormat::GetDisplayFormats(FieldType dataType, QStringList& list)
{
    switch (dataType) {
    case FieldType::Boolean:
        addChoices(list, {{"Yes", "Yes;No"}, {"Y", "Y;N"}, {"True", "True;False"}, {"T", "T;F"},
                          {"OK", "OK;"}, {"Done", "Done;"}, {"", ";Not OK"}, {"", ";Not Done"}});
        break;
    case FieldType::Date:
        addChoices(list, dateChoices());
        break;
    case FieldType::Time:
        addChoices(list, {{"1:30 PM", "h:nn AM/PM"}, {"13:30", "h:nn"}, {"1:30:55 PM", "h:nn:ss AM/PM"},
                          {"13:30:55", "h:nn:ss"}});
        break;
    case FieldType::DateTime:
        addChoices(list, {{"4.3.01 1:30:55 PM", "d.m.yy h:nn:ss AM/PM"}, {"4.3.01 13:30:55", "d.m.yy h:nn:ss"}});
        addChoices(list, dateChoices());
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
        addChoices(list, {{"-1.234", "#.0;-#.0"},
                          {"-1.234,40", "#.0,00;-#.0,00"},
                          {"(1.234,40)", "#.0,00;(#.0,00)"},
                          {"($1.234,40)", "$#.0,00;($#.0,00)"},
                          {"-$1.234,40", "$#.0,00;-$#.0,00"},
                          {"-$1.234", "$#.0;-$#.0"},
                          {"($1.234)", "$#.0;($#.0)"},
                          {"($1,234.40)", "$#,0.00;($#,0.00)"},
                          {"-$1,234.40", "$#,0.00;-$#,0.00"},
                          {"-$1,234", "$#,0;-$#,0"},
                          {"($1,234)", "$#,0;($#,0)"},
                          {"-1234,4 %", "0 %"},
                          {"-1234,40 %", "0,00 %"}});
        break;
    case FieldType::String:
    case FieldType::Memo:
        // Masks in the three parts that FormatMaskText splits: the mask itself, 0 because the
        // values hold no literals, and a space for unfilled places.
        addChoices(list, {{"Phone", "!\\(999\\)\\ 000\\-0000;0; "},
                          {"Extension", "!99999;0; "},
                          {"Social Security", "000\\-00\\-0000;0; "},
                          {"Short Zip Code", "00000;0; "},
                          {"Long Zip Code", "00000\\-9999;0; "},
                          {"Date", "!99/99/00;0; "},
                          {"Long Time", "!90:00:00\\ >LL;0; "},
                          {"Short Time", "!90:00;0; "}});
        break;
    default:
        break;
    }
}

report::ValueFormatterScope RegisterReportDisplayFormat()
{
    return report::ValueFormatterScope(&TmyDisplayFormat::Format);
}

QString TmyDisplayFormat::Format(const QString& format, FieldType dataType, const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (dataType == FieldType::Boolean)
        return formatBoolean(format, value);
    if (dataType == FieldType::Date || dataType == FieldType::Time || dataType == FieldType::DateTime)
        return formatDateOrTime(format, dataType, value);
    if (platform::db::isNumeric(dataType))
        return formatNumeric(format, dataType, value);
    // An empty format must bypass the mask: without cells, FormatMaskText would return an empty
    // text.
    if (platform::db::isTextual(dataType))
        return format.isEmpty() ? value.toString() : FormatMaskText(format, value.toString());
    return QString();
}

namespace {

// These characters count alike: the typed character is not tested against the kind of place, so a
// letter in a 0 place is printed.
bool isMaskPosition(QChar c)
{
    return QStringLiteral("LlAaCc09#").contains(c);
}

// One printed position of a mask: a place for a typed character or a literal.
struct MaskCell {
    QChar literal;       // null for a typed position
    int caseShift = 0;   // 1 upper, -1 lower
};

} // namespace

// Reads the mask into cells first, since right alignment needs the number of typed places before
// anything is printed, then fills the cells from the text.
QString FormatMaskText(const QString& editMask, const QString& text)
{
    const QStringList parts = editMask.split(';');
    const QString& mask = parts.value(0);
    // Only "0" as the second part turns this off; a mask without that part expects the literals in
    // the text.
    const bool literalsInText = parts.size() < 2 || parts[1] != "0";
    const QChar blank = parts.size() >= 3 && !parts[2].isEmpty() ? parts[2][0] : QChar('_');

    std::vector<MaskCell> cells;
    bool alignRight = false;
    int caseShift = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == '!') {
            // Applies to the whole mask wherever it stands and prints nothing itself. It has an
            // effect only when the text lacks the literals.
            alignRight = true;
        } else if (c == '>') {
            caseShift = 1;
        } else if (c == '<') {
            // Checked as a pair first: "<>" ends case shifting, and skipping the second sign keeps
            // it from being read as upper case.
            if (i + 1 < mask.size() && mask[i + 1] == '>') {
                caseShift = 0;
                ++i;
            } else {
                caseShift = -1;
            }
        } else if (c == '\\' && i + 1 < mask.size()) {
            // The next character is taken as it is, so an escaped 0 is printed and uses up no
            // typed character. A backslash at the very end is itself a literal.
            cells.push_back({mask[++i], 0});
        } else if (c == '_') {
            cells.push_back({QChar(' '), 0});
        } else if (isMaskPosition(c)) {
            cells.push_back({QChar(), caseShift});
        } else {
            cells.push_back({c, 0});
        }
    }

    auto shifted = [](QChar c, int shift) { return shift > 0 ? c.toUpper() : shift < 0 ? c.toLower() : c; };
    QString out;
    if (literalsInText) {
        // The text already holds the literals: it is laid over the mask position by position.
        for (size_t i = 0; i < cells.size(); ++i) {
            // The mask's literal wins over the text: "12-34" under "00/00" gives "12/34". Text
            // beyond the last cell is dropped.
            const QChar c = qsizetype(i) < text.size() ? text[qsizetype(i)] : blank;
            out += cells[i].literal.isNull() ? shifted(c, cells[i].caseShift) : cells[i].literal;
        }
        return out;
    }
    const qsizetype positions = std::count_if(cells.begin(), cells.end(), [](const MaskCell& m) { return m.literal.isNull(); });
    // Surplus characters are cut at the end, so missing is never negative.
    const QString typed = text.left(positions);
    const qsizetype missing = positions - typed.size();
    qsizetype position = 0;
    for (const MaskCell& cell : cells) {
        if (!cell.literal.isNull()) {
            out += cell.literal;
            continue;
        }
        // The phone mask from GetDisplayFormats with "5551234" has ten places for seven
        // characters, so missing is 3. Places 0 to 2 get index -3 to -1 and print blanks, and
        // place 3 gets index 0, giving "(   ) 555-1234". Without the "!" the blanks would fall at
        // the end: "(555) 123-4   ".
        const qsizetype index = alignRight ? position - missing : position;
        out += index >= 0 && index < typed.size() ? shifted(typed[index], cell.caseShift) : blank;
        ++position;
    }
    return out;
}
