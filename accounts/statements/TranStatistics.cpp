/*
 * Shows a small screen that counts vouchers by type and status over a date range and prints the
 * result. The constructor builds the controls, ties the query to a dataset and puts a report
 * pipeline on top of it. Each click on Print reopens that dataset with the dates on screen, then
 * sets up the report's layout and pipelines and prints it. The dataset, pipeline and report are
 * reused from one click to the next.
 */
#include "accounts/statements/TranStatistics.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/DayBookLayouts.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/Session.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace statement_screens;

namespace {

// The accounting voucher types but the opening balance (0), the recurring vouchers (6) and the
// post-dated cheques (8, 9), each with its vouchers of the range counted by status. A voucher
// counts by its day, whatever time of that day it carries; a type without vouchers shows none.
const QString statistics = QStringLiteral(
    "SELECT C.TRAN_CODE, C.TRAN_ABBREV, C.TRAN_NAME_AC, H.CTRA, H.CTRC FROM TRANCTRL C "
    "LEFT JOIN (SELECT TRAN_CODE, NULLIF(SUM(IIF(TRAN_STATUS = 'A', 1, 0)), 0) AS CTRA, "
    "    NULLIF(SUM(IIF(TRAN_STATUS = 'C', 1, 0)), 0) AS CTRC "
    "  FROM TRANHEAD WHERE VOUCHER_DATE >= :fromdate AND VOUCHER_DATE < :todate GROUP BY TRAN_CODE) H "
    "  ON H.TRAN_CODE = C.TRAN_CODE "
    "WHERE C.TRAN_CODE <> 0 AND C.ISACTRAN = 1 AND C.TRAN_CODE NOT IN (6, 8, 9) "
    "ORDER BY C.TRAN_CODE");

} // namespace

TTranStatisticsForm::TTranStatisticsForm(QWidget* parent)
    : QWidget(parent), rptTranStatistics(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Transaction Statistics"));
    auto* page = new QVBoxLayout(this);
    auto* dates = new QFormLayout;
    cxdtFrom = dateEditor(this);
    cxdtTo = dateEditor(this);
    dates->addRow(QStringLiteral("From"), cxdtFrom);
    dates->addRow(QStringLiteral("To"), cxdtTo);
    page->addLayout(dates);
    cxbtnExecute = new QPushButton(QStringLiteral("Print"), this);
    cxbtnCancel = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxbtnExecute);
    buttons->addWidget(cxbtnCancel);
    page->addLayout(buttons);
    page->addStretch();

    cdsTranStatistics.SetReadOnly(true);
    UseAccountsConnection(cdsTranStatistics, statistics);
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsTranStatistics);
    connect(cxbtnExecute, &QPushButton::clicked, this, &TTranStatisticsForm::cxbtnExecuteClick);
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it sets the dates of editors created above.
    FormCreate();
}

// Defined here, where the report and pipeline types are complete, as deleting them requires.
TTranStatisticsForm::~TTranStatisticsForm() = default;

void TTranStatisticsForm::FormCreate()
{
    const TdmAccounts& dm = dmAccounts();
    // "To" is set first, since "From" copies it: the screen opens on a single day.
    cxdtTo->setDate(ClampedWorkDate(gvWorkDate, dm.AC_TrStDate(), dm.AC_TrEnDate()));
    cxdtFrom->setDate(cxdtTo->date());
}

void TTranStatisticsForm::cxbtnExecuteClick()
{
    // Lives until the method returns and so spans the printing too, while the Hourglass ends with
    // the inner block, before the report is set up.
    const ButtonsOff off({cxbtnExecute});
    {
        const Hourglass busy;
        // Closed before the dates change, so that Open runs the query with the new ones.
        cdsTranStatistics.Close();
        // The day after "To" at midnight bounds the range, so that all of "To" counts.
        cdsTranStatistics.SetParam(QStringLiteral("fromdate"), cxdtFrom->date().startOfDay());
        // With both dates on 5 March, the range runs from 5 March 00:00 up to, but not including,
        // 6 March 00:00. If "From" lies after "To" no voucher matches, yet the left join still
        // lists the types, with blank counts.
        cdsTranStatistics.SetParam(QStringLiteral("todate"), cxdtTo->date().addDays(1).startOfDay());
        cdsTranStatistics.Open();
    }
    report::Report& report = *rptTranStatistics;
    // The layout is set before the LblFromTo text, because that text goes into one of the layout's
    // components.
    report.setLayout(TranStatisticsLayout());
    report.setPipeline(TranStatisticsPipeline, pipeline_.get());
    report.setPipeline(CompanyPipeline, &LoginDataMod->plCompany);
    report.documentName = QStringLiteral("Transaction Statistics");
    SetReportComponentText(QStringLiteral("LblFromTo"), shortDates(cxdtFrom->date(), cxdtTo->date()), report);
    PrintReport(report, QStringLiteral("Transaction Statistics"), true);
}
