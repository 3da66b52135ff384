/*
 * Builds the two loan prints in code and fills them with data. The constructor prepares the list
 * query with its calculated amounts, the one-row set for the printed loan, the pipelines over them
 * and both reports. A Prepare call then fetches the data, loads the layout afresh, connects the
 * pipelines by name and writes the texts that are not fields. That order matters, because a
 * reloaded layout starts with empty labels. The loan print takes its header from the one-row copy
 * and its lines from the caller's instalments, whereas the list reads the database itself.
 */
#include "payroll/LoanReports.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "payroll/PayrollReportParts.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

using namespace report;
using namespace payroll::report_parts;
using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

const QString LoanName = QStringLiteral("EmployeeLoan");
const QString ListName = QStringLiteral("LoanList");
// Layout fields name their pipeline by these strings and the Prepare methods register the
// pipelines under the same ones, so both sides have to use the same constant.
const QString LoanPipe = QStringLiteral("plLoan");
const QString InstalmentPipe = QStringLiteral("plInstalments");
const QString ListPipe = QStringLiteral("plLoanList");

std::unique_ptr<ReportLayout> loanLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = LoanName;
    // The instalments drive the detail band, one line per row, while the header fields read the
    // one-row loan pipeline.
    layout->pipeline = InstalmentPipe;
    ReportBand& header = layout->pageHeader;
    header.heightMm = 78;
    companyHeader(header, 190);
    label(header, QStringLiteral("Heading"), QStringLiteral("EMPLOYEE LOAN "), 0, 18, 190, true);
    const std::pair<const char*, const char*> rows[] = {
        {"Employee Name:", "EMPNAME"},       {"Voucher#", "VOUCHER_NO"},     {"Date", "VOUCHER_DATE"},
        {"Employee A/c Code", "EMP_AC_CODE"}, {"Loan Amount", "LOAN_AMOUNT"}, {"Opening Balance", "OP_BALANCE"},
        {"Starting Month/Year", "StartMonthYear"}, {"Installments", "INSTALLMENTS"}};
    // Eight rows 6 mm apart put the last one at 26 + 7 * 6 = 68 mm, clear of the column headings
    // at 73; another row would run into them unless the headings and the band height move too.
    double top = 26;
    for (const auto& [caption, column] : rows) {
        label(header, QStringLiteral("Lbl") + QLatin1String(column), QLatin1String(caption), 0, top, 45, true);
        auto& value = field(header, LoanPipe, column, 47, top, 60);
        // The suffix catches LOAN_AMOUNT; OP_BALANCE is money as well but has to be named, since
        // it does not end that way.
        if (QLatin1String(column).endsWith(QLatin1String("AMOUNT")) || QLatin1String(column) == QLatin1String("OP_BALANCE")) {
            value.tag = 1;
            value.displayFormat = dmAccounts().BaseAmountFormat();
        }
        top += 6;
    }
    label(header, QStringLiteral("LblSlNo"), QStringLiteral("Sl#"), 0, 73, 20, true);
    label(header, QStringLiteral("LblInstDate"), QStringLiteral("Installment Date"), 22, 73, 40, true);
    label(header, QStringLiteral("LblInstAmount"), QStringLiteral("Installment Amount"), 64, 73, 40, true).alignment =
        Qt::AlignRight | Qt::AlignTop;
    layout->detail.heightMm = 6;
    field(layout->detail, InstalmentPipe, "SERIAL_NO", 0, 0.5, 20);
    field(layout->detail, InstalmentPipe, "INST_DATE", 22, 0.5, 40);
    auto& amount = field(layout->detail, InstalmentPipe, "INST_AMOUNT", 64, 0.5, 40);
    amount.alignment = Qt::AlignRight | Qt::AlignTop;
    amount.displayFormat = dmAccounts().BaseAmountFormat();
    layout->summary.heightMm = 16;
    label(layout->summary, QStringLiteral("LblLoanPaid"), QStringLiteral("Loan Paid"), 0, 3, 40, true);
    // Left empty here: PrepareLoan finds this label and LblBalance by name and writes the texts,
    // so the names must match there.
    label(layout->summary, QStringLiteral("LblPaid"), QString(), 64, 3, 40).alignment = Qt::AlignRight | Qt::AlignTop;
    label(layout->summary, QStringLiteral("LblLoanBalance"), QStringLiteral("Loan Balance"), 0, 9, 40, true);
    label(layout->summary, QStringLiteral("LblBalance"), QString(), 64, 9, 40).alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

std::unique_ptr<ReportLayout> listLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = ListName;
    layout->pipeline = ListPipe;
    ReportBand& header = layout->pageHeader;
    header.heightMm = 32;
    companyHeader(header, 190);
    label(header, QStringLiteral("Heading"), QStringLiteral("Loan List"), 0, 17, 120, true);
    label(header, QStringLiteral("LblFromTo"), QString(), 122, 17, 68).alignment = Qt::AlignRight | Qt::AlignTop;
    const std::tuple<const char*, const char*, double, double> columns[] = {
        {"Date", "VOUCHER_DATE", 0, 20},           {"Voucher No", "VOUCHER_NO", 21, 22},
        {"Employee Name", "EMPNAME", 44, 54},      {"Loan Amount", "LOAN_AMOUNT", 99, 29},
        {"Paid Amount", "PAID_AMOUNT", 130, 29},   {"Balance Amount", "BALANCE_AMOUNT", 161, 29}};
    const QString amountFormat = dmAccounts().BaseAmountFormat();
    // A group breaks when EMPNAME changes, which relies on the query sorting by EMPNAME first;
    // another leading sort column would split an employee's loans over several totals.
    ReportGroup& employee = layout->addGroup(QStringLiteral("EmployeeGroup"), QStringLiteral("EMPNAME"));
    employee.footer.heightMm = 8;
    layout->summary.heightMm = 9;
    label(employee.footer, QStringLiteral("LblEmployeeTotal"), QStringLiteral("Total"), 44, 1, 54, true);
    label(layout->summary, QStringLiteral("LblTotal"), QStringLiteral("Total"), 44, 2, 54, true);
    layout->detail.heightMm = 6;
    for (const auto& [caption, column, left, width] : columns) {
        // The position decides what counts as money: the columns at 99, 130 and 161 mm are
        // right-aligned and totalled. A text column placed at 99 or beyond would be totalled too.
        const bool amount = left >= 99;
        auto& heading = label(header, QStringLiteral("Lbl") + QLatin1String(column), QLatin1String(caption), left, 25,
                              width, true);
        auto& value = field(layout->detail, ListPipe, column, left, 0.5, width);
        if (!amount)
            continue;
        heading.alignment = value.alignment = Qt::AlignRight | Qt::AlignTop;
        value.displayFormat = amountFormat;
        // Naming the group ties this sum to one employee; the sum in the summary band names none
        // and covers the whole list.
        sum(employee.footer, QStringLiteral("Grp") + QLatin1String(column), ListPipe, column, left, 1, width,
            employee.name)
            .displayFormat = amountFormat;
        sum(layout->summary, QStringLiteral("Sum") + QLatin1String(column), ListPipe, column, left, 2, width)
            .displayFormat = amountFormat;
    }
    // The first detail component is the VOUCHER_DATE field because Date heads the column table. A
    // column put before it would receive the date format instead.
    static_cast<DBTextComponent&>(*layout->detail.components[0]).displayFormat = QStringLiteral("dd/mm/yyyy");
    return layout;
}

// The loan's own values for the page header, from the sets' current loan.
void copyLoan(const ClientDataSet& from, ClientDataSet& to)
{
    to.CreateDataSet();
    to.Append();
    // Goes by the fields of the target, so columns the print does not use are skipped, and a
    // target field unknown to the loan, such as StartMonthYear, is left for the step below.
    for (int i = 0; i < to.FieldCount(); ++i) {
        platform::db::Field& target = to.Fields(i);
        if (const platform::db::Field* source = from.FindField(target.FieldName()))
            target.SetValue(source->Value());
    }
    // Joined from the two numbers without padding: month 3 of 2024 prints as 3/2024.
    to.FieldByName(QStringLiteral("StartMonthYear"))
        .SetValue(from.FieldByName(QStringLiteral("START_MONTH")).AsString() + QStringLiteral("/") +
                  from.FieldByName(QStringLiteral("START_YEAR")).AsString());
    to.Post();
}

} // namespace

TLoanReports::TLoanReports()
{
    // INST_PAID sums the instalments dated on the start of a period whose payroll is closed, or 0
    // when there are none. The left join keeps a loan whose employee row is gone. The cast to four
    // decimals stops a tiny floating-point remainder from making a repaid loan look outstanding.
    // The three TYPE parameters receive the same number, and each condition tests it for its own
    // value: 0, 1 or 2.
    UseAccountsConnection(
        cdsLoanList,
        QStringLiteral(
            "select L.* from (select H.VOUCHER_NO, H.VOUCHER_DATE, H.EMP_AC_CODE, E.EMPNAME, H.LOAN_AMOUNT, "
            "H.OP_BALANCE, H.START_MONTH, H.START_YEAR, coalesce((select sum(D.INST_AMOUNT) from E_LOANDET D "
            "where D.TRAN_CODE = H.TRAN_CODE and D.TRAN_NO = H.TRAN_NO and exists (select 1 from PERIODS P "
            "join E_PAYHDR Y on Y.FIN_YR_CODE = P.FIN_YR_CODE and Y.PERIOD = P.PERIOD "
            "where cast(P.START_DATE as date) = D.INST_DATE and Y.ISCLOSED = 1)), 0) as INST_PAID "
            "from E_LOANHDR H left join E_EMPMAS E on E.AC_CODE = H.EMP_AC_CODE "
            "where H.VOUCHER_DATE <= :AS_ON and (cast(:EMP_ALL as integer) = 1 or H.EMP_AC_CODE = :EMP_AC_CODE)) L "
            "where cast(:TYPE_ALL as integer) = 0 "
            "or (cast(:TYPE_OUT as integer) = 1 and cast(L.OP_BALANCE - L.INST_PAID as numeric(18, 4)) > 0) "
            "or (cast(:TYPE_DONE as integer) = 2 and cast(L.OP_BALANCE - L.INST_PAID as numeric(18, 4)) = 0) "
            "order by L.EMPNAME, L.VOUCHER_DATE, L.VOUCHER_NO"));
    cdsLoanList.SetReadOnly(true);
    cdsLoanList.AddCalcField(QStringLiteral("PAID_AMOUNT"), FieldType::Float);
    cdsLoanList.AddCalcField(QStringLiteral("BALANCE_AMOUNT"), FieldType::Float);
    // cdsLoanListCalcFields
    cdsLoanList.OnCalcFields = [](ClientDataSet& loans) {
        const auto money = [&loans](const char* name) {
            return Money::fromDouble(loans.FieldByName(QLatin1String(name)).AsFloat());
        };
        // What was repaid before the loan was entered here plus the posted instalments: a loan of
        // 1000 with an opening balance of 800 and 300 posted gives 1000 - 800 + 300 = 500 paid and
        // 500 left. TLoanSets::LoanPaidAndBalance follows the same rule, so a change belongs in
        // both.
        const Money paid = money("LOAN_AMOUNT") - money("OP_BALANCE") + money("INST_PAID");
        loans.FieldByName(QStringLiteral("PAID_AMOUNT")).SetValue(paid.toDouble());
        loans.FieldByName(QStringLiteral("BALANCE_AMOUNT")).SetValue((money("LOAN_AMOUNT") - paid).toDouble());
    };
    const std::pair<const char*, FieldType> loanFields[] = {
        {"EMPNAME", FieldType::String},     {"VOUCHER_NO", FieldType::Integer}, {"VOUCHER_DATE", FieldType::Date},
        {"EMP_AC_CODE", FieldType::String}, {"LOAN_AMOUNT", FieldType::Float},  {"OP_BALANCE", FieldType::Float},
        {"StartMonthYear", FieldType::String}, {"INSTALLMENTS", FieldType::Integer}};
    for (const auto& [name, type] : loanFields)
        cdsLoan_.AddField(QLatin1String(name), type, type == FieldType::String ? 60 : 0);
    // These two pipelines are made once, before their sets hold rows, and read whatever the sets
    // contain at print time. The instalment pipeline waits for PrepareLoan, which knows the
    // caller's set.
    loanPipe_ = std::make_unique<ClientDataSetPipeline>(cdsLoan_);
    listPipe_ = std::make_unique<ClientDataSetPipeline>(cdsLoanList);
    loan_ = std::make_unique<Report>(loanLayout());
    list_ = std::make_unique<Report>(listLayout());
}

// Defined here because the header only forward-declares the report classes, and unique_ptr needs
// the complete types to delete them.
TLoanReports::~TLoanReports() = default;

void TLoanReports::PrepareLoan(ClientDataSet& loan, ClientDataSet& instalments, const QString& paid,
                               const QString& balance)
{
    copyLoan(loan, cdsLoan_);
    // Reads the caller's set rather than a copy, so that set must stay alive and open until the
    // report has been printed.
    instalmentPipe_ = std::make_unique<ClientDataSetPipeline>(instalments);
    resetAndLoad(*loan_, loanLayout(), LoanName);
    loan_->setPipeline(LoanPipe, loanPipe_.get());
    loan_->setPipeline(InstalmentPipe, instalmentPipe_.get());
    loan_->fileName = LoanName;
    SetReportComponentText(QStringLiteral("LblPaid"), paid, *loan_);
    SetReportComponentText(QStringLiteral("LblBalance"), balance, *loan_);
}

void TLoanReports::PrepareLoanList(const QDate& asOn, ListType type, const QString& employee)
{
    // Closed first so that Open runs the query again with the new parameters.
    cdsLoanList.Close();
    cdsLoanList.SetParam(QStringLiteral("AS_ON"), asOn);
    // An empty code switches the employee filter off through EMP_ALL; EMP_AC_CODE is still set,
    // but then it has no effect.
    cdsLoanList.SetParam(QStringLiteral("EMP_ALL"), employee.isEmpty() ? 1 : 0);
    cdsLoanList.SetParam(QStringLiteral("EMP_AC_CODE"), employee);
    // The enum order is part of the query: All is 0, Outstanding 1 and Completed 2, the numbers
    // the SQL compares with. Reordering ListType would silently swap the filters.
    const int chosen = int(type);
    cdsLoanList.SetParam(QStringLiteral("TYPE_ALL"), chosen);
    cdsLoanList.SetParam(QStringLiteral("TYPE_OUT"), chosen);
    cdsLoanList.SetParam(QStringLiteral("TYPE_DONE"), chosen);
    cdsLoanList.Open();
    resetAndLoad(*list_, listLayout(), ListName);
    list_->setPipeline(ListPipe, listPipe_.get());
    list_->fileName = ListName;
    SetReportComponentText(QStringLiteral("LblFromTo"),
                           QStringLiteral("As on ") + asOn.toString(platform::db::DateDisplayFormat()), *list_);
}
