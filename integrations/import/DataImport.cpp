/*
 * Turns the rows of a workbook sheet into rows of one master table, following a mapping loaded
 * when the object is built. Run first asks Refusal and looks for an unsaved voucher, then takes
 * the sheet rows one after another. For each, readRow collects typed columns, an opening balance,
 * account names and lookup rows to add, using cellValue to find the source of each field, and the
 * writer stores the result. An exception from either step refuses that row and the loop goes on,
 * so a later row is read after the earlier ones have been written.
 */
#include "integrations/import/DataImport.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "integrations/import/ImportWrite.h"
#include "platform/db/Query.h"
#include "platform/xlsx/Workbook.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

using import_data::MapField;
using platform::db::ClientDataSet;
using import_data::Quoted;

namespace {

// The screen whose add right a new row of the table needs: the party masters, the chart of
// accounts, the fixed assets and the payroll's employees.
struct TargetScreen
{
    int formNo;
    QString package;
};

constexpr int OpeningBalancesForm = 414;
const QString UnsavedVoucher =
    QStringLiteral("A voucher is being entered on another screen. Please save or undo it before importing parties.");

// The number alone does not identify a screen: 101 stands in both packages, so the package must
// travel with it. A table not named here falls through to 101 in AC.
TargetScreen targetScreen(const import_data::MapTable& table)
{
    if (table.tableName == QLatin1String("PARTYMAS"))
        return {import_data::IsSupplierGroup(table.parentCode) ? 111 : 110, QStringLiteral("AC")};
    if (table.tableName == QLatin1String("ASSET"))
        return {114, QStringLiteral("AC")};
    if (table.tableName == QLatin1String("E_EMPMAS"))
        return {101, QStringLiteral("E")};
    return {101, QStringLiteral("AC")};
}

// Text made of spaces counts as blank, but a number 0 does not, so a zero in the sheet is still
// read as a value.
bool isBlank(const QVariant& v)
{
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A whole number read from a sheet shows without its ".0": codes and phone numbers stay text.
QString textOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        // Below 1e15 a double holds whole numbers exactly and fits qint64, so 9876543210.0 becomes
        // "9876543210" with no exponent.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as "0.3".
        return QString::number(d, 'g', 15);
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

std::optional<double> numberOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Int ||
        v.metaType().id() == QMetaType::LongLong)
        return v.toDouble();
    if (v.metaType().id() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    return std::nullopt;
}

std::optional<QDate> dateOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::Double: {
        // A plain number is taken as a spreadsheet date serial. The result may be a date or a date
        // with a time, and the time is dropped.
        const QVariant d = xlsx::dateFromSerial(v.toDouble());
        if (d.isNull())
            return std::nullopt;
        return d.metaType().id() == QMetaType::QDate ? d.toDate() : d.toDateTime().date();
    }
    default:
        break;
    }
    const QString text = v.toString().trimmed();
    // Day comes before month, so "03/04/2024" is 3 April. An impossible date such as "31/02/2024"
    // matches no format and gives no value.
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString badValue(const MapField& f, const QVariant& v, const char* what)
{
    return QStringLiteral("\"%1\" in %2 is not %3.").arg(textOf(v), f.caption.trimmed(), QLatin1String(what));
}

// The value as the mapped column takes it; text that is no number or date is refused.
QVariant converted(const MapField& f, const QVariant& v)
{
    if (f.type == QLatin1String("VARCHAR")) {
        const QString text = textOf(v).trimmed();
        // Longer text is cut, not refused: with size 5, "WAREHOUSE" becomes "WAREH". A size of 0
        // means no limit.
        return f.size > 0 ? text.left(f.size) : text;
    }
    if (f.type == QLatin1String("CURRENCY") || f.type == QLatin1String("DOUBLE")) {
        const std::optional<double> n = numberOf(v);
        if (!n)
            throw ImportRefusal(badValue(f, v, "a number"));
        return *n;
    }
    if (f.type == QLatin1String("SMALLINT") || f.type == QLatin1String("INTEGER")) {
        const std::optional<double> n = numberOf(v);
        // The limit applies to the absolute value, so a SMALLINT takes -32767 to 32767. A fraction
        // such as 12.5 is refused, not rounded.
        const double limit = f.type == QLatin1String("SMALLINT") ? 32767 : 2147483647;
        if (!n || *n != std::trunc(*n) || std::fabs(*n) > limit)
            throw ImportRefusal(badValue(f, v, "a whole number"));
        return qint64(*n);
    }
    if (f.type == QLatin1String("DATE")) {
        const std::optional<QDate> d = dateOf(v);
        if (!d)
            throw ImportRefusal(badValue(f, v, "a date"));
        return QDateTime(*d, QTime(0, 0));
    }
    // Column types not named above get the cell's value unchanged.
    return v;
}

// Table and column names cannot be bound as parameters, so they go through Quoted; the value is
// bound. A null result means that no row matched.
bool occurs(const QString& table, const QString& column, const QVariant& value)
{
    return !platform::db::selectValue(AccountsConnection(),
                                      QStringLiteral("SELECT FIRST 1 1 FROM ") + Quoted(table) + QStringLiteral(" WHERE ") +
                                          Quoted(column) + QStringLiteral(" = ?"),
                                      {value})
                .isNull();
}

} // namespace

TDataImport::TDataImport(int tableId)
{
    const QSqlDatabase db = AccountsConnection();
    table_ = import_data::LoadMapTable(db, tableId);
    fields_ = import_data::LoadMapFields(db, tableId);
    // The reason is kept, not thrown, so an object with an unusable mapping can still be built and
    // asked for its Refusal.
    mappingRefusal_ = table_.id == 0 ? QStringLiteral("There is no table to import to.")
                                     : import_data::MappingRefusal(db, table_, fields_);
}

// Defined here because the header only declares Writer, and unique_ptr needs the complete type to
// delete it.
TDataImport::~TDataImport() = default;

QString TDataImport::Refusal() const
{
    if (!mappingRefusal_.isEmpty())
        return mappingRefusal_;
    const TargetScreen screen = targetScreen(table_);
    // A switched-off OPBAL field does not count, so such a mapping needs no right to the opening
    // balances.
    const bool balances = table_.tableName == QLatin1String("PARTYMAS") && fieldNamed(QStringLiteral("OPBAL"));
    if (!HasAccess(screen.formNo, screen.package, QStringLiteral("Add")) ||
        (balances && !HasAccess(OpeningBalancesForm, QStringLiteral("AC"), QStringLiteral("Add"))))
        return QStringLiteral("New access denied.");
    return {};
}

// The wanted name is upper-cased but the stored ones are not, so fields_ must hold upper-case
// names for a match. The pointer refers into fields_ and stays valid while that vector is
// unchanged.
const MapField* TDataImport::fieldNamed(const QString& name) const
{
    const QString wanted = name.trimmed().toUpper();
    for (const MapField& f : fields_)
        if (f.name == wanted && !f.switchedOff())
            return &f;
    return nullptr;
}

ImportOutcome TDataImport::Run(const xlsx::Sheet& sheet, int startRow, int endRow, const std::function<void(int)>& progress)
{
    if (const QString refusal = Refusal(); !refusal.isEmpty())
        throw EZnException(refusal);
    TdmAccounts& dm = dmAccounts();
    // Opening vouchers are entered in the module's voucher sets, which a voucher screen may be
    // using for an entry not saved yet.
    const ClientDataSet& voucher = dm.cdsTranHdrTrans;
    if (table_.tableName == QLatin1String("PARTYMAS") && voucher.Active() &&
        (voucher.ChangeCount() > 0 || voucher.State() != platform::db::DataSetState::Browse))
        throw EZnException(UnsavedVoucher);
    ReopenDataSet(dm.cdsAcmasterL);
    ImportOutcome outcome;
    writer_ = std::make_unique<Writer>(table_);
    int keyBase = 0;
    // A start below 1 is raised to 1, and an end before the start imports nothing. The progress
    // call stands outside the try, so an exception from it ends the run and is not listed as a
    // refused row.
    for (int number = std::max(startRow, 1); number <= endRow; ++number) {
        if (progress)
            progress(number);
        try {
            Row row = readRow(sheet, number, keyBase);
            writer_->write(row);
            // Reached after write returns, so a row that throws is counted as refused and not as
            // imported.
            ++outcome.imported;
        } catch (const std::exception& refused) {
            outcome.refused.push_back({number, QString::fromStdString(refused.what())});
        }
    }
    writer_.reset();
    // Account pickers show the new accounts at once.
    ReopenDataSet(dm.cdsAcmasterL);
    return outcome;
}

// A hidden field holds either a fixed value or "=NAME", which takes the cell of the field NAME;
// other fields read their own column. A null result means there is nothing to store, whether the
// cell is blank, the column is unknown or the named field is missing or switched off.
QVariant TDataImport::cellValue(const xlsx::Sheet& sheet, int row, const MapField& f, int& autoCount, int keyBase) const
{
    const bool refers = f.hidden() && f.value.startsWith(u'=');
    if (f.hidden() && !refers)
        return f.value.trimmed().isEmpty() ? QVariant() : QVariant(f.value.trimmed());
    const MapField* source = refers ? fieldNamed(f.value.mid(1)) : &f;
    if (!source)
        return {};
    // Each AutoInc read within a row takes the next number: with a base of 40, two such columns
    // get 41 and 42.
    if (source->excelColumn.compare(QLatin1String("AutoInc"), Qt::CaseInsensitive) == 0)
        return keyBase + ++autoCount;
    const int column = import_data::ColumnIndex(source->excelColumn);
    if (column < 0)
        return {};
    // Sheet rows are numbered from 1 for the user but from 0 in the lookup, so row 5 is read at
    // index 4.
    const QVariant v = sheet.value(row - 1, column);
    return isBlank(v) ? QVariant() : v;
}

TDataImport::Row TDataImport::readRow(const xlsx::Sheet& sheet, int number, int& keyBase) const
{
    Row row;
    row.number = number;
    const QSqlDatabase db = AccountsConnection();
    if (!table_.idField.isEmpty()) {
        // Without a generator the highest id is read afresh for each row, so rows just imported
        // are counted. A highest id of 57 gives 58 to the first AutoInc column; an empty table
        // gives a base of 0 and so 1.
        keyBase = table_.generatorName.isEmpty()
                      ? platform::db::selectValue(db, QStringLiteral("SELECT MAX(") + Quoted(table_.idField) +
                                                          QStringLiteral(") FROM ") + Quoted(table_.tableName))
                            .toInt()
                      : GetGenId(table_.generatorName);
    }
    const bool party = table_.tableName == QLatin1String("PARTYMAS");
    int autoCount = 0;
    for (const MapField& f : fields_) {
        if (f.switchedOff())
            continue;
        const QVariant v = cellValue(sheet, number, f, autoCount, keyBase);
        // An empty value leaves the column out of the row altogether; no null is recorded for it.
        if (v.isNull())
            continue;
        // These fields are mapped like columns but are kept in the row's own members, so they must
        // not reach row.columns.
        if (import_data::IsPseudoField(table_.tableName, f.name)) {
            if (party) {
                const std::optional<double> n = numberOf(v);
                if (!n)
                    throw ImportRefusal(badValue(f, v, "a number"));
                row.opening = *n;
            } else if (f.name == QLatin1String("ASSET_ACNAME")) {
                row.assetAccountName = textOf(v).trimmed();
            } else {
                row.reserveAccountName = textOf(v).trimmed();
            }
            continue;
        }
        if ((party || table_.tableName == QLatin1String("E_EMPMAS")) && f.name == QLatin1String("AC_CODE"))
            row.sheetCode = textOf(v).trimmed();
        // A field that refers to another uses that field's lookup, but its own name and type
        // decide what is stored.
        const MapField* referred = f.hidden() && f.value.startsWith(u'=') ? fieldNamed(f.value.mid(1)) : nullptr;
        const MapField& source = referred ? *referred : f;
        if (source.hasLookup()) {
            const QString text = textOf(v).trimmed();
            // A text column is filled from the column of the same name in the linked table; other
            // types take the linked row's id.
            const bool keepsText = f.type == QLatin1String("VARCHAR");
            QSqlQuery found = platform::db::execute(
                db,
                QStringLiteral("SELECT FIRST 1 ") + Quoted(keepsText ? f.name : source.linkIdField) + QStringLiteral(" FROM ") +
                    Quoted(source.linkTable) + QStringLiteral(" WHERE ") + Quoted(source.linkField) + QStringLiteral(" = ?"),
                {text});
            if (found.next()) {
                row.columns.insert(f.name, found.value(0));
            } else if (f.type == QLatin1String("INTEGER")) {
                // The new lookup row is just queued here, and the writer receives it with the rest
                // of the row. With a highest id of 12 the text is queued under 13; an empty table
                // starts at 1.
                const int highest = platform::db::selectValue(db, QStringLiteral("SELECT MAX(") + Quoted(source.linkIdField) +
                                                                      QStringLiteral(") FROM ") + Quoted(source.linkTable))
                                        .toInt();
                row.lookups.push_back({source.linkTable, source.linkIdField, source.linkField.toUpper(), highest + 1, text});
            }
            continue;
        }
        // Conversion comes before the duplicate check so that the value is compared as it would be
        // stored. With size 5, "WAREHOUSE" is refused if "WAREH" is already there.
        const QVariant value = converted(f, v);
        if (f.unique && occurs(table_.tableName, f.name, value))
            throw ImportRefusal(QStringLiteral("%1 \"%2\" already exists.").arg(f.caption.trimmed(), textOf(value)));
        row.columns.insert(f.name, value);
    }
    return row;
}
