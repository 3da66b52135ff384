/*
 * Collects the criteria for a cost sheet by job, department or salesman and supplies them to
 * TCostSheetBase through overridden methods. The constructor builds the controls, connects the
 * radio buttons and ends with FormShow, which loads the lists and the default dates. From then on
 * sheetForClick keeps the matching lookup enabled and cxRgJobStatusClick refills the job list.
 * request() turns the state of the controls into a cost_sheet::Request, while setHeaderLabels goes
 * by JobNo, DeptCode and Salesmancode rather than by the buttons.
 */
#include "accounts/ledgers/CostSheet.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/StatementScreens.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

using namespace statement_screens;

TCostSheetForm::TCostSheetForm(QWidget* parent) : TCostSheetBase(parent)
{
    setWindowTitle(QStringLiteral("Cost Sheet"));
    // Built before the pair below because addPair takes it as its second box; sheetForClick later
    // enables or disables it as a whole.
    cxRgJobStatus = choiceBox(this, QStringLiteral("Job Status"),
                              {QStringLiteral("Open Jobs"), QStringLiteral("Closed Jobs"), QStringLiteral("All Jobs")},
                              rgJobStatus);
    addPair(choiceBox(this, QString(), {QStringLiteral("Job No"), QStringLiteral("Department"), QStringLiteral("Salesman")},
                   rgSheetFor),
         cxRgJobStatus);
    auto* form = new QFormLayout;
    cmbJobNo = new QComboBox(this);
    cmbDept = new QComboBox(this);
    cmbSalesman = new QComboBox(this);
    cxdpFromDate = dateEditor(this);
    cxdpToDate = dateEditor(this);
    form->addRow(QStringLiteral("Job No"), cmbJobNo);
    form->addRow(QStringLiteral("Department"), cmbDept);
    form->addRow(QStringLiteral("Salesman"), cmbSalesman);
    form->addRow(QStringLiteral("From"), cxdpFromDate);
    form->addRow(QStringLiteral("To"), cxdpToDate);
    criteria->addLayout(form);
    // The doubled ampersand in the caption makes Qt show a single one instead of marking a
    // shortcut key.
    addPair(choiceBox(this, QString(), {QStringLiteral("Transaction Header A/c"), QStringLiteral("Transaction Detail A/c")},
                   rgMode),
         choiceBox(this, QString(),
                   {QStringLiteral("Only Credits"), QStringLiteral("Only Debits"), QStringLiteral("Credits && Debits")},
                   rgShow));
    rgShow[2]->setChecked(true);
    cxchkSubtotal = new QCheckBox(QStringLiteral("Show Subtotal"), this);
    cxchkSubtotal->setChecked(true);
    cxchkDeptSum = new QCheckBox(QStringLiteral("Show Summary"), this);
    cxChkHideInvoices = new QCheckBox(QStringLiteral("Hide Invoices"), this);
    cxChkHideReceipts = new QCheckBox(QStringLiteral("Hide Receipts"), this);
    auto* boxes = new QGridLayout;
    boxes->addWidget(cxchkSubtotal, 0, 0);
    boxes->addWidget(cxchkDeptSum, 0, 1);
    boxes->addWidget(cxChkHideInvoices, 1, 0);
    boxes->addWidget(cxChkHideReceipts, 1, 1);
    criteria->addLayout(boxes);
    gbAccruedPosting = choiceBox(this, QStringLiteral("Accrued Posting"),
                                 {QStringLiteral("Hide Posting"), QStringLiteral("Show Posting"),
                                  QStringLiteral("Show Only Accrued Posting")},
                                 rgAccrued);
    criteria->addWidget(gbAccruedPosting);

    // A change of choice emits toggled twice, once for the button going off and once for the one
    // going on. Reacting to the latter alone runs the handler once, when the new choice is already
    // in place.
    for (QRadioButton* b : rgSheetFor)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                sheetForClick();
        });
    for (QRadioButton* b : rgJobStatus)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                cxRgJobStatusClick();
        });
    FormShow();
}

// Calls both click handlers directly, since the radio buttons emit nothing until the user changes
// them; without this the lookups would not match the initial choice and the job list would stay
// unfilled.
void TCostSheetForm::FormShow()
{
    sheetForClick();
    gbAccruedPosting->setEnabled(gvCosPosting);
    fillList(*cmbDept, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTNAME"));
    fillList(*cmbSalesman, QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN ORDER BY SALESMAN_NAME"));
    const TdmAccounts& dm = dmAccounts();
    cxdpFromDate->setDate(dm.AC_TrStDate());
    cxdpToDate->setDate(QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate);
    cxRgJobStatusClick();
}

// The numbers follow the order of the captions given to choiceBox: 0 job, 1 department, 2
// salesman. Job status goes with the job lookup because it affects nothing but the job list.
void TCostSheetForm::sheetForClick()
{
    const int kind = Chosen(rgSheetFor);
    cmbJobNo->setEnabled(kind == 0);
    cmbDept->setEnabled(kind == 1);
    cmbSalesman->setEnabled(kind == 2);
    cxRgJobStatus->setEnabled(kind == 0);
}

void TCostSheetForm::cxRgJobStatusClick()
{
    // Rows follow the order of the status buttons. Open and closed jobs pass the same code twice,
    // all jobs pass O and C; a new button needs a row here, as the choice is used as an index.
    const char* statuses[][2] = {{"O", "O"}, {"C", "C"}, {"O", "C"}};
    const auto& chosen = statuses[Chosen(rgJobStatus)];
    fillJobs(*cmbJobNo, QLatin1String(chosen[0]), QLatin1String(chosen[1]));
}

cost_sheet::Request TCostSheetForm::request() const
{
    cost_sheet::Request r;
    // The button position is cast straight to the enum, so the captions and the values of SheetFor
    // must stay in the same order. The same holds for Accrued below.
    r.kind = cost_sheet::SheetFor(Chosen(rgSheetFor));
    const QComboBox* lookup = r.kind == cost_sheet::SheetFor::Job          ? cmbJobNo
                              : r.kind == cost_sheet::SheetFor::Department ? cmbDept
                                                                           : cmbSalesman;
    // With nothing selected in the lookup the key is empty.
    r.key = lookup->currentIndex() >= 0 ? lookup->currentData().toString() : QString();
    r.from = cxdpFromDate->date();
    r.to = cxdpToDate->date();
    r.headerMode = Chosen(rgMode) == 0;
    // A disabled box counts as Hide, whatever button is checked in it. Qt also reports a box as
    // disabled while its parent is, so the request has to be read while the form is enabled.
    r.accrued = gbAccruedPosting->isEnabled() ? cost_sheet::Accrued(Chosen(rgAccrued)) : cost_sheet::Accrued::Hide;
    r.hideInvoices = cxChkHideInvoices->isChecked();
    r.hideReceipts = cxChkHideReceipts->isChecked();
    return r;
}

// Choice 0 is credits, 1 debits and 2 both, so credits print for 0 and 2 and debits for 0's
// opposite pair, 1 and 2.
bool TCostSheetForm::printCredits() const
{
    return Chosen(rgShow) != 1;
}

bool TCostSheetForm::printDebits() const
{
    return Chosen(rgShow) != 0;
}

bool TCostSheetForm::showSubtotal() const
{
    return cxchkSubtotal->isChecked();
}

bool TCostSheetForm::showSummary() const
{
    return cxchkDeptSum->isChecked();
}

void TCostSheetForm::setHeaderLabels(report::Report& report) const
{
    // A filled JobNo means a job sheet. Otherwise an empty Salesmancode gives the Department
    // heading, and the value below it is the text of the salesman or department lookup, depending
    // on whether DeptCode is empty.
    const bool job = !JobNo.isEmpty();
    showJobLabels(report, job);
    SetReportComponentVisible(QStringLiteral("pplblDept"), true, report);
    SetReportComponentText(QStringLiteral("pplblDeptHdr"),
                           Salesmancode.isEmpty() ? QStringLiteral("Department") : QStringLiteral("Salesman"), report);
    if (job)
        setJobLabels(report);
    else
        SetReportComponentText(QStringLiteral("pplblDept"),
                               DeptCode.isEmpty() ? cmbSalesman->currentText() : cmbDept->currentText(), report);
}
