#pragma once
// TS_PortForm ("Port"): the sea ports.
#include "accounts/core/SmallMaster.h"

class TS_PortForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_PortForm(QWidget* parent = nullptr);
};
