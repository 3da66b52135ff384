#pragma once
// TE_WorkLocationForm ("Work Location"): the places employees work at.
#include "accounts/core/SmallMaster.h"

class TE_WorkLocationForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TE_WorkLocationForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
