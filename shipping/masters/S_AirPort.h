#pragma once
// TS_AirPortForm ("Air Port"): the airports.
#include "accounts/core/SmallMaster.h"

class TS_AirPortForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_AirPortForm(QWidget* parent = nullptr);
};
