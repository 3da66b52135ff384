#include "shipping/invoicing/InvoiceRegistration.h"

#include "app/shared/FormRegistry.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/S_InvoiceStatement.h"
#include "shipping/invoicing/S_Quotation.h"

void RegisterInvoiceScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_InvBaseForm>(QStringLiteral("TS_InvBaseForm"));
    forms.RegisterScreen<TS_InvoiceStatementForm>(QStringLiteral("TS_InvoiceStatementForm"));
    forms.RegisterScreen<TS_QuotationForm>(QStringLiteral("TS_QuotationForm"));
}
