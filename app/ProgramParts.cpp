/*
 * Connects the program's parts at start-up, so that screens and data modules can be reached
 * through lists instead of direct calls. One function fills the form registry, mostly by handing
 * it to each part's own registration function, and also sets the function hooks through which one
 * part calls another without depending on it. The other does the same for the data modules and
 * registers the financial report templates. The hooks must be set before a screen uses them.
 */
#include "app/ProgramParts.h"

#include "accounts/core/AccountsCoreScreens.h"
#include "accounts/finrpt/FinRptRegistration.h"
#include "accounts/ledgers/LedgersRegistration.h"
#include "accounts/statements/FinScheduleRegistration.h"
#include "accounts/statements/StatementsRegistration.h"
#include "accounts/vouchers/VouchersRegistration.h"
#include "app/AboutForm.h"
#include "app/BackupScreens.h"
#include "app/ConsolidationScreen.h"
#include "app/DataVerificationForm.h"
#include "app/SystemSettingsForm.h"
#include "app/base/BaseScreens.h"
#include "app/shared/FormRegistry.h"
#include "app/um/UMRegistration.h"
#include "company/CompanyScreens.h"
#include "accounts/core/PartyServices.h"
#include "app/MainForm.h"
#include "integrations/desk/DeskRegistration.h"
#include "integrations/desk/GoogleMap.h"
#include "integrations/desk/ZentuUpdateEx.h"
#include "integrations/import/ImportRegistration.h"
#include "integrations/register/ABNLookup.h"
#include "integrations/services/IntegrationServices.h"
#include "integrations/tracking/DHLApiUnit.h"
#include "payroll/PayrollRegistration.h"
#include "shipping/core/ShippingCoreRegistration.h"
#include "shipping/invoicing/InvoiceRegistration.h"
#include "shipping/invoicing/TransferRegistration.h"
#include "shipping/masters/ShippingMastersRegistration.h"
#include "shipping/jobs/AwbRegistration.h"
#include "shipping/jobs/QuoteRegistration.h"
#include "shipping/jobs/JobRegistration.h"
#include "shipping/reports/ShippingRegisterScreens.h"
#include "shipping/reports/JobReportScreens.h"
#include "shipping/reports/ShippingReportModule.h"

void RegisterProgramScreens(FormRegistry& forms)
{
    // The function builds a new form on each call and hands the parent to it.
    forms.Register(QStringLiteral("TReleaseNotesForm"), [](QWidget* parent) -> QWidget* {
        auto* form = new TReleaseNotesForm(parent);
        // Qt::Widget replaces the form's own window flags; with a window flag left in place it
        // would open as a separate window despite its parent.
        form->setWindowFlags(Qt::Widget);  // a page of its tab
        return form;
    });
    RegisterSystemSettingsScreen(forms);
    RegisterDataVerificationScreen(forms);
    RegisterBaseScreens(forms);
    RegisterUserManagerScreens(forms);
    RegisterCompanyScreens(forms);
    RegisterBackupScreens(forms);
    RegisterConsolidationScreen(forms);
    RegisterAccountsCoreScreens(forms);
    RegisterFinScheduleScreens(forms);
    RegisterStatementsScreens(forms);
    RegisterVoucherScreens(forms);
    RegisterLedgerScreens(forms);
    RegisterShippingMasterScreens(forms);
    RegisterTransferScreens(forms);
    RegisterInvoiceScreens(forms);
    RegisterAwbScreens(forms);
    RegisterQuoteScreens(forms);
    RegisterJobScreens(forms);
    RegisterShippingRegisterScreens(forms);
    RegisterJobReportScreens(forms);
    RegisterPayrollScreens(forms);
    // The job screens' "DHL Connect" opens the carrier's tracking window.
    integrationServices().ShowDHLTracking = ShowDHLTracking;
    RegisterDeskScreens(forms);
    RegisterImportScreens(forms);
    // The party master's register lookup and map; the updater restarts as "Log off" does.
    partyOutsideServices().LookupABN = LookupABN;
    partyOutsideServices().ShowGoogleMap = OpenGoogleMapTab;
    // MainForm is read when the restart is asked for, not when this is set, so registration may
    // run before the main window exists. While there is no main window, the call does nothing.
    TZentuUpdateExForm::AppRestart() = [] {
        if (MainForm)
            MainForm->restartProgram();
    };
}

void RegisterProgramDataModules(DataModuleList& modules)
{
    RegisterAccountsCoreDataModules(modules);
    RegisterFinRptDataModules(modules);
    // Unlike its neighbours this takes no list, so the templates are not entered in modules.
    RegisterFinRptTemplates();
    RegisterShippingCoreDataModules(modules);
    RegisterShippingMasterDataModules(modules);
    RegisterShippingReportModule(modules);
}
