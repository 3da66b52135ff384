#pragma once
// The shipping register dialogs, registered with the main window's forms by class name.
class FormRegistry;
void RegisterShippingRegisterScreens(FormRegistry& forms);
