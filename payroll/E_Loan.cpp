/*
 * Lets the user enter a loan, build its instalment schedule and save or cancel it, with the panel,
 * both grids and the buttons working on the datasets inside one loan sets object. Handlers that
 * depend on typed values flush the open editors first and then call the sets, which do the
 * calculating and storing. Two handlers keep the screen in step: one resets the labels when
 * another loan becomes current, the other sets the buttons from the edit state. Paid and balance
 * amounts appear only on request or when printing, and the report takes them from the labels.
 */
#include "payroll/E_Loan.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Jv.h"
#include "app/base/Exceptions.h"
#include "app/base/ReportOutput.h"
#include "platform/db/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using ui::EditorKind;

namespace {

const QString Remarks = QStringLiteral("Employee Loans");

} // namespace

TE_LoanForm::TE_LoanForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Loans"));
    btnDelete->setText(QStringLiteral("&Cancel"));
    btnFind->setVisible(false);
    ClientDataSet& loan = sets.cdsLoanHdr;

    pnlLoan = new ui::FieldPanel(
        &loan,
        {{.field = "VOUCHER_NO", .caption = "Vch#", .readOnly = true},
         {.field = "VOUCHER_DATE", .caption = "Date", .kind = EditorKind::Date},
         {.field = "EMP_AC_CODE", .caption = "Employee", .kind = EditorKind::Lookup, .lookup = &sets.cdsEmployees,
          .lookupKeyField = QStringLiteral("AC_CODE"), .lookupListFields = QStringLiteral("EMPNAME;AC_CODE")},
         {.field = "LOAN_AMOUNT", .caption = "Loan Amount", .kind = EditorKind::Number},
         {.field = "OP_BALANCE", .caption = "Opening Balance", .kind = EditorKind::Number},
         {.field = "START_MONTH", .caption = "Starting on (month)", .kind = EditorKind::Number,
          .displayFormat = QStringLiteral("0")},
         {.field = "START_YEAR", .caption = "Starting on (year)", .kind = EditorKind::Number,
          .displayFormat = QStringLiteral("0")},
         {.field = "INSTALLMENTS", .caption = "Installments", .kind = EditorKind::Number,
          .displayFormat = QStringLiteral("0")},
         {.field = "CR_AC_CODE", .caption = "Paid by", .kind = EditorKind::Lookup, .lookup = &sets.cdsPaidBy,
          .lookupKeyField = QStringLiteral("AC_CODE"), .lookupListFields = QStringLiteral("AC_NAME;AC_CODE")}},
        pnlBody);

    cxBtnApply = new QPushButton(QStringLiteral("Apply/Reset"), pnlBody);
    cxBtnRecalc = new QPushButton(QStringLiteral("Recalculate"), pnlBody);
    cxBtnGetBalance = new QPushButton(QStringLiteral("Loan Balance"), pnlBody);
    btnPrint = new QPushButton(QStringLiteral("Print"), pnlBody);
    lblStatus = new QLabel(pnlBody);
    lblPaidCaption = new QLabel(QStringLiteral("Paid:"), pnlBody);
    lblPaid = new QLabel(pnlBody);
    lblBalanceCaption = new QLabel(QStringLiteral("Balance:"), pnlBody);
    lblBalance = new QLabel(pnlBody);

    grdInstalments = new ui::DataGrid(pnlBody);
    grdInstalments->setDataSet(&sets.cdsLoanDet);
    grdInstalments->setColumns({{.field = "SERIAL_NO", .caption = "Serial #", .readOnly = true},
                                {.field = "INST_DATE", .caption = "Installment Date"},
                                {.field = "INST_AMOUNT", .caption = "Instalment Amount"}});
    grdLoans = new ui::DataGrid(pnlBody);
    // This grid shares the loan set with the panel, so choosing a row moves the panel to that
    // loan; editing is off because entry belongs to the panel.
    grdLoans->setEditingAllowed(false);
    grdLoans->setDataSet(&loan);
    grdLoans->setColumns({{.field = "VOUCHER_NO", .caption = "Vch#"},
                          {.field = "VOUCHER_DATE", .caption = "Date"},
                          {.field = "EMP_AC_CODE", .caption = "Code"},
                          {.field = "EMPNAME", .caption = "Employee Name"}});

    auto* entry = new QWidget(pnlBody);
    auto* entryLayout = new QHBoxLayout(entry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(pnlLoan);
    auto* status = new QGridLayout;
    status->addWidget(lblStatus, 0, 0, 1, 2);
    status->addWidget(lblPaidCaption, 1, 0);
    status->addWidget(lblPaid, 1, 1);
    status->addWidget(lblBalanceCaption, 2, 0);
    status->addWidget(lblBalance, 2, 1);
    left->addLayout(status);
    left->addStretch();
    entryLayout->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* schedule = new QHBoxLayout;
    for (QPushButton* button : {cxBtnApply, cxBtnRecalc, cxBtnGetBalance, btnPrint})
        schedule->addWidget(button);
    schedule->addStretch();
    right->addLayout(schedule);
    right->addWidget(grdInstalments, 1);
    entryLayout->addLayout(right, 1);
    placeEntryAndList(entry, grdLoans);

    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(cxBtnApply, [this] { cxBtnApplyClick(); });
    bindClick(cxBtnRecalc, [this] { cxBtnRecalcClick(); });
    bindClick(cxBtnGetBalance, [this] { cxBtnGetBalanceClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    connect(&loan, &ClientDataSet::currentChanged, this, [this] { ui::Guarded([this] { dsEntryDataChange(); }); });
    // Editing an instalment changes the state of the detail set and not that of the loan set, so
    // it is watched too; otherwise the buttons could miss it.
    watchStateOf(&sets.cdsLoanDet);
    setEntrySource(&loan);
    // Runs last because it opens the sets and then fills labels and buttons that must already
    // exist.
    FormCreate();
}

TE_LoanForm::~TE_LoanForm()
{
    // The sets are a member and are destroyed before Qt deletes the child grids, so the grids let
    // go of them first.
    grdLoans->setDataSet(nullptr);
    grdInstalments->setDataSet(nullptr);
    sets.Close();
}

void TE_LoanForm::FormCreate()
{
    sets.Open();
    SetLoanDisplayFormats();
    dsEntryDataChange();
    dsEntryStateChange();
}

void TE_LoanForm::SetLoanDisplayFormats()
{
    const QString format = dmAccounts().BaseAmountFormat();
    for (const char* name : {"LOAN_AMOUNT", "OP_BALANCE"})
        sets.cdsLoanHdr.FieldByName(QLatin1String(name)).SetDisplayFormat(format);
    sets.cdsLoanDet.FieldByName(QStringLiteral("INST_AMOUNT")).SetDisplayFormat(format);
}

void TE_LoanForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    // The editor is looked up by field name and may be null, in which case no focus is set here.
    if (QWidget* date = pnlLoan->editor(QStringLiteral("VOUCHER_DATE")))
        date->setFocus();
}

void TE_LoanForm::keepEditing()
{
    ClientDataSet& loan = sets.cdsLoanHdr;
    // A failed save can leave the row in Browse with its changes still pending. Going back to Edit
    // lets the user correct and save again; with no pending changes, or when still in Edit or
    // Insert, nothing is done.
    if (loan.State() == DataSetState::Browse && loan.ChangeCount() > 0)
        loan.Edit();
}

void TE_LoanForm::btnSaveClick()
{
    // Flushed before PaysOut and Save, so both see a value still being typed.
    ui::flushEditors(this);
    // The payment journal is written through the accounting module's voucher sets, which the
    // journal screen shows.
    if (sets.PaysOut())
        if (const TJvForm* journal = TJvForm::OpenScreen())
            throw EZnException(QStringLiteral("Please close ") + journal->MenuCaption() +
                               QStringLiteral(" before saving the loan."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on success as well as when the save throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        sets.Save(Remarks);
    } catch (...) {
        // The loan goes back to edit before the exception is passed on, so the caller still learns
        // of the refusal.
        keepEditing();
        throw;
    }
    dsEntryDataChange();
    btnNew->setFocus();
}

void TE_LoanForm::btnDeleteClick()
{
    // A new loan is in Insert and not in Edit, so only an existing loan opened for editing can be
    // cancelled.
    if (sets.cdsLoanHdr.State() != DataSetState::Edit)
        return;
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to cancel this Loan"), ui::MsgType::Information,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    ui::flushEditors(this);
    sets.CancelLoan(Remarks);
    dsEntryDataChange();
}

void TE_LoanForm::btnUndoClick()
{
    sets.Undo();
    TBaseMasterForm::btnUndoClick();
    dsEntryDataChange();
    dsEntryStateChange();
}

void TE_LoanForm::cxBtnApplyClick()
{
    ui::flushEditors(this);
    sets.ApplyReset();
}

void TE_LoanForm::cxBtnRecalcClick()
{
    ui::flushEditors(this);
    sets.Recalculate();
}

void TE_LoanForm::cxBtnGetBalanceClick()
{
    ShowLoanPaidAndBalance();
}

void TE_LoanForm::ShowLoanPaidAndBalance()
{
    const TLoanSets::PaidAndBalance amounts = sets.LoanPaidAndBalance();
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    lblPaid->setText(platform::db::formatNumber(amounts.paid.toDouble(), decimals, true));
    lblBalance->setText(platform::db::formatNumber(amounts.balance.toDouble(), decimals, true));
    // The labels stay visible until dsEntryDataChange hides them again.
    for (QLabel* shown : {lblPaidCaption, lblPaid, lblBalanceCaption, lblBalance})
        shown->setVisible(true);
}

void TE_LoanForm::dsEntryDataChange()
{
    // Amounts shown for the previous loan would be wrong for this one, so they are hidden until
    // asked for again. The loop clears the captions too, which is why their texts are set again
    // below.
    for (QLabel* hidden : {lblPaidCaption, lblPaid, lblBalanceCaption, lblBalance}) {
        hidden->clear();
        hidden->setVisible(false);
    }
    lblPaidCaption->setText(QStringLiteral("Paid:"));
    lblBalanceCaption->setText(QStringLiteral("Balance:"));
    const ClientDataSet& loan = sets.cdsLoanHdr;
    if (!loan.Active() || loan.IsEmpty()) {
        lblStatus->clear();
        return;
    }
    // Only 0 means cancelled; 1 or any other number reads as Active.
    lblStatus->setText(loan.FieldByName(QStringLiteral("ISACTIVE")).AsInteger() == 0 ? QStringLiteral("Cancelled")
                                                                                      : QStringLiteral("Active"));
}

void TE_LoanForm::dsEntryStateChange()
{
    // The base class goes first, so the settings below have the last word on buttons it may also
    // set.
    TBaseMasterForm::dsEntryStateChange();
    const bool editing = entryEditing() || sets.Editing();
    // For a new loan in Insert, Save and Undo are enabled but Cancel is not, as it needs the Edit
    // state of an existing loan.
    const bool existingInEdit = sets.cdsLoanHdr.State() == DataSetState::Edit;
    cxBtnApply->setEnabled(editing);
    cxBtnRecalc->setEnabled(editing);
    grdInstalments->setEditingAllowed(editing);
    btnDelete->setEnabled(existingInEdit);
    btnSave->setEnabled(editing);
    btnUndo->setEnabled(editing);
}

void TE_LoanForm::btnPrintClick()
{
    ClientDataSet& loan = sets.cdsLoanHdr;
    if (!loan.Active() || loan.IsEmpty())
        return;
    // Fills the labels first because the report is given their text; without this they would be
    // empty after a change of loan.
    ShowLoanPaidAndBalance();
    reports.PrepareLoan(loan, sets.cdsLoanDet, lblPaid->text(), lblBalance->text());
    PrintReport(reports.LoanReport(), QStringLiteral("EMPLOYEE LOAN"), true);
}
