/*
 * Shows a dialog for a period, a department and a shipping agent, and prints the buying and
 * selling of the matching jobs. The constructor fills the boxes, prepares cdsJobProfit and ties it
 * to the report through a pipeline. Each run then reopens that data set with the chosen values, so
 * the report prints the rows just read. The texts and formats that depend on the run are set
 * between the read and the print.
 */
#include "shipping/reports/S_JobBuySell.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/reports/JobProfitLayouts.h"
#include "shipping/reports/JobProfitSets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The lookup module's rows in the box after an empty first item that stands for all.
void fill(QComboBox* box, platform::db::ClientDataSet& rows, const char* key, const char* name, const QVariant& all)
{
    // The lists belong to the shared lookup module, so one that is already open is used as it
    // stands.
    if (!rows.Active())
        ReopenDataSet(rows);
    box->addItem(QString(), all);
    const platform::db::Field& k = rows.FieldByName(QLatin1String(key));
    const platform::db::Field& n = rows.FieldByName(QLatin1String(name));
    for (int row = 0; row < rows.ViewCount(); ++row)
        box->addItem(rows.ValueAt(row, n).toString().trimmed(), rows.ValueAt(row, k));
}

} // namespace

TS_JobBuySellForm::TS_JobBuySellForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Buying & Selling"), parent), cxFromDate(new ui::DateEditor(cxtbsGen)),
      cxToDate(new ui::DateEditor(cxtbsGen)), cxLkpCbDepartment(new QComboBox(cxtbsGen)),
      cxLkpCbAgent(new QComboBox(cxtbsGen))
{
    SB->hide();
    cxpgRpts->tabBar()->hide();
    cxpgRpts->addTab(cxtbsGen, windowTitle());
    auto* form = new QFormLayout(cxtbsGen);
    form->addRow(QStringLiteral("Period From"), cxFromDate);
    form->addRow(QStringLiteral("To"), cxToDate);
    form->addRow(QStringLiteral("Department"), cxLkpCbDepartment);
    form->addRow(QStringLiteral("Shipping Agent"), cxLkpCbAgent);
    cxLkpCbAgent->setMinimumWidth(260);
    TdmShippingLkp& lookups = dmShippingLkp();
    fill(cxLkpCbDepartment, lookups.cdsJobNoL, "JOB_TYPE", "JOB_DESC", QString());
    // The first item's data must suit how it is read back: an empty string for the department, the
    // number 0 for the agent, whose key goes through toInt().
    fill(cxLkpCbAgent, lookups.cdsAgentL2, "AGENTKEY", "AGENTNAME", 0);
    job_profit::PrepareBuySell(cdsJobProfit);
    // The report gets only a plain pointer to the pipeline, so the form owns it in pipeline_.
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsJobProfit);
    rptJobProfit1 = std::make_unique<report::Report>(job_profit::BuySellLayout());
    rptJobProfit1->setPipeline(QStringLiteral("plJobProfit"), pipeline_.get());
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
}

// Defined here because the header only forward-declares Report and ClientDataSetPipeline, and
// unique_ptr needs the full types to delete them.
TS_JobBuySellForm::~TS_JobBuySellForm() = default;

void TS_JobBuySellForm::FormCreate()
{
    TS_BaseRptDlgForm::FormCreate();
    const auto [from, to] = job_profit::DefaultPeriod();
    cxFromDate->setValue(from);
    cxToDate->setValue(to);
}

void TS_JobBuySellForm::cxbtnExecuteClick()
{
    job_profit::OpenBuySell(cdsJobProfit, cxFromDate->value(), cxToDate->value(),
                            cxLkpCbDepartment->currentData().toString().trimmed(), cxLkpCbAgent->currentData().toInt());
    const QString format = platform::db::DateDisplayFormat();
    SetReportComponentText(QStringLiteral("lblDateRange"),
                           cxFromDate->value().toString(format) + QStringLiteral(" - ") + cxToDate->value().toString(format),
                           *rptJobProfit1);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *rptJobProfit1);
    PrintReport(*rptJobProfit1, QStringLiteral("JOB SUMMARY"), true);
}
