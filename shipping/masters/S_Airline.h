#pragma once
// TS_AirlineForm ("Airline"): the airlines with their agent and commission.
#include "accounts/core/SmallMaster.h"

class TS_AirlineForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_AirlineForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
