#pragma once
class FormRegistry;

// The quotation screen.
void RegisterQuoteScreens(FormRegistry& forms);
