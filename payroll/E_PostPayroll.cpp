/*
 * Shows the payroll run's pay details for selection, asks for a posting date and a confirmation,
 * and reports the answer to the caller. Ticks and chosen accounts are written straight into the
 * run's cdsPayDet, while the date is handed back separately. Nothing is posted here: accepting the
 * dialog just tells the caller to go on.
 */
#include "payroll/E_PostPayroll.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DateProcs.h"
#include "payroll/PayrollRun.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using ui::ColumnEditor;
using ui::GridColumn;

TE_PostPayrollForm::TE_PostPayrollForm(TPayrollRun& run, const QDate& proposed, const QDate& earliest,
                                       const QDate& latest, QWidget* parent)
    : QDialog(parent), run_(run)
{
    setWindowTitle(QStringLiteral("Post Payroll"));
    cxdePostingDate = new ui::DateEditor(this);
    cxdePostingDate->setDateRange(earliest, latest);
    cxdePostingDate->setDate(proposed);

    // The set belongs to the run, so this format stays on the field after the dialog has closed.
    run.cdsPayDet.FieldByName(QStringLiteral("netpay")).SetDisplayFormat(dmAccounts().BaseAmountFormat());
    cxGrid = new ui::DataGrid(this);
    cxGrid->setFindPanelVisible(true);
    cxGrid->setDataSet(&run.cdsPayDet);
    // The tick and the paying account are the two columns that can be edited. The account column
    // lists names from cdsCashBank but stores the matching AC_CODE in pac_code.
    cxGrid->setColumns({
        GridColumn{.field = "pselect", .caption = " ", .editor = ColumnEditor::Check, .checkedValue = 1,
                   .uncheckedValue = 0},
        GridColumn{.field = "AC_CODE", .caption = "A/c Code", .readOnly = true},
        GridColumn{.field = "empname", .caption = "Employee", .readOnly = true},
        GridColumn{.field = "pac_code", .caption = "Cash  / Bank Account", .editor = ColumnEditor::Lookup,
                   .lookup = &run.cdsCashBank, .lookupKeyField = "AC_CODE", .lookupListField = "AC_NAME"},
        GridColumn{.field = "netpay", .caption = "Net Pay", .readOnly = true,
                   .displayFormat = dmAccounts().BaseAmountFormat()},
    });

    cxBtnPost = new QPushButton(QStringLiteral("Post"), this);
    cxBtnClose = new QPushButton(QStringLiteral("Close"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Posting Date"), this));
    top->addWidget(cxdePostingDate);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxBtnPost);
    buttons->addWidget(cxBtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxGrid);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(cxBtnPost, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnPostClick(); }); });
    connect(cxBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TE_PostPayrollForm::~TE_PostPayrollForm()
{
    // The run's data set outlives the dialog, and the grid is deleted later by the base class, so
    // the link between them is cut first.
    cxGrid->setDataSet(nullptr);
}

void TE_PostPayrollForm::cxBtnPostClick()
{
    // Ends an edit still open in the grid before the question is asked, so that the last tick or
    // account is not left pending.
    run_.cdsPayDet.CheckBrowseMode();
    // Any answer but Yes returns without closing, so the user can change the selection or date and
    // try again.
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to Post\n\rSelected Employees Payroll?\n\rPosting date: ") +
                           cxdePostingDate->text(),
                       ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    accept();
}

// On false postingDate keeps its old value, but ticks and accounts changed in the grid are not
// undone here, since they were made in the run's own set.
bool ShowPostPayrollDialog(TPayrollRun& run, const QDate& proposed, const QDate& earliest, const QDate& latest,
                           QDate& postingDate, QWidget* parent)
{
    TE_PostPayrollForm dialog(run, proposed, earliest, latest, parent);
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The date is read while the dialog still exists; it is destroyed, with its editor, on return.
    postingDate = dialog.cxdePostingDate->date();
    return true;
}
