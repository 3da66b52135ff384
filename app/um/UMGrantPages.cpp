/*
 * Holds the fixed table of rights pages, each tying a range of form numbers to its grid columns
 * and its five grant boxes. buildPages assembles the table from the shared box constants and the
 * helper for visible boxes. GrantPages runs that once and keeps the result, and GrantPageNamed
 * searches it by caption.
 */
#include "app/um/UMGrantPages.h"

#include <stdexcept>

namespace {

const GrantBox hidden{false, QString(), false};
const GrantBox editWithoutStep{false, QStringLiteral("Edit"), true};
const GrantBox printWithoutStep{false, QStringLiteral("Print"), true};

GrantBox shown(const char* caption)
{
    return {true, QLatin1String(caption), false};
}

std::vector<GrantPage> buildPages()
{
    const GrantColumn moduleName{QStringLiteral("Module Name"), QStringLiteral("formdescription")};
    const GrantColumn view{QStringLiteral("View"), QStringLiteral("CANVIEW")};
    // Each entry is positional: caption, filter, columns, the boxes for add, edit, remove, print
    // and view, then accountsOnly and ledgerFilter, which default to false. Swapping two boxes
    // would still compile but would grant the wrong right. The filter bounds are exclusive, so
    // Reports covers 301 to 399.
    return {
        {QStringLiteral("Masters"),
         QStringLiteral("FORMNO>100 AND FORMNO<300"),
         {moduleName,
          {QStringLiteral("New"), QStringLiteral("CANADD")},
          {QStringLiteral("Edit"), QStringLiteral("CANEDIT")},
          {QStringLiteral("Delete"), QStringLiteral("CANDELETE")},
          view},
         shown("New"), shown("Edit"), shown("Delete"), printWithoutStep, shown("View")},
        {QStringLiteral("Transactions"),
         QStringLiteral("FORMNO>20000000"),
         {moduleName,
          {QStringLiteral("New"), QStringLiteral("CANADD")},
          {QStringLiteral("Edit"), QStringLiteral("CANEDIT")},
          {QStringLiteral("Cancel"), QStringLiteral("CANDELETE")},
          {QStringLiteral("Preview"), QStringLiteral("CANPRINT")},
          view},
         shown("New"), shown("Edit"), shown("Cancel"), shown("Preview"), shown("View")},
        {QStringLiteral("Reports"),
         QStringLiteral("FORMNO>300 AND FORMNO<400"),
         {moduleName, {QStringLiteral("Print"), QStringLiteral("CANPRINT")}, view},
         hidden, editWithoutStep, hidden, shown("Print"), shown("View"),
         false, true},
        {QStringLiteral("Others"),
         QStringLiteral("(FORMNO>400 AND FORMNO<500) OR (FORMNO>600 AND FORMNO<700)"),
         {moduleName, {QStringLiteral("Post"), QStringLiteral("CANADD")}, view},
         shown("Post"), editWithoutStep, hidden, printWithoutStep, shown("View")},
        {QStringLiteral("Tools"),
         QStringLiteral("FORMNO>500 AND FORMNO<600"),
         {moduleName, view},
         hidden, editWithoutStep, hidden, printWithoutStep, shown("View"),
         true, false},
    };
}

} // namespace

const std::vector<GrantPage>& GrantPages()
{
    // Built on the first call and kept until the program ends, so references to its pages stay
    // valid.
    static const std::vector<GrantPage> pages = buildPages();
    return pages;
}

const GrantPage& GrantPageNamed(const QString& caption)
{
    for (const GrantPage& page : GrantPages())
        if (page.caption == caption)
            return page;
    // The match is exact, so "masters" in small letters ends here.
    throw std::invalid_argument("No rights page " + caption.toStdString());
}
