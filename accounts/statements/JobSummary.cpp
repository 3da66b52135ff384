/*
 * Runs the dialog that prints income, expense and profit per job for a range of job dates. The
 * constructor builds the widgets, prepares both datasets and connects the signals, then calls
 * FormCreate for the default dates and FormShow for the lookups, in that order because FormShow
 * looks for the period starting on the default date. Choosing a period rewrites the two dates, and
 * only the dates reach the query. Printing turns the widgets into a SummaryChoice, opens
 * fdqJobSummary with it and feeds those rows to a fresh layout through pipeline_.
 */
#include "accounts/statements/JobSummary.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/JobReportLayouts.h"
#include "accounts/statements/JobReportRows.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/db/Field.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace statement_screens;
using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Code and name rows into the lookup, the name shown and the code as data; the first chosen.
void fillLookup(QComboBox& lookup, const QString& sql)
{
    lookup.clear();
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), sql); q.next();)
        lookup.addItem(q.value(1).toString(), q.value(0).toString());
    // An empty table leaves index -1, which the print handler checks before it reads the code.
    lookup.setCurrentIndex(lookup.count() > 0 ? 0 : -1);
}

QDate dateOf(const ClientDataSet& rows, const char* field)
{
    return rows.FieldByName(QLatin1String(field)).AsDateTime().date();
}

} // namespace

TJobSummaryForm::TJobSummaryForm(QWidget* parent) : QWidget(parent), rptJobSummary(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Job Summary"));
    auto* page = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    cxDtFrom = dateEditor(this);
    cxDtTo = dateEditor(this);
    grid->addWidget(new QLabel(QStringLiteral("Job Date"), this), 0, 0);
    grid->addWidget(cxDtFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 0, 2);
    grid->addWidget(cxDtTo, 0, 3);
    cxLkpDept = new QComboBox(this);
    cbAllDept = new QCheckBox(QStringLiteral("All"), this);
    grid->addWidget(new QLabel(QStringLiteral("Department"), this), 1, 0);
    grid->addWidget(cxLkpDept, 1, 1, 1, 3);
    grid->addWidget(cbAllDept, 1, 4);
    cxLkpSalesman = new QComboBox(this);
    cbAllSalesman = new QCheckBox(QStringLiteral("All"), this);
    grid->addWidget(new QLabel(QStringLiteral("Salesman"), this), 2, 0);
    grid->addWidget(cxLkpSalesman, 2, 1, 1, 3);
    grid->addWidget(cbAllSalesman, 2, 4);
    cxLkpPeriod = new QComboBox(this);
    cxCbUpto = new QCheckBox(QStringLiteral("Upto"), this);
    grid->addWidget(new QLabel(QStringLiteral("Period"), this), 3, 0);
    grid->addWidget(cxLkpPeriod, 3, 1, 1, 3);
    grid->addWidget(cxCbUpto, 3, 4);
    page->addLayout(grid);
    addPrintClose(this, *page, cxbtnExecute, cxbtnCancel);
    for (QCheckBox* all : {cbAllDept, cbAllSalesman})
        all->setChecked(true);
    // Disabled by hand, because the handlers that do it are connected to clicked, which setChecked
    // does not emit.
    cxLkpDept->setEnabled(false);
    cxLkpSalesman->setEnabled(false);

    fdqPeriods.SetReadOnly(true);
    // The order by PERIOD is relied on later: the first row must be the year's first period.
    UseAccountsConnection(fdqPeriods, QStringLiteral("SELECT FIN_YR_CODE, PERIOD, START_DATE, END_DATE FROM PERIODS "
                                                     "WHERE FIN_YR_CODE = :FIN_YR_CODE ORDER BY PERIOD"));
    fdqPeriods.AddCalcField(QStringLiteral("MonthYear"), FieldType::String, 20);
    // The fixed English locale gives the same month names, such as "April 2024", whatever the
    // machine's language.
    fdqPeriods.OnCalcFields = [](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("MonthYear"))
            .SetValue(QLocale(QLocale::English).toString(dateOf(ds, "START_DATE"), QStringLiteral("MMMM yyyy")));
    };
    fdqJobSummary.SetReadOnly(true);
    // Done once for the life of the form; a print only reopens the dataset with a new statement.
    job_reports::AddSummaryCalcFields(fdqJobSummary);
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqJobSummary);

    connect(cxbtnExecute, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnExecuteClick(); }); });
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cbAllDept, &QCheckBox::clicked, this, &TJobSummaryForm::cbAllDeptClick);
    connect(cbAllSalesman, &QCheckBox::clicked, this, &TJobSummaryForm::cbAllSalesmanClick);
    // Both signals lead to one handler because the start date depends on the period and on "Upto"
    // together.
    connect(cxLkpPeriod, &QComboBox::currentIndexChanged, this, &TJobSummaryForm::cxLkpPeriodPropertiesChange);
    connect(cxCbUpto, &QCheckBox::toggled, this, &TJobSummaryForm::cxLkpPeriodPropertiesChange);
    FormCreate();
    FormShow();
}

TJobSummaryForm::~TJobSummaryForm() = default;

void TJobSummaryForm::FormCreate()
{
    const TdmAccounts& dm = dmAccounts();
    cxDtFrom->setDate(dm.AC_TrStDate());
    // A year that has already ended is offered up to its last day. If the end date is today or
    // later, the work date is used instead.
    cxDtTo->setDate(dm.AC_TrEnDate() < QDate::currentDate() ? dm.AC_TrEnDate() : gvWorkDate);
}

void TJobSummaryForm::FormShow()
{
    {
        // Adding the first item to an empty combo box selects it and emits currentIndexChanged.
        // Unblocked, that would run the period handler, which moves the cursor of fdqPeriods in
        // the middle of the loop below.
        const QSignalBlocker quiet(cxLkpPeriod);
        fdqPeriods.Close();
        fdqPeriods.SetParam(QStringLiteral("FIN_YR_CODE"), gvFinYrCode);
        fdqPeriods.Open();
        cxLkpPeriod->clear();
        for (fdqPeriods.First(); !fdqPeriods.Eof(); fdqPeriods.Next())
            cxLkpPeriod->addItem(fdqPeriods.FieldByName(QStringLiteral("MonthYear")).AsString(),
                                 fdqPeriods.FieldByName(QStringLiteral("PERIOD")).AsInteger());
        // Undoes that automatic selection, so that the choice below counts as a change even for
        // the first period.
        cxLkpPeriod->setCurrentIndex(-1);
    }
    for (fdqPeriods.First(); !fdqPeriods.Eof(); fdqPeriods.Next())
        if (dateOf(fdqPeriods, "START_DATE") == cxDtFrom->date()) {
            // The blocker has gone out of scope, so this selection runs
            // cxLkpPeriodPropertiesChange, which sets both dates from the period and moves the
            // dataset's cursor. The loop therefore has to end here. If no period starts on the
            // from date, nothing is selected and the dates of FormCreate stand.
            cxLkpPeriod->setCurrentIndex(cxLkpPeriod->findData(fdqPeriods.FieldByName(QStringLiteral("PERIOD")).AsInteger()));
            break;
        }
    // Both lookups are filled even while disabled, so unticking "All" finds the first entry
    // already chosen.
    fillLookup(*cxLkpDept, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTNAME"));
    fillLookup(*cxLkpSalesman, QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN "
                                              "WHERE SALESMAN_NAME <> '' ORDER BY SALESMAN_NAME"));
}

void TJobSummaryForm::cbAllDeptClick()
{
    cxLkpDept->setEnabled(!cbAllDept->isChecked());
}

void TJobSummaryForm::cbAllSalesmanClick()
{
    cxLkpSalesman->setEnabled(!cbAllSalesman->isChecked());
}

void TJobSummaryForm::cxLkpPeriodPropertiesChange()
{
    if (!fdqPeriods.Active() || fdqPeriods.IsEmpty() || cxLkpPeriod->currentIndex() < 0)
        return;
    // The first row gives the start of the year, which remains the from date when "Upto" is
    // ticked. In a year of calendar months starting in April, June gives 1 April to 30 June with
    // it and 1 June to 30 June without.
    fdqPeriods.First();
    cxDtFrom->setDate(dateOf(fdqPeriods, "START_DATE"));
    if (!fdqPeriods.Locate(QStringLiteral("PERIOD"), cxLkpPeriod->currentData()))
        return;
    if (!cxCbUpto->isChecked())
        cxDtFrom->setDate(dateOf(fdqPeriods, "START_DATE"));
    cxDtTo->setDate(dateOf(fdqPeriods, "END_DATE"));
}

void TJobSummaryForm::cxbtnExecuteClick()
{
    // This object lives to the end of the method and so spans the printing too, while busy below
    // ends as soon as the rows are open.
    const ButtonsOff off({cxbtnExecute});
    // The values follow the member order of SummaryChoice: from, to, department, salesman. A code
    // left empty means no filter, which is how a ticked "All" reaches the statement.
    job_reports::SummaryChoice choice{cxDtFrom->date(), cxDtTo->date(), {}, {}};
    if (!cbAllDept->isChecked() && cxLkpDept->currentIndex() >= 0)
        choice.deptCode = cxLkpDept->currentData().toString();
    if (!cbAllSalesman->isChecked() && cxLkpSalesman->currentIndex() >= 0)
        choice.salesmanCode = cxLkpSalesman->currentData().toString();
    {
        const Hourglass busy;
        // The connection is fetched again for each print instead of being kept from the
        // constructor.
        fdqJobSummary.SetConnection(AccountsConnection());
        job_reports::OpenRows(fdqJobSummary, job_reports::JobSummary(choice));
    }
    report::Report& report = *rptJobSummary;
    // The layout is built anew for each print and must be set first, since the calls below fill in
    // components of the report's current layout by name.
    report.setLayout(JobSummaryLayout());
    // The name has to be the one the layout's components carry, or they would not find their rows.
    report.setPipeline(JobSummaryPipeline, pipeline_.get());
    report.documentName = QStringLiteral("Job Summary");
    SetReportCompanyHeader(report);
    SetReportComponentText(QStringLiteral("lblDateRange"), cxDtFrom->text() + QStringLiteral(" - ") + cxDtTo->text(),
                           report);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    PrintReport(report, QStringLiteral("JOB SUMMARY"), false);
}
