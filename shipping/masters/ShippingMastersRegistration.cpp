/*
 * Makes the shipping master screens and the customer search module known to the application under
 * text names. Nothing is opened here: each entry ties a name to a type or a factory. The headers
 * above are needed in full because the registry is given the form classes themselves.
 */
#include "shipping/masters/ShippingMastersRegistration.h"

#include "app/shared/DataModules.h"
#include "app/shared/FormRegistry.h"
#include "shipping/masters/CustomerSearch.h"
#include "shipping/masters/S_Agents.h"
#include "shipping/masters/S_Charge.h"
#include "shipping/masters/S_Customer.h"
#include "shipping/masters/S_AirPort.h"
#include "shipping/masters/S_Airline.h"
#include "shipping/masters/S_Commodity.h"
#include "shipping/masters/S_Container.h"
#include "shipping/masters/S_IncoTerms.h"
#include "shipping/masters/S_JobCategory.h"
#include "shipping/masters/S_Milestone.h"
#include "shipping/masters/S_Package.h"
#include "shipping/masters/S_Port.h"
#include "shipping/masters/S_Setup.h"
#include "shipping/masters/S_ShippingLine.h"
#include "shipping/masters/S_UOM.h"
#include "shipping/masters/S_Vessel.h"

// Each name repeats its class name as text. The compiler does not compare the two, so a misspelt
// name would go unnoticed until a screen is asked for by it. A new master screen needs its header
// above and a line here.
void RegisterShippingMasterScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_CustomerForm>(QStringLiteral("TS_CustomerForm"));
    forms.RegisterScreen<TS_ChargeForm>(QStringLiteral("TS_ChargeForm"));
    forms.RegisterScreen<TS_AgentsForm>(QStringLiteral("TS_AgentsForm"));
    forms.RegisterScreen<TS_PortForm>(QStringLiteral("TS_PortForm"));
    forms.RegisterScreen<TS_AirPortForm>(QStringLiteral("TS_AirPortForm"));
    forms.RegisterScreen<TS_VesselForm>(QStringLiteral("TS_VesselForm"));
    forms.RegisterScreen<TS_AirlineForm>(QStringLiteral("TS_AirlineForm"));
    forms.RegisterScreen<TS_JobCategoryForm>(QStringLiteral("TS_JobCategoryForm"));
    forms.RegisterScreen<TS_MilestoneForm>(QStringLiteral("TS_MilestoneForm"));
    forms.RegisterScreen<TS_UOMForm>(QStringLiteral("TS_UOMForm"));
    forms.RegisterScreen<TS_CommodityForm>(QStringLiteral("TS_CommodityForm"));
    forms.RegisterScreen<TS_PackageForm>(QStringLiteral("TS_PackageForm"));
    forms.RegisterScreen<TS_ShippingLineForm>(QStringLiteral("TS_ShippingLineForm"));
    forms.RegisterScreen<TS_IncoTermsForm>(QStringLiteral("TS_IncoTermsForm"));
    forms.RegisterScreen<TS_ContainerForm>(QStringLiteral("TS_ContainerForm"));
    forms.RegisterScreen<TS_SetupForm>(QStringLiteral("TS_SetupForm"));
}

void RegisterShippingMasterDataModules(DataModuleList& modules)
{
    // The module is listed as dmCustomerSearch although its class is TCustomerSearch. The factory
    // makes a new object on each call and hands its ownership to the caller.
    modules.Add({QStringLiteral("dmCustomerSearch"), 8, 0, [] { return std::make_unique<TCustomerSearch>(); }});
}
