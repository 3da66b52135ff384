#pragma once
// Small helpers shared by the rule files of the job sets.
#include "app/base/Exceptions.h"
#include "platform/db/ClientDataSet.h"
#include "shipping/core/S_DataModule.h"

namespace job_rules {

inline platform::db::Field& field(const platform::db::ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

// The declared field of that name, declared now when it was not yet.
inline platform::db::Field& declare(platform::db::ClientDataSet& ds, const char* name)
{
    platform::db::Field* declared = ds.FindField(QLatin1String(name));
    return declared ? *declared : ds.AddField(QLatin1String(name));
}

// A validation that refuses a negative value with that message.
inline platform::db::FieldEvent refuseNegative(const QString& message)
{
    return [message](platform::db::Field& f) {
        if (f.AsFloat() < 0)
            throw EZnException(message);
    };
}

inline bool isAir(JobFamily family)
{
    return family == JobFamily::AirImport || family == JobFamily::AirExport;
}

// A switch of a setup row that is open and holds "Y".
inline bool setupSwitch(const platform::db::ClientDataSet& setup, const char* column)
{
    return setup.Active() && !setup.IsEmpty() &&
           setup.FieldByName(QLatin1String(column)).AsString().trimmed() == QLatin1String("Y");
}

} // namespace job_rules
