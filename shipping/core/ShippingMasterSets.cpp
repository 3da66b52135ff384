// The sets of the simple shipping masters: agents, sea ports, airports, vessels, airlines,
// commodities, units and packages. Job categories and milestones are set up with the other sets.
#include "shipping/core/S_DataModule.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "platform/ui/ReconcileErrorDialog.h"

using platform::db::ClientDataSet;

namespace {

// A master read in the given order whose new rows draw their key from the generator.
void keyedMaster(ClientDataSet& set, const QString& select, const QString& keyField, const QString& generator)
{
    UseAccountsConnection(set, select);
    // Airports carry no primary key in the database; the key column identifies a row all the same.
    set.SetKeyFields(keyField);
    set.OnNewRecord = [keyField, generator](ClientDataSet& ds) {
        ds.FieldByName(keyField).SetValue(GetGenId(generator));
    };
}

} // namespace

void TdmShipping::setUpMasterSets()
{
    keyedMaster(cdsAgent, QStringLiteral("select * from S_SHIPAGENT order by AGENTNAME"), QStringLiteral("AGENTKEY"),
                QStringLiteral("S_AGENTKEY"));
    const auto cdsAgentNewRecord = cdsAgent.OnNewRecord;
    cdsAgent.OnNewRecord = [cdsAgentNewRecord](ClientDataSet& ds) {
        cdsAgentNewRecord(ds);
        ds.FieldByName(QStringLiteral("ACTIVE_TAG")).SetValue(QStringLiteral("A"));
    };
    keyedMaster(cdsPort, QStringLiteral("select * from S_PORT order by PORTNAME"), QStringLiteral("PORTKEY"),
                QStringLiteral("S_PORTKEY"));
    keyedMaster(cdsAirport, QStringLiteral("select * from S_AIRPORT order by PORTNAME"), QStringLiteral("PORTKEY"),
                QStringLiteral("S_AIRPORTKEY"));
    keyedMaster(cdsVessel, QStringLiteral("select * from S_VESSEL order by VESSELNAME"), QStringLiteral("VESSELKEY"),
                QStringLiteral("S_VESSELKEY"));
    keyedMaster(cdsAirline, QStringLiteral("select * from S_AIRLINE order by AIRLINE"), QStringLiteral("FLIGHTKEY"),
                QStringLiteral("S_FLIGHTKEY"));
    keyedMaster(cdsCommodity, QStringLiteral("select * from S_COMMODITY order by COMMDESC"), QStringLiteral("COMMKEY"),
                QStringLiteral("S_COMMKEY"));
    const auto cdsCommodityNewRecord = cdsCommodity.OnNewRecord;
    cdsCommodity.OnNewRecord = [cdsCommodityNewRecord](ClientDataSet& ds) {
        cdsCommodityNewRecord(ds);
        ds.FieldByName(QStringLiteral("ISACTIVE")).SetValue(1);
    };
    UseAccountsConnection(cdsUOM, QStringLiteral("select * from S_UOM order by UOM_NAME"));
    UseAccountsConnection(cdsPackage, QStringLiteral("select * from S_PACKAGE order by PKG_DESCRIPTION"));
    UseAccountsConnection(cdsPackageL, QStringLiteral("select * from S_PACKAGE order by PKG_CODE"));
    cdsPackageL.SetReadOnly(true);
}
