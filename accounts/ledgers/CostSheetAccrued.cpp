/*
 * Collects the criteria for a cost sheet by job or department, with the choice of accrued
 * postings, and supplies them to TCostSheetBase through overridden methods. The constructor builds
 * the controls, connects the radio buttons and calls FormShow, which loads the departments, the
 * dates and the jobs. Afterwards cxgrpJobDeptClick shows the boxes that fit the kind of sheet, and
 * cxRgJobStatusClick refills the job list. request() reads the controls, and gvCosPosting decides
 * both whether the accrued choice is shown and whether it counts.
 */
#include "accounts/ledgers/CostSheetAccrued.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/StatementScreens.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace statement_screens;

namespace {

// Returns the box and hands the new combo box back through the reference parameter. The combo is a
// child of the box, so hiding the box hides caption and lookup together.
QGroupBox* lookupBox(QWidget* parent, const QString& caption, QComboBox*& lookup)
{
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    lookup = new QComboBox(box);
    layout->addWidget(lookup);
    return box;
}

} // namespace

TCostSheetAccruedForm::TCostSheetAccruedForm(QWidget* parent) : TCostSheetBase(parent)
{
    setWindowTitle(QStringLiteral("Cost Sheet - Accrued Posting"));
    // Created ahead of the pair below, which takes it as its second box, and kept in a member so
    // that cxgrpJobDeptClick can hide it for departments.
    cxRgJobStatus = choiceBox(this, QStringLiteral("Job Status"), {QStringLiteral("Open"), QStringLiteral("Closed")},
                              rgJobStatus);
    addPair(choiceBox(this, QStringLiteral("Cost Sheet by"), {QStringLiteral("Job No"), QStringLiteral("Department")},
                   cxgrpJobDept),
         cxRgJobStatus);
    cxgrpJobNo = lookupBox(this, QStringLiteral("Job No"), cmbJobNo);
    cxgrpDept = lookupBox(this, QStringLiteral("Department"), cmbDept);
    criteria->addWidget(cxgrpJobNo);
    criteria->addWidget(cxgrpDept);
    auto* period = new QGroupBox(QStringLiteral("Period"), this);
    auto* dates = new QFormLayout(period);
    cxdpFromDate = dateEditor(period);
    cxdpToDate = dateEditor(period);
    dates->addRow(QStringLiteral("From"), cxdpFromDate);
    dates->addRow(QStringLiteral("To"), cxdpToDate);
    criteria->addWidget(period);
    addPair(choiceBox(this, QStringLiteral("Display Account"), {QStringLiteral("Header"), QStringLiteral("Detail")},
                   cxgrpType),
         choiceBox(this, QStringLiteral("Show"),
                   {QStringLiteral("only Credits"), QStringLiteral("only Debits"),
                    QStringLiteral("Both Credits && Debits")},
                   cxRGShow));
    // Detail accounts and both sides are preset. Chosen counts from 0, so these are choices 1 and
    // 2 in request() and in the print methods.
    cxgrpType[1]->setChecked(true);
    cxRGShow[2]->setChecked(true);
    cxChkHideReceipts = new QCheckBox(QStringLiteral("Hide Receipt Transactions"), this);
    cxChkHideInvoices = new QCheckBox(QStringLiteral("Hide Invoice Transactions"), this);
    criteria->addWidget(cxChkHideReceipts);
    criteria->addWidget(cxChkHideInvoices);
    rgAccruedPostingBox = choiceBox(this, QStringLiteral("Accrued Posting"),
                                    {QStringLiteral("Hide Accrued Posting"), QStringLiteral("Show Accrued Posting"),
                                     QStringLiteral("Show Only Accrued Posting")},
                                    rgAccruedPosting);
    criteria->addWidget(rgAccruedPostingBox);
    cxchkSubtotal = new QCheckBox(QStringLiteral("Show Subtotal"), this);
    cxchkSubtotal->setChecked(true);
    criteria->addWidget(cxchkSubtotal);

    // Connected after the presets and filtered on the button that goes on, so a change of choice
    // runs its handler once instead of once for each of the two buttons involved.
    for (QRadioButton* b : cxgrpJobDept)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                cxgrpJobDeptClick();
        });
    for (QRadioButton* b : rgJobStatus)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                cxRgJobStatusClick();
        });
    FormShow();
}

void TCostSheetAccruedForm::FormShow()
{
    rgAccruedPostingBox->setVisible(gvCosPosting);
    fillList(*cmbDept, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTNAME"));
    const TdmAccounts& dm = dmAccounts();
    cxdpFromDate->setDate(dm.AC_TrStDate());
    // Once today is past AC_TrEnDate the period ends there; until then gvWorkDate is proposed.
    // With an end of 31 December, opening the form on 5 January proposes 31 December.
    cxdpToDate->setDate(QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate);
    // Both handlers are called by hand because the initial choice emits no signal to them: the
    // first hides the boxes that do not apply, the second fills the job list.
    cxgrpJobDeptClick();
    cxRgJobStatusClick();
}

// The lookup that does not apply is hidden, not cleared, so its selection is still there when the
// user switches back. Request reads the lookup by the same choice and never takes the hidden one.
void TCostSheetAccruedForm::cxgrpJobDeptClick()
{
    const bool job = Chosen(cxgrpJobDept) == 0;
    cxgrpJobNo->setVisible(job);
    cxRgJobStatus->setVisible(job);
    cxgrpDept->setVisible(!job);
}

void TCostSheetAccruedForm::cxRgJobStatusClick()
{
    // The status goes in as both arguments of fillJobs, which keeps to one status; this form has
    // no choice for all jobs.
    const QString status = Chosen(rgJobStatus) == 0 ? QStringLiteral("O") : QStringLiteral("C");
    fillJobs(*cmbJobNo, status, status);
}

cost_sheet::Request TCostSheetAccruedForm::request() const
{
    cost_sheet::Request r;
    r.kind = Chosen(cxgrpJobDept) == 0 ? cost_sheet::SheetFor::Job : cost_sheet::SheetFor::Department;
    const QComboBox* lookup = r.kind == cost_sheet::SheetFor::Job ? cmbJobNo : cmbDept;
    // An empty key stands for no selection in the lookup.
    r.key = lookup->currentIndex() >= 0 ? lookup->currentData().toString() : QString();
    r.from = cxdpFromDate->date();
    r.to = cxdpToDate->date();
    r.headerMode = Chosen(cxgrpType) == 0;
    // Tests the flag that also controls the visibility of the box, so a choice the user cannot see
    // is never applied. The captions must keep the order of the Accrued values, since the position
    // is cast to the enum.
    r.accrued = gvCosPosting ? cost_sheet::Accrued(Chosen(rgAccruedPosting)) : cost_sheet::Accrued::Hide;
    r.hideInvoices = cxChkHideInvoices->isChecked();
    r.hideReceipts = cxChkHideReceipts->isChecked();
    // Set for every request of this form; TCostSheetForm leaves the field at its default.
    r.byBaseAmount = true;
    return r;
}

// Of the choices credits (0), debits (1) and both (2), only 1 leaves the credits out; printDebits
// likewise leaves the debits out for 0 alone.
bool TCostSheetAccruedForm::printCredits() const
{
    return Chosen(cxRGShow) != 1;
}

bool TCostSheetAccruedForm::printDebits() const
{
    return Chosen(cxRGShow) != 0;
}

bool TCostSheetAccruedForm::showSubtotal() const
{
    return cxchkSubtotal->isChecked();
}

void TCostSheetAccruedForm::setHeaderLabels(report::Report& report) const
{
    // The kind of sheet is taken from JobNo, not from the radio buttons. For a department the
    // label shows DeptCode itself, where TCostSheetForm shows the text of its lookup.
    const bool job = !JobNo.isEmpty();
    showJobLabels(report, job);
    SetReportComponentText(QStringLiteral("pplblDeptHdr"), QStringLiteral("Department"), report);
    if (job)
        setJobLabels(report);
    else
        SetReportComponentText(QStringLiteral("pplblDept"), DeptCode, report);
}
