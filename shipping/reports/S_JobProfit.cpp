/*
 * Prints job profit for a period, by job date or transaction date, with optional department,
 * salesman and customer filters. The constructor opens no profit rows; it prepares the data set,
 * ties four report layouts to it through one pipeline and loads the three filter lists. Execute
 * gathers the controls into a Criteria, picks a layout, opens the set with those criteria and then
 * prints. All four reports read the same set, so it has to be reopened before each print.
 */
#include "shipping/reports/S_JobProfit.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/JobProfitLayouts.h"
#include "shipping/reports/JobProfitSets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

using namespace job_profit;

namespace {

QGroupBox* choiceBox(QWidget* parent, const QString& caption, std::initializer_list<QRadioButton*> buttons)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(box);
    for (QRadioButton* button : buttons) {
        // The buttons are created without a parent, so the box takes ownership here. Radio buttons
        // exclude one another only among siblings, so a box for each group keeps the date basis
        // and the grouping independent.
        button->setParent(box);
        layout->addWidget(button);
    }
    return box;
}

// Fills the box from the set's rows: the key as item data, the shown text from the name column.
void fill(QComboBox* box, platform::db::ClientDataSet& rows, const char* key, const char* name)
{
    box->clear();
    const platform::db::Field& k = rows.FieldByName(QLatin1String(key));
    const platform::db::Field& n = rows.FieldByName(QLatin1String(name));
    for (int row = 0; row < rows.ViewCount(); ++row)
        box->addItem(rows.ValueAt(row, n).toString().trimmed(), rows.ValueAt(row, k).toString().trimmed());
    // Qt selects the first item when one is added to an empty box. Clearing that means a ticked
    // filter with nothing picked adds no condition.
    box->setCurrentIndex(-1);
}

// The chosen key when the box is ticked and a row is chosen, else empty (no condition).
QString chosen(const QCheckBox* ticked, const QComboBox* box)
{
    return ticked->isChecked() && box->currentIndex() >= 0 ? box->currentData().toString() : QString();
}

} // namespace

TS_JobProfitForm::TS_JobProfitForm(QWidget* parent)
    : TS_BaseRptDlgForm(QStringLiteral("Job Profit"), parent), cxFromDate(new ui::DateEditor(cxtbsGen)),
      cxToDate(new ui::DateEditor(cxtbsGen)), rbJobDate(new QRadioButton(QStringLiteral("Job Date"))),
      rbTransactionDate(new QRadioButton(QStringLiteral("Transaction Date"))),
      cbJobType(new QCheckBox(QStringLiteral("Department"), cxtbsGen)),
      cbSalesman(new QCheckBox(QStringLiteral("Salesman"), cxtbsGen)),
      cbCustomer(new QCheckBox(QStringLiteral("Customer"), cxtbsGen)), cxLkpJobType(new QComboBox(cxtbsGen)),
      cxLkpSalesman(new QComboBox(cxtbsGen)), cxLkpCustomer(new QComboBox(cxtbsGen)),
      rbCustomerWise(new QRadioButton(QStringLiteral("Customer wise"))),
      rbDateWise(new QRadioButton(QStringLiteral("Date wise"))), rbJobWise(new QRadioButton(QStringLiteral("Job wise"))),
      cbNoGrouping(new QCheckBox(QStringLiteral("No Grouping"), cxtbsGen))
{
    SB->hide();
    cxpgRpts->tabBar()->hide();
    cxpgRpts->addTab(cxtbsGen, windowTitle());
    auto* form = new QFormLayout(cxtbsGen);
    form->addRow(QStringLiteral("From"), cxFromDate);
    form->addRow(QStringLiteral("To"), cxToDate);
    form->addRow(choiceBox(cxtbsGen, QString(), {rbJobDate, rbTransactionDate}));
    form->addRow(cbJobType, cxLkpJobType);
    form->addRow(cbSalesman, cxLkpSalesman);
    form->addRow(cbCustomer, cxLkpCustomer);
    form->addRow(choiceBox(cxtbsGen, QString(), {rbCustomerWise, rbDateWise, rbJobWise}));
    form->addRow(cbNoGrouping);
    // One button of each group is checked from the start, so the else branches in
    // cxbtnExecuteClick stand for transaction date and job wise.
    rbTransactionDate->setChecked(true);
    rbJobWise->setChecked(true);
    const std::pair<QCheckBox*, QComboBox*> filters[] = {
        {cbJobType, cxLkpJobType}, {cbSalesman, cxLkpSalesman}, {cbCustomer, cxLkpCustomer}};
    for (const auto& [check, list] : filters) {
        list->setEnabled(false);
        list->setMinimumWidth(260);
        // Unticking only disables the list and leaves its selection in place. That is why chosen()
        // tests the tick as well as the index.
        connect(check, &QCheckBox::toggled, list, &QWidget::setEnabled);
    }

    UseAccountsConnection(fdqJobType, QStringLiteral("SELECT DEPTCODE, JOB_DESC FROM S_JOBNO WHERE FIN_YR_CODE = "
                                                     ":FIN_YR_CODE ORDER BY JOB_DESC"));
    UseAccountsConnection(fdqSalesman, QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN WHERE "
                                                      "SALESMAN_NAME IS NOT NULL AND SALESMAN_NAME <> '' "
                                                      "ORDER BY SALESMAN_NAME"));
    // ORDER BY 2 sorts by the second output column, the trimmed name, so leading blanks do not
    // affect the order. The join keeps only accounts whose parent group has SUBGROUP_TYPE 'R'.
    UseAccountsConnection(fdqCustomer, QStringLiteral("SELECT M.AC_CODE, TRIM(M.AC_NAME) AS AC_NAME FROM ACMASTER M "
                                                      "JOIN ACLEVEL3 G ON G.L3_CODE = M.PARENT_CODE "
                                                      "WHERE G.SUBGROUP_TYPE = 'R' ORDER BY 2"));
    for (platform::db::ClientDataSet* list : {&fdqJobType, &fdqSalesman, &fdqCustomer})
        list->SetReadOnly(true);
    PrepareJobProfit(fdqJobProfit);
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqJobProfit);
    // The order fixes the positions in rptJobProfit: 0 customer wise, 1 no grouping, 2 job wise, 3
    // date wise. cxbtnExecuteClick selects by these numbers, so both places must change together.
    const ProfitLayout variants[] = {ProfitLayout::CustomerWise, ProfitLayout::NoGrouping, ProfitLayout::JobWise,
                                     ProfitLayout::DateWise};
    for (int i = 0; i < 4; ++i) {
        rptJobProfit[i] = std::make_unique<report::Report>(JobProfitLayout(variants[i]));
        rptJobProfit[i]->setPipeline(QStringLiteral("plJobProfit"), pipeline_.get());
    }
    bindExecute([this] { cxbtnExecuteClick(); });
    TS_BaseRptDlgForm::FormCreate();
    // Called once the list queries have been set up above, since it opens them.
    FormShow();
}

TS_JobProfitForm::~TS_JobProfitForm() = default;

void TS_JobProfitForm::FormShow()
{
    const auto [from, to] = job_profit::DefaultPeriod();
    cxFromDate->setValue(from);
    cxToDate->setValue(to);
    // The set is closed before the year code is set, so that Open reads the job types of the year
    // now in gvFinYrCode.
    fdqJobType.Close();
    fdqJobType.SetParam(QStringLiteral("FIN_YR_CODE"), gvFinYrCode);
    fdqJobType.Open();
    fdqSalesman.Close();
    fdqSalesman.Open();
    fdqCustomer.Close();
    fdqCustomer.Open();
    // The boxes are filled only after the sets are open, because fill() looks up fields and rows
    // in them.
    fill(cxLkpJobType, fdqJobType, "DEPTCODE", "JOB_DESC");
    fill(cxLkpSalesman, fdqSalesman, "SALESMAN_CODE", "SALESMAN_NAME");
    fill(cxLkpCustomer, fdqCustomer, "AC_CODE", "AC_NAME");
}

void TS_JobProfitForm::closeEvent(QCloseEvent* event)
{
    // The boxes keep their items after this, since fill() copied keys and names out of the sets.
    fdqJobType.Close();
    fdqSalesman.Close();
    fdqCustomer.Close();
    TS_BaseRptDlgForm::closeEvent(event);
}

void TS_JobProfitForm::cxbtnExecuteClick()
{
    // Restores the cursor when the method is left, also by an exception from the query or the
    // printing. As the first local it is destroyed last, so the hourglass stays until PrintReport
    // returns.
    struct Hourglass
    {
        Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Hourglass() { QApplication::restoreOverrideCursor(); }
    } cursor;
    const QString format = platform::db::DateDisplayFormat();
    Criteria criteria;
    criteria.from = cxFromDate->value();
    criteria.to = cxToDate->value();
    criteria.basis = rbJobDate->isChecked() ? DateBasis::JobDate : DateBasis::TransactionDate;
    QString heading = (criteria.basis == DateBasis::JobDate ? QStringLiteral("Job date: ")
                                                            : QStringLiteral("Transaction date: ")) +
                      criteria.from.toString(format) + QStringLiteral(" - ") + criteria.to.toString(format);
    // An empty code means no condition, and the heading gets a department line only when there is
    // one. With the box unticked, a department still selected in the list appears in neither.
    criteria.deptCode = chosen(cbJobType, cxLkpJobType);
    if (!criteria.deptCode.isEmpty())
        heading += QStringLiteral("\r\n   Department: ") + cxLkpJobType->currentText();
    criteria.salesmanCode = chosen(cbSalesman, cxLkpSalesman);
    if (!criteria.salesmanCode.isEmpty())
        heading += QStringLiteral("\r\n   Salesman: ") + cxLkpSalesman->currentText();
    criteria.customerCode = chosen(cbCustomer, cxLkpCustomer);
    QString title;
    int layout = 0;  // index into rptJobProfit
    if (rbCustomerWise->isChecked()) {
        criteria.sort = SortOption::CustomerWise;
        title = QStringLiteral("JOB PROFIT - CUSTOMER WISE");
        layout = 0;
    } else if (rbDateWise->isChecked()) {
        criteria.sort = SortOption::DateWise;
        title = QStringLiteral("JOB PROFIT - DATE WISE");
        layout = 3;
    } else {
        criteria.sort = SortOption::JobWise;
        title = QStringLiteral("JOB PROFIT - JOB WISE");
        layout = 2;
    }
    // Replaces the layout only; sort and title stay as chosen above. Date wise with No Grouping
    // sorts by SortOption::DateWise under the title "JOB PROFIT - DATE WISE" but uses layout 1.
    if (cbNoGrouping->isChecked())
        layout = 1;
    OpenJobProfit(fdqJobProfit, criteria);
    report::Report& report = *rptJobProfit[layout];
    // The report objects live as long as the form and are used again, so heading and amount
    // formats are written on every run; otherwise the previous period would still be shown.
    SetReportComponentText(QStringLiteral("lblDateRange"), heading, report);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    report.documentName = QStringLiteral("Job Profit");
    PrintReport(report, title, false);
}
