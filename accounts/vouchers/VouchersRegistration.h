#pragma once
// The voucher screens' part of the program: known to the main window's CreateForm under their
// class names, so that the accounts dispatcher opens them in tabs.
class FormRegistry;
void RegisterVoucherScreens(FormRegistry& forms);
