/*
 * Collects filters for a job listing and prints one of three reports from them: summary, detail or
 * tonnage. FormCreate() fills the boxes and sets the defaults, the change handlers keep the
 * visible controls in step with the report type, and filters() turns the controls into one Filters
 * value. A print opens the rows in sets with those filters, resets the layout, writes the texts
 * into it and then prints; the texts must follow the layout, which would replace them. Only the
 * detail report can select by job numbers, the others go by dates.
 */
#include "shipping/reports/S_JobDetails.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"
#include "shipping/reports/JobDetailsLayouts.h"
#include "shipping/reports/JobDetailsSets.h"
#include "shipping/reports/RegisterDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

using namespace job_details;

namespace {

// This is only the text shown. What marks the choice in code is the item's data, "*" or -1, given
// to fill() by its caller.
const QString All = QStringLiteral("<All>");

// The list's rows in the box after the "<All>" row, which is chosen.
void fill(QComboBox* box, platform::db::ClientDataSet& rows, const char* key, const char* name, const QVariant& all)
{
    // Unlike a list that is kept once open, this one is reopened on every call, and the box is
    // cleared, so a second call gives fresh rows without doubling the items.
    ReopenDataSet(rows);
    box->clear();
    box->addItem(All, all);
    const platform::db::Field& k = rows.FieldByName(QLatin1String(key));
    const platform::db::Field& n = rows.FieldByName(QLatin1String(name));
    for (int row = 0; row < rows.ViewCount(); ++row)
        box->addItem(rows.ValueAt(row, n).toString().trimmed(), rows.ValueAt(row, k));
    box->setCurrentIndex(0);
}

// The report with its built-in layout again, replaced by the template of that name in the
// shipping reports folder when there is one.
void reload(report::Report& report, std::unique_ptr<report::ReportLayout> layout, const QString& templateName)
{
    // Starting from the built-in layout on each run means that a template loaded earlier does not
    // linger when the folder no longer holds it.
    report.setLayout(std::move(layout));
    // With no reports folder set, the built-in layout is what prints.
    if (!gvSPReportsPath.isEmpty())
        report.loadTemplate(gvSPReportsPath, templateName);
}

QString shownDate(const ui::DateEditor* editor)
{
    return editor->value().toString(platform::db::DateDisplayFormat());
}

} // namespace

// Builds the controls, gives each list its query, ties the reports to their data and connects the
// handlers. FormCreate() comes last because it opens the lists and sets off handlers that use all
// of these.
TS_JobDetailsForm::TS_JobDetailsForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Job Details"), parent), rbDateWise(new QRadioButton(QStringLiteral("Date wise"))),
      rbJobWise(new QRadioButton(QStringLiteral("Job wise"))), cxPgWise(new QStackedWidget(cxtbsGen)),
      cxFromDate(new ui::DateEditor), cxToDate(new ui::DateEditor), cxLkpFromJob(new QComboBox),
      cxLkpToJob(new QComboBox), lblJobCategory(new QLabel(cxtbsGen)), cxLkpJobCategory(new QComboBox(cxtbsGen)),
      cxLkpSalesman(new QComboBox(cxtbsGen)), cxLkpJobType(new QComboBox(cxtbsGen)),
      cxLkpCountry(new QComboBox(cxtbsGen)), cxCbNominatedBy(new QCheckBox(cxtbsGen)),
      lblRemarks(new QLabel(QStringLiteral("Remarks"), cxtbsGen)), edtRemarks(new QLineEdit(cxtbsGen)),
      sets(std::make_unique<JobDetailsSets>())
{
    using register_dialogs::Choices;
    SB->hide();
    cxpgRpts->tabBar()->hide();
    cxpgRpts->addTab(cxtbsGen, windowTitle());
    auto* form = new QFormLayout(cxtbsGen);
    auto* wise = new QWidget(cxtbsGen);
    auto* wiseRow = new QHBoxLayout(wise);
    wiseRow->addWidget(rbDateWise);
    wiseRow->addWidget(rbJobWise);
    form->addRow(wise);
    auto* datePage = new QWidget(cxPgWise);
    auto* dates = new QFormLayout(datePage);
    dates->addRow(QStringLiteral("From"), cxFromDate);
    dates->addRow(QStringLiteral("To"), cxToDate);
    auto* jobPage = new QWidget(cxPgWise);
    auto* jobs = new QFormLayout(jobPage);
    jobs->addRow(QStringLiteral("From"), cxLkpFromJob);
    jobs->addRow(QStringLiteral("To"), cxLkpToJob);
    cxPgWise->addWidget(datePage);
    cxPgWise->addWidget(jobPage);
    form->addRow(cxPgWise);
    // The order of the captions is the index into cxRgJType: 0 open, 1 closed, 2 both, 3
    // cancelled. filters() and FormCreate() rely on these numbers.
    form->addRow(Choices(cxtbsGen, QStringLiteral("Show"),
                         {QStringLiteral("Open Jobs"), QStringLiteral("Closed Jobs"), QStringLiteral("Both"),
                          QStringLiteral("Cancelled")},
                         4, cxRgJType));
    // Here too the order is the index: 0 summary, 1 detail, 2 tonnage. The handlers and the print
    // methods test cxRgRptType by number, so a new type belongs at the end.
    form->addRow(Choices(cxtbsGen, QStringLiteral("Report Type"),
                         {QStringLiteral("Summary Report"), QStringLiteral("Detail Report"),
                          QStringLiteral("Tonnage Report")},
                         3, cxRgRptType));
    form->addRow(lblJobCategory, cxLkpJobCategory);
    form->addRow(QStringLiteral("Salesman"), cxLkpSalesman);
    form->addRow(QStringLiteral("Job Type"), cxLkpJobType);
    form->addRow(QStringLiteral("Country"), cxLkpCountry);
    form->addRow(cxCbNominatedBy);
    form->addRow(lblRemarks, edtRemarks);
    // The third state is needed for "do not filter": ticked and unticked are both real filters on
    // the nomination.
    cxCbNominatedBy->setTristate(true);

    UseAccountsConnection(cdsJobCategory, QStringLiteral("SELECT JOB_CATKEY, JOB_CATDESCRIPTION FROM S_JOBCATEGORY "
                                                         "ORDER BY JOB_CATDESCRIPTION"));
    UseAccountsConnection(cdsSalesman, QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN WHERE "
                                                      "SALESMAN_NAME IS NOT NULL AND SALESMAN_NAME <> '' "
                                                      "ORDER BY SALESMAN_NAME"));
    // UPPER with DISTINCT merges descriptions that differ only in case: "Sea Export" and "SEA
    // EXPORT" of one job type give a single row. ORDER BY 2 sorts by that upper-case description.
    UseAccountsConnection(cdsJobType, QStringLiteral("SELECT DISTINCT JOB_TYPE, UPPER(JOB_DESC) AS JOB_DESC FROM "
                                                     "S_JOBNO WHERE FIN_YR_CODE = :FIN_YR_CODE ORDER BY 2"));
    UseAccountsConnection(cdsCountry, QStringLiteral("SELECT COUNTRY_CODE, COUNTRY_NAME FROM COUNTRY ORDER BY "
                                                     "COUNTRY_NAME"));
    // The job list gets its command text later, in cxLkpJobTypePropertiesEditValueChanged(),
    // because it depends on the chosen job type.
    UseAccountsConnection(qryJobLkp, QString());
    for (platform::db::ClientDataSet* list : {&cdsJobCategory, &cdsSalesman, &cdsJobType, &cdsCountry, &qryJobLkp})
        list->SetReadOnly(true);

    // pipelines_ owns each pipeline and the report holds a plain pointer. The pointer stays good
    // as more are added, since only the unique_ptr moves and not the object behind it.
    const auto pipeline = [this](report::Report& report, const char* name, platform::db::ClientDataSet& rows) {
        pipelines_.push_back(std::make_unique<report::ClientDataSetPipeline>(rows));
        report.setPipeline(QLatin1String(name), pipelines_.back().get());
    };
    rptJobDetails = std::make_unique<report::Report>(SummaryLayout());
    pipeline(*rptJobDetails, "plJobDetails", sets->cdsJobDetails);
    rptDetailReport = std::make_unique<report::Report>(DetailLayout());
    pipeline(*rptDetailReport, "plJobsHdr", sets->cdsJobsHdr);
    pipeline(*rptDetailReport, "plJobsDet", sets->cdsJobsDet);
    pipeline(*rptDetailReport, "plJobsChg", sets->cdsJobsChg);
    pipeline(*rptDetailReport, "plJobsInv", sets->cdsJobsInv);
    pipeline(*rptDetailReport, "plAcTrans", sets->cdsAcTrans);
    rptTonnage = std::make_unique<report::Report>(TonnageLayout());
    pipeline(*rptTonnage, "plTonnage", sets->cdsTonnage);
    // Gives each job header the description for its JOB_TYPE, looked up in cdsJobType. That list
    // is opened in FormCreate() and has to stay open for the detail report; it holds just the
    // types used in the financial year set there.
    sets->cdsJobsHdr.AddLookupField(QStringLiteral("JobType"), platform::db::FieldType::String, 50,
                                    QStringLiteral("JOB_TYPE"), cdsJobType, QStringLiteral("JOB_TYPE"),
                                    QStringLiteral("JOB_DESC"));

    // The two choices exclude each other, so this one button's signal reports a switch in either
    // direction.
    connect(rbJobWise, &QRadioButton::toggled, this, [this] { ui::Guarded([this] { cxRgJstatPropertiesChange(); }); });
    // A change of type fires twice, for the button going off and the one going on. The handler
    // only derives its state from the current checks, so running it twice does no harm.
    for (QRadioButton* type : cxRgRptType)
        connect(type, &QRadioButton::toggled, this, [this] { ui::Guarded([this] { cxRgRptTypeClick(); }); });
    connect(cxLkpJobType, &QComboBox::currentIndexChanged, this,
            [this] { ui::Guarded([this] { cxLkpJobTypePropertiesEditValueChanged(); }); });
    bindExecute([this] { cxbtnExecuteClick(); });
    FormCreate();
}

TS_JobDetailsForm::~TS_JobDetailsForm() = default;

// Sets the starting values. The handlers are already connected, so each check and each filled box
// below may call them.
void TS_JobDetailsForm::FormCreate()
{
    TS_BaseRptDlgForm::FormCreate();
    const QDate work = gvWorkDate;
    // The period is the whole month of the work date: a work date of 10 February in a leap year
    // gives 1 to 29 February.
    cxFromDate->setValue(QDate(work.year(), work.month(), 1));
    cxToDate->setValue(QDate(work.year(), work.month(), work.daysInMonth()));
    rbDateWise->setChecked(true);
    cxRgJType[2]->setChecked(true);
    // Chosen before the boxes are filled: filling the job type box fires its change handler, which
    // returns early unless the detail report is selected.
    cxRgRptType[0]->setChecked(true);
    // The query of cdsJobType needs its year before fill() opens it.
    cdsJobType.SetParam(QStringLiteral("FIN_YR_CODE"), gvFinYrCode);
    // The category is an integer key, so its "all" is -1; the other three have text codes and use
    // "*". filters() reads them back by these values.
    fill(cxLkpJobCategory, cdsJobCategory, "JOB_CATKEY", "JOB_CATDESCRIPTION", -1);
    fill(cxLkpSalesman, cdsSalesman, "SALESMAN_CODE", "SALESMAN_NAME", QStringLiteral("*"));
    fill(cxLkpJobType, cdsJobType, "JOB_TYPE", "JOB_DESC", QStringLiteral("*"));
    fill(cxLkpCountry, cdsCountry, "COUNTRY_CODE", "COUNTRY_NAME", QStringLiteral("*"));
    cxCbNominatedBy->setText(gvCompanyName);
    cxCbNominatedBy->setCheckState(Qt::PartiallyChecked);
    // The name of the job category can be set in S_SETUP; a blank or absent one falls back to "Job
    // Category".
    const QString caption =
        platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT FIRST 1 JOB_CATEGORY_CAPTION FROM S_SETUP"))
            .toString()
            .trimmed();
    lblJobCategory->setText(caption.isEmpty() ? QStringLiteral("Job Category") : caption);
    // Called directly as well, so that the controls match the type even if no button changed state
    // above.
    cxRgRptTypeClick();
}

// Turns the page of cxPgWise to match the radio button: page 0 holds the dates, page 1 the job
// numbers.
void TS_JobDetailsForm::cxRgJstatPropertiesChange()
{
    cxPgWise->setCurrentIndex(rbJobWise->isChecked() ? 1 : 0);
    // The job lists are read when the job page is first shown.
    if (rbJobWise->isChecked() && !jobListLoaded_)
        cxLkpJobTypePropertiesEditValueChanged();
}

// Fits the controls to the report type. Leaving the detail report forces "Date wise", so a job
// range cannot carry over to a report that goes by dates.
void TS_JobDetailsForm::cxRgRptTypeClick()
{
    const bool detail = cxRgRptType[1]->isChecked();
    rbJobWise->setEnabled(detail);
    if (!detail)
        rbDateWise->setChecked(true);
    cxPgWise->setCurrentIndex(rbJobWise->isChecked() ? 1 : 0);
    // The remarks are printed on the tonnage report alone, so their box shows only there.
    const bool tonnage = cxRgRptType[2]->isChecked();
    lblRemarks->setVisible(tonnage);
    edtRemarks->setVisible(tonnage);
}

// Refills both job boxes for the chosen job type. It does nothing unless the detail report is
// selected job wise, which spares the query while the boxes are out of use.
void TS_JobDetailsForm::cxLkpJobTypePropertiesEditValueChanged()
{
    if (!cxRgRptType[1]->isChecked() || !rbJobWise->isChecked())
        return;
    const QString type = cxLkpJobType->currentData().toString();
    // "*" stands for every type, so the query then has no WHERE clause instead of comparing
    // JOB_TYPE with the star.
    const bool all = type == QLatin1String("*");
    qryJobLkp.Close();
    qryJobLkp.SetCommandText(all ? QStringLiteral("SELECT DISTINCT JOB_NO FROM VI_S_JOBS ORDER BY JOB_NO")
                                 : QStringLiteral("SELECT DISTINCT JOB_NO FROM VI_S_JOBS WHERE JOB_TYPE = :JOB_TYPE "
                                                  "ORDER BY JOB_NO"));
    qryJobLkp.SetParam(QStringLiteral("JOB_TYPE"), type);
    qryJobLkp.Open();
    // Set only once the query has opened: if Open() throws, the flag stays as it was, and a first
    // load is tried again when the job page is next shown.
    jobListLoaded_ = true;
    // Both boxes get the same list, and Qt selects the first item added to an empty box, so From
    // and To both start on the first job.
    for (QComboBox* box : {cxLkpFromJob, cxLkpToJob}) {
        box->clear();
        const platform::db::Field& jobNo = qryJobLkp.FieldByName(QStringLiteral("JOB_NO"));
        for (int row = 0; row < qryJobLkp.ViewCount(); ++row)
            box->addItem(qryJobLkp.ValueAt(row, jobNo).toString());
    }
}

// Reads the controls into one value for the queries and the heading. Codes select the rows; the
// names are the texts shown in the boxes, "<All>" included.
Filters TS_JobDetailsForm::filters() const
{
    Filters f;
    // Index 2 is not tested, as "Both" is what remains when the other three are off.
    f.status = cxRgJType[0]->isChecked()   ? Status::Open
               : cxRgJType[1]->isChecked() ? Status::Closed
               : cxRgJType[3]->isChecked() ? Status::Cancelled
                                           : Status::Both;
    // The category passes its -1 on unchanged, unlike the text codes below, whose "*" becomes an
    // empty string.
    f.categoryKey = cxLkpJobCategory->currentData().toInt();
    f.categoryName = cxLkpJobCategory->currentText();
    const auto chosen = [](const QComboBox* box) {
        const QString value = box->currentData().toString();
        return value == QLatin1String("*") ? QString() : value;
    };
    f.jobType = chosen(cxLkpJobType);
    f.jobTypeName = cxLkpJobType->currentText();
    f.salesmanCode = chosen(cxLkpSalesman);
    f.salesmanName = cxLkpSalesman->currentText();
    f.countryCode = chosen(cxLkpCountry);
    f.countryName = cxLkpCountry->currentText();
    // nominatedBy is assigned only for a definite answer: ticked gives true, unticked false, and
    // the middle state leaves it as Filters made it.
    if (cxCbNominatedBy->checkState() != Qt::PartiallyChecked)
        f.nominatedBy = cxCbNominatedBy->checkState() == Qt::Checked;
    f.companyName = gvCompanyName;
    return f;
}

// Refuses a date before the accounts' start date or a To before From, and tells the user. Limits
// are inclusive: with a start of 1 April, 31 March fails, while 1 April for both dates passes.
bool TS_JobDetailsForm::datesValid()
{
    const QDate start = dmAccounts().AC_TrStDate();
    if (cxFromDate->value() < start || cxToDate->value() < start || cxToDate->value() < cxFromDate->value()) {
        ui::ShowMessage(QStringLiteral("Invalid Date!"));
        return false;
    }
    return true;
}

void TS_JobDetailsForm::cxbtnExecuteClick()
{
    if (cxRgRptType[0]->isChecked())
        PrintJobSummary();
    else
        PrintJobDetailOrTonnage();
}

// Checks the dates first, so an invalid period leaves the rows of the last run alone.
void TS_JobDetailsForm::PrintJobSummary()
{
    if (!datesValid())
        return;
    const Filters f = filters();
    // The last argument is false here in practice, since cxRgRptTypeClick() returns to "Date wise"
    // whenever the detail report is not selected.
    sets->OpenSummary(f, cxFromDate->value(), cxToDate->value(), rbJobWise->isChecked());
    reload(*rptJobDetails, SummaryLayout(), QStringLiteral("Job Details Report.rtm"));
    SetReportComponentText(QStringLiteral("lblHeading"), Heading(f), *rptJobDetails);
    SetReportComponentText(QStringLiteral("lblFromTo"), shownDate(cxFromDate) + QStringLiteral(" - ") + shownDate(cxToDate),
                           *rptJobDetails);
    PrintReport(*rptJobDetails, windowTitle(), true);
}

// Serves the two remaining types. Only the detail report can be job wise, so the tonnage report
// always passes the date check.
void TS_JobDetailsForm::PrintJobDetailOrTonnage()
{
    const Filters f = filters();
    // The dates are not checked in a job-wise run, where they are hidden and take no part.
    const bool jobWise = cxPgWise->currentIndex() == 1;
    if (!jobWise && !datesValid())
        return;
    if (cxRgRptType[1]->isChecked()) {
        // From and To carry either job numbers or dates, and the final flag tells OpenDetail
        // which; the two must agree.
        if (jobWise)
            sets->OpenDetail(f, cxLkpFromJob->currentText(), cxLkpToJob->currentText(), true);
        else
            sets->OpenDetail(f, cxFromDate->value(), cxToDate->value(), false);
        reload(*rptDetailReport, DetailLayout(), QStringLiteral("Job Details.rtm"));
        SetReportComponentText(QStringLiteral("lblHeading"), Heading(f), *rptDetailReport);
        // The line shows the range actually used: jobs 100 to 120 read "100 - 120", otherwise the
        // two dates in the display format.
        SetReportComponentText(QStringLiteral("lblFromTo"),
                               jobWise ? cxLkpFromJob->currentText() + QStringLiteral(" - ") + cxLkpToJob->currentText()
                                       : shownDate(cxFromDate) + QStringLiteral(" - ") + shownDate(cxToDate),
                               *rptDetailReport);
        SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *rptDetailReport);
        PrintReport(*rptDetailReport, windowTitle(), true);
        return;
    }
    // Reached only for the tonnage report, as the detail branch above returns.
    sets->OpenTonnage(f, cxFromDate->value(), cxToDate->value());
    reload(*rptTonnage, TonnageLayout(), QStringLiteral("Tonnage Report.rtm"));
    SetReportComponentText(QStringLiteral("lblHeading"), Heading(f), *rptTonnage);
    SetReportComponentText(QStringLiteral("lblFromTo"), shownDate(cxFromDate) + QStringLiteral(" - ") + shownDate(cxToDate),
                           *rptTonnage);
    // Written on every run, even when empty, because reload() has just put the layout's own text
    // back.
    SetReportComponentText(QStringLiteral("lblRemarks"), edtRemarks->text(), *rptTonnage);
    PrintReport(*rptTonnage, windowTitle(), true);
}
