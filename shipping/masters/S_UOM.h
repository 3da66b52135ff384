#pragma once
// TS_UOMForm ("UOM"): the units of measure.
#include "accounts/core/SmallMaster.h"

class TS_UOMForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_UOMForm(QWidget* parent = nullptr);
};
