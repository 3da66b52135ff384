/*
 * Prints budget against actual for the open financial year, by one of four intervals and for
 * income or expense accounts. A print collects the year's periods, has TBudgetSets fill its
 * temporary table, and then gives the chosen report a layout, a pipeline over that table and its
 * heading texts, in that order. The checked button's index, 0 to 3, selects the title, the report
 * and the layout alike. While the form is open the shared period list is filtered to the open
 * year, and FormClose must lift that filter again.
 */
#include "accounts/ledgers/Budget.h"

#include "accounts/core/LedgerListSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/BudgetLayouts.h"
#include "accounts/ledgers/BudgetSets.h"
#include "app/base/ReportOutput.h"
#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using platform::db::ClientDataSet;

namespace {

// Indexed by the budget option, in the order of the radio buttons. The closing space matters,
// since the account type is appended: option 1 with income gives "QUARTERLY BUDGET VS ACTUAL
// REPORT FOR INCOME ACCOUNTS".
const char* const Titles[] = {"MONTHLY BUDGET VS ACTUAL REPORT FOR ", "QUARTERLY BUDGET VS ACTUAL REPORT FOR ",
                              "HALF-YEARLY BUDGET VS ACTUAL REPORT FOR ", "ANNUAL BUDGET VS ACTUAL REPORT FOR "};
const char* const PrintTitles[] = {"Monthly Budget", "Quarterly Budget", "Half-yearly Budget", "Annual Budget"};

QString monthText(const QDate& date)
{
    // English month names in any system language, as in "Apr 2023"; an invalid date gives an empty
    // text.
    return QLocale::c().toString(date, QStringLiteral("MMM yyyy"));
}

// The year is not checked here: the filter set by FormCreate limits the list to it. The walk
// leaves the shared list at its end.
std::vector<TBudgetSets::Period> periodsOfYear()
{
    ClientDataSet& periods = LedgerLists().cdsPeriodsL;
    std::vector<TBudgetSets::Period> found;
    for (periods.First(); !periods.Eof(); periods.Next())
        found.push_back({periods.FieldByName(QStringLiteral("PERIOD")).AsInteger(),
                         periods.FieldByName(QStringLiteral("START_DATE")).AsDate()});
    return found;
}

// The caller's array must have room for a button per item, and there must be at least one item,
// since the first is checked. The buttons share the box as parent, which makes them exclusive
// within it and independent of the other box.
QGroupBox* radioBox(const QString& title, std::initializer_list<const char*> items, QRadioButton** buttons, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    int i = 0;
    for (const char* item : items) {
        buttons[i] = new QRadioButton(QLatin1String(item), box);
        layout->addWidget(buttons[i++]);
    }
    buttons[0]->setChecked(true);
    return box;
}

} // namespace

TBudgetForm::TBudgetForm(QWidget* parent) : QWidget(parent), sets_(std::make_unique<TBudgetSets>())
{
    setWindowTitle(QStringLiteral("Budget"));
    RGBudgetOption = radioBox(QStringLiteral("Budget Options"), {"Monthly ", "Quarterly", "Half Yearly", "Annual"},
                              rbOption, this);
    // The index of the checked button is passed on as the type, so the order here must agree with
    // the numbering in TBudgetSets.
    RGIncExp = radioBox(QStringLiteral("Budget Type"), {"Income", "Expense"}, rbType, this);
    OKBtn = new QPushButton(QStringLiteral("Print"), this);
    OKBtn->setDefault(true);
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);

    auto* choices = new QHBoxLayout;
    choices->addWidget(RGBudgetOption);
    choices->addWidget(RGIncExp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addStretch();
    setMaximumSize(420, 260);

    connect(OKBtn, &QPushButton::clicked, this, [this] { ui::Guarded([this] { OKBtnClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    FormCreate();
}

TBudgetForm::~TBudgetForm()
{
    // Covers a form deleted without being closed; after closeEvent the closed_ flag makes this
    // call do nothing.
    FormClose();
}

void TBudgetForm::FormCreate()
{
    ClientDataSet& periods = LedgerLists().cdsPeriodsL;
    // Closed before the filter changes, so that Open reads the list under the new one. For year
    // code 7 the filter is "(FIN_YR_CODE=7)".
    periods.Close();
    periods.SetFilter(QStringLiteral("(FIN_YR_CODE=") + QString::number(gvFinYrCode) + QLatin1Char(')'));
    periods.SetFiltered(true);
    periods.Open();
    dmAccounts().cdsBudgetL.Close();
    dmAccounts().cdsBudgetL.Open();
}

void TBudgetForm::FormClose()
{
    if (closed_)
        return;
    // Set before the work, so that a failure below is not tried again from the destructor.
    closed_ = true;
    // Other screens see every year's periods again.
    try {
        // FormClose also runs in the destructor, where an escaping exception would end the
        // program; the handler below therefore swallows it.
        dmAccounts().cdsBudgetL.Close();
        ClientDataSet& periods = LedgerLists().cdsPeriodsL;
        periods.SetFiltered(false);
        periods.SetFilter(QString());
        periods.Close();
    } catch (const std::exception&) {
        // The module went first at the end of the run.
    }
}

void TBudgetForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

int TBudgetForm::chosen(QRadioButton* const* buttons, int count) const
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked())
            return i;
    return 0;
}

report::Report& TBudgetForm::ReportOf(int option)
{
    report::Report* reports[] = {&rptMBudget, &rptQBudget, &rptHBudget, &rptABudget};
    // An option out of range takes the nearest report instead of reading past the array.
    return *reports[std::clamp(option, 0, 3)];
}

void TBudgetForm::OKBtnClick()
{
    // Keeps a second click from starting another print while this one builds its table; the guard
    // enables the button again even after a throw.
    OKBtn->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        OKBtn->setEnabled(true);
    });
    const int option = chosen(rbOption, 4);
    const int type = chosen(rbType, 2);
    const std::vector<TBudgetSets::Period> periods = periodsOfYear();
    TdmAccounts& dm = dmAccounts();
    // The budget list is shared and may have been closed since FormCreate opened it.
    TdmAccounts::OpenWhenClosed(dm.cdsBudgetL);
    sets_->Build(option, type, periods, dm.cdsBudgetL);

    report::Report& report = ReportOf(option);
    // The layout comes before the labels and formats below, because those are set on components
    // the layout brings.
    report.setLayout(BudgetLayout(option, int(periods.size())));
    // The report is given a bare pointer, so the pipeline is kept as a member and outlives this
    // method.
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(sets_->tblBudgetTemp());
    report.setPipeline(QStringLiteral("BudgetPipeline"), pipeline_.get());
    SetBudgetReportLabels(report, option, type);
    SetReportDrCrFormats(dm.AC_BaseCurrency(), report);
    PrintReport(report, QLatin1String(PrintTitles[option]), false);
}

void TBudgetForm::SetBudgetReportLabels(report::Report& report, int option, int type)
{
    SetReportComponentText(QStringLiteral("CompanyName"), gvCompanyName.trimmed(), report);
    SetReportComponentText(QStringLiteral("lblTitle"),
                           QLatin1String(Titles[option]) +
                               (type == TBudgetSets::Income ? QStringLiteral("INCOME ACCOUNTS") : QStringLiteral("EXPENSE ACCOUNTS")),
                           report);
    // Without a login module the year is left blank.
    SetReportComponentText(QStringLiteral("lblFinYear"), LoginDataMod ? LoginDataMod->CurrentYearText() : QString(), report);
    const std::vector<TBudgetSets::Period> periods = periodsOfYear();
    const auto startOf = [&periods](int period) {
        for (const TBudgetSets::Period& p : periods)
            if (p.period == period)
                return p.start;
        // A period not in the list gives an invalid date, and so an empty month in the heading.
        return QDate();
    };
    // Headings are numbered by their position in this list, not by the column number it holds.
    const std::vector<int> columns = TBudgetSets::ReportedColumns(option, int(periods.size()));
    for (int i = 0; i < int(columns.size()); ++i) {
        // The heading runs from the first to the last period the column sums, so the column must
        // have at least one. If it sums periods 1, 2 and 3 of a year starting in April 2023 it
        // reads "Apr 2023 - Jun 2023"; with period 1 alone it reads "Apr 2023".
        const std::vector<int> summed = TBudgetSets::PeriodsOfColumn(option, columns[size_t(i)]);
        QString text = monthText(startOf(summed.front()));
        if (summed.size() > 1)
            text += QStringLiteral(" - ") + monthText(startOf(summed.back()));
        SetReportComponentText(BudgetHeadingLabel(option, i), text, report);
    }
}
