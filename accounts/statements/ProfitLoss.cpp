/*
 * Lets the user choose a schedule, a date range, a department and one of five column sets, then
 * builds a profit and loss statement and sends it to the chosen output. The constructor fills the
 * controls and connects their signals; the slots keep the dates and the department choice
 * consistent. Each preview copies the controls into a request, replaces the held statement with
 * the result of BuildProfitLoss and refills two data sets from it. The report reads those sets
 * through the pipelines, so they must be filled before printStatement runs. The second date range
 * printed in the headings comes from the statement, not from the controls.
 */
#include "accounts/statements/ProfitLoss.h"

#include "accounts/statements/ProfitLossData.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/FinStatementLayouts.h"
#include "accounts/statements/ReportPeriod.h"
#include "app/base/ReportOutput.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The position of a caption becomes its button id, which btnPreviewClick casts to ProfitLossShow.
// Reordering the captions without the enumeration would build a different column set from the one
// chosen.
const char* const showCaptions[] = {"only Selected Period", "for the Period && upto the Period", "with Budget",
                                    "with Budget (for the Period && upto the Period)", "Previous Year Comparison"};

QString rangeText(const QDate& from, const QDate& to)
{
    const QString format = QtDateFormat(gvDateFormat);
    return from.toString(format) + QStringLiteral(" - ") + to.toString(format);
}

} // namespace

TProfitLossForm::TProfitLossForm(QWidget* parent) : QWidget(parent), statement_(std::make_unique<ProfitLoss>())
{
    setWindowTitle(QStringLiteral("Profit & Loss Statement"));
    TdmAccounts& dm = dmAccounts();
    cmbSchedule = new QComboBox(this);
    cmbSchedule->setMinimumWidth(220);
    gbPeriod = new ReportPeriodBox(dm.AC_TrStDate(), dm.AC_TrEnDate(), gvWorkDate, true, this);
    gbPeriod->chkFor->hide();
    for (QDateEdit* date : {gbPeriod->deFrom, gbPeriod->deTo})
        date->setDisplayFormat(QtDateFormat(gvDateFormat));

    gbDepartment = new QGroupBox(QStringLiteral("Department"), this);
    rbAllDept = new QRadioButton(QStringLiteral("All"), gbDepartment);
    rbSelectedDept = new QRadioButton(QStringLiteral("Selected"), gbDepartment);
    rbAllDept->setChecked(true);
    cmbDept = new QComboBox(gbDepartment);
    cmbDept->setMinimumWidth(200);
    // Set by hand to match the checked "All", because departmentChosen is not connected until the
    // end of the constructor.
    cmbDept->setEnabled(false);
    ui::clearChoiceOnDelete(cmbDept);
    auto* deptLayout = new QHBoxLayout(gbDepartment);
    deptLayout->addWidget(rbAllDept);
    deptLayout->addWidget(rbSelectedDept);
    deptLayout->addWidget(cmbDept, 1);
    // When the box is hidden "All" stays checked, so the statement covers all departments.
    gbDepartment->setVisible(gvJobAllocation);

    auto* gbShow = new QGroupBox(QStringLiteral("Show"), this);
    rgShow = new QButtonGroup(this);
    auto* showLayout = new QVBoxLayout(gbShow);
    for (int i = 0; i < 5; ++i) {
        // A doubled "&" shows one ampersand, as in the captions' own text.
        auto* choice = new QRadioButton(QString::fromLatin1(showCaptions[i]), gbShow);
        rgShow->addButton(choice, i);
        showLayout->addWidget(choice);
    }
    rgShow->button(0)->setChecked(true);

    btnPreview = new QPushButton(this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnOpenReport = new QPushButton(QStringLiteral("Open Saved Report"), this);
    // The output box takes a reference to btnPreview, so the button has to exist first.
    gbOutput = new StatementOutputBox(*btnPreview, this);

    auto* criteria = new QFormLayout;
    criteria->addRow(QStringLiteral("Schedule"), cmbSchedule);
    auto* choices = new QHBoxLayout;
    choices->addWidget(gbShow);
    choices->addWidget(gbOutput);
    choices->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnPreview, btnOpenReport, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(gbPeriod);
    layout->addWidget(gbDepartment);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addStretch();

    const QSqlDatabase db = AccountsConnection();
    gbPeriod->LoadPeriods(db, dm.AC_ActiveFinYrCode());
    // The dates that this selection may leave are overwritten further down; the period list has to
    // be loaded before it.
    gbPeriod->SelectCurrentMonth(QDate::currentDate());
    schedules_ = OfferSchedules(*cmbSchedule, *this, db, QStringLiteral("P"),
                                QStringLiteral("Profit & Loss schedule not created!"));
    for (QSqlQuery q = platform::db::execute(db, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTNAME"));
         q.next();)
        cmbDept->addItem(q.value(1).toString() + QStringLiteral(" (") + q.value(0).toString() + u')', q.value(0));
    // Qt selects the first item added to an empty combo box. Clearing that leaves no department
    // chosen until the user asks for one.
    cmbDept->setCurrentIndex(-1);

    // From the year's start to the working date's month end, or the year's end once the year is over.
    gbPeriod->deFrom->setDate(dm.AC_TrStDate());
    // The first of the month plus one month less one day gives the last day for months of
    // different lengths: 15 February 2024 goes to 1 February, 1 March and then 29 February.
    const QDate monthEnd = QDate(gvWorkDate.year(), gvWorkDate.month(), 1).addMonths(1).addDays(-1);
    gbPeriod->deTo->setDate(QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : monthEnd);
    // A working date before the year's start would put the end before the beginning. With a year
    // from 1 April and a working date in March, the month end of 31 March is moved to 1 April, a
    // range of one day.
    if (gbPeriod->deFrom->date() > gbPeriod->deTo->date())
        gbPeriod->deTo->setDate(gbPeriod->deFrom->date());

    // The sets get their fields before the pipelines are made on them. The pipelines hold on to
    // these members, which are declared earlier in the class and so outlive them.
    DefineStatementSets(cdsPLBS, cdsDetails);
    pipelines_ = std::make_unique<StatementPipelines>(cdsPLBS, cdsDetails);

    connect(gbPeriod->chkUpto, &QCheckBox::clicked, this, &TProfitLossForm::periodRule);
    // This signal follows Enter or the loss of focus, so a half-typed date is not judged. Setting
    // the date from code does not raise it.
    connect(gbPeriod->deFrom, &QDateEdit::editingFinished, this, &TProfitLossForm::fromChanged);
    // One signal is enough for both buttons: they exclude each other, so "All" toggles whichever
    // way the choice goes.
    connect(rbAllDept, &QRadioButton::toggled, this, &TProfitLossForm::departmentChosen);
    connect(btnPreview, &QPushButton::clicked, this, &TProfitLossForm::btnPreviewClick);
    ConnectStatementButtons(*this, *btnClose, *btnOpenReport);
}

// Defined here because the header merely declares ProfitLoss, and the unique_ptr needs the
// complete type to delete it.
TProfitLossForm::~TProfitLossForm() = default;

// Empty until the first preview. Each preview assigns into the same object, so a reference kept by
// the caller then shows the new statement.
const ProfitLoss& TProfitLossForm::LastStatement() const
{
    return *statement_;
}

void TProfitLossForm::periodRule()
{
    // "Upto" puts the range back to the chosen period's rule, whatever the box did with it.
    gbPeriod->SelectPeriod(gbPeriod->cxLkpPeriod->currentIndex());
}

// Moves an earlier start date up to the first day of the financial year, which is itself allowed.
// The date is corrected before the message appears.
void TProfitLossForm::fromChanged()
{
    const QDate yearStart = dmAccounts().AC_TrStDate();
    if (gbPeriod->deFrom->date() >= yearStart)
        return;
    gbPeriod->deFrom->setDate(yearStart);
    ui::ShowInformation(QStringLiteral("Date cannot be less than financial year start date!"));
}

// Picks the first department the first time "Selected" is chosen. Going back to "All" disables the
// list but keeps its entry for the next time.
void TProfitLossForm::departmentChosen()
{
    const bool selected = rbSelectedDept->isChecked();
    cmbDept->setEnabled(selected);
    if (selected && cmbDept->currentIndex() < 0 && cmbDept->count() > 0)
        cmbDept->setCurrentIndex(0);
}

void TProfitLossForm::btnPreviewClick()
{
    if (cmbSchedule->currentIndex() < 0)
        return;
    // Checked again here because a date set from code does not raise editingFinished. The preview
    // goes on with the corrected date.
    fromChanged();
    btnPreview->setEnabled(false);
    // Enables the button again however the method ends, also when the database raises an
    // exception.
    const auto enable = qScopeGuard([this] { btnPreview->setEnabled(true); });
    TdmAccounts& dm = dmAccounts();
    ProfitLossRequest request;
    request.finSchKey = cmbSchedule->currentData().toInt();
    request.finYrCode = dm.AC_ActiveFinYrCode();
    request.yearStart = dm.AC_TrStDate();
    request.from = gbPeriod->deFrom->date();
    request.to = gbPeriod->deTo->date();
    request.allDepartments = !rbSelectedDept->isChecked();
    // BuildProfitLoss reads the code just for a single department, so a choice left in the
    // disabled list has no effect.
    request.deptCode = cmbDept->currentIndex() < 0 ? QString() : cmbDept->currentData().toString();
    // checkedId() is -1 when no button is checked; that falls back to 0, the selected period
    // alone.
    request.show = ProfitLossShow(std::max(0, rgShow->checkedId()));
    {
        // The inner block ends the wait cursor before the report is sent out.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        *statement_ = BuildProfitLoss(AccountsConnection(), request);
        FillStatementSets(cdsPLBS, statement_->lines, cdsDetails, statement_->accounts);
    }
    printStatement(int(request.show));
}

// Expects the statement and both sets to be filled. The layout is set first because the texts
// below are written into its components.
void TProfitLossForm::printStatement(int show)
{
    ProfitLossRpt.setLayout(ProfitLossLayout(show));
    pipelines_->bind(ProfitLossRpt);
    const QString period = rangeText(gbPeriod->deFrom->date(), gbPeriod->deTo->date());
    const QString second = rangeText(statement_->toDateFrom, statement_->toDateTo);
    const std::vector<const char*> columns = ProfitLossColumns(show);
    int n = 0;
    // Headings are numbered by column position from Caption1. If the list were curbal and uptobal,
    // Caption1 would show the chosen period and Caption2 the second range.
    for (const char* column : columns) {
        const QString name = QLatin1String(column);
        const bool secondRange = name == QLatin1String("uptobal") || name == QLatin1String("uptobudgeted") ||
                                 name == QLatin1String("varianceupto");
        SetReportComponentText(QStringLiteral("Caption%1").arg(++n), secondRange ? second : period, ProfitLossRpt);
    }
    // An empty text clears the department of an earlier preview when all departments are shown.
    SetReportComponentText(QStringLiteral("Department"), rbSelectedDept->isChecked() ? cmbDept->currentText() : QString(),
                           ProfitLossRpt);
    SetReportComponentText(QStringLiteral("DateRange"), period, ProfitLossRpt);
    SetReportPLFormats(dmAccounts().AC_BaseCurrency(), ProfitLossRpt, true);
    gbOutput->prepare(ProfitLossRpt);
    if (gbOutput->saving())
        PrintReport(ProfitLossRpt, QStringLiteral("Profit and Loss"), false);
    else if (show == int(ProfitLossShow::PreviousYear))
        PrintReport(ProfitLossRpt, QStringLiteral("Profit & Loss"), false);
    else
        EmailReport(ProfitLossRpt, QStringLiteral("Profit & Loss"), QString(), QString(), false);
}
