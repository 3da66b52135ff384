/*
 * Adds the workbook import form to the given registry under its class name.
 */
#include "integrations/import/ImportRegistration.h"

#include "app/shared/FormRegistry.h"
#include "integrations/import/ImportXlsData.h"

void RegisterImportScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TImportXlsDataForm>(QStringLiteral("TImportXlsDataForm"));
}
