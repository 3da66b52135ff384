/*
 * Carries dataset records out to xlsx workbooks and back. On the way out, field names serve as
 * column captions and each record becomes a row; on the way in, the first row of the first sheet
 * names the fields and the row below it decides their types. The two entry points at the end wrap
 * this exchange in a modal form, while the reading and writing functions work from a path alone
 * and show no window.
 */
#include "accounts/core/SpreadsheetExchange.h"

#include "accounts/core/XLImportExport.h"
#include "app/shared/Globals.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Messages.h"
#include "platform/xlsx/Workbook.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <cmath>
#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Both start in the user's own folder and take workbooks only.
QString askWorkbook(const QString& caption, const QString& proposedName, bool saving)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, QDir(gvUserFolder).filePath(proposedName),
                       QStringLiteral("Excel Files (*.xlsx)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Cancelling gives an empty string, which callers must treat as no file chosen.
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// Accepts only a finite double without a fraction and below 2,000,000,000 in size, which keeps it
// inside the 32-bit integer range. So 12.0 passes, while 12.5, 2000000000.0 and the text "12" do
// not.
bool wholeNumber(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::Double)
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 2.0e9;
}

// Anything that is not a double, an empty cell included, makes a text column.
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
    // Handed out by reference, so a chooser assigned by one caller is the one that later callers
    // get.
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
    // The walk moves the dataset's own cursor and leaves it past the last record.
    for (records.First(); !records.Eof(); records.Next()) {
        ui::GridRow line;
        for (const ui::GridRowsColumn& column : rows.columns) {
            const platform::db::Field& field = records.FieldByName(column.field);
            const QString text = field.AsString();
            // The test looks at the text whatever the field's type. A value of '007 loses its mark
            // and goes out as 007 with one blank on either side.
            if (text.startsWith(u'\'')) {
                // Marked as text by its writer (codes with leading zeros): kept as text, padded
                // so that the sheet cannot read it as a number.
                const QString padded = u' ' + text.mid(1) + u' ';
                line.cells.push_back({.value = padded, .text = padded});
                continue;
            }
            // Null and empty text both go out as an empty cell, so the difference between them
            // does not survive a round trip: the reader leaves the field unset for either.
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
        if (name.isEmpty())
            continue;
        // Names are compared after trimming, so "Code" and "Code " in the first row clash and the
        // whole read is refused.
        if (table.FindField(name))
            throw std::runtime_error(QStringLiteral("The column \"%1\" is named twice in the first row of %2.")
                                         .arg(name, QFileInfo(path).fileName())
                                         .toStdString());
        // Only the first data row is sampled: 5 gives an integer column, 5.5 a float column, and
        // text or a blank a text column of 200.
        const FieldType type = typeOf(sheet.value(1, c));
        table.AddField(name, type, type == FieldType::String ? 200 : 0);
        // The sheet's own column index is kept with the name, since columns without a heading are
        // skipped. Headings "Code", blank, "Name" give the pairs 0 and 2, and the cells below
        // still match.
        columns.emplace_back(c, name);
    }
    table.CreateDataSet();
    for (int r = 1; r < rowCount; ++r) {
        table.Append();
        for (const auto& [c, name] : columns) {
            QVariant value = sheet.value(r, c);
            // The field keeps its unset state from Append. A row whose cells are all blank within
            // the counted rows still becomes a record.
            if (value.isNull())
                continue;
            platform::db::Field& field = table.FieldByName(name);
            // In a text column a whole number is written as plain digits, so a code stored as
            // 1200.0 reads as "1200".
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
    TXLImportExportForm form(TXLImportExportForm::Mode::Export, caption, QApplication::activeWindow());
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor even when filling the form throws. The enclosing block ends before
        // the form is run, so the user does not work in it under the wait cursor.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        form.ShowRows(table);
        // The caller's table comes back closed whether or not the user then saves, so it must be
        // reopened before further use.
        table.Close();
    }
    ui::ExecModal(form);
    return form.Saved();
}

std::unique_ptr<ClientDataSet> ImportFromExcel()
{
    TXLImportExportForm form(TXLImportExportForm::Mode::Import, QStringLiteral("Import from Excel"),
                             QApplication::activeWindow());
    // Null means that the user cancelled; otherwise the caller becomes the owner of the rows taken
    // from the form.
    if (ui::ExecModal(form) != QDialog::Accepted)
        return nullptr;
    return form.TakeRows();
}
