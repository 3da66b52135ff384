/*
 * Reads a bank statement file into a sheet and turns its rows into lines with a date, a text and a
 * debit or credit. The column letters become indexes once, and each row then passes through the
 * cell converters for dates, texts and numbers. A row without a usable date or text is passed
 * over, while an amount that is not a number throws. The lines are handed over at the end, so a
 * throw leaves the caller with none of them.
 */
#include "accounts/vouchers/BankStatementImport.h"

#include "platform/db/DateFormat.h"
#include "platform/money/Rounding.h"
#include "platform/xlsx/CsvReader.h"
#include "platform/xlsx/Workbook.h"

#include <QLocale>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace bankst {

namespace {

// The values index both ColumnMap and the column array built from it, so their order must stay
// that of the map.
enum Column { Date, Particulars, Cheque, Debit, Credit, Amount, DrCr };

// Gives 0 for "A" and 2 for " c ". An empty text, "AA" or "1" gives -1, which stands for a column
// that is not read.
int columnOf(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    if (l.size() != 1 || l.at(0) < QLatin1Char('A') || l.at(0) > QLatin1Char('Z'))
        return -1;
    return l.at(0).unicode() - 'A';
}

// Commas are dropped as thousands separators, so the text "1,234.50" gives 1234.5. Infinite values
// and NaN are refused even where the conversion accepts them.
std::optional<double> numberOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return std::isfinite(value.toDouble()) ? std::optional<double>(value.toDouble()) : std::nullopt;
    QString text = value.toString().trimmed();
    text.remove(QLatin1Char(','));
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A date cell, a date serial, or a date written in the program's date format or as ISO text.
QDate dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Numbers are tried before the written formats, so a cell text of digits alone is taken as a
    // serial. "2024-01-05" is not a number and goes on to the formats below.
    if (const std::optional<double> serial = numberOf(value)) {
        const QVariant date = xlsx::dateFromSerial(*serial);
        return date.typeId() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate();
    }
    const QString text = value.toString().trimmed();
    for (const QString& format : {platform::db::DateDisplayFormat(), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // A cheque number held as a double is written as plain digits, without exponent or
        // decimals. Below 1e15 a whole double is exact and fits into qint64.
        if (number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
    }
    return value.toString().trimmed();
}

} // namespace

// The last two letters are empty, so the amount and D/C columns are not read unless the user names
// them.
const ColumnMap& DefaultColumns()
{
    static const ColumnMap columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                   QStringLiteral("E"), QString(), QString()};
    return columns;
}

xlsx::Sheet ReadStatementFile(const QString& path)
{
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return xlsx::readCsv(path);
    xlsx::Workbook book = xlsx::readWorkbook(path);
    if (book.sheets.empty())
        throw std::runtime_error(QStringLiteral("%1 holds no sheet").arg(path).toStdString());
    return std::move(book.sheets.front());
}

std::vector<ImportedLine> ReadStatementLines(const xlsx::Sheet& sheet, const ColumnMap& columns, int startRow,
                                            const QDate& lastDate)
{
    std::array<int, 7> col{};
    for (size_t i = 0; i < col.size(); ++i)
        col[i] = columnOf(columns[i]);
    const auto cell = [&](int row, Column c) { return col[c] < 0 ? QVariant() : sheet.value(row, col[c]); };
    const auto isEmpty = [](const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); };
    // An empty cell or an unread column counts as 0, other values must be numbers. The message
    // adds 1 to the row because the sheet counts from 0 and the user from 1.
    const auto amount = [&](int row, Column c) -> double {
        const QVariant v = cell(row, c);
        if (isEmpty(v))
            return 0;
        const std::optional<double> number = numberOf(v);
        if (!number)
            throw std::runtime_error(QStringLiteral("Row %1, column %2: \"%3\" is not a number. Nothing was imported.")
                                         .arg(row + 1)
                                         .arg(columns[c].trimmed().toUpper(), v.toString())
                                         .toStdString());
        return RoundN(4, *number);
    };

    std::vector<ImportedLine> lines;
    // A startRow of 2 begins at index 1, and 0 or a negative value begins at the first row.
    for (int row = std::max(startRow, 1) - 1; row < sheet.rowCount(); ++row) {
        const QVariant dateCell = cell(row, Date);
        if (isEmpty(dateCell))
            continue;
        const QDate date = dateOf(dateCell);
        // A heading such as "Date" gives no valid date and is skipped here. Rows skipped at this
        // point or for missing particulars never have their amounts read, so a bad amount in them
        // does not stop the import.
        if (!date.isValid() || date > lastDate)
            continue;
        const QString particulars = textOf(cell(row, Particulars));
        if (particulars.isEmpty())
            continue;
        ImportedLine line{.date = date, .particulars = particulars.left(100),
                          .chequeNo = isEmpty(cell(row, Cheque)) ? QString() : textOf(cell(row, Cheque)).left(10)};
        // All three amounts are read before one is chosen, so a bad cell stops the import even if
        // its column would not have been used.
        const double debit = amount(row, Debit);
        const double credit = amount(row, Credit);
        const double value = amount(row, Amount);
        const QString side = isEmpty(cell(row, DrCr)) ? QString() : cell(row, DrCr).toString();
        // The first case that holds wins, and debit and credit are never both set. With "C", an
        // amount of 50 and a debit of 20, the line gets the debit of 20. Without a positive amount
        // in any case the line is still taken, with both sides at 0.
        if (side == QLatin1String("D") && value > 0)
            line.debit = value;
        else if (debit > 0)
            line.debit = debit;
        else if (side == QLatin1String("C") && value > 0)
            line.credit = value;
        else if (credit > 0)
            line.credit = credit;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace bankst
