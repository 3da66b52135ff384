#pragma once
// TE_PositionForm ("Position"): the positions employees hold.
#include "accounts/core/SmallMaster.h"

class TE_PositionForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TE_PositionForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
