#pragma once
// Writing a dataset of the shipping setup: a refused row stops the save with the database's
// reason (EZnException), and the change stays pending in the dataset.
#include "app/base/Exceptions.h"
#include "platform/db/ClientDataSet.h"

inline void ApplyOrRefuse(platform::db::ClientDataSet& set)
{
    if (set.ApplyUpdates(0) == 0)
        return;
    throw EZnException(set.LastApplyErrors().empty() ? QString() : set.LastApplyErrors().front().Message());
}
