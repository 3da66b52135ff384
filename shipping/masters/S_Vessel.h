#pragma once
// TS_VesselForm ("Vessel"): the vessels with their owner and flag.
#include "accounts/core/SmallMaster.h"

class TS_VesselForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_VesselForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
