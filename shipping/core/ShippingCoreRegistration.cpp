#include "shipping/core/ShippingCoreRegistration.h"

#include "app/shared/DataModules.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

void RegisterShippingCoreDataModules(DataModuleList& modules)
{
    // After the accounting, financial-report and login modules; the lookup module after the data
    // module, whose job headers look up its lists.
    modules.Add({QStringLiteral("dmShipping"), 6, 5, [] { return std::make_unique<TdmShipping>(); }});
    modules.Add({QStringLiteral("dmShippingLkp"), 7, 5, []() -> std::unique_ptr<QObject> {
                     auto lookups = std::make_unique<TdmShippingLkp>();
                     dmShipping().UseLookups(*lookups);
                     return lookups;
                 }});
}
