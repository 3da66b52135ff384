#pragma once
class FormRegistry;

// The payroll screens, registered by class name.
void RegisterPayrollScreens(FormRegistry& forms);
