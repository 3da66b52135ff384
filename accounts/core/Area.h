#pragma once
// TAreaForm ("Area"): the areas of parties. An area that parties carry keeps its code and its row.
#include "accounts/core/SmallMaster.h"

class TAreaForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TAreaForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
