/*
 * Lists the houses of one job type's jobs in a date range and lets the user search, print or
 * export that list. The window, the navigator and the grid are built once in the constructor, and
 * the rows live in the data set inside the history member, which navigator and grid both show.
 * Generate refills that set from the chosen type and dates, Search moves its current row, Print
 * asks the same member for a report, and Export works from the grid. Search and Print test whether
 * the set is open, so before the first Generate there is no row to move to and nothing to print.
 */
#include "shipping/reports/S_JobHistory.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/base/ReportOutput.h"
#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

TS_JobHistoryForm::TS_JobHistoryForm(QWidget* parent)
    : QWidget(parent), cxDtFrom(new ui::DateEditor(this)), cxDtTo(new ui::DateEditor(this)), cxLkpCBDept(new QComboBox(this)),
      cxbtnExecute(new QPushButton(QStringLiteral("Generate"), this)), btnFind(new QPushButton(QStringLiteral("&Search"), this)),
      btnPrint(new QPushButton(QStringLiteral("&Print"), this)), btnExport(new QPushButton(QStringLiteral("Export"), this)),
      cxbtnCancel(new QPushButton(QStringLiteral("&Close"), this)), pgReport(new QTabWidget(this)), cxGrid(new ui::DataGrid)
{
    setWindowTitle(QStringLiteral("Job History"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("From"), this));
    top->addWidget(cxDtFrom);
    top->addWidget(new QLabel(QStringLiteral("To"), this));
    top->addWidget(cxDtTo);
    top->addWidget(new QLabel(QStringLiteral("Department"), this));
    top->addWidget(cxLkpCBDept);
    cxLkpCBDept->setMinimumWidth(200);
    for (QPushButton* button : {cxbtnExecute, btnFind, btnPrint, btnExport, cxbtnCancel})
        top->addWidget(button);
    top->addStretch();
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* navigator = new ui::DbNavigator(page);
    navigator->setDataSet(&history.cdsTmpJobHistory);
    pageLayout->addWidget(navigator, 0, Qt::AlignLeft);
    pageLayout->addWidget(cxGrid, 1);
    pgReport->addTab(page, QStringLiteral("Job History"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pgReport, 1);

    cxGrid->setEditingAllowed(false);
    cxGrid->setFindPanelVisible(true);
    // The captions do not follow the field names: fields starting with H carry the "Mstr"
    // captions, those starting with D mostly the "Hse" ones. JOB_KEY and SLNO are bound but
    // hidden.
    cxGrid->setColumns({
        {.field = "JOB_NO", .caption = "Job No"},
        {.field = "JOB_TYPE", .caption = "Job Type"},
        {.field = "JOB_DATE", .caption = "Job Date"},
        {.field = "MAWBNO", .caption = "Mawb No"},
        {.field = "HCONSIGNEE", .caption = "Mstr Consignee"},
        {.field = "HNO_OF_PKGS", .caption = "Mstr No of Pkgs"},
        {.field = "HGROSS_WT", .caption = "Mstr Gross wt"},
        {.field = "HAW_NO", .caption = "Hawb No"},
        {.field = "DCONSIGNEE", .caption = "Hse Consignee"},
        {.field = "DNO_OF_PKGS", .caption = "Hse No of Pkgs"},
        {.field = "DGROSS_WT", .caption = "Gross Wt."},
        {.field = "TRANTYPE", .caption = "Type"},
        {.field = "VOUCHER_NO", .caption = "Vch#"},
        {.field = "VOUCHER_DATE", .caption = "Date"},
        {.field = "TOTAL_AMOUNT", .caption = "Total", .displayFormat = "0.000"},
        {.field = "PROFIT_SHARE", .caption = "Profit Share", .displayFormat = "0.000"},
        {.field = "JOB_KEY", .visible = false},
        {.field = "SLNO", .visible = false},
    });
    cxGrid->setDataSet(&history.cdsTmpJobHistory);

    // Each item shows the description and carries the job type as its data, which is what
    // jobType() returns. Both are trimmed, so padding in the columns reaches neither the screen
    // nor the queries.
    QSqlQuery types = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT JOB_TYPE, JOB_DESC FROM S_JOBNO WHERE FIN_YR_CODE = ? ORDER BY JOB_TYPE"),
        {gvFinYrCode});
    while (types.next())
        cxLkpCBDept->addItem(types.value(1).toString().trimmed(), types.value(0).toString().trimmed());
    // Without rows the index is -1, currentData() is then an invalid variant, and jobType() gives
    // an empty string.
    cxLkpCBDept->setCurrentIndex(cxLkpCBDept->count() > 0 ? 0 : -1);

    // The current month while the working range lasts, else the whole range.
    const TdmAccounts& dm = dmAccounts();
    const QDate today = QDate::currentDate();
    // Only the end of the range is tested. With an end date of 31 December 2024, 10 February 2024
    // gives 1 to 29 February. The To date is the last day of the month even when the range ends
    // earlier in that month.
    if (today <= dm.AC_TrEnDate()) {
        cxDtFrom->setValue(QDate(today.year(), today.month(), 1));
        cxDtTo->setValue(QDate(today.year(), today.month(), today.daysInMonth()));
    } else {
        cxDtFrom->setValue(dm.AC_TrStDate());
        cxDtTo->setValue(dm.AC_TrEnDate());
    }

    // The handlers are passed as member pointers so that one lambda can wrap them all in
    // ui::Guarded; Qt does not support an exception leaving a slot.
    const auto bind = [this](QPushButton* button, void (TS_JobHistoryForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(cxbtnExecute, &TS_JobHistoryForm::cxbtnExecuteClick);
    bind(btnFind, &TS_JobHistoryForm::btnFindClick);
    bind(btnPrint, &TS_JobHistoryForm::btnPrintClick);
    bind(btnExport, &TS_JobHistoryForm::btnExportClick);
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

TS_JobHistoryForm::~TS_JobHistoryForm() = default;

QString TS_JobHistoryForm::jobType() const
{
    return cxLkpCBDept->currentData().toString();
}

void TS_JobHistoryForm::cxbtnExecuteClick()
{
    cxbtnExecute->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on a normal return and also when Fill throws. Without it a failed read would leave the
    // button disabled and the wait cursor on Qt's override stack.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        cxbtnExecute->setEnabled(true);
    });
    history.Fill(jobType(), cxDtFrom->value(), cxDtTo->value());
    cxGrid->bestFit();
}

void TS_JobHistoryForm::btnFindClick()
{
    const QString sql = JobHistory::SearchQuery(JobHistory::FamilyOf(jobType()));
    // A job type for which no search query exists ends here without a message.
    if (sql.isEmpty())
        return;
    QVariant picked;
    // The choice comes back through picked; a refused or null choice leaves the list on its
    // present row. The job type goes in as the named value jobtype.
    if (!TSearchExForm::GetCodeFromQuery(sql, QStringLiteral("Job_No"), AccountsConnection(), picked, QStringLiteral("Job_No"),
                                         QStringLiteral("JobHistory"), QStringLiteral("1"), false, false, {0, 2, 3, 7},
                                         {{QStringLiteral("jobtype"), jobType()}}) ||
        picked.isNull())
        return;
    // Locate looks only among the rows already read, while the search window is not limited to the
    // chosen dates.
    if (history.cdsTmpJobHistory.Active())
        history.cdsTmpJobHistory.Locate(QStringLiteral("JOB_NO"), picked);
}

void TS_JobHistoryForm::btnPrintClick()
{
    btnPrint->setEnabled(false);
    const auto enable = qScopeGuard([this] { btnPrint->setEnabled(true); });
    // The guard above is set first, so this early return enables the button again too.
    if (!history.cdsTmpJobHistory.Active() || history.cdsTmpJobHistory.IsEmpty())
        return;
    PrintReport(history.Report(JobHistory::Heading(jobType(), cxDtFrom->value(), cxDtTo->value())), QStringLiteral("Job History"),
                true);
}

void TS_JobHistoryForm::btnExportClick()
{
    ExportGridWithDialog(this, *cxGrid, QStringLiteral("Job History"));
}
