#pragma once
// TE_LeaveTransForm: the employees' leave records, each a leave type over a range of days.
#include "accounts/core/SmallMaster.h"

class QPushButton;

class TE_LeaveTransForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TE_LeaveTransForm(QWidget* parent = nullptr);

    QPushButton* btnPrint;

    void btnSaveClick();
    void btnPrintClick();
};
