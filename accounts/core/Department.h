#pragma once
// TDepartmentForm ("Department"): the departments. A department that vouchers carry keeps its code and its row.
#include "accounts/core/SmallMaster.h"

class TDepartmentForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TDepartmentForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
