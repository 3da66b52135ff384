/*
 * Opens the shared small-master screen for sea ports, with the layout built by portLayout from the
 * port set and its lookup copy.
 */
#include "shipping/masters/S_Port.h"

#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/MasterFieldLists.h"

TS_PortForm::TS_PortForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Port"),
                       portLayout(dmShipping().cdsPort, dmShippingLkp().cdsPortL2, QStringLiteral("Port"), QStringLiteral("s_Port")),
                       parent)
{
}
