#pragma once
// TS_IncoTermsForm ("INCO Terms"): the delivery terms, edited in the grid.
#include "shipping/masters/BaseMasterF.h"

class TS_IncoTermsForm : public TBaseMasterFForm
{
    Q_OBJECT
public:
    explicit TS_IncoTermsForm(QWidget* parent = nullptr);
};
