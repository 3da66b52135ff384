#pragma once
// The shipping core's part of the program: its data modules, in their place among the global
// objects of start-up.
class DataModuleList;
void RegisterShippingCoreDataModules(DataModuleList& modules);
