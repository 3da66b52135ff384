#pragma once
// The backup and restore wizards on the session's company: registered for the Tools menu, and
// the restore wizard's settings for the upgrade tool.
#include "company/RestoreForm.h"

class FormRegistry;

void RegisterBackupScreens(FormRegistry& forms);
company::RestoreFormSettings SessionRestoreSettings();
