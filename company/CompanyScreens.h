#pragma once
// The company-database screens that open in tabs of the main window: the balance rebuild.
class FormRegistry;
void RegisterCompanyScreens(FormRegistry& forms);
