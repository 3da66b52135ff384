#include "accounts/vouchers/VoucherLineTools.h"

#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/xlsx/Workbook.h"

#include <QDateTime>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;
using voucher_rules::field;

namespace voucher_lines {

namespace {

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

// The grid is held still while a tool adds several lines: a line dropped by the rules would
// otherwise move the grid's row, which posts whatever the set is holding at that moment.
class ControlsSuspended
{
public:
    explicit ControlsSuspended(ClientDataSet& set) : set_(set) { set_.DisableControls(); }
    ~ControlsSuspended()
    {
        // Also runs while a refused line unwinds: the refusal is what the user is told, so a
        // second failure of the re-synchronised details must not end the program here.
        try {
            set_.EnableControls();
        } catch (const std::exception&) {
        }
    }
    ControlsSuspended(const ControlsSuspended&) = delete;
    ControlsSuspended& operator=(const ControlsSuspended&) = delete;

private:
    ClientDataSet& set_;
};

// What a new line is given, in the order the rules need it: the department before the job,
// since a new department clears the job.
struct LineValues
{
    QVariant account, narration, chequeNo, chequeDate, bank, dept, job, taxCode, amount, side;
};

// While a tool holds the lines' controls their sub-lines stay where they were, as the details of
// any master whose controls are held do; the rules that give a new line its sub-line, and those
// that take a line's sub-lines with it, need them on that line. Linking them again brings them.
void subLinesFollow(TdmAccounts& module)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    ClientDataSet& subLines = module.cdsTranDetDTrans;
    if (lines.ControlsDisabled() && subLines.Active() && subLines.MasterSource() == &lines)
        subLines.SetMasterSource(&lines, QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
}

// Appends one line through the set's rules; a refused line is dropped and the refusal rethrown.
void appendLine(TdmAccounts& module, const LineValues& values)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    lines.Append();
    subLinesFollow(module);
    try {
        const auto set = [&lines](const char* name, const QVariant& value) {
            if (value.isValid())
                field(lines, name).SetValue(value);
        };
        set("AC_CODE", values.account);
        set("NARRATION", values.narration);
        set("CHEQUE_NO", values.chequeNo);
        set("CHEQUE_DATE", values.chequeDate);
        set("BANK", values.bank);
        set("DEPTCODE", values.dept);
        set("JOB_NO", values.job);
        set("TAX_CODE", values.taxCode);
        set("FC_AMOUNT", values.amount);
        set("DR_CR", values.side);
        lines.Post();
    } catch (...) {
        if (editing(lines))
            lines.Cancel();
        throw;
    }
}

QVariant valueOrNone(const ClientDataSet& set, const char* name)
{
    const platform::db::Field& f = field(set, name);
    return f.IsNull() ? QVariant() : f.Value();
}

LineValues focusedLine(ClientDataSet& lines)
{
    lines.CheckBrowseMode();
    if (!lines.Active() || lines.IsEmpty())
        throw EZnException(QStringLiteral("No line to duplicate"));
    LineValues values;
    values.account = valueOrNone(lines, "AC_CODE");
    values.narration = valueOrNone(lines, "NARRATION");
    values.chequeNo = valueOrNone(lines, "CHEQUE_NO");
    values.chequeDate = valueOrNone(lines, "CHEQUE_DATE");
    values.bank = valueOrNone(lines, "BANK");
    values.dept = valueOrNone(lines, "DEPTCODE");
    values.job = valueOrNone(lines, "JOB_NO");
    values.amount = valueOrNone(lines, "FC_AMOUNT");
    values.side = valueOrNone(lines, "DR_CR");
    return values;
}

// The amount of a direct-import row: a number cell, or a text that reads as a number.
std::optional<double> amountOf(const QVariant& cell)
{
    if (cell.metaType().id() == QMetaType::Double)
        return std::isfinite(cell.toDouble()) ? std::optional<double>(cell.toDouble()) : std::nullopt;
    bool ok = false;
    const double number = cell.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

QString textOf(const xlsx::Sheet& sheet, int row, int column)
{
    const QVariant cell = sheet.value(row, column);
    if (cell.metaType().id() == QMetaType::Double && cell.toDouble() == std::trunc(cell.toDouble()))
        return QString::number(qint64(cell.toDouble()));
    return cell.toString().trimmed();
}

// One row of a workbook as the line it becomes, named as the sheet numbers it.
struct SheetRow
{
    QString name;
    LineValues values;
};

// Appends the rows through the line rules, naming each refused one; when any row is refused,
// here or while the sheet was read, no line of the sheet stays. The lines it added are its own,
// new and unallocated, so they go without the delete rules.
void appendAllOrNone(TdmAccounts& module, const std::vector<SheetRow>& rows, LineImportResult& result)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    std::vector<int> serials;
    const ControlsSuspended still(lines);
    for (const SheetRow& row : rows) {
        try {
            appendLine(module, row.values);
            serials.push_back(field(lines, "SERIAL_NO").AsInteger());
        } catch (const UMAccessError&) {
            throw;
        } catch (const std::exception& refusal) {
            result.refused << row.name + QString::fromStdString(refusal.what()).replace(QLatin1Char('\r'), QLatin1Char(' '));
        }
    }
    if (result.refused.isEmpty()) {
        result.added = int(serials.size());
        return;
    }
    // The sub-lines the rules gave them go with them.
    ClientDataSet& subLines = module.cdsTranDetDTrans;
    platform::db::DetachHandler<platform::db::DataSetEvent> quiet(lines.BeforeDelete);
    platform::db::DetachHandler<platform::db::DataSetEvent> quietSubLines(subLines.BeforeDelete);
    for (int serial : serials) {
        if (!lines.Locate(QStringLiteral("SERIAL_NO"), serial))
            continue;
        subLinesFollow(module);
        while (subLines.Active() && subLines.MasterSource() == &lines && !subLines.IsEmpty())
            subLines.Delete();
        lines.Delete();
    }
}

QString rowName(int sheetRow)
{
    return QStringLiteral("Row ") + QString::number(sheetRow) + QStringLiteral(": ");
}

// A cheque date as the exchange table carries a date cell of the sheet: its ISO text.
QVariant chequeDateOf(const QVariant& cell)
{
    if (!cell.isValid())
        return {};
    const QString text = cell.toString().trimmed();
    const QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (when.isValid())
        return when;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? QVariant(day.startOfDay()) : QVariant();
}

} // namespace

void DuplicateLine(TdmAccounts& module, DuplicateSide side)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    LineValues values = focusedLine(lines);
    if (side == DuplicateSide::NewLineDefault)
        values.side = QVariant();
    appendLine(module, values);
}

int DuplicateAllJobs(TdmAccounts& module)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    LineValues values = focusedLine(lines);
    const QString dept = values.dept.toString();
    if (dept.isEmpty())
        return 0;
    QSqlQuery jobs = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT JOB_NO FROM JOB_DEPT WHERE DEPTCODE = ? AND STATUS = 'O' AND JOB_NO <> ? ORDER BY JOB_NO"),
        {dept, values.job.toString()});
    QStringList others;
    while (jobs.next())
        others << jobs.value(0).toString();
    const ControlsSuspended still(lines);
    for (const QString& job : others) {
        values.job = job;
        appendLine(module, values);
    }
    return int(others.size());
}

void CopyNarration(TdmAccounts& module, bool onlyWhenEmpty)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    if (!lines.Active() || (lines.IsEmpty() && !editing(lines)))
        return;
    if (onlyWhenEmpty && !field(lines, "NARRATION").AsString().isEmpty())
        return;
    if (!editing(lines))
        lines.Edit();
    field(lines, "NARRATION").SetValue(field(module.cdsTranHdrTrans, "NARRATION").Value());
}

bool ExportLines(TdmAccounts& module, const QString& caption, Cheques cheques)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    lines.CheckBrowseMode();
    ClientDataSet table;
    using Column = std::pair<const char*, std::pair<FieldType, int>>;
    std::vector<Column> columns = {{"AC_CODE", {FieldType::String, 8}},    {"ACNAME", {FieldType::String, 100}},
                                   {"NARRATION", {FieldType::String, 100}}, {"DEPTCODE", {FieldType::String, 10}},
                                   {"JOB_NO", {FieldType::String, 15}}};
    if (cheques == Cheques::Included)
        columns.insert(columns.end(), {{"CHEQUE_NO", {FieldType::String, 10}}, {"CHEQUE_DATE", {FieldType::DateTime, 0}}});
    columns.insert(columns.end(), {{"TAX_CODE", {FieldType::String, 5}},
                                   {"FC_AMOUNT", {FieldType::Float, 0}},
                                   {"DR_CR", {FieldType::String, 1}}});
    for (const auto& [name, type] : columns)
        table.AddField(QLatin1String(name), type.first, type.second);
    table.CreateDataSet();
    {
        const ControlsSuspended still(lines);
        for (lines.First(); !lines.Eof(); lines.Next()) {
            table.Append();
            // A line without a cheque date leaves its cell empty.
            for (const auto& [name, type] : columns)
                if (!field(lines, name).IsNull())
                    field(table, name).SetValue(field(lines, name).Value());
            table.Post();
        }
    }
    return ExportToExcel(table, caption);
}

LineImportResult ImportLines(TdmAccounts& module, Cheques cheques, UnknownAccounts unknown)
{
    LineImportResult result;
    std::unique_ptr<ClientDataSet> rows = ImportFromExcel();
    if (!rows)
        return result;
    ClientDataSet& accounts = module.cdsAcmasterL;
    TdmAccounts::OpenWhenClosed(accounts);
    const auto cell = [&rows](const char* name) {
        const platform::db::Field* f = rows->FindField(QLatin1String(name));
        return f && !f->IsNull() ? f->Value() : QVariant();
    };
    const auto trimmed = [&cell](const char* name) {
        const QVariant v = cell(name);
        return v.isValid() ? QVariant(v.toString().trimmed()) : QVariant();
    };
    std::vector<SheetRow> lines;
    int sheetRow = 1;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        ++sheetRow;
        const QString account = cell("AC_CODE").toString().trimmed();
        if (account.isEmpty())
            continue;
        if (!accounts.Locate(QStringLiteral("AC_CODE"), account)) {
            if (unknown == UnknownAccounts::Refused)
                result.refused << rowName(sheetRow) + QStringLiteral("the account \"") + account +
                                      QStringLiteral("\" does not exist");
            continue;
        }
        LineValues values;
        values.account = account;
        values.narration = trimmed("NARRATION");
        values.dept = trimmed("DEPTCODE");
        values.job = trimmed("JOB_NO");
        if (cheques == Cheques::Included) {
            values.chequeNo = trimmed("CHEQUE_NO");
            values.chequeDate = chequeDateOf(cell("CHEQUE_DATE"));
        }
        values.taxCode = trimmed("TAX_CODE");
        values.side = trimmed("DR_CR");
        values.amount = cell("FC_AMOUNT");
        lines.push_back({rowName(sheetRow), values});
    }
    if (!result.refused.isEmpty())
        return result;
    module.cdsTranDetTrans.CheckBrowseMode();
    appendAllOrNone(module, lines, result);
    return result;
}

LineImportResult DirectImport(TdmAccounts& module, const QString& path)
{
    if (!gvCanAdd)
        throw UMAccessError(QStringLiteral("New access denied."));
    const xlsx::Workbook book = xlsx::readWorkbook(path);
    LineImportResult result;
    if (book.sheets.empty())
        return result;
    const xlsx::Sheet& sheet = book.sheets.front();
    ClientDataSet& lines = module.cdsTranDetTrans;
    lines.CheckBrowseMode();
    const ClientDataSet& h = module.cdsTranHdrTrans;
    const QString headerNarration = field(h, "NARRATION").AsString().trimmed();
    const int decimals = module.GetDecimal(field(h, "CURRENCY_CODE").AsString());
    std::vector<SheetRow> rows;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        const QVariant cell = sheet.value(row, 5);
        if (cell.isNull() || cell.toString().trimmed().isEmpty())
            continue;
        const std::optional<double> amount = amountOf(cell);
        if (!amount) {
            if (row > 0)
                result.refused << rowName(row + 1) + QStringLiteral("the amount \"") + cell.toString().trimmed() +
                                      QStringLiteral("\" is not a number");
            continue;
        }
        const Money signedAmount = Money::fromDouble(*amount);
        if (signedAmount.isZero())
            continue;
        LineValues values;
        values.account = textOf(sheet, row, 0);
        values.narration = headerNarration.isEmpty() ? textOf(sheet, row, 2) : headerNarration;
        const QString dept = textOf(sheet, row, 3);
        const QString job = textOf(sheet, row, 4);
        values.dept = dept.isEmpty() ? QVariant() : QVariant(dept);
        values.job = job.isEmpty() ? QVariant() : QVariant(job);
        values.amount = voucher_rules::rounded(decimals, signedAmount < Money() ? -signedAmount : signedAmount);
        values.side = signedAmount < Money() ? QStringLiteral("D") : QStringLiteral("C");
        rows.push_back({rowName(row + 1), values});
    }
    appendAllOrNone(module, rows, result);
    return result;
}

QString RefusedRowsMessage(const LineImportResult& result)
{
    return QStringLiteral("Nothing was imported. These rows cannot be imported:\n") + result.refused.join(QLatin1Char('\n'));
}

} // namespace voucher_lines
