#pragma once
// The company-database screens that open in tabs of the main window: the balance rebuild, the
// shipping data maintenance, the company details and the transaction log.
class FormRegistry;
void RegisterCompanyScreens(FormRegistry& forms);
