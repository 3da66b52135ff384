/*
 * Edits the work sites in a small master form and adds, under its editors, a grid of jobs with
 * buttons to add or remove one. The site row goes through the base form's save, whereas the job
 * buttons call SetJobSite on the shared payroll sets directly. Both parts work on the same shared
 * sets, so the job grid shows cdsSiteJobs as those sets hold it.
 */
#include "payroll/E_WorkSite.h"

#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "payroll/PayrollMasterSets.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/TagRule.h"

#include <QHBoxLayout>
#include <QPushButton>

TE_WorkSiteForm::TE_WorkSiteForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Work Site"),
                       {.set = &PayrollMasters().cdsWorkSite,
                        .lookups = {&PayrollMasters().cdsLocationL},
                        .fields = {{.field = "SITE_NAME", .caption = "Work Site"},
                                   {.field = "ISACTIVE", .caption = "Active", .kind = ui::EditorKind::Check,
                                    .checkedValue = 1, .uncheckedValue = 0},
                                   {.field = "LOC_ID", .caption = "Site Location", .kind = ui::EditorKind::Lookup,
                                    .lookup = &PayrollMasters().cdsLocationL, .lookupKeyField = QStringLiteral("LOC_ID"),
                                    .lookupListFields = QStringLiteral("LOC_NAME")}},
                        .columns = {{.field = "SITE_NAME", .caption = "Work Site"}}},
                       parent)
{
    TPayrollMasterSets& sets = PayrollMasters();
    // The sets are shared and may still be open from earlier use; closing them first makes both
    // read their rows again.
    sets.cdsLocationL.Close();
    sets.cdsLocationL.Open();
    sets.cdsSiteJobs.Close();
    sets.cdsSiteJobs.Open();
    grdJobs = new ui::DataGrid(pnlBody);
    grdJobs->setDataSet(&sets.cdsSiteJobs);
    grdJobs->setColumns({{.field = "JOB_NO", .caption = "Job No", .readOnly = true},
                         {.field = "JOB_DESCRIPTION", .caption = "Job Description", .readOnly = true},
                         {.field = "DEPTCODE", .caption = "Dept Code", .readOnly = true}});
    btnAddJob = new QPushButton(QStringLiteral("Add"), pnlBody);
    btnDeleteJob = new QPushButton(QStringLiteral("Delete"), pnlBody);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnAddJob, btnDeleteJob}) {
        ui::setTag(button, -1);  // only while the site is inserted or edited
        buttons->addWidget(button);
    }
    buttons->addStretch();
    bodyLayout->addLayout(buttons);
    bodyLayout->addWidget(grdJobs, 1);
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnAddJob, [this] { btnAddJobClick(); });
    bindClick(btnDeleteJob, [this] { btnDeleteJobClick(); });
    // The base constructor had finished before these buttons existed, so the state is applied once
    // more now that they and their tags are in place.
    dsEntryStateChange();
}

void TE_WorkSiteForm::btnSaveClick()
{
    RequireFilled(QStringLiteral("SITE_NAME"), QStringLiteral("Site Name cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}

void TE_WorkSiteForm::btnAddJobClick()
{
    // The search shows each job's present site as well, since a job row has a single SITE_ID. The
    // picked values follow the field list: picked[0] is DEPTCODE and picked[1] is JOB_NO. The size
    // test guards these two indexes.
    TPayrollMasterSets& sets = PayrollMasters();
    QStringList picked;
    if (!TSearchExForm::GetCodeFromQuery(
            QStringLiteral("select J.JOB_NO, J.JOB_DESCRIPTION, J.DEPTCODE, S.SITE_NAME from JOB_DEPT J "
                           "left join E_WORKSITE S on S.SITE_ID = J.SITE_ID order by J.JOB_NO"),
            {QStringLiteral("DEPTCODE"), QStringLiteral("JOB_NO")}, AccountsConnection(), picked,
            QStringLiteral("JOB_DESCRIPTION"), QStringLiteral("TE_WorkSiteForm"), QStringLiteral("1")) ||
        picked.size() < 2)
        return;
    sets.SetJobSite(picked[0], picked[1], sets.cdsWorkSite.FieldByName(QStringLiteral("SITE_ID")).AsInteger());
}

void TE_WorkSiteForm::btnDeleteJobClick()
{
    platform::db::ClientDataSet& jobs = PayrollMasters().cdsSiteJobs;
    if (jobs.IsEmpty())
        return;
    // Removing uses the same call as adding, with 0 in place of a site id; department code and job
    // number together name the job.
    PayrollMasters().SetJobSite(jobs.FieldByName(QStringLiteral("DEPTCODE")).AsString(),
                                jobs.FieldByName(QStringLiteral("JOB_NO")).AsString(), 0);
}
