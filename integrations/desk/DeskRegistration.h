#pragma once
// The desk screens for the main window's registry: the updater, the support screen and the web
// map.
class FormRegistry;

void RegisterDeskScreens(FormRegistry& forms);
