#pragma once
// The consolidation wizard in the program: its session values and what its switch buttons do to
// the main window (connections, menus and the rights the menus ask).
class FormRegistry;
void RegisterConsolidationScreen(FormRegistry& forms);
