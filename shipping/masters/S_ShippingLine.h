#pragma once
// TS_ShippingLineForm ("Shipping Line"): the shipping lines, over a query of the screen's own.
#include "accounts/core/SmallMaster.h"

class TS_ShippingLineForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_ShippingLineForm(QWidget* parent = nullptr);
};
