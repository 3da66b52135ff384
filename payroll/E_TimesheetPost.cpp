/*
 * Works out a month's timesheet totals per employee, lets some amounts be adjusted and posts the
 * result. The form owns a posting object that holds the periods and the summary; the grid shows
 * that summary grouped by department. Selecting a month decides whether processing and posting are
 * allowed, Process fills the summary, and Post and Print work on what it holds. Post does nothing
 * until there are summary rows.
 */
#include "payroll/E_TimesheetPost.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "payroll/MonthLookup.h"
#include "payroll/TimesheetPosting.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using ui::GridColumn;
using ui::SummaryKind;

namespace {

// The amounts are shown to the base currency's decimals.
QString amountFormat(int decimals)
{
    // Three decimals give 0.000, for example. Zero decimals, or more than four, fall to the
    // default and return an empty format.
    switch (decimals) {
    case 1: return QStringLiteral("0.0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("0.000");
    case 4: return QStringLiteral("0.0000");
    default: return {};
    }
}

} // namespace

TE_TimesheetPostForm::TE_TimesheetPostForm(QWidget* parent)
    : QWidget(parent), posting_(std::make_unique<TTimesheetPosting>())
{
    setWindowTitle(QStringLiteral("Post Timesheet"));
    TTimesheetPosting& posting = *posting_;
    // One format serves the dataset's fields, the grid columns and the net total, so the same
    // amount looks alike in each.
    const QString amounts = amountFormat(dmAccounts().AC_BaseCurrencyDecimals());
    for (const char* amount : {"SALARY_AMT", "ALLOWANCE_AMT", "OT_AMT", "DED_AMT", "OTHER_DED_AMT", "NET_AMOUNT"})
        posting.cdsSummary.FieldByName(QLatin1String(amount)).SetDisplayFormat(amounts);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Month"), this));
    cxLkpPeriod = new QComboBox(this);
    cxLkpPeriod->setMinimumWidth(170);
    cxLkpPeriod->setMaxVisibleItems(12);
    bar->addWidget(cxLkpPeriod);
    const auto button = [this, bar](const QString& caption) {
        auto* made = new QPushButton(caption, this);
        bar->addWidget(made);
        return made;
    };
    btnProcess = button(QStringLiteral("Process Timesheet"));
    btnPost = button(QStringLiteral("Post Timesheet"));
    btnPrint = button(QStringLiteral("Print"));
    CloseBtn = button(QStringLiteral("&Close"));
    bar->addStretch();

    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setDataSet(&posting.cdsSummary);
    cxGrid1->setColumns({
        // Shown as the groups' captions.
        GridColumn{.field = "DEPTNAME", .caption = "Department", .visible = false, .readOnly = true},
        GridColumn{.field = "EMPNAME", .caption = "Employee", .readOnly = true},
        GridColumn{.field = "ID", .caption = "ID", .readOnly = true},
        GridColumn{.field = "TOTAL_HRS", .caption = "Total Hrs.", .readOnly = true, .displayFormat = "0.00"},
        GridColumn{.field = "OT_HRS", .caption = "OT Hrs.", .readOnly = true, .displayFormat = "0.00"},
        GridColumn{.field = "LEAVE_HRS", .caption = "Leave Hrs.", .readOnly = true, .displayFormat = "0.00"},
        GridColumn{.field = "LEAVE_DAYS", .caption = "Leave days", .readOnly = true},
        GridColumn{.field = "SALARY_AMT", .caption = "Salary", .displayFormat = amounts},
        GridColumn{.field = "ALLOWANCE_AMT", .caption = "Allowance", .readOnly = true, .displayFormat = amounts},
        GridColumn{.field = "OT_AMT", .caption = "Overtime", .displayFormat = amounts},
        GridColumn{.field = "DED_AMT", .caption = "Leave Deduction", .displayFormat = amounts},
        GridColumn{.field = "OTHER_DED_AMT", .caption = "Other Deduction", .readOnly = true, .displayFormat = amounts},
        GridColumn{.field = "NET_AMOUNT", .caption = "Net Amount", .readOnly = true, .displayFormat = amounts,
                   .summary = SummaryKind::Sum, .summaryFormat = amounts},
    });
    // Editing is on for the whole grid, but only Salary, Overtime and Leave Deduction lack
    // readOnly, so just these three amounts can be typed over before posting.
    cxGrid1->setEditingAllowed(true);
    cxGrid1->setGroupFooters(true);
    // Groups by the hidden DEPTNAME column. Net Amount is the only column with a summary, so the
    // group footers carry the net sum of each department.
    cxGrid1->groupBy({QStringLiteral("DEPTNAME")});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(cxGrid1, 1);

    const auto guarded = [this](QPushButton* clicked, void (TE_TimesheetPostForm::*handler)()) {
        connect(clicked, &QPushButton::clicked, this,
                [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(btnProcess, &TE_TimesheetPostForm::btnProcessClick);
    guarded(btnPost, &TE_TimesheetPostForm::btnPostClick);
    guarded(btnPrint, &TE_TimesheetPostForm::btnPrintClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);

    FormShow();
    // Connected after FormShow, so filling the month box does not trigger the check; FormShow
    // makes it once when the list is complete.
    connect(cxLkpPeriod, &QComboBox::currentIndexChanged, this, [this] { ui::Guarded([this] { CheckPayrollClosed(); }); });
}

TE_TimesheetPostForm::~TE_TimesheetPostForm()
{
    // The grid outlives posting_, as QWidget deletes its children after the members are gone, so
    // it has to let go of the summary here.
    cxGrid1->setDataSet(nullptr);
}

void TE_TimesheetPostForm::FormShow()
{
    TTimesheetPosting& posting = *posting_;
    posting.LoadPeriods();
    // The period number is stored with each month as its value; CheckPayrollClosed reads it back
    // to select the period.
    payroll::FillMonthLookup(*cxLkpPeriod, posting.cdsPeriods, [](const ClientDataSet& periods) {
        return QVariant(periods.FieldByName(QStringLiteral("PERIOD")).AsInteger());
    });
    CheckPayrollClosed();
}

void TE_TimesheetPostForm::CheckPayrollClosed()
{
    TTimesheetPosting& posting = *posting_;
    // SelectPeriod is called for its effect as well as its answer, and only when a month is
    // chosen. CanPost is asked afterwards, so it speaks of the period just selected.
    const bool chosen = cxLkpPeriod->currentIndex() >= 0 && posting.SelectPeriod(cxLkpPeriod->currentData().toInt());
    btnProcess->setEnabled(chosen);
    btnPost->setEnabled(chosen && posting.CanPost());
    // Print waits for btnProcessClick, so that a summary is not printed straight after another
    // month has been chosen.
    btnPrint->setEnabled(false);
}

void TE_TimesheetPostForm::btnProcessClick()
{
    TTimesheetPosting& posting = *posting_;
    posting.ProcessTimesheetSummary();
    cxGrid1->expandAll();
    // A month without any rows leaves Print disabled.
    btnPrint->setEnabled(!posting.cdsSummary.IsEmpty());
}

void TE_TimesheetPostForm::btnPostClick()
{
    TTimesheetPosting& posting = *posting_;
    // Active is tested first, as a summary that was never opened has no rows to ask about.
    if (!posting.cdsSummary.Active() || posting.cdsSummary.IsEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The inner block ends the wait cursor before the message appears, and also when Post
        // throws; in that case the message is not reached.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        posting.Post();
    }
    ui::ShowInformation(TTimesheetPosting::PostedText);
}

void TE_TimesheetPostForm::btnPrintClick()
{
    TTimesheetPosting& posting = *posting_;
    // The month comes from the posting object, giving a title such as "Timesheet Summary for
    // March, 2024". The C locale keeps the month name in English.
    PreviewGrid(*cxGrid1, QStringLiteral("Timesheet Summary Preview"),
                QStringLiteral("Timesheet Summary for ") + QLocale::c().toString(posting.StartDate(), "MMMM, yyyy"), false,
                true);
}
