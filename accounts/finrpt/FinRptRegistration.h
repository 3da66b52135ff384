#pragma once
// The financial-report module among the program's global objects.
class DataModuleList;

void RegisterFinRptDataModules(DataModuleList& modules);
