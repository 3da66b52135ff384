#pragma once
// Every screen and data module the program carries: the shell's own and each subsystem's,
// registered before anything opens one. The program and the tests of the whole program call them.
class DataModuleList;
class FormRegistry;
void RegisterProgramScreens(FormRegistry& forms);
void RegisterProgramDataModules(DataModuleList& modules);
