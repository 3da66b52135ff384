/*
 * Chooses by edition code which scripts make up a database and in what order. Table scripts come
 * before the scripts with default data, which need those tables.
 */
#include "company/CreationScripts.h"

namespace company {

QStringList creationScriptNames(const QString& edition)
{
    struct Step
    {
        QStringList scripts;
        QStringList editions;  // empty: every edition
    };
    // The order of the rows is the order of the result. For ZENTUS the rows give AC, SP,
    // AC_DEFAULTS, SP_DEFAULTS.
    static const Step steps[] = {
        {{"AC"}, {}},
        {{"IV"}, {"ZENTUI", "ZENTUIP", "ZENTUIS", "ZENTURP", "ZENTUSP"}},
        {{"RE"}, {"ZENTUR", "ZENTURP"}},
        {{"SP"}, {"ZENTUS", "ZENTUSP"}},
        {{"SPP"}, {"ZENTUSP"}},
        {{"AC_DEFAULTS"}, {}},
        {{"IV_DEFAULTS"}, {"ZENTUI", "ZENTUSP"}},
        {{"ACIS_DEFAULTS", "IS_DEFAULTS"}, {"ZENTUIS"}},
        {{"ACIS_DEFAULTS", "IP_DEFAULTS"}, {"ZENTUIP"}},
        {{"RE_DEFAULTS"}, {"ZENTUR", "ZENTURP"}},
        {{"RP_DEFAULTS"}, {"ZENTURP"}},
        {{"SP_DEFAULTS"}, {"ZENTUS", "ZENTUSP"}},
    };
    QStringList names;
    for (const Step& step : steps) {
        // The comparison is exact and case-sensitive; an unknown code matches only the rows
        // without editions and gets AC and AC_DEFAULTS.
        if (step.editions.isEmpty() || step.editions.contains(edition))
            names << step.scripts;
    }
    return names;
}

QStringList consolidationScriptNames(const QString& edition)
{
    // Sibling editions keep their accounts defaults in a script this program does not carry.
    const bool ownDefaults = edition == QLatin1String("ZENTUIS") || edition == QLatin1String("ZENTUIP");
    return {QStringLiteral("AC"), ownDefaults ? QStringLiteral("ACIS_DEFAULTS") : QStringLiteral("AC_DEFAULTS")};
}

} // namespace company
