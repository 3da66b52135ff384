/*
 * Builds the tonnage dialog and prints its report. The constructor puts the period, job type and
 * "All" rows on a single page and binds the execute action to cxbtnExecuteClick. That method reads
 * the filter and gives PrintRegister two callbacks, one opening the rows in the shipping registers
 * and one loading the report from the same registers and filling in its texts.
 */
#include "shipping/reports/S_TonnageReport.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/ReportDialogKit.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QTabBar>
#include <QTabWidget>

using report_dialogs::DateText;

TS_TonnageReportForm::TS_TonnageReportForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Tonnage Report"), parent)
{
    auto* form = report_dialogs::PeriodRows(cxtbsGen, cxDtFrom, cxDtTo);
    cxtbsGen->setLayout(form);
    cxLkpJobType = register_dialogs::DepartmentBox(cxtbsGen);
    cxChkAll = new QCheckBox(QStringLiteral("All"), cxtbsGen);
    form->addRow(QStringLiteral("Job Type"), cxLkpJobType);
    form->addRow(QString(), cxChkAll);
    // toggled carries the new state, so ticking "All" disables the job type and clearing it
    // enables it again.
    connect(cxChkAll, &QCheckBox::toggled, cxLkpJobType, &QWidget::setDisabled);
    cxpgRpts->addTab(cxtbsGen, QString());
    cxpgRpts->tabBar()->hide();
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
    report_dialogs::YearToWorkDate(cxDtFrom, cxDtTo);
}

void TS_TonnageReportForm::cxbtnExecuteClick()
{
    ShippingRegisters& registers = dmShippingRegisters();
    const QString jobType = register_dialogs::ChosenJobType(cxLkpJobType);
    const bool all = cxChkAll->isChecked();
    // Both callbacks capture jobType and all by reference, so they may run only while this method
    // is still on the stack.
    PrintRegister([&] { return registers.OpenTonnage(jobType, all, cxDtFrom->value(), cxDtTo->value()); },
                  [&] {
                      report::Report& report = registers.Load(registers.TonnageReport(jobType, all));
                      QString heading = QStringLiteral("From: ") + DateText(cxDtFrom->value()) + QStringLiteral(" To: ") +
                                        DateText(cxDtTo->value());
                      // A single job type is named ahead of the period, as in "Sea Import From:
                      // ... To: ..."; with "All" ticked the period stands alone.
                      if (!all)
                          heading = cxLkpJobType->currentText() + QLatin1Char(' ') + heading;
                      SetReportComponentText(QStringLiteral("lblHeading"), heading, report);
                      SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
                      report_dialogs::SetAmountFormats(report, {"dbAMOUNT", "GrandAMOUNT"}, false);
                      report.documentName = QStringLiteral("Tonnage Report");
                      PrintReport(report, QStringLiteral("Tonnage"), false);
                  });
}
