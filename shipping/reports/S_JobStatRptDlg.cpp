/*
 * Builds the dialog that prints the job status register and turns its choices into one query. The
 * constructor lays out the controls and ends in FormCreate, which sets a default period, fills the
 * job pickers and shows the range that fits the choice. Execute maps the job type to a table
 * family, and the three ShowJobStat methods each pass their family on to showJobStat. That method
 * reads the controls, opens the rows through the shared ShippingRegisters and hands the loaded
 * report to PrintReport.
 */
#include "shipping/reports/S_JobStatRptDlg.h"

#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DateFormat.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace register_dialogs;

TS_JobStatRptDlgForm::TS_JobStatRptDlgForm(QWidget* parent) : TS_BaseRptDlgForm(QStringLiteral("Job Status"), parent)
{
    auto* page = new QVBoxLayout(cxtbsGen);
    page->addWidget(Choices(cxtbsGen, QString(), {QStringLiteral("Datewise"), QStringLiteral("Jobwise")}, 2, cxRgJstat));
    page->addWidget(Choices(cxtbsGen, QString(),
                            {QStringLiteral("Open Jobs"), QStringLiteral("Closed Jobs"), QStringLiteral("Both")}, 3,
                            cxRgJType));
    // Index 2 is "Both": the buttons follow the order of the captions, and showJobStat relies on
    // that order too.
    cxRgJType[2]->setChecked(true);
    auto* criteria = new QFormLayout;
    cxLkpCBDept = DepartmentBox(cxtbsGen);
    criteria->addRow(QStringLiteral("Job Type"), cxLkpCBDept);
    page->addLayout(criteria);
    // Each range has a container of its own, so cxRgJstatClick can hide labels and editors in one
    // call.
    dates_ = new QWidget(cxtbsGen);
    auto* dates = new QFormLayout(dates_);
    cxDtFrom = new ui::DateEditor(dates_);
    cxDtTo = new ui::DateEditor(dates_);
    dates->addRow(QStringLiteral("From"), cxDtFrom);
    dates->addRow(QStringLiteral("To"), cxDtTo);
    page->addWidget(dates_);
    jobs_ = new QWidget(cxtbsGen);
    auto* jobs = new QFormLayout(jobs_);
    cxExtLkpcbFjobno = JobsDropDown(jobs_);
    cxExtLkpcbTjobno = JobsDropDown(jobs_);
    jobs->addRow(QStringLiteral("From"), cxExtLkpcbFjobno);
    jobs->addRow(QStringLiteral("To"), cxExtLkpcbTjobno);
    page->addWidget(jobs_);
    page->addStretch();
    cxpgRpts->addTab(cxtbsGen, QString());

    for (QRadioButton* button : cxRgJstat)
        connect(button, &QRadioButton::clicked, this, [this] { ui::Guarded([this] { cxRgJstatClick(); }); });
    for (QRadioButton* button : cxRgJType)
        connect(button, &QRadioButton::clicked, this, [this] { ui::Guarded([this] { cxRgJstatClick(); }); });
    connect(cxLkpCBDept, &QComboBox::activated, this, [this] { ui::Guarded([this] { cxLkpCBDeptClick(); }); });
    bindExecute([this] { cxbtnExecuteClick(); });
    // Comes last because it reads and fills the controls made above.
    FormCreate();
}

// Defined here, where DataSetModel is a complete type; the header only declares it, and deleting
// jobList_ needs the full class.
TS_JobStatRptDlgForm::~TS_JobStatRptDlgForm() = default;

void TS_JobStatRptDlgForm::FormCreate()
{
    TS_BaseRptDlgForm::FormCreate();
    DefaultPeriod(cxDtFrom, cxDtTo);
    // The signals behind these two handlers come from user actions, so both are called by hand to
    // bring the pickers and the visible range into line with the initial choices.
    cxLkpCBDeptClick();
    cxRgJstatClick();
}

void TS_JobStatRptDlgForm::FormShow()
{
    cxpgRpts->tabBar()->hide();
}

void TS_JobStatRptDlgForm::showEvent(QShowEvent* event)
{
    TS_BaseRptDlgForm::showEvent(event);
    FormShow();
}

void TS_JobStatRptDlgForm::cxRgJstatClick()
{
    const bool byJob = Chosen(cxRgJstat) == 1;
    dates_->setVisible(!byJob);
    jobs_->setVisible(byJob);
}

void TS_JobStatRptDlgForm::cxLkpCBDeptClick()
{
    BindJobPickers(ChosenJobType(cxLkpCBDept), cxExtLkpcbFjobno, cxExtLkpcbTjobno, jobList_);
}

void TS_JobStatRptDlgForm::cxbtnExecuteClick()
{
    const QString jobType = ChosenJobType(cxLkpCBDept);
    switch (JobTablesOf(jobType)) {
    case JobTables::Sea:
        ShowJobStatSea(jobType);
        break;
    case JobTables::Air:
        ShowJobStatAir(jobType);
        break;
    case JobTables::Misc:
        ShowJobStatMisc(jobType);
        break;
    // A job type without tables prints nothing and gives no message here.
    case JobTables::None:
        break;
    }
}

void TS_JobStatRptDlgForm::ShowJobStatSea(const QString& jobType)
{
    showJobStat(JobTables::Sea, jobType);
}

void TS_JobStatRptDlgForm::ShowJobStatAir(const QString& jobType)
{
    showJobStat(JobTables::Air, jobType);
}

void TS_JobStatRptDlgForm::ShowJobStatMisc(const QString& jobType)
{
    showJobStat(JobTables::Misc, jobType);
}

void TS_JobStatRptDlgForm::showJobStat(JobTables family, const QString& jobType)
{
    ShippingRegisters& registers = dmShippingRegisters();
    const bool byJob = Chosen(cxRgJstat) == 1;
    // Index 0 is open and 1 closed; whatever else Chosen returns, "Both" included, falls through
    // to All.
    const ShippingRegisters::Status status = Chosen(cxRgJType) == 0   ? ShippingRegisters::Status::Open
                                             : Chosen(cxRgJType) == 1 ? ShippingRegisters::Status::Closed
                                                                      : ShippingRegisters::Status::All;
    // The range is either two job numbers as text or two dates, carried in the same variants;
    // byJob tells OpenJobStat which it gets.
    const QVariant from = byJob ? QVariant(cxExtLkpcbFjobno->currentText()) : QVariant(cxDtFrom->value());
    const QVariant to = byJob ? QVariant(cxExtLkpcbTjobno->currentText()) : QVariant(cxDtTo->value());
    // The editors' dates go along in both modes, so a jobwise run still passes the hidden period.
    // The lambdas capture by reference and use this method's locals.
    PrintRegister([&] { return registers.OpenJobStat(family, jobType, status, byJob, from, to, cxDtFrom->value(), cxDtTo->value()); },
                  [&] {
                      report::Report& report = registers.Load(*registers.RptJobStat);
                      // The house and master numbers come under each family's own names.
                      SetReportComponentDataField(QStringLiteral("dbJstatHouse"),
                                                  family == JobTables::Sea ? QStringLiteral("BL_NO") : QStringLiteral("HouseNo"),
                                                  report);
                      // Sea prints BL_NO with MASTER_BL_NO, Air prints HouseNo with MASTERNO, and
                      // Misc takes one from each, HouseNo with MASTER_BL_NO.
                      SetReportComponentDataField(QStringLiteral("dbJstatMaster"),
                                                  family == JobTables::Air ? QStringLiteral("MASTERNO") : QStringLiteral("MASTER_BL_NO"),
                                                  report);
                      const QString format = platform::db::DateDisplayFormat();
                      // Jobs 101 to 120 give "FROM 101 TO 120"; a datewise run puts the two dates
                      // there in the display format.
                      SetReportComponentText(QStringLiteral("lblCaptJstat"),
                                             byJob ? QStringLiteral("FROM ") + from.toString() + QStringLiteral(" TO ") + to.toString()
                                                   : QStringLiteral("FROM ") + cxDtFrom->value().toString(format) +
                                                         QStringLiteral(" TO ") + cxDtTo->value().toString(format),
                                             report);
                      PrintReport(report, windowTitle(), true);
                  });
}
