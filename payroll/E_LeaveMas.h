#pragma once
// TE_LeaveMasForm ("Leave"): the leave types and how each is paid.
#include "accounts/core/SmallMaster.h"

class TE_LeaveMasForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TE_LeaveMasForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
