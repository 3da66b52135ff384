#pragma once
// TS_PackageForm ("Package"): the kinds of package.
#include "accounts/core/SmallMaster.h"

class TS_PackageForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_PackageForm(QWidget* parent = nullptr);
};
