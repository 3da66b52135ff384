#pragma once
// TS_AgentsForm ("Agents"): the shipping agents with their address, type and account.
#include "accounts/core/SmallMaster.h"

class TS_AgentsForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_AgentsForm(QWidget* parent = nullptr);

    void btnSaveClick();
};
