#pragma once
// The financial-report module among the program's global objects, and its voucher layouts among
// the built-in templates the template manager offers.
class DataModuleList;

void RegisterFinRptDataModules(DataModuleList& modules);
// Accounts voucher templates ("AC", template type 100) start from the built-in voucher layout of
// their transaction type.
void RegisterFinRptTemplates();
