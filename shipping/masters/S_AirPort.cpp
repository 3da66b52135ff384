#include "shipping/masters/S_AirPort.h"

#include "accounts/core/dmAccounts.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

namespace {

SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    TdmAccounts& accounts = dmAccounts();
    TdmAccounts::OpenWhenClosed(accounts.cdsCountry);
    return {
        .set = &dm.cdsAirport,
        .lookups = {&lkp.cdsAirportL2},
        .fields = {{.field = "PORTNAME", .caption = "Airport Name", .charCase = ui::CharCase::Upper},
                   {.field = "PORTCODE", .caption = "Airport Code", .charCase = ui::CharCase::Upper},
                   {.field = "COUNTRY_CODE", .caption = "Country", .kind = ui::EditorKind::Lookup, .lookup = &accounts.cdsCountry, .lookupKeyField = "COUNTRY_CODE", .lookupListFields = "COUNTRY_CODE;COUNTRY_NAME"}},
        .columns = {{.field = "PORTNAME", .caption = "Airport Name"},
                    {.field = "PORTCODE", .caption = "Airport Code"},
                    {.field = "COUNTRY_CODE", .caption = "Country"}},
        .searchSql = "select * from s_AirPort ",
        .keyField = "PORTKEY",
        .searchField = "PORTNAME",
    };
}

} // namespace

TS_AirPortForm::TS_AirPortForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Air Port"), masterLayout(), parent)
{
}
