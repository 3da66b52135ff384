#pragma once
// The accounting core's part of the program: its screens, known to the main window's CreateForm
// under their class names so that the accounts dispatcher opens them in tabs, and the accounting
// data module, made by start-up behind the splash.
class DataModuleList;
class FormRegistry;
void RegisterAccountsCoreScreens(FormRegistry& forms);
void RegisterAccountsCoreDataModules(DataModuleList& modules);
