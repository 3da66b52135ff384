#pragma once
// The maintenance entries behind the service code and the administrator check: the SQL console
// from the main window, and the upgrade tool's settings for the company chosen at sign-in.
#include "company/UpgradeScriptForm.h"

class FormHost;

// Today's service code, then an administrator's user ID and password (the signed-in user
// suggested); then the SQL console "System Query" opens in a tab. Anything else does nothing
// further.
void OpenSystemQuery(FormHost& host);

// The upgrade tool on the chosen company (gvCompanyCode in gvDBPath) with the session's
// connections and the installation's folders.
company::UpgradeToolSettings SessionUpgradeToolSettings();
