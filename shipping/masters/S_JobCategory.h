#pragma once
// TS_JobCategoryForm ("Job Category"): the job categories (service types).
#include "accounts/core/SmallMaster.h"

class TS_JobCategoryForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_JobCategoryForm(QWidget* parent = nullptr);
};
