#pragma once
// TTagsForm ("Tags"): the tags that accounts can carry.
#include "accounts/core/SmallMaster.h"

class TTagsForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TTagsForm(QWidget* parent = nullptr);

    // A tag needs a description.
    void btnSaveClick();
};
