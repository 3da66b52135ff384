// The shared pieces of the ledger runs and the portrait ledger.
#include "accounts/ledgers/LedgerRuns.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptOpenings.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/LedgerAccounts.h"
#include "accounts/ledgers/LedgerLayouts.h"
#include "accounts/ledgers/LedgerRowBuffer.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

using platform::db::ClientDataSet;

namespace {

// The zero date of stored dates: a cheque date on or before it is none.
const QDate zeroDate(1899, 12, 30);

// Gives a null value for a missing or invalid date as well as for the zero date, so that such a
// date shows as blank rather than as 30/12/1899.
QVariant dateOrNull(const QVariant& value)
{
    const QDate date = value.toDate();
    return date.isValid() && date > zeroDate ? QVariant(date) : QVariant();
}

// Empty when the table has no row, in which case openingsOf leaves out its profit-and-loss step.
// Trimmed so that it compares equal to the account codes of the request.
QString plAccount()
{
    QSqlQuery query = ExecuteWithParams(AccountsConnection(), QStringLiteral("SELECT FIRST 1 PL_ACCODE FROM DEFA_AC"));
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

// The period lines of the portrait ledger: the chosen accounts' rows of the range with the
// cheque of the voucher's first line, in no order (LedgerRowBuffer puts them in the ledger's).
// The voucher type's abbreviation and the account's name are the same for many rows and are
// looked up once each (portraitNames) rather than joined to every row. The dates are read as
// dates, as the ledger shows them.
QString portraitLines()
{
    // The order must stay that of PortraitColumn. The separator must stay a comma and one space,
    // as the replacement below puts the V. alias after each of them; the first column gets its
    // alias from the SELECT itself.
    const QString columns = QStringLiteral("AC_CODE, VOUCHER_DATE, TRAN_CODE, TRAN_NO, SERIAL_NO, VOUCHER_NO, REF_DOC_NO, "
                                           "REF_DOC_DATE, DR_CR, NET_AMOUNT, NARRATION, DEPTCODE, JOB_NO");
    // The first line is line 1, found by its key. Only a voucher without a line 1 looks for its
    // lowest line (the branch is evaluated for those rows alone), as that search for every
    // voucher would cost as much as the rest of the ledger.
    auto cheque = [](const char* column) {
        return QStringLiteral("IIF(F.TRAN_NO IS NULL, (SELECT G.%1 FROM TRANDET G WHERE G.TRAN_CODE = V.TRAN_CODE "
                              "AND G.TRAN_NO = V.TRAN_NO AND G.SERIAL_NO = (SELECT MIN(E.SERIAL_NO) FROM TRANDET E "
                              "WHERE E.TRAN_CODE = V.TRAN_CODE AND E.TRAN_NO = V.TRAN_NO)), F.%1)")
            .arg(QLatin1String(column));
    };
    return QStringLiteral(
               "SELECT V.%2, %3, CAST(%4 AS DATE), %5 FROM %1 V "
               "LEFT JOIN TRANDET F ON F.TRAN_CODE = V.TRAN_CODE AND F.TRAN_NO = V.TRAN_NO AND F.SERIAL_NO = 1 "
               "WHERE (:ALL_AMOUNTS = 1 OR V.AMOUNT > 0) "
               "AND (:ALL_JOBS = 1 OR V.JOB_NO = :JOB_NO) AND (:ALL_DEPTS = 1 OR V.DEPTCODE = :DEPTCODE) "
               "AND (:ALL_BRANCHES = 1 OR V.BRANCH_CODE = :BRANCH_CODE)")
        .arg(LedgerRowsSql(LedgerAccounts::TempCustomers, QStringLiteral("FROM_DATE"), QStringLiteral("TO_DATE")),
             QString(columns).replace(QStringLiteral(", "), QStringLiteral(", V.")).replace(
                 QStringLiteral("V.REF_DOC_DATE"), QStringLiteral("CAST(V.REF_DOC_DATE AS DATE)")),
             cheque("CHEQUE_NO"), cheque("CHEQUE_DATE"), cheque("BANK"));
}

// The columns of portraitLines.
enum PortraitColumn {
    // The values are positions in the select list: the thirteen columns take 0 to 12, then come
    // the cheque number (13), the cheque date (14) and the bank (15). A column added to the
    // statement has to be added here at the same place.
    AcCode, VoucherDate, TranCode, TranNo, SerialNo, VoucherNo, RefDocNo, RefDocDate, DrCr, NetAmount, Narration,
    DeptCode, JobNo, ChequeNo, ChequeDate, Bank
};

// The abbreviation of every voucher type and the name of every chosen account (in TMPCUST).
struct PortraitNames {
    QHash<int, QVariant> abbreviations;
    QHash<QString, QString> accounts;
};

// Reads TMPCUST, so it must be filled with the chosen accounts first. An account without a row in
// ACMASTER gets no entry, and the ledger then uses the name from the request.
PortraitNames portraitNames()
{
    PortraitNames names;
    QSqlQuery types = ExecuteWithParams(AccountsConnection(), QStringLiteral("SELECT TRAN_CODE, TRAN_ABBREV FROM TRANCTRL"));
    while (types.next())
        names.abbreviations.insert(types.value(0).toInt(), types.value(1));
    QSqlQuery accounts = ExecuteWithParams(
        AccountsConnection(),
        QStringLiteral("SELECT M.AC_CODE, M.AC_NAME FROM TMPCUST T JOIN ACMASTER M ON M.AC_CODE = T.AC_CODE"));
    while (accounts.next())
        names.accounts.insert(accounts.value(0).toString(), accounts.value(1).toString());
    return names;
}

} // namespace

TLedgerRuns::TLedgerRuns(TdmFinRpt& finRpt) : finRpt_(finRpt)
{
    defineLandscapeSets();
    masPipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqLedgMas);
    detPipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqLedgDet);
    opbPipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqLedgOpb);
    // Narrows the voucher lines to those of the current period line. A voucher is known by its
    // type and number together, so both links are needed.
    linesOfRow_ = std::make_unique<report::DetailPipeline>(
        *masPipeline_, *detPipeline_,
        std::vector<report::DetailPipeline::Link>{{QStringLiteral("TRAN_CODE"), QStringLiteral("TRAN_CODE")},
                                                  {QStringLiteral("TRAN_NO"), QStringLiteral("TRAN_NO")}});
    summaryPipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqLedgerSummary);
    rptLedger = std::make_unique<report::Report>();
    rptLedger1 = std::make_unique<report::Report>();
    rptLedgerSummary = std::make_unique<report::Report>();
    // The two reports share their pipelines and differ only in the layout; they hold plain
    // pointers to pipelines owned by this object.
    for (auto* report : {rptLedger.get(), rptLedger1.get()}) {
        report->setLayout(LandscapeLedgerLayout(report == rptLedger1.get()));
        report->setPipeline(LedgMasPipeline, masPipeline_.get());
        // The linked pipeline and not the plain one, which would show the lines of every voucher
        // under each narration.
        report->setPipeline(LedgDetPipeline, linesOfRow_.get());
        report->setPipeline(LedgOpbPipeline, opbPipeline_.get());
        report->documentName = QStringLiteral("Ledger");
    }
    rptLedgerSummary->setLayout(LedgerSummaryLayout());
    rptLedgerSummary->setPipeline(LedgerSummaryPipeline, summaryPipeline_.get());
    rptLedgerSummary->documentName = QStringLiteral("Ledger Summary");
}

TLedgerRuns::~TLedgerRuns() = default;

void TLedgerRuns::Run(const LedgerRequest& request)
{
    switch (request.type) {
    case LedgerReportType::Portrait:
        PrintLedgerPortrait(request);
        break;
    case LedgerReportType::LandscapeFormat1:
    case LedgerReportType::LandscapeFormat2:
        PrintLedgerLandscape(request);
        break;
    case LedgerReportType::Summary:
        PrintLedgerSummary(request);
        break;
    }
}

// Keeps the first place of each code, so A, B, A gives A, B. The portrait ledger writes an opening
// and a closing row per code, and a repeated code would get a second, empty pair.
std::vector<QString> TLedgerRuns::chosenCodes(const LedgerRequest& request) const
{
    std::vector<QString> codes;
    QSet<QString> seen;
    for (const LedgerAccount& account : request.accounts)
        if (!seen.contains(account.code)) {
            seen.insert(account.code);
            codes.push_back(account.code);
        }
    return codes;
}

// Mirrors the request as it is, repeated accounts included. The list is emptied first, so a
// request without accounts leaves it empty, which the portrait ledger takes as nothing selected.
void TLedgerRuns::FillSelectedList(const LedgerRequest& request)
{
    ClientDataSet& list = finRpt_.SelectedList;
    list.EmptyDataSet();
    for (const LedgerAccount& account : request.accounts) {
        list.Append();
        list.FieldByName(QStringLiteral("AC_CODE")).SetAsString(account.code);
        list.FieldByName(QStringLiteral("AC_NAME")).SetAsString(account.name);
        list.Post();
    }
}

// Returns the opening balance by account code, debit positive and credit negative. The statement
// reads the accounts from TMPCUST, which must be filled before. Without withFilters the
// department, job and branch of the request are left out. An account with no rows has no entry,
// and reading it with value gives 0.
QHash<QString, double> TLedgerRuns::openingsOf(const LedgerRequest& request, bool withFilters)
{
    TdmAccounts& dm = finRpt_.accounts();
    const int decimals = dm.AC_BaseCurrencyDecimals();
    SqlParams params = withFilters ? LedgerOpeningParams(request.from, dm.AC_TrStDate(), decimals, request.deptCode,
                                                         request.jobNo, request.branchCode)
                                   : LedgerOpeningParams(request.from, dm.AC_TrStDate(), decimals);
    QSqlQuery query = ExecuteWithParams(AccountsConnection(), LedgerOpeningsSql(LedgerAccounts::TempCustomers), params);
    QHash<QString, double> openings;
    // Adds up, since an account may come in more than one row; the rounding follows on the
    // finished sum, so that the rounding of the parts does not pile up.
    while (query.next())
        openings[query.value(0).toString()] += query.value(1).toDouble();
    for (double& opening : openings)
        opening = RoundN(decimals, opening);
    // The profit-and-loss account opens at the retained earnings.
    const QString pl = plAccount();
    const bool plChosen = std::any_of(request.accounts.begin(), request.accounts.end(),
                                      [&pl](const LedgerAccount& account) { return account.code == pl; });
    // Replaces what was summed for this account instead of adding to it. Earnings with a debit of
    // 200 and a credit of 500 open it at -300, a credit balance.
    if (!pl.isEmpty() && plChosen) {
        const DebitCredit earnings =
            GetRetainedEarnings(AccountsConnection(), pl, dm.AC_ActiveFinYrCode(), request.from, decimals);
        openings[pl] = RoundN(decimals, earnings.debit - earnings.credit);
    }
    return openings;
}

// Fills the ledger rows and the account totals: for each account an opening row, its lines with a
// running balance, and a closing row. Returns false, after telling the user, when no account is
// selected; the rows of an earlier run are then still there.
bool TLedgerRuns::BuildLedgerPortrait(const LedgerRequest& request)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ClientDataSet& rows = finRpt_.cdsLedgMas;
    ClientDataSet& totals = finRpt_.cdsLedgSumm;
    rows.DisableControls();
    totals.DisableControls();
    // Runs on every way out, including the early return and a database error thrown half way, so
    // the controls and the cursor always come back.
    const auto restore = qScopeGuard([&] {
        rows.EnableControls();
        totals.EnableControls();
        QGuiApplication::restoreOverrideCursor();
    });

    FillSelectedList(request);
    if (finRpt_.SelectedList.IsEmpty()) {
        ui::ShowInformation(QStringLiteral("No Account Selected!"));
        return false;
    }
    // The rows come in the ledger's order; the index is put on once they are all in, as
    // keeping it while appending would place every row on its own.
    rows.SetIndexFieldNames(QString());
    rows.EmptyDataSet();
    totals.EmptyDataSet();

    const std::vector<QString> codes = chosenCodes(request);
    // Has to come before the openings, the names and the lines, which all find the chosen accounts
    // through TMPCUST.
    FillTempCustomers(AccountsConnection(), codes);
    const QHash<QString, double> openings = openingsOf(request, true);
    QHash<QString, QString> names;
    for (const LedgerAccount& account : request.accounts)
        names.insert(account.code, account.name);

    // Remembers each field after its first lookup, so the names are not searched again for every
    // row. The key is the address of the literal and not its text; the same name at another
    // address only costs one more lookup.
    QHash<const char*, platform::db::Field*> fields;
    auto set = [&rows, &fields](const char* field, const QVariant& value) {
        platform::db::Field*& f = fields[field];
        if (!f)
            f = &rows.FieldByName(QLatin1String(field));
        f->SetValue(value);
    };
    // Writes an opening or closing row, which belongs to no voucher and so has number and serial
    // 0. The type code decides its place among the rows of the same date once the index is on.
    auto balanceRow = [&](const QString& code, const QDate& date, int tranCode, const QString& narration,
                          Money debit, Money credit, Money balance) {
        rows.Append();
        set("Voucher_Date", date);
        set("Tran_Code", tranCode);
        set("Tran_No", 0);
        set("Serial_NO", 0);
        set("Ac_Code", code);
        set("Ac_Name", names.value(code));
        set("Narration", narration);
        set("Debit", debit.toDouble());
        set("Credit", credit.toDouble());
        set("Balance", balance.toDouble());
        rows.Post();
    };

    const PortraitNames lookups = portraitNames();
    // Each optional restriction goes in as a pair, a switch that is 1 when the value is empty and
    // the value itself. hideZero sets ALL_AMOUNTS to 0, which keeps only rows with an amount above
    // zero. The sort keys are the fields of the index set at the end, in the same order.
    const LedgerRowBuffer lines(
        AccountsConnection(), portraitLines(),
        {{QStringLiteral("FROM_DATE"), request.from},
         {QStringLiteral("DECIMALS"), finRpt_.accounts().AC_BaseCurrencyDecimals()},
         {QStringLiteral("TO_DATE"), request.to},
         {QStringLiteral("ALL_AMOUNTS"), request.hideZero ? 0 : 1},
         {QStringLiteral("ALL_JOBS"), request.jobNo.isEmpty() ? 1 : 0},
         {QStringLiteral("JOB_NO"), request.jobNo},
         {QStringLiteral("ALL_DEPTS"), request.deptCode.isEmpty() ? 1 : 0},
         {QStringLiteral("DEPTCODE"), request.deptCode},
         {QStringLiteral("ALL_BRANCHES"), request.branchCode.isEmpty() ? 1 : 0},
         {QStringLiteral("BRANCH_CODE"), request.branchCode}},
        {AcCode, VoucherDate, TranCode, VoucherNo, SerialNo});
    // Shared by all accounts and never set back: the lines are walked once from start to end.
    int at = 0;
    std::vector<QString> ordered = codes;
    // Must be the order in which the buffer sorts AC_CODE, by character code. In any other order
    // the walk would stop at a line of a later account, and the accounts passed over would lose
    // their lines.
    std::sort(ordered.begin(), ordered.end());
    for (const QString& code : ordered) {
        // Lines of accounts that sort before this one are none of the chosen ones' (TMPCUST
        // holds only these), so the walk meets every account's lines in order.
        const Money opening = Money::fromDouble(openings.value(code));
        const Money zero;
        // An opening of -250 gives debit 0, credit 250 and balance -250. Type 0 on the first day
        // places the row ahead of that day's vouchers with a higher type code.
        balanceRow(code, request.from, 0, QStringLiteral("Opening Balance"), opening > zero ? opening : zero,
                   opening < zero ? -opening : zero, opening);
        Money balance = opening;
        Money periodDr;
        Money periodCr;
        // The stored name goes on the voucher lines; the name from the request stands in when
        // there is none or it is empty.
        const QString storedName = lookups.accounts.value(code);
        const QString name = storedName.isEmpty() ? names.value(code) : storedName;
        for (; at < lines.size() && lines.value(at, AcCode).toString() == code; ++at) {
            auto line = [&lines, at](int column) -> const QVariant& { return lines.value(at, column); };
            const Money amount = Money::fromDouble(line(NetAmount).toDouble());
            const bool debitSide = line(DrCr).toString() == QLatin1String("D");
            const Money debit = debitSide ? amount : zero;
            // Credit rows carry a negative net amount, turned positive here for the credit column.
            // From a balance of 100, a credit row of -30 gives credit 30 and balance 100 + 0 - 30
            // = 70.
            const Money credit = debitSide ? zero : -amount;
            balance += debit - credit;
            periodDr += debit;
            periodCr += credit;
            rows.Append();
            set("Voucher_Date", line(VoucherDate).toDate());
            set("Tran_Code", line(TranCode));
            set("Tran_No", line(TranNo));
            set("Serial_NO", line(SerialNo));
            set("Tran_Abbrev", lookups.abbreviations.value(line(TranCode).toInt()));
            set("Voucher_No", line(VoucherNo));
            set("Ac_Code", code);
            set("Ac_Name", name);
            const QString ref = line(RefDocNo).toString();
            const QString job = line(JobNo).toString();
            // A reference that only repeats the job number is left unset, as the row has the job
            // in its own column.
            if (ref != job)
                set("Ref_Doc_No", ref);
            set("Ref_Doc_Date", dateOrNull(line(RefDocDate)));
            set("Narration", line(Narration).toString().trimmed());
            set("DeptCode", line(DeptCode));
            set("Job_No", job);
            set("Cheque_No", line(ChequeNo));
            set("Cheque_Date", dateOrNull(line(ChequeDate)));
            set("Bank", line(Bank));
            set("Debit", debit.toDouble());
            set("Credit", credit.toDouble());
            set("Balance", balance.toDouble());
            rows.Post();
        }
        // The closing amount stands on the side opposite the balance, so that the account's
        // columns add up to equal totals.
        balanceRow(code, request.to, LedgerBalanceRow, QStringLiteral("Closing Balance") + QString(11, u' '),
                   balance > zero ? zero : -balance, balance > zero ? balance : zero, balance);
        // The movement of the period alone, without the opening and closing amounts.
        totals.Append();
        totals.FieldByName(QStringLiteral("Ac_Code")).SetAsString(code);
        totals.FieldByName(QStringLiteral("CurrDr")).SetAsFloat(periodDr.toDouble());
        totals.FieldByName(QStringLiteral("CurrCr")).SetAsFloat(periodCr.toDouble());
        totals.Post();
    }
    rows.SetIndexFieldNames(QStringLiteral("Ac_Code;Voucher_Date;Tran_Code;Voucher_No;Serial_NO"));
    rows.First();
    return true;
}

// Builds the rows first and sets the report's texts and formats after that, before the output. A
// false result needs no message here, as the build has already shown one.
void TLedgerRuns::PrintLedgerPortrait(const LedgerRequest& request)
{
    if (!BuildLedgerPortrait(request))
        return;
    ClientDataSet& rows = finRpt_.cdsLedgMas;
    report::Report& report = finRpt_.LedgerReport1;
    // Anything other than Excel and the printer goes to the screen.
    report.device = request.output == LedgerOutput::Excel     ? report::devices::Xlsx
                    : request.output == LedgerOutput::Printer ? report::devices::Printer
                                                              : report::devices::Screen;
    QString fromTo = statement_screens::shortDates(request.from, request.to);
    // The department stands before the dates, as in "DEPARTMENT: Stores" followed by three spaces
    // and the range.
    if (!request.deptCode.isEmpty())
        fromTo = QStringLiteral("DEPARTMENT: ") + request.deptText + QStringLiteral("   ") + fromTo;
    SetReportComponentText(QStringLiteral("FromToLabel"), fromTo, report);
    SetReportDrCrFormats(finRpt_.accounts().AC_BaseCurrency(), report);
    if (request.saveReport) {
        // The title takes the account name of the last row, so with several accounts it is the one
        // whose code sorts last. First then puts the rows back to the start before the report is
        // saved.
        rows.Last();
        const QString title = QStringLiteral("Ledger ") + rows.FieldByName(QStringLiteral("Ac_Name")).AsString().trimmed();
        rows.First();
        SaveReportPdf(report, title, savedReport);
    } else {
        EmailReport(report, QStringLiteral("Ledger"), QString(), QString(), true);
    }
}
