/*
 * Prints the jobs of one department, limited by the tab page that is open: job numbers, job dates
 * or arrival/departure dates. The department box supplies the job type, which fills the two job
 * pickers and, on Execute, decides the family of tables (sea, air or miscellaneous). The family in
 * turn selects the query, the report template and the name of the label that receives the
 * department text. All three Show methods end in showJobList, which hands PrintRegister one step
 * that opens the rows and one that prints them.
 */
#include "shipping/reports/S_JobListRptDlg.h"

#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "platform/db/DataSetModel.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"
#include "shipping/reports/RegisterDialogParts.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

using namespace register_dialogs;

namespace {

// The form layout is installed on the page itself, so the page becomes the parent of both fields,
// and the tabs stand in the order of the calls. showJobList depends on that order.
void rangePage(QTabWidget* pages, QWidget* page, const QString& caption, QWidget* from, QWidget* to)
{
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("From"), from);
    form->addRow(QStringLiteral("To"), to);
    pages->addTab(page, caption);
}

// Turns a sea job type into the heading of its side: "S5" gives "Sea Import", "S7" gives "Sea
// Export". A type in neither list gives an empty string, which showJobList takes as no text to
// set.
QString seaDepartment(const QString& jobType)
{
    static const QStringList imports = {"SI", "SL", "S1", "S2", "S5", "S6"};
    static const QStringList exports = {"SE", "SF", "S3", "S4", "S7", "S8"};
    if (imports.contains(jobType))
        return QStringLiteral("Sea Import");
    return exports.contains(jobType) ? QStringLiteral("Sea Export") : QString();
}

QString airDepartment(const QString& jobType)
{
    static const QStringList imports = {"AI", "A1", "A2"};
    static const QStringList exports = {"AE", "A3", "A4"};
    if (imports.contains(jobType))
        return QStringLiteral("Air Import");
    return exports.contains(jobType) ? QStringLiteral("Air Export") : QString();
}

} // namespace

TS_JobListRptDlgForm::TS_JobListRptDlgForm(QWidget* parent) : TS_BaseRptDlgForm(QStringLiteral("Job List"), parent)
{
    SB->hide();
    cxExtLkpcbFjobno = JobsDropDown(cxtbsGen);
    cxExtLkpcbTjobno = JobsDropDown(cxtbsGen);
    rangePage(cxpgRpts, cxtbsGen, QStringLiteral("Job No"), cxExtLkpcbFjobno, cxExtLkpcbTjobno);
    cxtbsJobDate = new QWidget(cxpgRpts);
    cxDtJFrom = new ui::DateEditor(cxtbsJobDate);
    cxDtJTo = new ui::DateEditor(cxtbsJobDate);
    rangePage(cxpgRpts, cxtbsJobDate, QStringLiteral("Job date"), cxDtJFrom, cxDtJTo);
    cxtbsArrvDate = new QWidget(cxpgRpts);
    cxDtAFrom = new ui::DateEditor(cxtbsArrvDate);
    cxDtATo = new ui::DateEditor(cxtbsArrvDate);
    rangePage(cxpgRpts, cxtbsArrvDate, QStringLiteral("Arriv/Dep Date"), cxDtAFrom, cxDtATo);

    cxLkpCbDepartment = DepartmentBox(pnlRight);
    rightLayout->insertWidget(0, cxLkpCbDepartment);
    // Also inserted at position 0, so the label pushes the box down and ends up above it.
    rightLayout->insertWidget(0, new QLabel(QStringLiteral("Department"), pnlRight));
    connect(cxLkpCbDepartment, &QComboBox::activated, this, [this] { ui::Guarded([this] { cxLkpCbDepartmentClick(); }); });
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
}

TS_JobListRptDlgForm::~TS_JobListRptDlgForm() = default;

void TS_JobListRptDlgForm::FormCreate()
{
    TS_BaseRptDlgForm::FormCreate();
    DefaultPeriod(cxDtJFrom, cxDtJTo);
    // The arrival page starts with the same period as the job date page; afterwards the two are
    // independent.
    cxDtAFrom->setValue(cxDtJFrom->value());
    cxDtATo->setValue(cxDtJTo->value());
    if (cxLkpCbDepartment->count() > 0)
        cxLkpCbDepartment->setCurrentIndex(0);
    // QComboBox::activated is sent only for a choice by the user, not for setCurrentIndex, so the
    // pickers have to be filled by a direct call.
    cxLkpCbDepartmentClick();
}

void TS_JobListRptDlgForm::cxLkpCbDepartmentClick()
{
    // Runs again for every department chosen, so that the From and To pickers offer jobs of that
    // type.
    BindJobPickers(ChosenJobType(cxLkpCbDepartment), cxExtLkpcbFjobno, cxExtLkpcbTjobno, jobs_);
}

void TS_JobListRptDlgForm::cxbtnExecuteClick()
{
    const QString jobType = ChosenJobType(cxLkpCbDepartment);
    switch (JobTablesOf(jobType)) {
    case JobTables::Sea:
        ShowSeaJobList(jobType);
        break;
    case JobTables::Air:
        ShowAirJobList(jobType);
        break;
    case JobTables::Misc:
        ShowMiscJobList(jobType);
        break;
    // A type that belongs to no family prints nothing and shows no message.
    case JobTables::None:
        break;
    }
}

void TS_JobListRptDlgForm::ShowSeaJobList(const QString& jobType)
{
    showJobList(JobTables::Sea, jobType);
}

void TS_JobListRptDlgForm::ShowAirJobList(const QString& jobType)
{
    showJobList(JobTables::Air, jobType);
}

void TS_JobListRptDlgForm::ShowMiscJobList(const QString& jobType)
{
    showJobList(JobTables::Misc, jobType);
}

void TS_JobListRptDlgForm::showJobList(JobTables family, const QString& jobType)
{
    ShippingRegisters& registers = dmShippingRegisters();
    // The page index picks the kind of range: 0 is job number, 1 job date, and the last page falls
    // under default. Job numbers are passed as the text in the pickers, dates as values. A page
    // added or moved in the constructor needs the same change here.
    const auto select = [&] {
        switch (cxpgRpts->currentIndex()) {
        case 0:
            return registers.OpenJobList(family, jobType, ShippingRegisters::JobRange::JobNo,
                                         cxExtLkpcbFjobno->currentText(), cxExtLkpcbTjobno->currentText());
        case 1:
            return registers.OpenJobList(family, jobType, ShippingRegisters::JobRange::JobDate, cxDtJFrom->value(),
                                         cxDtJTo->value());
        default:
            return registers.OpenJobList(family, jobType, ShippingRegisters::JobRange::ArrivalDate, cxDtAFrom->value(),
                                         cxDtATo->value());
        }
    };
    // Both lambdas capture locals by reference, so they must have run before showJobList returns.
    PrintRegister(select, [&] {
        report::Report& report = registers.Load(registers.JobListReport(family));
        // A type whose side is not settled keeps the template's own department text.
        const QString department = family == JobTables::Sea   ? seaDepartment(jobType)
                                   : family == JobTables::Air ? airDepartment(jobType)
                                   : jobType == QLatin1String("MI") ? cxLkpCbDepartment->currentText()
                                                                    : QString();
        // Each family's template has its own name for the department label, so this choice must go
        // by the same family as the template loaded above.
        const char* label = family == JobTables::Sea   ? "lblseajobDept"
                            : family == JobTables::Air ? "lblAirjobDept"
                                                       : "lblMiscjobDept";
        if (!department.isEmpty())
            SetReportComponentText(QLatin1String(label), department, report);
        PrintReport(report, windowTitle(), true);
    });
}
