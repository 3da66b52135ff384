#pragma once
class FormRegistry;

// The financial schedule screen, registered by class name.
void RegisterFinScheduleScreens(FormRegistry& forms);
