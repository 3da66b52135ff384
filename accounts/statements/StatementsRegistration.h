#pragma once
// The financial statements and tax reports among the screens the main window's CreateForm opens
// by class name.
class FormRegistry;
void RegisterStatementsScreens(FormRegistry& forms);
