/*
 * Collects a date range, a percentage and a salesman, and on execute either passes them to the
 * financial-report module or runs its own query for the job-wise report. On the job-wise path
 * PrintJobWiseCommission sets the parameters and opens fdqCommRpt, whose calculated field works
 * out each row's commission from the spin box, and the report reads the rows through pipeline_.
 * The constructor connects dataset, pipeline and layout once; each run then reopens the data and
 * refills the labels.
 */
#include "accounts/ledgers/SMCommRptDlg.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/ReportDialogLayouts.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/SystemProcs.h"
#include "platform/money/Money.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace statement_screens;
using platform::db::ClientDataSet;
using platform::db::FieldType;

TSMCommRptDlgForm::TSMCommRptDlgForm(QWidget* parent)
    : TAcBaseRptDlgForm(parent), rptCommRpt(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Salesman Commission"));
    auto* form = new QFormLayout;
    cxcalcCommPerc = new QDoubleSpinBox(cxtbsGen);
    cxcalcCommPerc->setRange(0, 100);
    cxcalcCommPerc->setDecimals(2);
    cxLkpCbSman = new QComboBox(cxtbsGen);
    form->addRow(QStringLiteral("Commission %"), cxcalcCommPerc);
    form->addRow(QStringLiteral("Salesman"), cxLkpCbSman);
    pageLayout->addLayout(form);
    // The order of the captions counts: index 0 is the invoice-wise report that cxbtnExecuteClick
    // tests for.
    pageLayout->addWidget(choiceBox(cxtbsGen, QString(), {QStringLiteral("Invoice wise"), QStringLiteral("Job wise")},
                                    rgRptType));
    pageLayout->addStretch();

    // Credits count as income of the job, debits as its cost.
    UseAccountsConnection(
        fdqCommRpt,
        QStringLiteral("SELECT S.SALESMAN_NAME, D.DEPTNAME, J.JOB_NO, J.JOB_DATE, SUM(-V.NET_AMOUNT) AS AMOUNT "
                       "FROM VI_LEDGER V JOIN JOB_DEPT J ON J.JOB_NO = V.JOB_NO "
                       "JOIN DEPT D ON D.DEPTCODE = J.DEPTCODE JOIN SALESMAN S ON S.SALESMAN_CODE = J.SALESMAN_CODE "
                       "WHERE V.VOUCHER_DATE BETWEEN :fromdate AND :todate "
                       "AND (:ALL_SALESMEN = 1 OR J.SALESMAN_CODE = :SALESMAN_CODE) "
                       "GROUP BY S.SALESMAN_NAME, D.DEPTNAME, J.JOB_NO, J.JOB_DATE "
                       "ORDER BY S.SALESMAN_NAME, D.DEPTNAME, J.JOB_NO, J.JOB_DATE"));
    fdqCommRpt.SetReadOnly(true);
    fdqCommRpt.AddCalcField(QStringLiteral("commission"), FieldType::Currency);
    // The percentage is read when a row is calculated, not stored with the query, so the data has
    // to be reopened for a new percentage to reach the report.
    fdqCommRpt.OnCalcFields = [this](ClientDataSet& set) {
        const double amount = set.FieldByName(QStringLiteral("AMOUNT")).AsFloat();
        const double percent = cxcalcCommPerc->value();
        platform::db::Field& commission = set.FieldByName(QStringLiteral("commission"));
        // Ledger amounts of -1500 and 500 give an AMOUNT of 1000, and 2.5 percent of that is 25. A
        // job without income or with a loss, or a percentage of 0, gets a null commission instead
        // of a zero or negative one.
        if (amount > 0 && percent > 0)
            commission.SetAsFloat((Money::fromDouble(amount) * percent / 100.0).toDouble());
        else
            commission.SetValue(QVariant());
    };
    // The report gets a bare pointer, so pipeline_ keeps the ownership and has to stay alive while
    // the report prints.
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqCommRpt);
    rptCommRpt->setLayout(CommRptLayout());
    rptCommRpt->setPipeline(CommRptPipeline, pipeline_.get());
    rptCommRpt->documentName = QStringLiteral("Job Wise Salesman Commission");

    connect(cxbtnExecute, &QPushButton::clicked, this, &TSMCommRptDlgForm::cxbtnExecuteClick);
    FormCreate();
    FormShow();
}

// Defined here, where Report and ClientDataSetPipeline are complete types, as the unique_ptr
// members need; the header only declares them.
TSMCommRptDlgForm::~TSMCommRptDlgForm() = default;

void TSMCommRptDlgForm::FormCreate()
{
    SetDefaultDates();
    cxLkpCbSman->clear();
    // The blank first item carries an empty code, which PrintJobWiseCommission takes as all
    // salesmen.
    cxLkpCbSman->addItem(QString(), QString());
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(),
                                         QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN "
                                                        "ORDER BY SALESMAN_NAME"));
         q.next();)
        cxLkpCbSman->addItem(q.value(1).toString(), q.value(0).toString());
    HideTabs();
}

void TSMCommRptDlgForm::FormShow()
{
    HideTabs();
}

// Empty for the blank item and also when nothing is selected, since an invalid QVariant converts
// to an empty string.
QString TSMCommRptDlgForm::salesmanCode() const
{
    return cxLkpCbSman->currentData().toString();
}

void TSMCommRptDlgForm::cxbtnExecuteClick()
{
    const ButtonsOff off({cxbtnExecute});
    if (Chosen(rgRptType) == 0)
        dmFinRpt().GenerateSManCommissionReport(cxdeFrmDate->date(), cxdeToDate->date(), salesmanCode(),
                                                cxcalcCommPerc->value());
    else
        PrintJobWiseCommission();
}

void TSMCommRptDlgForm::PrintJobWiseCommission()
{
    // Closed first so that Open runs the query again with the new parameters and percentage
    // instead of keeping the previous run's rows.
    CloseDataSet(fdqCommRpt);
    fdqCommRpt.SetParam(QStringLiteral("fromdate"), cxdeFrmDate->date());
    fdqCommRpt.SetParam(QStringLiteral("todate"), cxdeToDate->date());
    // A 1 makes the salesman condition of the query true for every row; with 0 the code has to
    // match.
    fdqCommRpt.SetParam(QStringLiteral("ALL_SALESMEN"), salesmanCode().isEmpty() ? 1 : 0);
    fdqCommRpt.SetParam(QStringLiteral("SALESMAN_CODE"), salesmanCode());
    fdqCommRpt.Open();
    if (fdqCommRpt.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    report::Report& report = *rptCommRpt;
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    // These labels keep the text of the last run until they are set again, so both are refilled
    // before each print.
    SetReportComponentText(QStringLiteral("LblCommission"), QString::number(cxcalcCommPerc->value()) + u'%', report);
    SetReportComponentText(QStringLiteral("Hlbl"), shortDates(cxdeFrmDate->date(), cxdeToDate->date()), report);
    PrintReport(report, QStringLiteral("JOB WISE SALESMAN COMMISSION"), true);
}
