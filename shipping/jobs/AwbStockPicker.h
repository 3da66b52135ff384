#pragma once
// The air export screen's choice of a master air waybill number from the stock: every number no
// job uses yet, with its airline and batch.
#include <QString>

// True when a number was chosen; it is then in mawbNo. The search window keeps its settings
// under the job type.
bool PickFreeAWBNo(const QString& jobType, QString& mawbNo);
