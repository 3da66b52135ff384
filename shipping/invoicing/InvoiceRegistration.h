#pragma once
class FormRegistry;

// The screen of the sales documents of jobs, registered by class name.
void RegisterInvoiceScreens(FormRegistry& forms);
