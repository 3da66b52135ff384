/*
 * Prints a list of jobs picked by date range and status. The constructor ties the query, its
 * pipeline and the report layout together once, and FormShow sets the starting dates. Each print
 * then closes the query, gives it the values on screen and opens it again. Only when rows come
 * back are the report's labels filled in and the report passed on for output.
 */
#include "accounts/ledgers/JobListPrn.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/ReportDialogLayouts.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/Session.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace statement_screens;

TJobListPrnForm::TJobListPrnForm(QWidget* parent) : QWidget(parent), JobListRpt(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Job List"));
    auto* page = new QVBoxLayout(this);
    auto* dates = new QGroupBox(QStringLiteral("Job Date"), this);
    auto* form = new QFormLayout(dates);
    dtpFromDate = dateEditor(dates);
    dtpToDate = dateEditor(dates);
    form->addRow(QStringLiteral("From"), dtpFromDate);
    form->addRow(QStringLiteral("To"), dtpToDate);
    page->addWidget(dates);
    page->addWidget(choiceBox(this, QStringLiteral("Show"),
                              {QStringLiteral("Open Jobs"), QStringLiteral("Closed Jobs"), QStringLiteral("Both")},
                              cxRgShowJobs));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(QStringLiteral("Print"), this);
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CloseBtn);
    page->addLayout(buttons);
    page->addStretch();

    // The cast drops the time of day, so a job entered at 15:30 on the To date still counts. Left
    // joins keep jobs whose department or salesman is not found. Sorting by department first keeps
    // the jobs of one department together.
    UseAccountsConnection(
        cdsJobList,
        QStringLiteral("SELECT J.JOB_NO, J.JOB_DATE, D.DEPTNAME, J.JOB_DESCRIPTION, S.SALESMAN_NAME FROM JOB_DEPT J "
                       "LEFT JOIN DEPT D ON D.DEPTCODE = J.DEPTCODE "
                       "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = J.SALESMAN_CODE "
                       "WHERE (CAST(J.JOB_DATE AS DATE) BETWEEN :FromDate AND :ToDate OR J.JOB_DATE IS NULL) "
                       "AND (:ALL_STATUS = 1 OR J.STATUS = :STATUS) "
                       "ORDER BY D.DEPTNAME, J.JOB_DATE, J.JOB_NO"));
    cdsJobList.SetReadOnly(true);
    // The report receives a plain pointer while the form keeps ownership, so pipeline_ has to
    // exist for as long as the report may print. It reads cdsJobList, which must outlive it in
    // turn; the member order in the class sees to that.
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsJobList);
    JobListRpt->setLayout(JobListLayout());
    JobListRpt->setPipeline(JobListPipeline, pipeline_.get());
    JobListRpt->documentName = QStringLiteral("Job List");

    connect(OKBtn, &QPushButton::clicked, this, &TJobListPrnForm::OKBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TJobListPrnForm::CloseBtnClick);
    FormShow();
}

// Defined here because the header only forward-declares the report types, and unique_ptr needs the
// complete types to delete them.
TJobListPrnForm::~TJobListPrnForm() = default;

void TJobListPrnForm::FormShow()
{
    const TdmAccounts& dm = dmAccounts();
    dtpFromDate->setDate(dm.AC_TrStDate());
    // Once today is past the last accounts date, that last date is offered; until then it is the
    // work date. With a year ending 31 December and today 5 January, the field shows 31 December.
    dtpToDate->setDate(QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate);
}

void TJobListPrnForm::OKBtnClick()
{
    const ButtonsOff off({OKBtn});
    PrintJobList();
}

void TJobListPrnForm::CloseBtnClick()
{
    close();
}

void TJobListPrnForm::PrintJobList()
{
    const Hourglass busy;
    const int show = Chosen(cxRgShowJobs);
    // Indexed by the chosen button, so the order must stay that of the "Show" choices: 0 open, 1
    // closed, 2 both.
    const char* headings[] = {"JOB LIST REPORT - ACTIVE JOBS", "JOB LIST REPORT - CLOSED JOBS", "JOB LIST REPORT"};
    // The set may still be open from an earlier print; it is closed so that Open fetches with the
    // new values.
    CloseDataSet(cdsJobList);
    cdsJobList.SetParam(QStringLiteral("FromDate"), dtpFromDate->date());
    cdsJobList.SetParam(QStringLiteral("ToDate"), dtpToDate->date());
    // "Both" gives ALL_STATUS 1, which makes the status test true for every job, so the "O" sent
    // along has no effect. "Closed Jobs" gives 0 and "C".
    cdsJobList.SetParam(QStringLiteral("ALL_STATUS"), show == 2 ? 1 : 0);
    cdsJobList.SetParam(QStringLiteral("STATUS"), show == 1 ? QStringLiteral("C") : QStringLiteral("O"));
    cdsJobList.Open();
    if (cdsJobList.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    report::Report& report = *JobListRpt;
    SetReportComponentText(QStringLiteral("pplblJobListRptH"), QLatin1String(headings[show]), report);
    const QString format = platform::db::DateDisplayFormat();
    // The two-argument arg() fills both places in one pass, so text put in for the first is not
    // searched for the second.
    SetReportComponentText(QStringLiteral("ppHlbl"),
                           QStringLiteral("From   %1   to   %2")
                               .arg(dtpFromDate->date().toString(format), dtpToDate->date().toString(format)),
                           report);
    // Without the login data module the company labels keep whatever text they already have.
    if (LoginDataMod) {
        auto text = [](const char* field) {
            return LoginDataMod->cdsCompany.FieldByName(QLatin1String(field)).AsString().trimmed();
        };
        SetReportComponentText(QStringLiteral("CompNameLabel"), text("COMPANY_NAME"), report);
        SetReportComponentText(QStringLiteral("CompAddr1Label"),
                               text("ADDRESS1") + QStringLiteral(", ") + text("CITY") + QStringLiteral(" - ") + text("COUNTRY"),
                               report);
        SetReportComponentText(QStringLiteral("CompAddr2Label"),
                               QStringLiteral("Tel: ") + text("TELEPHONE1") + QStringLiteral("  Fax: ") + text("FACSIMILE"),
                               report);
    }
    PrintReport(report, QStringLiteral("JOB LIST"), false);
}
