#pragma once
class FormRegistry;

// The screen of the sales documents of jobs and the letter quotations, registered by class name.
void RegisterInvoiceScreens(FormRegistry& forms);
