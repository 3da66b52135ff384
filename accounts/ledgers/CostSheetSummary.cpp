/*
 * Shows a small criteria window and prints a summary with one line per department, salesman and
 * job: income, expense and the profit worked out from them. The constructor prepares the query,
 * the calculated field, the pipeline and the report once; each click on Print then sets
 * parameters, reopens the query and prints. Choosing a period just writes the two date fields, and
 * the query reads its range from those, so dates typed by hand work as well.
 */
#include "accounts/ledgers/CostSheetSummary.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/CostSheetSummaryLayout.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/money/Money.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace statement_screens;
using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Appends without clearing, so FormShow clears the lookups first. Qt selects the first entry added
// to an empty combo box, so unticking "All" leaves a code already chosen.
void fill(QComboBox& lookup, const QString& sql)
{
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), sql); q.next();)
        lookup.addItem(q.value(1).toString(), q.value(0).toString());
}

// Accounts of the profit-and-loss groups of the side.
QString plAccounts(const char* side)
{
    // Climbs from the account's parent through levels 3 and 2 to its level-1 group, whose type and
    // side decide. The side is put into the text directly and must stay one of the fixed letters
    // passed by FormShow.
    return QStringLiteral("SELECT M.AC_CODE, M.AC_NAME FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                          "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
                          "WHERE L1.PL_BS = 'P' AND L1.DR_CR = '%1' ORDER BY M.AC_NAME")
        .arg(QLatin1String(side));
}

} // namespace

// The order matters towards the end: the query needs its calculated field before it is opened, the
// report needs its layout and pipeline before printing, and FormShow comes last because it fills
// the widgets created above.
TCostSheetSummaryForm::TCostSheetSummaryForm(QWidget* parent)
    : QWidget(parent), rptCostSheetSummary(std::make_unique<report::Report>())
{
    setWindowTitle(QStringLiteral("Cost Sheet Summary"));
    auto* page = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    dtFrom = dateEditor(this);
    dtTo = dateEditor(this);
    cxCbUpto = new QCheckBox(QStringLiteral("Upto"), this);
    cxLkpPeriod = new QComboBox(this);
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
    grid->addWidget(dtFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 0, 2);
    grid->addWidget(dtTo, 0, 3);
    grid->addWidget(cxCbUpto, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Period"), this), 1, 2);
    grid->addWidget(cxLkpPeriod, 1, 3);
    int row = 2;
    // Adds one criterion row: a lookup and its "All" box, stored through references into the
    // form's members. The box is ticked before the signal is connected, so the lookup has to be
    // disabled by hand; from then on the toggle keeps the two opposite.
    auto choice = [this, grid, &row](const char* caption, QComboBox*& lookup, QCheckBox*& all) {
        lookup = new QComboBox(this);
        all = new QCheckBox(QStringLiteral("All"), this);
        all->setChecked(true);
        lookup->setEnabled(false);
        connect(all, &QCheckBox::toggled, lookup, [lookup](bool ticked) { lookup->setEnabled(!ticked); });
        grid->addWidget(new QLabel(QLatin1String(caption), this), row, 0);
        grid->addWidget(lookup, row, 1, 1, 3);
        grid->addWidget(all, row, 4);
        ++row;
    };
    choice("Department", lkpDept, cbAllDept);
    choice("Salesman", lkpSalesman, cbAllSalesman);
    choice("Income A/c", lkpIncomeAc, cbAllInc);
    choice("Expense A/c", lkpExpenseAc, cbAllExp);
    page->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnExecute = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(btnExecute);
    buttons->addWidget(btnClose);
    page->addLayout(buttons);
    page->addStretch();

    // Credits to profit-and-loss accounts are the job's income and debits its expense, whatever
    // the account's own side; each amount is the ledger's rounded one.
    UseAccountsConnection(
        fdqCostSheetSummary,
        QStringLiteral("SELECT V.DEPTCODE, DP.DEPTNAME, COALESCE(S.SALESMAN_NAME, '') AS SALESMAN_NAME, V.JOB_NO, "
                       "J.JOB_DATE, SUM(CASE WHEN V.DR_CR = 'C' THEN ABS(V.NET_AMOUNT) ELSE 0 END) AS INCOME, "
                       "SUM(CASE WHEN V.DR_CR = 'D' THEN ABS(V.NET_AMOUNT) ELSE 0 END) AS EXPENSE "
                       "FROM VI_LEDGER V JOIN JOB_DEPT J ON J.JOB_NO = V.JOB_NO "
                       "LEFT JOIN DEPT DP ON DP.DEPTCODE = J.DEPTCODE "
                       "JOIN ACLEVEL3 L3 ON L3.L3_CODE = V.PARENT_CODE JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                       "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE AND L1.PL_BS = 'P' "
                       "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = J.SALESMAN_CODE "
                       "WHERE COALESCE(V.JOB_NO, '') <> '' AND V.VOUCHER_DATE BETWEEN :fromdate AND :todate "
                       "AND (:ALL_DEPT = 1 OR V.DEPTCODE = :DEPTCODE) "
                       "AND (:ALL_SALESMAN = 1 OR J.SALESMAN_CODE = :SALESMAN_CODE) "
                       "AND (:ALL_ACCOUNTS = 1 OR V.AC_CODE = :INCOME_AC OR V.AC_CODE = :EXPENSE_AC) "
                       "GROUP BY V.DEPTCODE, DP.DEPTNAME, COALESCE(S.SALESMAN_NAME, ''), V.JOB_NO, J.JOB_DATE "
                       "ORDER BY V.DEPTCODE, DP.DEPTNAME, 3, V.JOB_NO, J.JOB_DATE"));
    fdqCostSheetSummary.SetReadOnly(true);
    fdqCostSheetSummary.AddCalcField(QStringLiteral("PROFIT"), FieldType::Currency);
    // Works out PROFIT from the two sums of the row, through Money so that no residue of double
    // arithmetic reaches the page. Income of 500 and expense of 320 give 180.
    fdqCostSheetSummary.OnCalcFields = [](ClientDataSet& set) {
        set.FieldByName(QStringLiteral("PROFIT"))
            .SetAsFloat((Money::fromDouble(set.FieldByName(QStringLiteral("INCOME")).AsFloat())
                         - Money::fromDouble(set.FieldByName(QStringLiteral("EXPENSE")).AsFloat()))
                            .toDouble());
    };
    // The pipeline reads from the form's dataset and the report receives a bare pointer to it. The
    // form keeps the ownership, so the pipeline must exist for as long as the report may print.
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(fdqCostSheetSummary);
    rptCostSheetSummary->setLayout(CostSheetSummaryLayout());
    rptCostSheetSummary->setPipeline(CostSheetSummaryPipeline, pipeline_.get());
    rptCostSheetSummary->documentName = QStringLiteral("Cost Sheet Summary");

    // Period and "Upto" share a handler, so ticking the box recalculates the dates for the period
    // already chosen.
    connect(cxLkpPeriod, &QComboBox::currentIndexChanged, this, &TCostSheetSummaryForm::cxLkpPeriodPropertiesChange);
    connect(cxCbUpto, &QCheckBox::toggled, this, &TCostSheetSummaryForm::cxLkpPeriodPropertiesChange);
    connect(btnExecute, &QPushButton::clicked, this, &TCostSheetSummaryForm::btnExecuteClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    FormShow();
}

TCostSheetSummaryForm::~TCostSheetSummaryForm() = default;

// Sets the starting dates, selects the matching period and refills the lookups. It can run again,
// because the lookups are cleared before filling.
void TCostSheetSummaryForm::FormShow()
{
    const TdmAccounts& dm = dmAccounts();
    // Once today lies past AC_TrEnDate, that date is the end of the range; until then it is
    // gvWorkDate. The start is the first day of the same month, so an end on the 18th gives the
    // 1st to the 18th.
    const QDate to = QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate;
    const QDate from(to.year(), to.month(), 1);
    periods_ = LoadPeriods(gvFinYrCode, *cxLkpPeriod);
    // Falls back to the first period when none begins on that day.
    int current = 0;
    for (size_t i = 0; i < periods_.size(); ++i)
        if (periods_[i].start == from)
            current = int(i);
    {
        // Selecting the period must not run the change handler here: it would set the end date to
        // the period's end, whereas the form opens with the date worked out above.
        const QSignalBlocker quiet(cxLkpPeriod);
        cxLkpPeriod->setCurrentIndex(periods_.empty() ? -1 : current);
    }
    dtFrom->setDate(from);
    dtTo->setDate(to);
    for (QComboBox* lookup : {lkpDept, lkpSalesman, lkpIncomeAc, lkpExpenseAc})
        lookup->clear();
    fill(*lkpDept, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTNAME"));
    // Salesmen without a name are left out, as they would appear as blank entries.
    fill(*lkpSalesman, QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN "
                                      "WHERE COALESCE(SALESMAN_NAME, '') <> '' ORDER BY SALESMAN_NAME"));
    // Income accounts come from the credit-side groups and expense accounts from the debit-side
    // ones. This limits just what is offered; the query splits amounts by the side of the posting.
    fill(*lkpIncomeAc, plAccounts("C"));
    fill(*lkpExpenseAc, plAccounts("D"));
}

// Relies on periods_ having the same order as the lookup's entries. With "Upto" ticked, choosing
// the third period gives the start of the first to the end of the third; without it, the third
// alone. With no period loaded or selected the dates stay as they are.
void TCostSheetSummaryForm::cxLkpPeriodPropertiesChange()
{
    const int chosen = cxLkpPeriod->currentIndex();
    if (periods_.empty() || chosen < 0)
        return;
    const ReportPeriod& p = periods_[size_t(chosen)];
    dtFrom->setDate(cxCbUpto->isChecked() ? periods_.front().start : p.start);
    dtTo->setDate(p.end);
}

void TCostSheetSummaryForm::btnExecuteClick()
{
    const ButtonsOff off({btnExecute});
    const Hourglass busy;
    // With nothing selected, currentData is an invalid value and the code becomes empty text.
    auto code = [](const QComboBox* lookup) { return lookup->currentData().toString(); };
    const bool allIncome = cbAllInc->isChecked();
    const bool allExpense = cbAllExp->isChecked();
    ClientDataSet& set = fdqCostSheetSummary;
    // Parameters are set on the closed set, and Open then runs the query again; otherwise a second
    // print could show the rows of the first.
    CloseDataSet(set);
    set.SetParam(QStringLiteral("fromdate"), dtFrom->date());
    set.SetParam(QStringLiteral("todate"), dtTo->date());
    // A flag of 1 makes its condition true for every row, so the code sent beside it has no
    // effect.
    set.SetParam(QStringLiteral("ALL_DEPT"), cbAllDept->isChecked() ? 1 : 0);
    set.SetParam(QStringLiteral("DEPTCODE"), code(lkpDept));
    set.SetParam(QStringLiteral("ALL_SALESMAN"), cbAllSalesman->isChecked() ? 1 : 0);
    set.SetParam(QStringLiteral("SALESMAN_CODE"), code(lkpSalesman));
    // A ticked box names no account; with both ticked every account counts.
    set.SetParam(QStringLiteral("ALL_ACCOUNTS"), allIncome && allExpense ? 1 : 0);
    // A null matches no account in SQL. With "All" ticked for income and one expense account
    // chosen, ALL_ACCOUNTS is 0 and INCOME_AC is null, so the postings to that expense account are
    // the ones summed. With two accounts chosen, postings to either count.
    set.SetParam(QStringLiteral("INCOME_AC"), allIncome ? QVariant() : QVariant(code(lkpIncomeAc)));
    set.SetParam(QStringLiteral("EXPENSE_AC"), allExpense ? QVariant() : QVariant(code(lkpExpenseAc)));
    set.Open();
    // Without rows the method ends here and no report is opened.
    if (set.IsEmpty())
        return;
    report::Report& report = *rptCostSheetSummary;
    SetReportCompanyHeader(report);
    // Written before each print from the same date fields that supplied the parameters, so the
    // heading matches the rows.
    SetReportComponentText(QStringLiteral("lblFromTo"), shortDates(dtFrom->date(), dtTo->date()), report);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    PrintReport(report, QStringLiteral("Cost Sheet Summary"), false);
}
