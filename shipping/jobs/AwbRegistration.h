#pragma once
class FormRegistry;

// The air waybill stock screen and the air waybill report dialogs.
void RegisterAwbScreens(FormRegistry& forms);
