#pragma once
// Program-wide values that the shared procedures read. Start-up, sign-in and the menus set them;
// nothing here is per screen.
#include <QString>

// This program's edition: names the installation INI file and the release notes.
extern const QString gvEditionCode;
// The word under which the per-user settings are kept ("Zentu").
extern QString gvRegistryWord;
// The open company and the package whose menu the user opened last ("SP" until then).
extern QString gvCompanyCode;
extern QString gvPkgCode;
// The signed-in user ("DBA" is the built-in administrator) and the open financial year.
extern QString gvUserID;
extern int gvFinYrCode;
// The signed-in user's output folder for report files.
extern QString gvUserFolder;
