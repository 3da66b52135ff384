/*
 * Prints the list of air import or air export jobs within a range of master numbers, job numbers
 * or job dates, one tab for each kind of range. The department buttons reload the shared job list
 * cdsAirJobs, which feeds all four number combos through the single model airJobs_. Execute passes
 * the department's job type to ShowAWB, which reads the range from the current tab, opens the
 * report and prints it if it found anything.
 */
#include "shipping/jobs/S_AWBRptDlg.h"

#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/jobs/AwbReports.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using Range = TAwbListReport::Range;

namespace {

// Lays out one From/To pair and appends it as the next tab. The order of these calls fixes the tab
// indexes that ShowAWB switches on.
QWidget* rangePage(QTabWidget* pages, QWidget* page, const QString& caption, QWidget* from, QWidget* to)
{
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("From"), from);
    form->addRow(QStringLiteral("To"), to);
    pages->addTab(page, caption);
    return page;
}

} // namespace

// The model wraps the shared data set itself and not a copy, so reopening cdsAirJobs for another
// department changes what the combos offer.
TS_AWBRptDlgForm::TS_AWBRptDlgForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Airway Bill List"), parent), report_(std::make_unique<TAwbListReport>()),
      airJobs_(std::make_unique<platform::db::DataSetModel>(dmShippingLkp().cdsAirJobs))
{
    cxExtLkpCbFMAWB = JobsDropDown(cxtbsGen);
    cxExtLkpCbTMAWB = JobsDropDown(cxtbsGen);
    rangePage(cxpgRpts, cxtbsGen, QStringLiteral("MAWB No"), cxExtLkpCbFMAWB, cxExtLkpCbTMAWB);
    JobNo = new QWidget(cxpgRpts);
    cxExtLkpcbFjobno = JobsDropDown(JobNo);
    cxExtLkpcbTjobno = JobsDropDown(JobNo);
    rangePage(cxpgRpts, JobNo, QStringLiteral("JOB No"), cxExtLkpcbFjobno, cxExtLkpcbTjobno);
    JobDate = new QWidget(cxpgRpts);
    cxDtJFrom = new ui::DateEditor(JobDate);
    cxDtJTo = new ui::DateEditor(JobDate);
    rangePage(cxpgRpts, JobDate, QStringLiteral("JOB Date"), cxDtJFrom, cxDtJTo);

    auto* department = new QGroupBox(QStringLiteral("Department"), pnlRight);
    auto* choices = new QVBoxLayout(department);
    rbAirImport = new QRadioButton(QStringLiteral("Air Import"), department);
    rbAirExport = new QRadioButton(QStringLiteral("Air Export"), department);
    choices->addWidget(rbAirImport);
    choices->addWidget(rbAirExport);
    rbAirImport->setChecked(true);
    rightLayout->insertWidget(0, department);
    for (QRadioButton* choice : {rbAirImport, rbAirExport})
        connect(choice, &QRadioButton::clicked, this, [this] { ui::Guarded([this] { cxRgDeptClick(); }); });
    bindExecute([this] { cxbtnExecuteClick(); });

    FormCreate();
    // Both date editors must exist by now, as this call gives them their starting period.
    DefaultPeriod(cxDtJFrom, cxDtJTo);
    // Loads the jobs of the preset "Air Import", because setChecked alone does not emit clicked.
    cxRgDeptClick();
}

TS_AWBRptDlgForm::~TS_AWBRptDlgForm() = default;

// Reloads the jobs for the ticked department: "AI" for import, "AE" for export. The data set is
// closed first so that the new JOB_TYPE takes effect when it is opened again.
void TS_AWBRptDlgForm::cxRgDeptClick()
{
    platform::db::ClientDataSet& jobs = dmShippingLkp().cdsAirJobs;
    jobs.Close();
    jobs.SetParam(QStringLiteral("JOB_TYPE"), rbAirImport->isChecked() ? QStringLiteral("AI") : QStringLiteral("AE"));
    ReopenDataSet(jobs);
    for (QComboBox* combo : {cxExtLkpCbFMAWB, cxExtLkpCbTMAWB, cxExtLkpcbFjobno, cxExtLkpcbTjobno}) {
        // All four combos share one model and differ only in the column shown: MAWB_NO for the
        // first pair, JOB_NO for the second. The column is looked up by name after the reopen, so
        // it fits the fields then present.
        const bool byMaster = combo == cxExtLkpCbFMAWB || combo == cxExtLkpCbTMAWB;
        combo->setModel(airJobs_.get());
        combo->setModelColumn(airJobs_->columnOf(byMaster ? QStringLiteral("MAWB_NO") : QStringLiteral("JOB_NO")));
    }
}

void TS_AWBRptDlgForm::cxbtnExecuteClick()
{
    ShowAWB(rbAirImport->isChecked() ? QStringLiteral("AI") : QStringLiteral("AE"));
}

// Only the current tab counts; whatever is entered on the other two is ignored. Each case builds
// the caption from the same pair of editors that it queries with, so the printed heading names the
// range in use.
void TS_AWBRptDlgForm::ShowAWB(const QString& jobType)
{
    bool found = false;
    QString caption;
    switch (cxpgRpts->currentIndex()) {
    // Index 0 is the master number page, the first one added. The bounds are the combos' text, not
    // the keys of the chosen rows.
    case 0:
        caption = QStringLiteral("MAWB No From ") + cxExtLkpCbFMAWB->currentText() + QStringLiteral(" To ") +
                  cxExtLkpCbTMAWB->currentText();
        found = report_->Open(jobType, Range::MawbNo, cxExtLkpCbFMAWB->currentText(), cxExtLkpCbTMAWB->currentText());
        break;
    case 1:
        caption = QStringLiteral("Job No From ") + cxExtLkpcbFjobno->currentText() + QStringLiteral(" To ") +
                  cxExtLkpcbTjobno->currentText();
        found = report_->Open(jobType, Range::JobNo, cxExtLkpcbFjobno->currentText(), cxExtLkpcbTjobno->currentText());
        break;
    // The date page, index 2, and also the way out should no tab be current. The caption takes the
    // dates as displayed, while the query gets the editors' values.
    default:
        caption = QStringLiteral("Job Date From ") + cxDtJFrom->text() + QStringLiteral(" To ") + cxDtJTo->text();
        found = report_->Open(jobType, Range::JobDate, cxDtJFrom->value(), cxDtJTo->value());
        break;
    }
    if (!found) {
        ShowNoRecordsFound();
        return;
    }
    // Prepare is reached only after Open has found rows; an empty range ends with the message
    // above and prints nothing.
    PrintReport(report_->Prepare(caption, jobType), windowTitle(), false);
}
