// The landscape ledger and the ledger summary.
#include "accounts/ledgers/LedgerRuns.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptOpenings.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/LedgerAccounts.h"
#include "accounts/ledgers/LedgerLandscapeSql.h"
#include "accounts/ledgers/LedgerLayouts.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/db/DateFormat.h"
#include "platform/db/DbError.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/ui/Messages.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <unordered_map>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// A date in the program's short date format.
QString shortDate(const QDate& date)
{
    return date.toString(platform::db::DateDisplayFormat());
}

// The key of a voucher in the cheques of first lines.
quint64 voucherKey(const QVariant& tranCode, const QVariant& tranNo)
{
    // The code fills the upper 32 bits and the number the lower: code 3 with number 25 gives 3 *
    // 2^32 + 25. Going through quint32 keeps a negative number from spreading its sign bits over
    // the code.
    return (quint64(quint32(tranCode.toInt())) << 32) | quint32(tranNo.toInt());
}

// Each optional filter is a flag and a value. An empty branch sets ALL_BRANCHES to 1, which makes
// its condition true whatever BRANCH_CODE holds. Both landscape sets are bound from the same
// request, so that the voucher lines belong to the vouchers of the period lines.
void bindFilters(ClientDataSet& set, const LedgerRequest& request)
{
    set.SetParam(QStringLiteral("FROM_DATE"), request.from);
    set.SetParam(QStringLiteral("TO_DATE"), request.to);
    set.SetParam(QStringLiteral("FC"), request.fcAmount ? 1 : 0);
    set.SetParam(QStringLiteral("ALL_BRANCHES"), request.branchCode.isEmpty() ? 1 : 0);
    set.SetParam(QStringLiteral("BRANCH_CODE"), request.branchCode);
    set.SetParam(QStringLiteral("ALL_JOBS"), request.jobNo.isEmpty() ? 1 : 0);
    set.SetParam(QStringLiteral("JOB_NO"), request.jobNo);
    set.SetParam(QStringLiteral("ALL_DEPTS"), request.deptCode.isEmpty() ? 1 : 0);
    set.SetParam(QStringLiteral("DEPTCODE"), request.deptCode);
    if (set.CommandText().contains(QLatin1String(":DECIMALS")))
        set.SetParam(QStringLiteral("DECIMALS"), dmAccounts().AC_BaseCurrencyDecimals());
}

// Reaches the subreports placed directly in the detail band. For other components the cast gives
// null and they are left alone.
void setExpanded(report::Report& report, bool expanded)
{
    for (auto& component : report.layout().detail.components)
        if (auto* sub = dynamic_cast<report::SubReportComponent*>(component.get()))
            sub->expanded = expanded;
}

} // namespace

// Sets up the data sets once; BuildLedgerLandscape and PrintLedgerSummary then refill them on each
// run. The two name sets are created before the lookup fields that refer to them.
void TLedgerRuns::defineLandscapeSets()
{
    // The period lines are read unsorted and put in order by the set's index: the engine's sort
    // would carry every row at its full width (500-character narrations) and spill a long run to
    // disk. Account names and voucher abbreviations are looked up on the client
    // (readLandscapeNames) rather than joined to every row. The cheque is that of the voucher's
    // first line: when the voucher lines are read whole (no job or department restricts them) it
    // is taken from them on the client, else looked up with the period lines.
    UseAccountsConnection(fdqLedgMas, LandscapePeriodLinesSql(false));
    accountNames_.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    accountNames_.AddField(QStringLiteral("AC_NAME"), FieldType::String, 100);
    accountNames_.CreateDataSet();
    voucherTypes_.AddField(QStringLiteral("TRAN_CODE"), FieldType::Integer);
    voucherTypes_.AddField(QStringLiteral("TRAN_ABBREV"), FieldType::String, 3);
    voucherTypes_.CreateDataSet();
    fdqLedgMas.AddLookupField(QStringLiteral("TRAN_ABBREV"), FieldType::String, 3, QStringLiteral("TRAN_CODE"),
                              voucherTypes_, QStringLiteral("TRAN_CODE"), QStringLiteral("TRAN_ABBREV"));
    fdqLedgMas.AddLookupField(QStringLiteral("AC_NAME"), FieldType::String, 100, QStringLiteral("AC_CODE"), accountNames_,
                              QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    // BuildLedgerLandscape depends on this order for its running balance: the rows of an account
    // must stand together and run by date. SERIAL_NO comes last, so the lines of one voucher keep
    // their sequence.
    fdqLedgMas.SetIndexFieldNames(QStringLiteral("AC_CODE;VOUCHER_DATE;TRAN_CODE;VOUCHER_NO;SERIAL_NO"));
    UseAccountsConnection(fdqLedgDet, LandscapeVoucherLinesSql());
    fdqLedgDet.SetIndexFieldNames(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    fdqLedgDet.AddLookupField(QStringLiteral("AC_NAME"), FieldType::String, 100, QStringLiteral("AC_CODE"), accountNames_,
                              QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    // The voucher lines are just read, while fdqLedgMas stays editable because the balance and the
    // cheque are written into its rows.
    fdqLedgDet.SetReadOnly(true);

    // Held in memory, with one row for each chosen account: its opening, split into sides, and its
    // totals including that opening.
    fdqLedgOpb.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    fdqLedgOpb.AddField(QStringLiteral("AAMOUNT"), FieldType::Float);
    fdqLedgOpb.AddField(QStringLiteral("DEBIT"), FieldType::Float);
    fdqLedgOpb.AddField(QStringLiteral("CREDIT"), FieldType::Float);
    fdqLedgOpb.AddField(QStringLiteral("NARRATION"), FieldType::String, 20);
    fdqLedgOpb.AddField(QStringLiteral("TOTALDEBIT"), FieldType::Currency);
    fdqLedgOpb.AddField(QStringLiteral("TOTALCREDIT"), FieldType::Currency);
    fdqLedgOpb.CreateDataSet();

    // Also in memory, filled by PrintLedgerSummary with one row per account.
    fdqLedgerSummary.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    fdqLedgerSummary.AddField(QStringLiteral("AC_NAME"), FieldType::String, 100);
    fdqLedgerSummary.AddField(QStringLiteral("OP_BAL"), FieldType::Float);
    fdqLedgerSummary.AddField(QStringLiteral("cur_bal"), FieldType::Float);
    fdqLedgerSummary.AddField(QStringLiteral("BALANCE"), FieldType::Float);
    fdqLedgerSummary.CreateDataSet();
}

// Needs TMPCUST filled and fdqLedgDet open, since the codes to name come from both. The names go
// into the sets behind the lookup fields, replacing those of the previous run.
void TLedgerRuns::readLandscapeNames()
{
    const QSqlDatabase db = AccountsConnection();
    voucherTypes_.EmptyDataSet();
    for (QSqlQuery types = ExecuteWithParams(db, QStringLiteral("SELECT TRAN_CODE, TRAN_ABBREV FROM TRANCTRL"));
         types.next();) {
        voucherTypes_.Append();
        voucherTypes_.FieldByName(QStringLiteral("TRAN_CODE")).SetValue(types.value(0));
        voucherTypes_.FieldByName(QStringLiteral("TRAN_ABBREV")).SetValue(types.value(1));
        voucherTypes_.Post();
    }
    accountNames_.EmptyDataSet();
    platform::db::Field& nameCode = accountNames_.FieldByName(QStringLiteral("AC_CODE"));
    platform::db::Field& name = accountNames_.FieldByName(QStringLiteral("AC_NAME"));
    // Expects the code in column 0 and the name in column 1, so both queries that are passed in
    // must select them in that order.
    auto keep = [&](QSqlQuery& names) {
        while (names.next()) {
            accountNames_.Append();
            nameCode.SetValue(names.value(0));
            name.SetValue(names.value(1));
            accountNames_.Post();
        }
    };
    QSqlQuery chosen = ExecuteWithParams(
        db, QStringLiteral("SELECT M.AC_CODE, M.AC_NAME FROM TMPCUST T JOIN ACMASTER M ON M.AC_CODE = T.AC_CODE"));
    keep(chosen);
    // The other accounts of the vouchers' lines are few (sales, tax, bank): their names are read
    // by their codes, a bounded number of codes to a statement.
    QSet<QString> known;
    // Starting from the chosen codes keeps their names, which were just read, from being read and
    // appended a second time.
    for (QSqlQuery codes = ExecuteWithParams(db, QStringLiteral("SELECT AC_CODE FROM TMPCUST")); codes.next();)
        known.insert(codes.value(0).toString());
    QStringList others;
    const platform::db::Field& lineCode = fdqLedgDet.FieldByName(QStringLiteral("AC_CODE"));
    // Rows are read by number, without moving the set's current row. Each new code joins known at
    // once, so an account found on many lines is asked for once; lines without a code are passed
    // over.
    for (int row = 0, rows = fdqLedgDet.RecordCount(); row < rows; ++row) {
        const QVariant code = fdqLedgDet.ValueAt(row, lineCode);
        if (!code.isNull() && !known.contains(code.toString())) {
            known.insert(code.toString());
            others << code.toString();
        }
    }
    constexpr qsizetype perStatement = 100;
    // With 250 codes this runs three statements, of 100, 100 and 50 codes. The loop ends when no
    // codes are left, so the IN list is not built empty.
    for (qsizetype first = 0; first < others.size(); first += perStatement) {
        const QStringList part = others.mid(first, perStatement);
        QSqlQuery names(db);
        // One placeholder per code of this part; the codes themselves are bound by position below.
        names.prepare(QStringLiteral("SELECT AC_CODE, AC_NAME FROM ACMASTER WHERE AC_CODE IN (")
                      + QStringList(part.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')');
        for (qsizetype i = 0; i < part.size(); ++i)
            names.bindValue(int(i), part[i]);
        if (!names.exec())
            throw platform::db::DbError::fromSqlError(names.lastError(), names.lastQuery());
        keep(names);
    }
}

// The opening set is unlinked first, because it follows the current account of fdqLedgMas and that
// set is about to close. It also has to be unlinked while BuildLedgerLandscape appends the rows of
// all accounts.
void TLedgerRuns::closeLandscape()
{
    fdqLedgOpb.SetMasterSource(nullptr, {});
    fdqLedgOpb.EmptyDataSet();
    CloseDataSet(fdqLedgDet);
    CloseDataSet(fdqLedgMas);
}

// Returns true with the sets open, filled and on their first row, or false once the user has been
// told why there is nothing to show. With no account chosen it returns before closeLandscape, so
// the sets of an earlier run stay as they were.
bool TLedgerRuns::BuildLedgerLandscape(const LedgerRequest& request)
{
    const std::vector<QString> codes = chosenCodes(request);
    // The statements find their accounts by joining TMPCUST, so it has to be filled before a set
    // is opened.
    FillTempCustomers(AccountsConnection(), codes);
    if (codes.empty()) {
        ui::ShowInformation(QStringLiteral("No account selected!"));
        return false;
    }
    closeLandscape();
    LedgerRequest run = request;
    // A job takes precedence over a department. The change is made on the copy, so the caller's
    // request keeps both.
    if (!run.jobNo.isEmpty())
        run.deptCode.clear();
    // Without a job or department every line of a period line's voucher is among its voucher
    // lines, and gives the cheque of its first line.
    const bool linesWhole = run.jobNo.isEmpty() && run.deptCode.isEmpty();
    // The two texts differ in where the cheque columns come from, not in the column names, so the
    // lookup fields and the index suit either. The parameters are bound afterwards, as bindFilters
    // looks in the current text for :DECIMALS.
    if (const QString text = LandscapePeriodLinesSql(!linesWhole); fdqLedgMas.CommandText() != text)
        fdqLedgMas.SetCommandText(text);
    bindFilters(fdqLedgMas, run);
    bindFilters(fdqLedgDet, run);
    fdqLedgMas.Open();
    // Tested before the voucher lines are opened, so that an empty period does not cost a second
    // statement. An account with an opening but no lines in the period does not count as something
    // to show.
    if (fdqLedgMas.IsEmpty()) {
        closeLandscape();
        ui::ShowInformation(QStringLiteral("No transactions found for the selected account(s) in the given period"));
        return false;
    }
    fdqLedgDet.Open();
    // Runs after fdqLedgDet is open, because it collects the other accounts' codes from those
    // rows.
    readLandscapeNames();
    // The cheque of the line with the lowest serial met so far for a voucher.
    struct FirstLine {
        int serial = 0;
        QVariant chequeNo;
        QVariant chequeDate;
    };
    std::unordered_map<quint64, FirstLine> firstLines;
    if (linesWhole) {
        const platform::db::Field& code = fdqLedgDet.FieldByName(QStringLiteral("TRAN_CODE"));
        const platform::db::Field& number = fdqLedgDet.FieldByName(QStringLiteral("TRAN_NO"));
        const platform::db::Field& serial = fdqLedgDet.FieldByName(QStringLiteral("SERIAL_NO"));
        const platform::db::Field& lineRow = fdqLedgDet.FieldByName(QStringLiteral("LINE_ROW"));
        const platform::db::Field& chequeNo = fdqLedgDet.FieldByName(QStringLiteral("CHEQUE_NO"));
        const platform::db::Field& chequeDate = fdqLedgDet.FieldByName(QStringLiteral("CHEQUE_DATE"));
        // The same limit as in LandscapePeriodLinesSql: a cheque date at or before this day is
        // treated as no date, so both ways of finding the cheque give the same result.
        const QDateTime zeroDate(QDate(1899, 12, 30), QTime(0, 0));
        for (int row = 0, rows = fdqLedgDet.RecordCount(); row < rows; ++row) {
            // LINE_ROW is 0 for the row made from the voucher's header. That row carries the
            // voucher code as its serial and has no cheque, so it must not compete for the first
            // line.
            if (fdqLedgDet.ValueAt(row, lineRow).toInt() != 1)
                continue;
            const int lineSerial = fdqLedgDet.ValueAt(row, serial).toInt();
            const auto [line, added] = firstLines.try_emplace(
                voucherKey(fdqLedgDet.ValueAt(row, code), fdqLedgDet.ValueAt(row, number)));
            // A new entry starts with serial 0, which no positive serial could beat, hence the
            // test of added. Serials 2, 1, 3 store 2, replace it with 1 and then ignore 3.
            if (added || lineSerial < line->second.serial) {
                // A date that fails the limit is stored as a null of the same type, so the field
                // shows empty.
                const QVariant date = fdqLedgDet.ValueAt(row, chequeDate);
                line->second = {lineSerial, fdqLedgDet.ValueAt(row, chequeNo),
                         date.toDateTime() > zeroDate ? date : QVariant(date.metaType())};
            }
        }
    }

    // Openings: the ledger amounts by the one opening rule, or the foreign amounts before From.
    QHash<QString, double> openings;
    if (run.fcAmount) {
        // The range ends on the day before From, so a run from 1 April sums up to 31 March and no
        // line is counted in both the opening and the period. The filters repeat those of
        // bindFilters; if they differed, the opening would not fit the lines below it.
        SqlParams params = {{QStringLiteral("FIRST_DAY"), QDate(1899, 12, 30)},
                            {QStringLiteral("LAST_DAY"), run.from.addDays(-1)},
                            {QStringLiteral("DECIMALS"), finRpt_.accounts().AC_BaseCurrencyDecimals()},
                            {QStringLiteral("FC"), 1},
                            {QStringLiteral("ALL_BRANCHES"), run.branchCode.isEmpty() ? 1 : 0},
                            {QStringLiteral("BRANCH_CODE"), run.branchCode},
                            {QStringLiteral("ALL_JOBS"), run.jobNo.isEmpty() ? 1 : 0},
                            {QStringLiteral("JOB_NO"), run.jobNo},
                            {QStringLiteral("ALL_DEPTS"), run.deptCode.isEmpty() ? 1 : 0},
                            {QStringLiteral("DEPTCODE"), run.deptCode}};
        // Debits count as positive and credits as negative, each net of its discount. Opening
        // vouchers are included here, although the period lines leave them out.
        QSqlQuery query = ExecuteWithParams(
            AccountsConnection(),
            QStringLiteral("SELECT V.AC_CODE, SUM(IIF(V.DR_CR = 'D', 1, -1) * (V.FC_AMOUNT - COALESCE(V.DISC_FC_AMOUNT, 0))) "
                           "FROM ")
                + LedgerRowsSql(LedgerAccounts::TempCustomers, QStringLiteral("FIRST_DAY"), QStringLiteral("LAST_DAY"),
                                LedgerRows::WithOpeningVouchers)
                + QStringLiteral(" V WHERE ") + LandscapeRowFilter(QStringLiteral("V")) + QStringLiteral(" GROUP BY V.AC_CODE"),
            params);
        // Foreign openings are rounded to four decimals, whatever the decimals of the base
        // currency. An account without rows gets no entry, and later lookups read it as 0.
        while (query.next())
            openings.insert(query.value(0).toString(), RoundN(4, query.value(1).toDouble()));
    } else {
        openings = openingsOf(run, true);
    }

    // The running balance of each account from its opening, and the account's totals.
    struct Totals {
        Money debit;
        Money credit;
    };
    // The totals start from the opening, so debit less credit gives the closing balance. An
    // opening of 100 with a debit of 50 and a credit of 30 ends at 150 and 30, a balance of 120;
    // an opening of -80 starts as credit 80.
    QHash<QString, Totals> totals;
    for (const QString& code : codes) {
        const Money opening = Money::fromDouble(openings.value(code));
        totals[code] = opening >= Money() ? Totals{opening, Money()} : Totals{Money(), -opening};
    }
    // Keeps bound controls from following every step of the walk; EnableControls below ends this
    // once the set is back on its first row.
    fdqLedgMas.DisableControls();
    {
        platform::db::Field& acCode = fdqLedgMas.FieldByName(QStringLiteral("AC_CODE"));
        platform::db::Field& debitField = fdqLedgMas.FieldByName(QStringLiteral("DEBIT"));
        platform::db::Field& creditField = fdqLedgMas.FieldByName(QStringLiteral("CREDIT"));
        platform::db::Field& balanceField = fdqLedgMas.FieldByName(QStringLiteral("BALANCE"));
        platform::db::Field& tranCode = fdqLedgMas.FieldByName(QStringLiteral("TRAN_CODE"));
        platform::db::Field& tranNo = fdqLedgMas.FieldByName(QStringLiteral("TRAN_NO"));
        platform::db::Field& chequeNoField = fdqLedgMas.FieldByName(QStringLiteral("CHEQUE_NO"));
        platform::db::Field& chequeDateField = fdqLedgMas.FieldByName(QStringLiteral("CHEQUE_DATE"));
        QString previous;
        Money balance;
        // Points into totals and is fetched again at each change of account, so an entry added by
        // that lookup cannot leave it pointing at a moved element.
        Totals* account = nullptr;
        for (fdqLedgMas.First(); !fdqLedgMas.Eof(); fdqLedgMas.Next()) {
            const QString code = acCode.AsString();
            // The null test catches the first row even if its code is empty and so equals
            // previous. At each new account the balance restarts from that account's opening.
            if (!account || code != previous) {
                balance = Money::fromDouble(openings.value(code));
                previous = code;
                account = &totals[code];
            }
            const Money debit = Money::fromDouble(debitField.AsFloat());
            const Money credit = Money::fromDouble(creditField.AsFloat());
            // Summed as Money, so the steps do not pile up floating-point remainders over a long
            // ledger.
            balance += debit - credit;
            // The fields written here are not part of the index, so posting a row does not move it
            // while the loop is running.
            fdqLedgMas.Edit();
            balanceField.SetAsFloat(balance.toDouble());
            if (linesWhole) {
                // A voucher without line rows has no entry, and its cheque fields stay null as the
                // statement delivered them.
                if (const auto line = firstLines.find(voucherKey(tranCode.Value(), tranNo.Value()));
                    line != firstLines.end()) {
                    chequeNoField.SetValue(line->second.chequeNo);
                    chequeDateField.SetValue(line->second.chequeDate);
                }
            }
            fdqLedgMas.Post();
            account->debit += debit;
            account->credit += credit;
        }
    }
    fdqLedgMas.First();
    fdqLedgMas.EnableControls();
    // Goes through the chosen codes, not the period lines, so an account without movements gets
    // its row too.
    for (const QString& code : codes) {
        const double opening = openings.value(code);
        fdqLedgOpb.Append();
        fdqLedgOpb.FieldByName(QStringLiteral("AC_CODE")).SetAsString(code);
        fdqLedgOpb.FieldByName(QStringLiteral("AAMOUNT")).SetAsFloat(opening);
        fdqLedgOpb.FieldByName(QStringLiteral("DEBIT")).SetAsFloat(opening > 0 ? opening : 0);
        fdqLedgOpb.FieldByName(QStringLiteral("CREDIT")).SetAsFloat(opening <= 0 ? -opening : 0);
        // The text is left empty for a zero opening, while the row itself is still written.
        fdqLedgOpb.FieldByName(QStringLiteral("NARRATION"))
            .SetAsString(opening != 0 ? QStringLiteral("Opening Balance") : QString());
        fdqLedgOpb.FieldByName(QStringLiteral("TOTALDEBIT")).SetAsFloat(totals[code].debit.toDouble());
        fdqLedgOpb.FieldByName(QStringLiteral("TOTALCREDIT")).SetAsFloat(totals[code].credit.toDouble());
        fdqLedgOpb.Post();
    }
    // Linked after all rows are in, so that the opening set shows the row of the account
    // fdqLedgMas stands on.
    fdqLedgOpb.SetMasterSource(&fdqLedgMas, QStringLiteral("AC_CODE"));
    return true;
}

// Builds the sets, then prints from them. When the build returns false the user has already seen
// the message, so nothing more is said here.
void TLedgerRuns::PrintLedgerLandscape(const LedgerRequest& request)
{
    if (!BuildLedgerLandscape(request))
        return;
    QString filters;
    if (!request.branchCode.isEmpty())
        filters = QStringLiteral(" BRANCH: ") + request.branchText;
    // The job is tested first, as in BuildLedgerLandscape, so the heading names the filter that
    // was really applied when both are given. The text is put in front of the branch.
    if (!request.jobNo.isEmpty())
        filters = QStringLiteral(" JOB NO: ") + request.jobText + QStringLiteral("  ") + filters;
    else if (!request.deptCode.isEmpty())
        filters = QStringLiteral(" DEPARTMENT: ") + request.deptText + QStringLiteral("  ") + filters;
    const QString heading = filters + statement_screens::shortDates(request.from, request.to);
    // The index starts with AC_CODE, so the last row belongs to the highest account code with
    // lines in the period; its name goes into the title of the saved file. The set then returns to
    // its first row for printing.
    fdqLedgMas.Last();
    const QString lastName = fdqLedgMas.FieldByName(QStringLiteral("AC_NAME")).AsString().trimmed();
    fdqLedgMas.First();

    report::Report& report = request.type == LedgerReportType::LandscapeFormat2 ? *rptLedger1 : *rptLedger;
    setExpanded(report, request.expanded);
    SetReportDrCrFormats(finRpt_.accounts().AC_BaseCurrency(), report);
    SetReportComponentText(QStringLiteral("FromToLabel"), heading, report);
    if (request.saveReport) {
        SaveReportPdf(report, QStringLiteral("Ledger ") + lastName, savedReport);
    } else {
        report.device = report::devices::Screen;
        EmailReport(report, QStringLiteral("Ledger"), QString(), QString(), true);
    }
}

// Lists the opening, the movement and the closing of each account over the range, for the chosen
// accounts as a whole: branch, job and department are cleared on the copy so that the openings are
// not narrowed by them.
void TLedgerRuns::PrintLedgerSummary(const LedgerRequest& request)
{
    const std::vector<QString> codes = chosenCodes(request);
    FillTempCustomers(AccountsConnection(), codes);
    LedgerRequest run = request;
    run.branchCode.clear();
    run.jobNo.clear();
    run.deptCode.clear();
    const QHash<QString, double> openings = openingsOf(run, false);
    const int decimals = finRpt_.accounts().AC_BaseCurrencyDecimals();
    // The range is tested inside the SUM and not in a WHERE, so an account whose rows all lie
    // outside it still appears, with a movement of 0. The second half adds the accounts that have
    // balance rows, also with 0.
    QSqlQuery query = ExecuteWithParams(
        AccountsConnection(),
        // The accounts with ledger rows or balance rows, and their movements of the range.
        QStringLiteral("SELECT V.AC_CODE, M.AC_NAME, SUM(IIF(V.VOUCHER_DATE BETWEEN :FROM_DATE AND :TO_DATE, "
                       "V.NET_AMOUNT, 0)) FROM ")
            + LedgerRowsSql(LedgerAccounts::TempCustomers, QStringLiteral("FIRST_DAY"), QStringLiteral("LAST_DAY"))
            + QStringLiteral(" V LEFT JOIN ACMASTER M ON M.AC_CODE = V.AC_CODE GROUP BY V.AC_CODE, M.AC_NAME "
                             "UNION ALL SELECT DISTINCT B.AC_CODE, M.AC_NAME, 0 "
                             "FROM ACBALANCE B JOIN ACMASTER M ON M.AC_CODE = B.AC_CODE "
                             "WHERE EXISTS (SELECT 1 FROM TMPCUST T WHERE T.AC_CODE = B.AC_CODE)"),
        {{QStringLiteral("FROM_DATE"), run.from},
         {QStringLiteral("TO_DATE"), run.to},
         {QStringLiteral("FIRST_DAY"), QDate(1899, 12, 30)},
         {QStringLiteral("LAST_DAY"), QDate(9999, 12, 31)},
         {QStringLiteral("DECIMALS"), decimals}});
    struct Movement {
        QString name;
        double amount = 0;
    };
    // Merges the two halves of the union by account and keeps the codes sorted: 250 from the
    // ledger rows and 0 from the balance rows make one entry of 250.
    std::map<QString, Movement> movements;
    while (query.next()) {
        Movement& m = movements[query.value(0).toString()];
        m.name = query.value(1).toString();
        m.amount += query.value(2).toDouble();
    }
    fdqLedgerSummary.EmptyDataSet();
    for (const auto& [code, movement] : movements) {
        const double opening = openings.value(code);
        const double current = RoundN(decimals, movement.amount);
        fdqLedgerSummary.Append();
        fdqLedgerSummary.FieldByName(QStringLiteral("AC_CODE")).SetAsString(code);
        fdqLedgerSummary.FieldByName(QStringLiteral("AC_NAME")).SetAsString(movement.name);
        fdqLedgerSummary.FieldByName(QStringLiteral("OP_BAL")).SetAsFloat(opening);
        fdqLedgerSummary.FieldByName(QStringLiteral("cur_bal")).SetAsFloat(current);
        // Rounded again because adding two rounded doubles can leave a remainder: 0.1 + 0.2 gives
        // 0.30000000000000004, which becomes 0.3 at two decimals.
        fdqLedgerSummary.FieldByName(QStringLiteral("BALANCE")).SetAsFloat(RoundN(decimals, opening + current));
        fdqLedgerSummary.Post();
    }
    fdqLedgerSummary.First();

    report::Report& report = *rptLedgerSummary;
    SetReportDrCrFormats(finRpt_.accounts().AC_BaseCurrency(), report);
    const QString from = shortDate(run.from);
    const QString to = shortDate(run.to);
    SetReportComponentText(QStringLiteral("FromTo"), from + QStringLiteral(" - ") + to, report);
    // The opening stands at the end of the day before the range: for a run from 1 April the label
    // shows 31 March.
    SetReportComponentText(QStringLiteral("lblOp"), QStringLiteral("(as on ") + shortDate(run.from.addDays(-1)) + u')',
                           report);
    SetReportComponentText(QStringLiteral("lblCur"), u'(' + from + QStringLiteral(" - ") + to + u')', report);
    SetReportComponentText(QStringLiteral("lblClosing"), QStringLiteral("(as on ") + to + u')', report);
    if (request.saveReport) {
        SaveReportPdf(report, QStringLiteral("Ledger Summary"), savedReport);
    } else {
        report.device = report::devices::Screen;
        PrintReport(report, QStringLiteral("Ledger Summary"), true);
    }
}
