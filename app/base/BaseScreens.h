#pragma once
// Registers the grid and report previews, which open in tabs of the main window.
class FormRegistry;
void RegisterBaseScreens(FormRegistry& forms);
