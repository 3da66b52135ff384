#pragma once
// Registers the job profit and job report screens of the shipping menu.
class FormRegistry;

void RegisterJobReportScreens(FormRegistry& forms);
