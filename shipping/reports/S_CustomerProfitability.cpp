/*
 * Prints one line per customer with invoiced amount, expense and profit. The query does the
 * grouping and delivers two sums, a calculated field adds the profit, and a pipeline hands the
 * rows to a report whose layout is built in code. All of this is wired once in the constructor;
 * Execute only sets the dates, reopens the query and prints.
 */
#include "shipping/reports/S_CustomerProfitability.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DateFormat.h"
#include "platform/money/Money.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/JobProfitSets.h"
#include "shipping/reports/JobReportLayoutKit.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The customers of a job are the parties of its shipping invoices; a voucher line booked to the
// job counts under each of them. An invoice brings in its net header amount and a credit note
// takes its amount back, each once per voucher however many lines it has on the customer's jobs;
// every other voucher's lines are expense, debits adding and credits taking off. All in the one
// rounded ledger amount.
const char* const selection = R"(
WITH B AS (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE),
C AS (SELECT DISTINCT I.JOB_NO, I.AC_CODE FROM S_INVHDR I JOIN JOB_DEPT J ON J.JOB_NO = I.JOB_NO),
V AS (
  SELECT C.AC_CODE, H.TRAN_CODE, H.TRAN_NO,
    MAX(CASE H.TRAN_CODE WHEN 1 THEN 1 WHEN 11 THEN -1 ELSE 0 END
        * ABS(LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS))) AS INV_AMOUNT,
    SUM(IIF(H.TRAN_CODE IN (1, 11), 0, LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)))
      AS EXP_AMOUNT
  FROM B CROSS JOIN TRANHEAD H
  JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO
  JOIN C ON C.JOB_NO = D.JOB_NO
  WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 AND COALESCE(D.RECONCILED, '') <> 'A'
    AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :fromdate AND :todate
  GROUP BY C.AC_CODE, H.TRAN_CODE, H.TRAN_NO)
SELECT V.AC_CODE, M.AC_NAME, SUM(V.INV_AMOUNT) AS INV_AMOUNT, SUM(V.EXP_AMOUNT) AS EXP_AMOUNT
FROM V LEFT JOIN ACMASTER M ON M.AC_CODE = V.AC_CODE
GROUP BY V.AC_CODE, M.AC_NAME
ORDER BY M.AC_NAME, V.AC_CODE)";

// The columns name fields of the dataset, and PROFIT among them comes from the calculated field,
// not from the query. The title and the page footer take the width of all columns together, here
// 90 + 3 x 32 = 186, so they follow when a column changes.
std::unique_ptr<report::ReportLayout> profitabilityLayout()
{
    using namespace job_layout;
    const std::vector<Column> columns = {{"AC_NAME", "Customer", "", 90},
                                         {"INV_AMOUNT", "Invoice", "Amount", 32, true},
                                         {"EXP_AMOUNT", "Expense", "Amount", 32, true},
                                         {"PROFIT", "Profit", "", 32, true}};
    // The pipeline name given here must equal the one the constructor passes to setPipeline, or
    // the columns have no data to read.
    auto layout = newReport(QStringLiteral("rptCustProfit"), QStringLiteral("plCustProfit"), QPageSize::Letter);
    const double width = widthOf(columns);
    companyTitle(*layout, QStringLiteral("CUSTOMER PROFITABILITY"), width);
    columnLines(*layout, columns);
    sums(layout->summary, columns, QStringLiteral("Total :"), report::ResetScope::Report, QString(), QStringLiteral("Grand"));
    pageFooter(*layout, width);
    return layout;
}

} // namespace

// The base class is constructed first, so cxtbsGen already exists when the two date editors take
// it as parent.
TS_CustomerProfitabilityForm::TS_CustomerProfitabilityForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Customer Profitability"), parent), cxFromDate(new ui::DateEditor(cxtbsGen)),
      cxToDate(new ui::DateEditor(cxtbsGen))
{
    SB->hide();
    cxpgRpts->tabBar()->hide();
    cxpgRpts->addTab(cxtbsGen, windowTitle());
    auto* form = new QFormLayout(cxtbsGen);
    form->addRow(QStringLiteral("From"), cxFromDate);
    form->addRow(QStringLiteral("To"), cxToDate);
    UseAccountsConnection(fdqCustProfit, QString::fromLatin1(selection));
    fdqCustProfit.SetReadOnly(true);
    // The calculated field is added after the query is set and before the first Open, so each
    // opening delivers it with the rows.
    fdqCustProfit.AddCalcField(QStringLiteral("PROFIT"), platform::db::FieldType::Currency);
    // Works out the profit of one row, with the subtraction done in Money instead of doubles. An
    // invoice of 1000 and a credit note of 200 give an income of 800; with an expense of 500 the
    // profit is 300. If the job behind that expense has two customers, each of them bears the full
    // 500, so the grand total counts it twice.
    fdqCustProfit.OnCalcFields = [](platform::db::ClientDataSet& rows) {
        const Money income = Money::fromDouble(rows.FieldByName(QStringLiteral("INV_AMOUNT")).AsFloat());
        const Money expense = Money::fromDouble(rows.FieldByName(QStringLiteral("EXP_AMOUNT")).AsFloat());
        rows.FieldByName(QStringLiteral("PROFIT")).SetValue((income - expense).toDouble());
    };
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqCustProfit);
    rptCustProfit = std::make_unique<report::Report>(profitabilityLayout());
    // The report receives a plain pointer; pipeline_ keeps the ownership.
    rptCustProfit->setPipeline(QStringLiteral("plCustProfit"), pipeline_.get());
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
    // The period is set after FormCreate, so these dates are the ones the user first sees.
    const auto [from, to] = job_profit::DefaultPeriod();
    cxFromDate->setValue(from);
    cxToDate->setValue(to);
}

TS_CustomerProfitabilityForm::~TS_CustomerProfitabilityForm() = default;

void TS_CustomerProfitabilityForm::cxbtnExecuteClick()
{
    // The set is closed first so that Open runs the query again with the new dates; otherwise a
    // second Execute could still show the rows of the first.
    fdqCustProfit.Close();
    fdqCustProfit.SetParam(QStringLiteral("fromdate"), cxFromDate->value());
    fdqCustProfit.SetParam(QStringLiteral("todate"), cxToDate->value());
    fdqCustProfit.Open();
    const QString format = platform::db::DateDisplayFormat();
    // The range is written at each run because the report object is kept between runs and would
    // otherwise show the earlier period.
    SetReportComponentText(QStringLiteral("lblDateRange"),
                           cxFromDate->value().toString(format) + QStringLiteral(" - ") + cxToDate->value().toString(format),
                           *rptCustProfit);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *rptCustProfit);
    PrintReport(*rptCustProfit, QStringLiteral("Customer Profitability"), false);
}

void TS_CustomerProfitabilityForm::closeEvent(QCloseEvent* event)
{
    // The rows are released when the window closes. Execute starts with its own Close and Open, so
    // the form can be used again afterwards.
    fdqCustProfit.Close();
    TS_BaseRptDlgForm::closeEvent(event);
}
