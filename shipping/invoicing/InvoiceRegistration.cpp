#include "shipping/invoicing/InvoiceRegistration.h"

#include "app/shared/DispatchServices.h"
#include "app/shared/FormRegistry.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/S_InvoiceStatement.h"
#include "shipping/invoicing/S_Quotation.h"

#include <stdexcept>

void RegisterInvoiceScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_InvBaseForm>(QStringLiteral("TS_InvBaseForm"));
    forms.RegisterScreen<TS_InvoiceStatementForm>(QStringLiteral("TS_InvoiceStatementForm"));
    forms.RegisterScreen<TS_QuotationForm>(QStringLiteral("TS_QuotationForm"));
    // The four documents share the shipping module's invoice sets: while one screen holds them,
    // the dispatcher opens no other.
    dispatchServices().shippingInvoiceOpen = [] {
        try {
            return dmShipping().cdsInvHdr.Active();
        } catch (const std::logic_error&) {
            return false;  // no company open: no document either
        }
    };
}
