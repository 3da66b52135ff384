#pragma once
// The screens of the ledgers subsystem, registered with the program's form registry.
class FormRegistry;

void RegisterLedgerScreens(FormRegistry& forms);
