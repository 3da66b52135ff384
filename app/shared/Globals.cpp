/*
 * Gives the program-wide values their starting state: package "SP", no company, no user, year 0.
 */
#include "app/shared/Globals.h"

const QString gvEditionCode = QStringLiteral("ZENTUS");
QString gvRegistryWord = QStringLiteral("Zentu");
QString gvCompanyCode;
QString gvPkgCode = QStringLiteral("SP");
QString gvUserFolder;
QString gvUserID;
int gvFinYrCode = 0;
