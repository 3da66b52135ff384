#pragma once
// Makes the user manager known to the main window's CreateForm under its class name "TUMForm":
// it then opens in a tab, and its "&Close" closes the tab.
class FormRegistry;
void RegisterUserManagerScreens(FormRegistry& forms);
