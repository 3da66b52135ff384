#include "accounts/finrpt/FinRptRegistration.h"

#include "accounts/finrpt/dmFinRpt.h"
#include "app/shared/DataModules.h"

void RegisterFinRptDataModules(DataModuleList& modules)
{
    // Made behind the splash right after the accounting module, kept until the program ends.
    modules.Add({QStringLiteral("dmFinRpt"), 4, 5, [] { return std::make_unique<TdmFinRpt>(); }});
}
