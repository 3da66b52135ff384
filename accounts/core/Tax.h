#pragma once
// TTaxForm ("Tax"): the tax codes with their rate and tax accounts. A code on a voucher line stays.
#include "accounts/core/SmallMaster.h"

class TTaxForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TTaxForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
