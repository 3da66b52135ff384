#include "shipping/invoicing/TransferRegistration.h"

#include "app/shared/FormRegistry.h"
#include "shipping/invoicing/S_AWBInv.h"
#include "shipping/invoicing/S_CostAllocation.h"
#include "shipping/invoicing/S_TransDwnload.h"

void RegisterTransferScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_TransDwnloadForm>(QStringLiteral("TS_TransDwnloadForm"));
    forms.RegisterScreen<TS_AWBInvForm>(QStringLiteral("TS_AWBInvForm"));
    forms.RegisterScreen<TS_CostAllocationForm>(QStringLiteral("TS_CostAllocationForm"));
}
