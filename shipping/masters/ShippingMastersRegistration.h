#pragma once
class DataModuleList;
class FormRegistry;

// The shipping master screens, registered by class name.
void RegisterShippingMasterScreens(FormRegistry& forms);
// The module that prepares the customer search of each session.
void RegisterShippingMasterDataModules(DataModuleList& modules);
