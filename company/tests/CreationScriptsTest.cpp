/*
 * Checks that an edition name turns into its list of script names, with the scripts ending in
 * _DEFAULTS after the others in each expected list.
 */
#include "company/CreationScripts.h"

#include <gtest/gtest.h>

using company::creationScriptNames;

namespace {

TEST(CreationScripts, EditionsJoinTheirScriptsInOrder)
{
    EXPECT_EQ(creationScriptNames(QString::fromUtf8(company::ProgramEdition)),
              (QStringList{"AC", "SP", "AC_DEFAULTS", "SP_DEFAULTS"}));
    // SPP has no defaults script here, so four names precede three defaults.
    EXPECT_EQ(creationScriptNames(QStringLiteral("ZENTUSP")),
              (QStringList{"AC", "IV", "SP", "SPP", "AC_DEFAULTS", "IV_DEFAULTS", "SP_DEFAULTS"}));
    EXPECT_EQ(creationScriptNames(QStringLiteral("ZENTUIS")),
              (QStringList{"AC", "IV", "AC_DEFAULTS", "ACIS_DEFAULTS", "IS_DEFAULTS"}));
    EXPECT_EQ(creationScriptNames(QStringLiteral("ZENTURP")),
              (QStringList{"AC", "IV", "RE", "AC_DEFAULTS", "RE_DEFAULTS", "RP_DEFAULTS"}));
}

} // namespace
