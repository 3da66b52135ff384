#pragma once
// TE_PaymentsForm ("Payments"): the pay components, their accounts and types, and the order in
// which lists and the salary list show them.
#include "accounts/core/SmallMaster.h"

class QPushButton;

class TE_PaymentsForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TE_PaymentsForm(QWidget* parent = nullptr);

    QPushButton* btnUp;
    QPushButton* btnDown;

    void btnSaveClick();
    void paymentStateChange();
};
