/*
 * Builds the dialog that compares planned job amounts with the booked ones and passes its choices
 * to the ProvisionsActuals member. The constructor fills the job list from the accounts connection
 * and then sets which inputs are enabled. Execute opens the rows first and prints the report for
 * the same period.
 */
#include "shipping/reports/S_ProvisionsActualsReport.h"

#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/ReportDialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TS_ProvisionsActualsReportForm::TS_ProvisionsActualsReportForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Provisions VS Actuals"), parent)
{
    auto* page = new QVBoxLayout(cxtbsGen);
    auto* dates = report_dialogs::PeriodRows(cxtbsGen, cxDtFrom, cxDtTo);
    page->addLayout(dates);
    page->addWidget(register_dialogs::Choices(cxtbsGen, QString(),
                                              {QStringLiteral("Open Jobs"), QStringLiteral("Closed Jobs"),
                                               QStringLiteral("Both"), QStringLiteral("Selected Job")},
                                              2, cxRGJobs));
    auto* job = new QFormLayout;
    cxLkpJobNo = new QComboBox(cxtbsGen);
    cxLkpJobNo->setMinimumWidth(200);
    job->addRow(QStringLiteral("Job No"), cxLkpJobNo);
    page->addLayout(job);
    page->addStretch();
    // A change of choice toggles two buttons, one off and one on; testing the flag runs the
    // handler once, for the new choice.
    for (QRadioButton* choice : cxRGJobs)
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                cxRGJobsClick();
        });
    cxpgRpts->addTab(cxtbsGen, QString());
    cxpgRpts->tabBar()->hide();
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
    DefaultPeriod(cxDtFrom, cxDtTo);
    cdsJobs.SetReadOnly(true);
    // A job may have several JOB_DEPT rows, and distinct lists its number once. The set must be
    // open before FillChoices reads it.
    UseAccountsConnection(cdsJobs, QStringLiteral("select distinct JOB_NO from JOB_DEPT order by JOB_NO"));
    cdsJobs.Open();
    report_dialogs::FillChoices(cxLkpJobNo, cdsJobs, "JOB_NO", "JOB_NO");
    cxRGJobsClick();
}

// Only a chosen job takes a job number, and it takes no dates.
void TS_ProvisionsActualsReportForm::cxRGJobsClick()
{
    const bool selected = register_dialogs::Chosen(cxRGJobs) == 3;
    cxLkpJobNo->setEnabled(selected);
    cxDtFrom->setEnabled(!selected);
    cxDtTo->setEnabled(!selected);
}

void TS_ProvisionsActualsReportForm::cxbtnExecuteClick()
{
    // The button index is cast straight to the enum, so the order of the captions and of
    // ProvisionsActuals::Jobs must stay in step.
    const auto jobs = ProvisionsActuals::Jobs(register_dialogs::Chosen(cxRGJobs));
    const QDate from = cxDtFrom->value();
    const QDate to = cxDtTo->value();
    // Dates and job number are passed whatever the choice, even from disabled inputs; the jobs
    // value tells Open which apply.
    PrintRegister([&] { return provisions.Open(jobs, from, to, cxLkpJobNo->currentData().toString()); },
                  [&] { PrintReport(provisions.Report(from, to), QStringLiteral("Provisions Vs Actuals"), true); }, true);
}
