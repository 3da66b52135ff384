#include "accounts/core/SpreadsheetExchange.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/GridExport.h"
#include "platform/xlsx/Workbook.h"

#include <QFileDialog>
#include <cmath>
#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

QString askWorkbook(const QString& caption, const QString& proposedName, bool saving)
{
    const QString filter = QStringLiteral("Excel workbook (*.xlsx);;Excel 97-2003 workbook (*.xls)");
    return saving ? QFileDialog::getSaveFileName(nullptr, caption, proposedName + QStringLiteral(".xlsx"), filter)
                  : QFileDialog::getOpenFileName(nullptr, caption, QString(), filter);
}

bool wholeNumber(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::Double)
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 2.0e9;
}

FieldType typeOf(const QVariant& sample)
{
    if (wholeNumber(sample))
        return FieldType::Integer;
    if (sample.metaType().id() == QMetaType::Double)
        return FieldType::Float;
    return FieldType::String;
}

} // namespace

WorkbookChooser& workbookChooser()
{
    static WorkbookChooser chooser = askWorkbook;
    return chooser;
}

void writeExchangeWorkbook(ClientDataSet& records, const QString& path)
{
    ui::GridRows rows;
    for (int i = 0; i < records.FieldCount(); ++i) {
        const platform::db::Field& field = records.Fields(i);
        rows.columns.push_back({.field = field.FieldName(), .caption = field.FieldName(), .type = field.DataType()});
    }
    for (records.First(); !records.Eof(); records.Next()) {
        ui::GridRow line;
        for (const ui::GridRowsColumn& column : rows.columns) {
            const platform::db::Field& field = records.FieldByName(column.field);
            const QString text = field.AsString();
            if (text.startsWith(u'\'')) {
                // Marked as text by its writer (codes with leading zeros): kept as text, padded
                // so that the sheet cannot read it as a number.
                const QString padded = u' ' + text.mid(1) + u' ';
                line.cells.push_back({.value = padded, .text = padded});
                continue;
            }
            const bool empty = field.IsNull() || (platform::db::isTextual(column.type) && text.isEmpty());
            line.cells.push_back({.value = empty ? QVariant() : field.Value(),
                                  .text = text,
                                  .number = !empty && platform::db::isNumeric(column.type)});
        }
        rows.rows.push_back(std::move(line));
    }
    ui::writeGridXlsx(rows, path);
}

std::unique_ptr<ClientDataSet> readExchangeWorkbook(const QString& path)
{
    const xlsx::Workbook book = xlsx::readWorkbook(path);
    if (book.sheets.empty())
        throw std::runtime_error(QStringLiteral("%1 holds no sheet.").arg(path).toStdString());
    const xlsx::Sheet& sheet = book.sheets.front();
    auto result = std::make_unique<ClientDataSet>();
    ClientDataSet& table = *result;
    std::vector<std::pair<int, QString>> columns;
    // Counted once: each count walks every cell of the sheet.
    const int columnCount = sheet.columnCount();
    const int rowCount = sheet.rowCount();
    for (int c = 0; c < columnCount; ++c) {
        const QString name = sheet.value(0, c).toString().trimmed();
        if (name.isEmpty() || table.FindField(name))
            continue;
        const FieldType type = typeOf(sheet.value(1, c));
        table.AddField(name, type, type == FieldType::String ? 200 : 0);
        columns.emplace_back(c, name);
    }
    table.CreateDataSet();
    for (int r = 1; r < rowCount; ++r) {
        table.Append();
        for (const auto& [c, name] : columns) {
            QVariant value = sheet.value(r, c);
            if (value.isNull())
                continue;
            platform::db::Field& field = table.FieldByName(name);
            if (field.DataType() == FieldType::String)
                value = wholeNumber(value) ? QString::number(qint64(value.toDouble())) : value.toString();
            field.SetValue(value);
        }
        table.Post();
    }
    table.First();
    return result;
}

bool ExportToExcel(ClientDataSet& table, const QString& caption)
{
    const QString path = workbookChooser()(caption, caption, true);
    if (path.isEmpty())
        return false;
    writeExchangeWorkbook(table, path);
    table.Close();
    return true;
}

std::unique_ptr<ClientDataSet> ImportFromExcel()
{
    const QString path = workbookChooser()(QStringLiteral("Import from Excel"), QString(), false);
    if (path.isEmpty())
        return nullptr;
    return readExchangeWorkbook(path);
}
