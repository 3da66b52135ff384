#pragma once
// Registers the job profit, job details and job control screens of the shipping menu.
class FormRegistry;

void RegisterJobReportScreens(FormRegistry& forms);
