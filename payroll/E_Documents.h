#pragma once
// TE_DocumentsForm ("Documents"): the types of the documents kept for employees.
#include "accounts/core/SmallMaster.h"

class TE_DocumentsForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TE_DocumentsForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
