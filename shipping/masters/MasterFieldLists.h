#pragma once
// What the simple shipping masters share: the country picker and the layout of ports and airports.
#include "accounts/core/SmallMaster.h"
#include "accounts/core/dmAccounts.h"

// A country column picked from the accounts' country list; keyField is what the column stores.
inline ui::FieldEditor countryEditor(const QString& field, const QString& keyField, const QString& listFields)
{
    TdmAccounts& accounts = dmAccounts();
    TdmAccounts::OpenWhenClosed(accounts.cdsCountry);
    return {.field = field, .caption = QStringLiteral("Country"), .kind = ui::EditorKind::Lookup, .lookup = &accounts.cdsCountry,
            .lookupKeyField = keyField, .lookupListFields = listFields};
}

// Contact, three address lines, city, state, country (by name) and postal code: the address block
// of agents and shipping customers.
inline std::vector<ui::FieldEditor> addressEditors()
{
    return {{.field = "CONTACT_PERSON", .caption = "Contact Person"},
            {.field = "ADDRESS1", .caption = "Address"},
            {.field = "ADDRESS2"},
            {.field = "ADDRESS3"},
            {.field = "CITY", .caption = "City"},
            {.field = "STATE", .caption = "State"},
            countryEditor("COUNTRY", "COUNTRY_NAME", "COUNTRY_NAME;COUNTRY_CODE"),
            {.field = "POSTAL_CODE", .caption = "Postal Code"}};
}

inline ui::FieldEditor countryCodeEditor()
{
    return countryEditor(QStringLiteral("COUNTRY_CODE"), QStringLiteral("COUNTRY_CODE"), QStringLiteral("COUNTRY_CODE;COUNTRY_NAME"));
}

// Ports and airports: a name, a code and a country ("Port Name", "Airport Code" ...).
inline SmallMasterLayout portLayout(platform::db::ClientDataSet& set, platform::db::ClientDataSet& lookup, const QString& noun,
                                    const QString& table)
{
    return {
        .set = &set,
        .lookups = {&lookup},
        .fields = {{.field = "PORTNAME", .caption = noun + " Name", .charCase = ui::CharCase::Upper},
                   {.field = "PORTCODE", .caption = noun + " Code", .charCase = ui::CharCase::Upper},
                   countryCodeEditor()},
        .columns = {{.field = "PORTNAME", .caption = noun + " Name"},
                    {.field = "PORTCODE", .caption = noun + " Code"},
                    {.field = "COUNTRY_CODE", .caption = "Country"}},
        .searchSql = "select * from " + table + " ",
        .keyField = "PORTKEY",
        .searchField = "PORTNAME",
    };
}
