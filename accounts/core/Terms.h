#pragma once
// TTermsForm ("Terms"): the terms of payment. A term is cash or due at the end of the month,
// never both (the data module's rule).
#include "accounts/core/SmallMaster.h"

class TTermsForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TTermsForm(QWidget* parent = nullptr);

    // A term needs a description.
    void btnSaveClick();
};
