#pragma once
// TBranchForm ("Branch"): the company's branches. A branch keeps the code it was given.
#include "accounts/core/SmallMaster.h"

class TBranchForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TBranchForm(QWidget* parent = nullptr);
};
