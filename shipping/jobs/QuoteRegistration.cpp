/*
 * Enters the quotation screen in the form registry under its class name.
 */
#include "shipping/jobs/QuoteRegistration.h"

#include "app/shared/FormRegistry.h"
#include "shipping/jobs/S_Quote.h"

void RegisterQuoteScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_QuoteForm>(QStringLiteral("TS_QuoteForm"));
}
