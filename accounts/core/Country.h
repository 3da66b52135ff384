#pragma once
// TCountryForm ("Country"): the countries with their nationality, currency and language.
#include "accounts/core/SmallMaster.h"

class TCountryForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TCountryForm(QWidget* parent = nullptr);

    // Code and name are required; what is missing is listed in one information box and nothing
    // is saved.
    void btnSaveClick();
};
