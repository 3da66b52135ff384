/*
 * Asks for a period and an airline and prints the cargo report for them. The constructor builds
 * the controls before it sets the dates and fills the airline box, and the execute button leads to
 * cxbtnExecuteClick, which hands PrintRegister one step that opens the rows in sales and one that
 * prints the report made from them.
 */
#include "shipping/reports/S_AWBCSR.h"

#include "app/base/ReportOutput.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/ReportDialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTabBar>
#include <QTabWidget>

using report_dialogs::DateText;

TS_AWBCSRForm::TS_AWBCSRForm(QWidget* parent) : TS_BaseRptDlgForm(QStringLiteral("Cargo Report"), parent)
{
    auto* form = report_dialogs::PeriodRows(cxtbsGen, cxDtFrom, cxDtTo);
    cxtbsGen->setLayout(form);
    cxLkpAirline = new QComboBox(cxtbsGen);
    cxLkpAirline->setMinimumWidth(240);
    form->addRow(QStringLiteral("Airline"), cxLkpAirline);
    cxpgRpts->addTab(cxtbsGen, QString());
    cxpgRpts->tabBar()->hide();
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
    report_dialogs::YearToWorkDate(cxDtFrom, cxDtTo);
    report_dialogs::FillStockAirlines(cxLkpAirline, cdsAirlines);
}

void TS_AWBCSRForm::cxbtnExecuteClick()
{
    const QDate from = cxDtFrom->value();
    const QDate to = cxDtTo->value();
    // Both steps capture the local dates by reference, so they must run before this method
    // returns.
    PrintRegister([&] { return sales.Open(cxLkpAirline->currentData().toInt(), from, to); },
                  [&] {
                      report::Report& report = sales.Report(cxLkpAirline->currentText() + QStringLiteral(" - ") +
                                                            DateText(from) + QStringLiteral(" - ") + DateText(to));
                      PrintReport(report, QStringLiteral("CARGO REPORT"), false);
                  });
}
