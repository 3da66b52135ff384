#pragma once
class FormRegistry;

// The screen that downloads transferred vouchers, registered by class name.
void RegisterTransferScreens(FormRegistry& forms);
