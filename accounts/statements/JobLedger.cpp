/*
 * Prints the ledger of a range of jobs, narrowed by department and dates, with an optional profit
 * section. The job pickers are filled from fdqJobDeptL, a data set owned by the accounting module,
 * so a department choice works by filtering that shared set and refilling both pickers. Execute
 * gathers the choices, opens the rows, then rebuilds the report and sets its texts. Closing the
 * form takes the filter off the shared set again.
 */
#include "accounts/statements/JobLedger.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/JobReportLayouts.h"
#include "accounts/statements/JobReportRows.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/CaseValidator.h"
#include "platform/ui/ComboPopup.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace statement_screens;
using platform::db::ClientDataSet;

namespace {

// The form layout installs itself on the box. The constructor later casts box->layout() back to
// QFormLayout, so another kind of layout here would break those casts. Unticking the box disables
// the controls inside it.
QGroupBox* checkGroup(QWidget* parent, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setCheckable(true);
    box->setChecked(true);
    new QFormLayout(box);
    return box;
}

QComboBox* jobPicker(QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    ui::setContainsSearch(*picker);
    // A combo box has a line edit only while it is editable, so the search setup has to come
    // before the validator.
    picker->lineEdit()->setValidator(new ui::CaseValidator(ui::CharCase::Upper, picker));
    picker->setMinimumWidth(260);
    return picker;
}

// Invalid data clears the choice, and so does a value missing from the list, since findData
// returns -1 for it.
void choose(QComboBox& box, const QVariant& data)
{
    box.setCurrentIndex(data.isValid() ? box.findData(data) : -1);
}

} // namespace

TJobLedgerForm::TJobLedgerForm(QWidget* parent) : QWidget(parent), rptJobLedger(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Job Ledger"));
    auto* page = new QVBoxLayout(this);
    gbJob = checkGroup(this, QStringLiteral("Job"));
    cmbJobNoFrom = jobPicker(gbJob);
    cmbJobNoTo = jobPicker(gbJob);
    auto* jobRows = static_cast<QFormLayout*>(gbJob->layout());
    jobRows->addRow(QStringLiteral("From"), cmbJobNoFrom);
    jobRows->addRow(QStringLiteral("To"), cmbJobNoTo);
    gbDept = checkGroup(this, QStringLiteral("Department"));
    lkpDept = new QComboBox(gbDept);
    static_cast<QFormLayout*>(gbDept->layout())->addRow(lkpDept);
    gbDate = checkGroup(this, QStringLiteral("Date"));
    deFrom = dateEditor(gbDate);
    deTo = dateEditor(gbDate);
    auto* dateRows = static_cast<QFormLayout*>(gbDate->layout());
    dateRows->addRow(QStringLiteral("From"), deFrom);
    dateRows->addRow(QStringLiteral("To"), deTo);
    for (QGroupBox* box : {gbJob, gbDept, gbDate})
        page->addWidget(box);
    chkIncludeTax = new QCheckBox(QStringLiteral("Include Tax"), this);
    chkShowProfit = new QCheckBox(QStringLiteral("Show Profit"), this);
    auto* options = new QHBoxLayout;
    options->addWidget(chkIncludeTax);
    options->addWidget(chkShowProfit);
    options->addStretch();
    page->addLayout(options);
    // Hands back the two buttons through its last arguments, so the connects on them have to come
    // after this call.
    addPrintClose(this, *page, cxbtnExecute, cxbtnCancel);

    fdqDept.SetReadOnly(true);
    UseAccountsConnection(fdqDept, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTNAME"));
    fdqJobLedger.SetReadOnly(true);
    // The calculated fields are put on the set before the pipeline is built over it.
    job_reports::AddLedgerCalcFields(fdqJobLedger);
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqJobLedger);

    connect(cxbtnExecute, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnExecuteClick(); }); });
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(gbDept, &QGroupBox::toggled, this, [this] { ui::Guarded([this] { gbDeptClick(); }); });
    connect(lkpDept, &QComboBox::currentIndexChanged, this,
            [this] { ui::Guarded([this] { lkpDeptPropertiesEditValueChanged(); }); });
    connect(cmbJobNoFrom, &QComboBox::currentIndexChanged, this, &TJobLedgerForm::cmbJobNoFromPropertiesEditValueChanged);
    FormShow();
}

TJobLedgerForm::~TJobLedgerForm() = default;

void TJobLedgerForm::FormShow()
{
    {
        // Filling an empty combo box makes its first item current, which would run the department
        // filter halfway through the load. The block ends with the braces, once the choice is back
        // to none.
        const QSignalBlocker quiet(lkpDept);
        fdqDept.Close();
        fdqDept.Open();
        lkpDept->clear();
        for (fdqDept.First(); !fdqDept.Eof(); fdqDept.Next())
            lkpDept->addItem(fdqDept.FieldByName(QStringLiteral("DEPTNAME")).AsString(),
                             fdqDept.FieldByName(QStringLiteral("DEPTCODE")).AsString());
        lkpDept->setCurrentIndex(-1);
    }
    // Open and closed jobs; cancelled ones are not offered.
    ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
    // The shared set may still be open with other parameters, so it is closed before the statuses
    // change and then read anew.
    CloseDataSet(jobs);
    jobs.SetParam(QStringLiteral("STATUS1"), QStringLiteral("O"));
    jobs.SetParam(QStringLiteral("STATUS2"), QStringLiteral("C"));
    jobs.Open();
    fillPickers();
    const TdmAccounts& dm = dmAccounts();
    deFrom->setDate(dm.AC_TrStDate());
    // Uses the end of the accounting range once that lies before today, and the working date until
    // then.
    deTo->setDate(dm.AC_TrEnDate() < QDate::currentDate() ? dm.AC_TrEnDate() : gvWorkDate);
}

// Rebuilds both pickers from the jobs the shared set shows under its present filter, and leaves
// them empty if the set is not open. It moves that set's cursor to the end.
void TJobLedgerForm::fillPickers()
{
    ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
    for (QComboBox* picker : {cmbJobNoFrom, cmbJobNoTo}) {
        // Keeps the refill of From from overwriting To through the changed-index handler.
        const QSignalBlocker quiet(picker);
        // Read before clear() wipes it. A job that is still listed stays chosen; one that has been
        // filtered out leaves the picker without a choice.
        const QVariant kept = picker->currentData();
        picker->clear();
        if (jobs.Active())
            for (jobs.First(); !jobs.Eof(); jobs.Next()) {
                const QString number = jobs.FieldByName(QStringLiteral("JOB_NO")).AsString();
                // The text shows number and description, while the item data holds the bare number
                // that the query and choose() work with.
                picker->addItem(number + QStringLiteral("  ") +
                                    jobs.FieldByName(QStringLiteral("JOB_DESCRIPTION")).AsString(),
                                number);
            }
        choose(*picker, kept);
    }
}

// Unticking brings all the loaded jobs back but keeps the jobs picked; ticking applies the
// department and resets the range.
void TJobLedgerForm::gbDeptClick()
{
    if (gbDept->isChecked())
        FilterJobsByDept();
    else
        ClearJobFilter();
}

void TJobLedgerForm::lkpDeptPropertiesEditValueChanged()
{
    FilterJobsByDept();
}

void TJobLedgerForm::cmbJobNoFromPropertiesEditValueChanged()
{
    // To follows From, so one pick selects a single job and a range needs To set afterwards.
    // Clearing From clears To.
    choose(*cmbJobNoTo, cmbJobNoFrom->currentData());
}

void TJobLedgerForm::FilterJobsByDept()
{
    ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
    // Switched off first, so without a department the pickers offer all the loaded jobs.
    jobs.SetFiltered(false);
    const QString dept = lkpDept->currentIndex() >= 0 ? lkpDept->currentData().toString() : QString();
    if (!dept.isEmpty()) {
        QString quoted = dept;
        // A quote inside the code is doubled, so O'B gives DEPTCODE = 'O''B' and does not end the
        // literal early.
        jobs.SetFilter(QStringLiteral("DEPTCODE = '") + quoted.replace(QLatin1Char('\''), QStringLiteral("''")) +
                       QLatin1Char('\''));
        jobs.SetFiltered(true);
    }
    for (QComboBox* picker : {cmbJobNoFrom, cmbJobNoTo}) {
        const QSignalBlocker quiet(picker);
        // Drops the old choices so that fillPickers has nothing to restore and the new range
        // starts from scratch.
        picker->setCurrentIndex(-1);
    }
    fillPickers();
    if (cmbJobNoFrom->count() > 0) {
        // From must be set before To: its signal is live here and copies the first job into To,
        // which the next line then moves to the last. With J1 to J3 listed, To goes to J1 and then
        // to J3; the other way round the range would shrink to J1.
        cmbJobNoFrom->setCurrentIndex(0);
        cmbJobNoTo->setCurrentIndex(cmbJobNoTo->count() - 1);
    }
}

void TJobLedgerForm::ClearJobFilter()
{
    ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
    jobs.SetFiltered(false);
    jobs.SetFilter(QString());
    // Refilling keeps the jobs picked before, as they are also in the unfiltered list.
    fillPickers();
}

void TJobLedgerForm::cxbtnExecuteClick()
{
    const ButtonsOff off({cxbtnExecute});
    job_reports::LedgerChoice choice;
    choice.includeTax = chkIncludeTax->isChecked();
    choice.byDate = gbDate->isChecked();
    choice.from = deFrom->date();
    choice.to = deTo->date();
    if (gbDept->isChecked() && lkpDept->currentIndex() >= 0)
        choice.deptCode = lkpDept->currentData().toString();
    // The range counts only with both ends picked; otherwise jobFrom and jobTo keep their initial
    // values.
    if (gbJob->isChecked() && cmbJobNoFrom->currentIndex() >= 0 && cmbJobNoTo->currentIndex() >= 0) {
        choice.jobFrom = cmbJobNoFrom->currentData().toString();
        choice.jobTo = cmbJobNoTo->currentData().toString();
    }
    {
        // The inner braces end the busy state as soon as the rows are open, before the report is
        // shown; the Execute button stays off until the method returns.
        const Hourglass busy;
        fdqJobLedger.SetConnection(AccountsConnection());
        job_reports::OpenRows(fdqJobLedger, job_reports::JobLedger(choice));
    }
    report::Report& report = *rptJobLedger;
    // The layout is set again on each run, so the texts, formats and visibility below have to
    // follow it every time.
    report.setLayout(JobLedgerLayout());
    report.setPipeline(JobLedgerPipeline, pipeline_.get());
    report.documentName = QStringLiteral("Job Ledger");
    SetReportComponentText(QStringLiteral("CompanyName"), gvCompanyName, report);
    SetReportComponentText(QStringLiteral("Address1"), gvCompanyAddress, report);
    SetReportComponentText(QStringLiteral("Address2"), gvCompanyTelFax, report);
    SetReportComponentText(QStringLiteral("FromTo"), choice.byDate ? shortDates(choice.from, choice.to) : QString(),
                           report);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    const bool profit = chkShowProfit->isChecked();
    SetReportComponentText(QStringLiteral("lblHeading"),
                           profit ? QStringLiteral("JOB PROFIT REPORT") : QStringLiteral("JOB LEDGER"), report);
    // These four parts are switched together, and they are set in both cases, shown or hidden, to
    // match the heading.
    for (const char* name : {"lblProfitFooter", "lblProfitValue", "lblProfitFooter1", "lblProfitValue1"})
        SetReportComponentVisible(QLatin1String(name), profit, report);
    EmailReport(report, QStringLiteral("Job Ledger"), QString(), QString(), true);
}

// The shared job set stays open after this, still holding the open and closed jobs loaded by
// FormShow; only its filter is removed.
void TJobLedgerForm::closeEvent(QCloseEvent* event)
{
    fdqJobLedger.Close();
    // The job list belongs to the accounting module and serves other screens too.
    ClearJobFilter();
    event->accept();
}
