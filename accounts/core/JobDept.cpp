/*
 * Shows and edits the jobs of the departments: a list of jobs, the fields of the current one and
 * its budget lines. The data sets belong to the job sets of dmAccounts, not to the window, which
 * opens them when built and closes them when destroyed. Both field panels, the job list and the
 * search work on the same current row of cdsJobDept, so moving that row moves them together.
 * Buttons go through the base form's new, edit and save steps first and then add the job's own
 * rules, while dsEntryStateChange keeps the controls in step with browsing or editing.
 */
#include "accounts/core/JobDept.h"

#include "accounts/core/JobDetailsReport.h"
#include "accounts/core/JobSets.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/ReportOutput.h"
#include "app/base/SearchEx.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using platform::db::ClientDataSet;

namespace {

TJobSets& jobs()
{
    return dmAccounts().Jobs();
}

// The connection and query must be set before the set is opened. Lookups are read-only because
// they just feed the choice lists.
void lookupOf(ClientDataSet& lookup, const QString& select)
{
    UseAccountsConnection(lookup, select);
    lookup.SetReadOnly(true);
    lookup.Open();
}

} // namespace

TJobDeptForm::TJobDeptForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Job"));
    TJobSets& sets = jobs();
    lookupOf(cdsDeptL, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTCODE"));
    // The inner join leaves out accounts without a PARTYMAS row, so those cannot be chosen as
    // customer.
    lookupOf(cdsCustomerL, QStringLiteral("SELECT M.AC_CODE, M.AC_NAME FROM ACMASTER M JOIN PARTYMAS P "
                                          "ON P.AC_CODE = M.AC_CODE ORDER BY M.AC_NAME"));
    // Climbs from the account through its level 3 and level 2 parents to level 1 and keeps those
    // marked 'P' there. An account whose chain of parents is broken at some level drops out of the
    // list.
    lookupOf(cdsPLAcL, QStringLiteral("SELECT M.AC_CODE, M.AC_NAME FROM ACMASTER M "
                                      "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                                      "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                                      "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
                                      "WHERE L1.PL_BS = 'P' ORDER BY M.AC_NAME"));
    // Opened before the panels, the grids and the field handlers below are tied to the sets.
    sets.OpenJobs();
    ClientDataSet& job = sets.cdsJobDept;

    pcJob = new QTabWidget(pnlBody);
    bodyLayout->addWidget(pcJob, 1);
    const std::vector<ui::ChoiceItem> statuses = {{.caption = QStringLiteral("Open"), .value = QStringLiteral("O")},
                                                  {.caption = QStringLiteral("Closed"), .value = QStringLiteral("C")},
                                                  {.caption = QStringLiteral("Cancelled"), .value = QStringLiteral("U")}};
    // This panel and pnlOrder edit the same row, so one save covers the entries of both pages.
    pnlDetails = new ui::FieldPanel(
        &job,
        {{.field = "JOB_NO", .caption = "Job No", .charCase = ui::CharCase::Upper},
         {.field = "JOB_DATE", .caption = "Date", .kind = ui::EditorKind::Date},
         {.field = "DEPTCODE", .caption = "Department", .kind = ui::EditorKind::Lookup, .lookup = &cdsDeptL,
          .lookupKeyField = "DEPTCODE", .lookupListFields = "DEPTCODE;DEPTNAME"},
         {.field = "JOB_DESCRIPTION", .caption = "Description"},
         {.field = "CONTCODE", .caption = "Customer", .kind = ui::EditorKind::Lookup, .lookup = &cdsCustomerL,
          .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE"},
         {.field = "SALESMAN_CODE", .caption = "Salesman", .charCase = ui::CharCase::Upper},
         {.field = "STARTDATE", .caption = "Start Date", .kind = ui::EditorKind::Date},
         {.field = "COMPLETIONDATE", .caption = "Completion Date", .kind = ui::EditorKind::Date},
         {.field = "STATUS", .caption = "Status", .kind = ui::EditorKind::Radio, .choices = statuses, .columns = 3},
         {.field = "PERCENT_COMPLETED", .caption = "Percent Completed", .kind = ui::EditorKind::Number}},
        pcJob);
    pcJob->addTab(pnlDetails, QStringLiteral("Job Details"));

    auto* budgetPage = new QWidget(pcJob);
    auto* budgetLayout = new QVBoxLayout(budgetPage);
    grdBudget = new ui::DataGrid(budgetPage);
    grdBudget->setDataSet(&sets.cdsJobBudget);
    const QString sumFormat = dmAccounts().BaseAmountFormat();
    // Users enter just the account and the budget amount; the other two columns are read-only, and
    // all three amount columns are totalled in the base currency format.
    grdBudget->setColumns({{.field = "ACCODE", .caption = "Account", .editor = ui::ColumnEditor::Lookup,
                            .lookup = &cdsPLAcL, .lookupKeyField = "AC_CODE", .lookupListField = "AC_NAME"},
                           {.field = "BUDGETAMT", .caption = "Budget Amount", .summary = ui::SummaryKind::Sum,
                            .summaryFormat = sumFormat},
                           {.field = "VARIANCEAMT", .caption = "Variation", .readOnly = true,
                            .summary = ui::SummaryKind::Sum, .summaryFormat = sumFormat},
                           {.field = "Variance", .caption = "Difference", .readOnly = true,
                            .summary = ui::SummaryKind::Sum, .summaryFormat = sumFormat}});
    grdBudget->setToolTip(QStringLiteral("Enter Budget figures in negative (-) for expenses"));
    budgetLayout->addWidget(grdBudget, 1);
    auto* budgetButtons = new QHBoxLayout;
    btnAddBudget = new QPushButton(QStringLiteral("Add"), budgetPage);
    btnDeleteBudget = new QPushButton(QStringLiteral("Delete"), budgetPage);
    btnRecalculate = new QPushButton(QStringLiteral("Recalculate"), budgetPage);
    for (QPushButton* button : {btnAddBudget, btnDeleteBudget, btnRecalculate})
        budgetButtons->addWidget(button);
    budgetButtons->addStretch();
    budgetLayout->addLayout(budgetButtons);
    pcJob->addTab(budgetPage, QStringLiteral("Budgeting"));

    pnlOrder = new ui::FieldPanel(&job,
                                  {{.field = "OFFERNO", .caption = "No"},
                                   {.field = "OFFERDATE", .caption = "Date", .kind = ui::EditorKind::Date},
                                   {.field = "CONTRACTAMT", .caption = "Amount", .kind = ui::EditorKind::Number},
                                   {.field = "MATERIAL_COST", .caption = "Material Cost", .kind = ui::EditorKind::Number},
                                   {.field = "LABOUR_COST", .caption = "Labour Cost", .kind = ui::EditorKind::Number},
                                   {.field = "OTHER_COST", .caption = "Other Cost", .kind = ui::EditorKind::Number},
                                   {.field = "DIRECT_COST", .caption = "Direct Cost", .kind = ui::EditorKind::Number},
                                   {.field = "OVERHEAD_COST", .caption = "Overhead Cost", .kind = ui::EditorKind::Number},
                                   {.field = "totalcost", .caption = "Total Cost", .kind = ui::EditorKind::Number},
                                   {.field = "profit", .caption = "Profit", .kind = ui::EditorKind::Number}},
                                  pcJob);
    pcJob->addTab(pnlOrder, QStringLiteral("Order Details"));
    // Tabs count from 0, so 2 is the Order Details page just added; a page put in before it would
    // shift this number.
    pcJob->setTabVisible(2, gvEditionCode == QLatin1String("ZENTUI"));

    grdJobs = new ui::DataGrid(pnlBody);
    grdJobs->setDataSet(&job);
    grdJobs->setColumns({{.field = "JOB_NO", .caption = "Job No", .readOnly = true},
                         {.field = "JOB_DATE", .caption = "Date", .readOnly = true},
                         {.field = "JOB_DESCRIPTION", .caption = "Description", .readOnly = true},
                         {.field = "DEPTCODE", .caption = "Department", .readOnly = true},
                         {.field = "CONTCODE", .caption = "Customer", .readOnly = true},
                         {.field = "SALESMAN_CODE", .caption = "Salesman", .readOnly = true},
                         {.field = "STATUS", .caption = "Status", .readOnly = true},
                         {.field = "PERCENT_COMPLETED", .caption = "%", .readOnly = true}});
    bodyLayout->addWidget(grdJobs, 1);

    // A new job of a department under automatic numbering shows the department's next number.
    job.FieldByName(QStringLiteral("DEPTCODE")).OnChange = [](platform::db::Field& f) {
        ClientDataSet& ds = f.DataSet();
        if (!gvAutoJobNo || ds.State() != platform::db::DataSetState::Insert ||
            !ds.FieldByName(QStringLiteral("JOB_NO")).AsString().isEmpty())
            return;
        QString next;
        dmAccounts().NewJobNo(f.AsString(), false, next);
        ds.FieldByName(QStringLiteral("JOB_NO")).SetValue(next);
    };

    btnPrint = new QPushButton(QStringLiteral("Print"), pnlButtons);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    // Goes in before the last item of the bar: with 6 items it takes index 5 and the sixth moves
    // behind it.
    if (auto* bar = qobject_cast<QBoxLayout*>(pnlButtons->layout()))
        bar->insertWidget(bar->count() - 1, btnPrint);
    report_ = std::make_unique<TJobDetailsReport>();

    // A number typed with a series ("JB-") takes the series' next serial.
    job.FieldByName(QStringLiteral("JOB_NO")).OnChange = [](platform::db::Field& f) {
        const QString completed = jobs().CompleteJobNo(f.AsString());
        if (completed != f.AsString())
            f.SetValue(completed);
    };
    setEntrySource(&job);
    // Budget lines are a second data set; without this, edits made there alone would not be
    // watched beside those of the job row.
    watchStateOf(&sets.cdsJobBudget);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnEdit, [this] { btnEditClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindClick(btnRecalculate, [this] { btnRecalculateClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnAddBudget, [this] { jobs().cdsJobBudget.Append(); });
    // The line goes without a question; on an empty set there is no row to delete.
    bindClick(btnDeleteBudget, [this] {
        if (!jobs().cdsJobBudget.IsEmpty())
            jobs().cdsJobBudget.Delete();
    });
    // Bound after the controls are made, since dsEntryStateChange uses the job list, the Print
    // button and the budget buttons.
    bindStateChange([this] { dsEntryStateChange(); });
    FormCreate();
}

// The sets are shared through dmAccounts, so they are closed here explicitly and do not go away
// with the window.
TJobDeptForm::~TJobDeptForm()
{
    jobs().CloseJobs();
}

void TJobDeptForm::setJobNoReadOnly(bool readOnly)
{
    // An editor that is not data aware gives null in the cast and is left as it is.
    if (auto* editor = dynamic_cast<ui::DataAware*>(pnlDetails->editor(QStringLiteral("JOB_NO"))))
        editor->setEditorReadOnly(readOnly);
}

// The base form's handling comes first, then the job's own controls. While an entry is open the
// job list is disabled, so that a click there cannot move the current row away from it.
void TJobDeptForm::dsEntryStateChange()
{
    TBaseMasterForm::dsEntryStateChange();
    const bool browsing = !entryEditing();
    grdJobs->setEnabled(browsing);
    // Printing recalculates and saves the job first, so it is offered only while browsing and with
    // a job to print.
    btnPrint->setEnabled(browsing && !jobs().cdsJobDept.IsEmpty());
    for (QPushButton* button : {btnAddBudget, btnDeleteBudget, btnRecalculate})
        button->setEnabled(!browsing);
    // Locks the number in each state but Insert, which also covers an entry that was undone.
    // Insert is left alone here; btnNewClick does the unlocking.
    if (jobs().cdsJobDept.State() != platform::db::DataSetState::Insert)
        setJobNoReadOnly(true);
}

// The number is unlocked after the base step, since state changes before the insert would lock it
// again. The first page is brought forward because the number's editor sits there and could not
// take the focus on a hidden page.
void TJobDeptForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    pcJob->setCurrentIndex(0);
    setJobNoReadOnly(false);
    pnlDetails->editor(QStringLiteral("JOB_NO"))->setFocus();
}

// An existing job keeps its number, which together with the department is how btnFindClick locates
// it; the focus therefore goes to the date.
void TJobDeptForm::btnEditClick()
{
    TBaseMasterForm::btnEditClick();
    pcJob->setCurrentIndex(0);
    setJobNoReadOnly(true);
    pnlDetails->editor(QStringLiteral("JOB_DATE"))->setFocus();
}

// Checks the entry, lets the base form do its save step, then recalculates and stores the job. An
// entry that fails the checks returns before that step, so it stays open for editing.
void TJobDeptForm::btnSaveClick()
{
    // Text still in the focused editor must reach the data set before the checks, or a number just
    // typed would count as missing.
    ui::flushEditors(this);
    ClientDataSet& job = jobs().cdsJobDept;
    QString missing;
    // Blanks alone count as empty. Both checks run before the message, so the user sees both gaps
    // at once.
    if (job.FieldByName(QStringLiteral("DEPTCODE")).AsString().trimmed().isEmpty())
        missing += QStringLiteral("Department Code cannot be empty.\n");
    if (job.FieldByName(QStringLiteral("JOB_NO")).AsString().trimmed().isEmpty())
        missing += QStringLiteral("Job No cannot be empty.\n");
    if (!missing.isEmpty()) {
        ui::MessageDlg(missing, ui::MsgType::Information, ui::MsgButton::Ok);
        return;
    }
    TBaseMasterForm::btnSaveClick();
    try {
        // The figures are recalculated before the job is stored, so that the stored ones match the
        // budget lines just entered.
        jobs().Recalculate();
        jobs().SaveJob();
    } catch (const std::exception&) {
        // The refused entry stays on screen to be corrected and saved again or undone.
        job.Edit();
        // Passes the original exception on, so the steps below are skipped and the caller still
        // learns of the failure.
        throw;
    }
    // The job lookup used elsewhere holds the rows it read when opened; closing and opening it
    // reads them again with this job. One that is not open is left closed.
    ClientDataSet& lookup = dmAccounts().fdqJobDeptL;
    if (lookup.Active()) {
        lookup.Close();
        lookup.Open();
    }
    setJobNoReadOnly(true);
    pcJob->setCurrentIndex(0);
}

// A search given up leaves the current row alone. Otherwise the row is located by department and
// job number together, in the order the key fields were asked for: keys D1 and JB-5 look for
// DEPTCODE D1 with JOB_NO JB-5.
void TJobDeptForm::btnFindClick()
{
    QStringList keys;
    if (!TSearchExForm::GetCodeFromQuery(
            QStringLiteral("SELECT DEPTCODE, JOB_NO, JOB_DESCRIPTION FROM JOB_DEPT"),
            {QStringLiteral("DEPTCODE"), QStringLiteral("JOB_NO")}, jobs().cdsJobDept.Connection(), keys,
            QStringLiteral("JOB_DESCRIPTION"), QStringLiteral("JobDept"), QStringLiteral("1")))
        return;
    jobs().cdsJobDept.Locate(QStringLiteral("DEPTCODE;JOB_NO"), QVariantList{keys.value(0), keys.value(1)});
}

// Pending text is flushed first so that an amount just typed is counted. Nothing is stored here;
// that waits for btnSaveClick.
void TJobDeptForm::btnRecalculateClick()
{
    ui::flushEditors(this);
    jobs().Recalculate();
}

void TJobDeptForm::btnPrintClick()
{
    TJobSets& sets = jobs();
    if (sets.cdsJobDept.IsEmpty())
        return;
    // Brings the figures up to date and stores them before the report is prepared, so the printed
    // job and the stored one agree.
    sets.Recalculate();
    sets.SaveJob();
    PrintReport(report_->Prepare(sets.cdsJobDept), QStringLiteral("JOB DETAILS"), false);
}
