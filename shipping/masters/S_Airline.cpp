/*
 * Describes the airline master as a layout for TSmallMasterForm and extends its save. Once the
 * inherited save has returned, btnSaveClick reads the airline list of the shipping lookup module
 * again if it is open, so that screens using that list see the change.
 */
#include "shipping/masters/S_Airline.h"

#include "app/shared/DataSetProcs.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QPushButton>

namespace {

SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    // The lookups entry is left empty; cdsAirLineL2 is refreshed in btnSaveClick instead, where it
    // can be skipped while closed.
    return {
        .set = &dm.cdsAirline,
        .lookups = {},
        .fields = {{.field = "AIRLINE", .caption = "Airline", .charCase = ui::CharCase::Upper},
                   {.field = "SHORTNAME", .caption = "Short Name", .charCase = ui::CharCase::Upper},
                   {.field = "IATACODE", .caption = "IATA Code"},
                   {.field = "COMMISSION_RATE", .caption = "Commission %", .kind = ui::EditorKind::Number, .displayFormat = "0.00"},
                   {.field = "AGENTCODE", .caption = "Agent Code", .charCase = ui::CharCase::Upper},
                   {.field = "AGENTACCODE", .caption = "Agent A/C Code"},
                   {.field = "AGENTACNO", .caption = "Agent A/C No."},
                   {.field = "ADDRESS", .caption = "Address"}},
        .columns = {{.field = "AIRLINE", .caption = "Airline"},
                    {.field = "SHORTNAME", .caption = "Short Name"},
                    {.field = "IATACODE", .caption = "IATA Code"},
                    {.field = "COMMISSION_RATE", .caption = "Commission %"}},
        .searchSql = "select * from s_Airline ",
        .keyField = "FLIGHTKEY",
        .searchField = "AIRLINE",
    };
}

} // namespace

TS_AirlineForm::TS_AirlineForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Airline"), masterLayout(), parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TS_AirlineForm::btnSaveClick()
{
    // An exception from the inherited save leaves the method here, so the lookup is reread only
    // after a save that returned.
    TSmallMasterForm::btnSaveClick();
    // The job screens' airline list is read again only when one of them has it open.
    TdmShippingLkp& lkp = dmShippingLkp();
    if (lkp.cdsAirLineL2.Active())
        ReopenDataSet(lkp.cdsAirLineL2);
}
