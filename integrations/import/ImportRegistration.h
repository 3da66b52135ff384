#pragma once
// The workbook import screen for the main window's registry.
class FormRegistry;

void RegisterImportScreens(FormRegistry& forms);
