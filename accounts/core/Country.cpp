/*
 * Describes the country screen as data and leaves showing, searching and saving to
 * TSmallMasterForm. countryLayout names the set, editors, grid columns and search, and the
 * constructor passes it to the base. The form adds a check for required fields that runs ahead of
 * the base's save.
 */
#include "accounts/core/Country.h"

#include "accounts/core/dmAccounts.h"
#include "platform/ui/Messages.h"

#include <QPushButton>

namespace {

SmallMasterLayout countryLayout()
{
    TdmAccounts& dm = dmAccounts();
    // The currency editor looks up its choices in this set, so it is opened before the layout
    // refers to it.
    TdmAccounts::OpenWhenClosed(dm.cdsCurrencyL);
    return {
        .set = &dm.cdsCountry,
        .lookups = {},
        .fields = {{.field = "COUNTRY_CODE", .caption = "Country Code", .charCase = ui::CharCase::Upper},
                   {.field = "COUNTRY_NAME", .caption = "Country Name"},
                   {.field = "NATIONALITY", .caption = "Nationality"},
                   {.field = "CURRENCY_CODE", .caption = "Currency Code", .kind = ui::EditorKind::Lookup,
                    .lookup = &dm.cdsCurrencyL, .lookupKeyField = "CURRENCY_CODE",
                    .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"},
                   {.field = "LANGUAGE", .caption = "Language"}},
        .columns = {{.field = "COUNTRY_CODE", .caption = "Country Code"},
                    {.field = "COUNTRY_NAME", .caption = "Country Name"},
                    {.field = "NATIONALITY", .caption = "Nationality"},
                    {.field = "CURRENCY_CODE", .caption = "Currency Code"},
                    {.field = "LANGUAGE", .caption = "Language"}},
        .searchSql = "select COUNTRY_CODE, COUNTRY_NAME, NATIONALITY, CURRENCY_CODE, LANGUAGE from COUNTRY",
        .keyField = "COUNTRY_CODE",
        .searchField = "COUNTRY_NAME",
    };
}

} // namespace

TCountryForm::TCountryForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Country"), countryLayout(), parent)
{
    // Binds Save to this form's check, which calls the base's save itself once the fields are
    // filled.
    bindClick(btnSave, [this] { btnSaveClick(); });
    // Leaving the last editor goes on to Save.
    setTabOrder(lastEditor(), btnSave);
}

void TCountryForm::btnSaveClick()
{
    // Collects every gap before reporting: with both fields blank the box shows two lines, with
    // one blank a single line. Values are trimmed, so spaces alone count as blank.
    QString missing;
    if (trimmedValue(QStringLiteral("COUNTRY_CODE")).isEmpty())
        missing += QStringLiteral("Country Code cannot be empty.") + QLatin1Char('\n');
    if (trimmedValue(QStringLiteral("COUNTRY_NAME")).isEmpty())
        missing += QStringLiteral("Country Name cannot be empty.") + QLatin1Char('\n');
    if (!missing.isEmpty()) {
        ui::ShowInformation(missing);
        return;
    }
    TSmallMasterForm::btnSaveClick();
}
