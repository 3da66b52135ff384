/*
 * Hands the form registry the TS_TransDwnloadForm type together with its class name as text.
 */
#include "shipping/invoicing/TransferRegistration.h"

#include "app/shared/FormRegistry.h"
#include "shipping/invoicing/S_TransDwnload.h"

void RegisterTransferScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_TransDwnloadForm>(QStringLiteral("TS_TransDwnloadForm"));
}
