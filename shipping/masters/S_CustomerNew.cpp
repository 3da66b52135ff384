/*
 * Runs the customer form inside a modal dialog to add or complete a single customer. The caller
 * fills the public fields and calls Execute, which hosts the form, lets FormShow prepare the
 * record and waits until Save or Undo ends the dialog through host_. The outcome returns in
 * saved_. The record lives in the shared cdsCustomer set, so Execute also withdraws an entry whose
 * window was simply closed.
 */
#include "shipping/masters/S_CustomerNew.h"

#include "app/base/Exceptions.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// A value of blanks alone counts as empty and is replaced; other text already in the field stays.
void fillWhenEmpty(ClientDataSet& set, const char* field, const QString& value)
{
    platform::db::Field& target = set.FieldByName(QLatin1String(field));
    if (target.AsString().trimmed().isEmpty())
        target.SetValue(value);
}

} // namespace

// Hides the list and the buttons for moving between records, leaving Save and Undo for the one
// entry.
TS_CustomerNewForm::TS_CustomerNewForm(QWidget* parent) : TS_CustomerForm(parent)
{
    setWindowTitle(QStringLiteral("Create Consignee / Shipper"));
    cxGrid1->hide();
    for (QWidget* hidden : std::initializer_list<QWidget*>{cxDBNavigator, btnNew, btnEdit, btnDelete, CloseBtn, btnOptions})
        hidden->hide();
    // The base constructor has bound these buttons to its own handlers. They are bound again here
    // because only the versions of this class end the dialog.
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    // Execute prepares the entry before its window opens; showing the window changes nothing.
    bindShow([] {});
}

// The base version runs first because it clears the "Booking Party" tick, which is set from
// bookingParty further down.
void TS_CustomerNewForm::FormShow()
{
    TS_CustomerForm::FormShow();
    ClientDataSet& customers = dmShipping().cdsCustomer;
    if (!cname.isEmpty() && customers.Locate(QStringLiteral("CUSTNAME"), cname)) {
        customers.Edit();
    } else {
        customers.Append();
        if (!cname.isEmpty())
            customers.FieldByName(QStringLiteral("CUSTNAME")).SetValue(cname);
    }
    // Nothing is pre-filled without a name. For a found customer, the two address lines only fill
    // gaps, while city, country and postal code are overwritten. With ccity "Perth", a blank
    // ADDRESS1 becomes "Perth", but an existing street is kept.
    if (!cname.isEmpty()) {
        fillWhenEmpty(customers, "ADDRESS1", ccity);
        fillWhenEmpty(customers, "ADDRESS2", ccountry);
        customers.FieldByName(QStringLiteral("CITY")).SetValue(ccity);
        customers.FieldByName(QStringLiteral("COUNTRY")).SetValue(ccountry);
        customers.FieldByName(QStringLiteral("POSTAL_CODE")).SetValue(cpostalcode);
    }
    cbCustomer->setChecked(bookingParty);
    if (QWidget* name = pnlAddress->editor(QStringLiteral("CUSTNAME")))
        name->setFocus();
}

// A blank name or a failed save throws before saved_ is set and before the dialog is accepted, so
// the window stays open with the entry.
void TS_CustomerNewForm::btnSaveClick()
{
    TdmShipping& dm = dmShipping();
    ui::flushEditors(this);
    // Only the name is asked for here; the full screen's mandatory fields do not apply.
    if (dm.cdsCustomer.FieldByName(QStringLiteral("CUSTNAME")).AsString().trimmed().isEmpty())
        throw InitError(QStringLiteral("Customer Name cannot be blank"));
    dm.SaveCustomer(bookingPartyShown_ && cbCustomer->isChecked());
    saved_ = true;
    if (host_)
        host_->accept();
}

// The entry is withdrawn first; saved_ stays false, so Execute reports that nothing was saved.
void TS_CustomerNewForm::btnUndoClick()
{
    TS_CustomerForm::btnUndoClick();
    if (host_)
        host_->reject();
}

bool TS_CustomerNewForm::Execute()
{
    QDialog dialog;
    dialog.setWindowTitle(windowTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    setParent(&dialog);
    layout->addWidget(this);
    host_ = &dialog;
    // Called directly because the show binding was emptied in the constructor.
    FormShow();
    ui::ExecModal(dialog);
    // A window closed without Save or Undo leaves nothing pending behind.
    if (!saved_ && (dmShipping().cdsCustomer.State() != platform::db::DataSetState::Browse ||
                    dmShipping().cdsCustomer.ChangeCount() > 0))
        TS_CustomerForm::btnUndoClick();
    // The form must leave the dialog before the dialog is destroyed. A QDialog deletes its
    // children, and the callers below keep this form on the stack.
    setParent(nullptr);
    return saved_;
}

void ShowCustomerNewForm()
{
    TS_CustomerNewForm form;
    form.Execute();
}

void CreateCustomerFromAddress(const QString& address)
{
    const TdmShipping::CustomerAddress parts = TdmShipping::SplitCustomerAddress(address);
    TS_CustomerNewForm form;
    form.cname = parts.name;
    form.ccity = parts.city;
    form.ccountry = parts.country;
    form.cpostalcode = parts.postalCode;
    form.bookingParty = true;
    form.Execute();
}
