#include "shipping/masters/S_Port.h"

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
        .set = &dm.cdsPort,
        .lookups = {&lkp.cdsPortL2},
        .fields = {{.field = "PORTNAME", .caption = "Port Name", .charCase = ui::CharCase::Upper},
                   {.field = "PORTCODE", .caption = "Port Code", .charCase = ui::CharCase::Upper},
                   {.field = "COUNTRY_CODE", .caption = "Country", .kind = ui::EditorKind::Lookup, .lookup = &accounts.cdsCountry, .lookupKeyField = "COUNTRY_CODE", .lookupListFields = "COUNTRY_CODE;COUNTRY_NAME"}},
        .columns = {{.field = "PORTNAME", .caption = "Port Name"},
                    {.field = "PORTCODE", .caption = "Port Code"},
                    {.field = "COUNTRY_CODE", .caption = "Country"}},
        .searchSql = "select * from s_Port ",
        .keyField = "PORTKEY",
        .searchField = "PORTNAME",
    };
}

} // namespace

TS_PortForm::TS_PortForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Port"), masterLayout(), parent)
{
}
