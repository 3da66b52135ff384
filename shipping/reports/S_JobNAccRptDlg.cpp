/*
 * Prints the jobs of a period that have no active invoice, for all, open or closed jobs. Execute
 * first reads the SINGLE_BL_INV setting, which decides between the two forms of the query, and
 * both paths meet in showJobNAcc. There the chosen status goes into the query and into the
 * report's status line, and the company details are written to the template before printing.
 */
#include "shipping/reports/S_JobNAccRptDlg.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/Session.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QFormLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace register_dialogs;

TS_JobNAccRptDlgForm::TS_JobNAccRptDlgForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Joblist not Invoiced"), parent)
{
    auto* page = new QVBoxLayout(cxtbsGen);
    auto* dates = new QFormLayout;
    cxDtFrom = new ui::DateEditor(cxtbsGen);
    cxDtTo = new ui::DateEditor(cxtbsGen);
    dates->addRow(QStringLiteral("From"), cxDtFrom);
    dates->addRow(QStringLiteral("To"), cxDtTo);
    page->addLayout(dates);
    // The buttons go into cxRgStat in the order of the captions: 0 All, 1 Open, 2 Closed.
    // FormCreate and showJobNAcc use these positions as numbers.
    page->addWidget(Choices(cxtbsGen, QStringLiteral("Job Status"),
                            {QStringLiteral("All"), QStringLiteral("Open"), QStringLiteral("Closed")}, 3, cxRgStat));
    page->addStretch();
    // This is the sole page added here and has no caption, which is why FormShow hides the tab
    // bar.
    cxpgRpts->addTab(cxtbsGen, QString());
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
}

void TS_JobNAccRptDlgForm::FormCreate()
{
    TS_BaseRptDlgForm::FormCreate();
    const QDate today = QDate::currentDate();
    cxDtFrom->setValue(dmAccounts().AC_TrStDate());
    // The period runs from the start of the working range to the last day of the current month, so
    // on 5 April it ends on 30 April.
    cxDtTo->setValue(QDate(today.year(), today.month(), today.daysInMonth()));
    cxRgStat[1]->setChecked(true);
}

void TS_JobNAccRptDlgForm::FormShow()
{
    cxpgRpts->tabBar()->hide();
}

void TS_JobNAccRptDlgForm::showEvent(QShowEvent* event)
{
    TS_BaseRptDlgForm::showEvent(event);
    FormShow();
}

void TS_JobNAccRptDlgForm::cxbtnExecuteClick()
{
    platform::db::ClientDataSet& setup = dmShipping().cdsSetup;
    // Only a trimmed capital "Y" in an open, filled setup set selects the single form. A closed or
    // empty set, or another value, leads to the other one.
    const bool single = setup.Active() && !setup.IsEmpty() &&
                        setup.FieldByName(QStringLiteral("SINGLE_BL_INV")).AsString().trimmed() == QLatin1String("Y");
    if (single)
        ShowJobNAcc_S_BL_INV();
    else
        ShowJobNAcc_M_BL_INV();
}

void TS_JobNAccRptDlgForm::ShowJobNAcc_S_BL_INV()
{
    showJobNAcc(true);
}

void TS_JobNAccRptDlgForm::ShowJobNAcc_M_BL_INV()
{
    showJobNAcc(false);
}

void TS_JobNAccRptDlgForm::showJobNAcc(bool singleBl)
{
    ShippingRegisters& registers = dmShippingRegisters();
    const int chosen = Chosen(cxRgStat);
    const ShippingRegisters::Status status = chosen == 1   ? ShippingRegisters::Status::Open
                                             : chosen == 2 ? ShippingRegisters::Status::Closed
                                                           : ShippingRegisters::Status::All;
    PrintRegister([&] { return registers.OpenJobNAcc(singleBl, cxDtFrom->value(), cxDtTo->value(), status); },
                  [&] {
                      report::Report& report = registers.Load(*registers.RptJobNAcc);
                      // Indexed by the same number as the status above, so the order must match
                      // the buttons: 2 gives Status::Closed and "Job Status-Closed Jobs".
                      const char* captions[] = {"Job Status-All Jobs", "Job Status-Open Jobs", "Job Status-Closed Jobs"};
                      SetReportComponentText(QStringLiteral("LblJstatJNAcc"), QLatin1String(captions[chosen]), report);
                      SetReportComponentText(QStringLiteral("CompanyNameJNac"), gvCompanyName, report);
                      SetReportComponentText(QStringLiteral("Add1JNac"), gvCompanyAddress, report);
                      SetReportComponentText(QStringLiteral("Add2JNac"), gvCompanyTelFax, report);
                      PrintReport(report, windowTitle(), true);
                  },
                  true);
}
