#pragma once
// TS_CustomerNewForm ("Create Consignee / Shipper"): the quick-add of a shipping customer from the
// search dialog and the carrier tracking, shown modally; an existing customer of the pre-filled
// name is edited instead of added.
#include "shipping/masters/S_Customer.h"

#include <QPointer>

class QDialog;

class TS_CustomerNewForm : public TS_CustomerForm
{
    Q_OBJECT
public:
    explicit TS_CustomerNewForm(QWidget* parent = nullptr);

    QString cname, ccity, ccountry, cpostalcode;
    bool bookingParty = false;  // "Booking Party" ticked when shown

    void FormShow();
    void btnSaveClick();
    void btnUndoClick();
    // Shows the form in a modal window; true when the customer was saved.
    bool Execute();

private:
    QPointer<QDialog> host_;
    bool saved_ = false;
};

// Creates the quick-add form, shows it modally and frees it.
void ShowCustomerNewForm();
// "name, city, country[, postal code]": the quick-add pre-filled with those parts and "Booking
// Party" ticked.
void CreateCustomerFromAddress(const QString& address);
