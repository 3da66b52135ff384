/*
 * Ties each desk screen class to the name it is opened by. That name must match what callers pass
 * to CreateForm, as OpenGoogleMapTab does with TGoogleMapForm, so a rename here needs its callers
 * changed too.
 */
#include "integrations/desk/DeskRegistration.h"

#include "app/shared/FormRegistry.h"
#include "integrations/desk/GoogleMap.h"
#include "integrations/desk/RCalendar.h"
#include "integrations/desk/SupportTicket.h"
#include "integrations/desk/ThingstodoSP.h"
#include "integrations/desk/ZentuUpdateEx.h"

void RegisterDeskScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TZentuUpdateExForm>(QStringLiteral("TZentuUpdateExForm"));
    forms.RegisterScreen<TSupportTicketForm>(QStringLiteral("TSupportTicketForm"));
    forms.RegisterScreen<TGoogleMapForm>(QStringLiteral("TGoogleMapForm"));
    forms.RegisterScreen<TRCalendarForm>(QStringLiteral("TRCalendarForm"));
    forms.RegisterScreen<TThingstodoSPForm>(QStringLiteral("TThingstodoSPForm"));
}
