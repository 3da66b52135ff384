#pragma once
// TS_CommodityForm ("Commodity"): the commodities with their tariff code.
#include "accounts/core/SmallMaster.h"

class TS_CommodityForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_CommodityForm(QWidget* parent = nullptr);
};
