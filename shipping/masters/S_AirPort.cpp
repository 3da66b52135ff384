/*
 * Sets up the airport master from the shared port layout: the airport dataset with its lookup,
 * captions starting with "Airport", and searches on s_AirPort.
 */
#include "shipping/masters/S_AirPort.h"

#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/MasterFieldLists.h"

TS_AirPortForm::TS_AirPortForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Air Port"),
                       portLayout(dmShipping().cdsAirport, dmShippingLkp().cdsAirportL2, QStringLiteral("Airport"),
                                  QStringLiteral("s_AirPort")),
                       parent)
{
}
