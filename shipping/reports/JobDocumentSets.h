#pragma once
// The rows the job documents print, each set read with one query whose values are bound: the
// chosen houses of a job with their header, ports, parties and users; their charges with the
// amounts computed per line; their containers; the job's deliveries; the master and house air
// waybills. Rows come in house order, so that "the first house" of a print is always the same.
#include "platform/db/ClientDataSet.h"

#include <QList>
#include <QString>

class Money;

namespace job_documents {

enum class Mode { Sea, Air, Misc };

// The houses as the queries take them: "(1,3)"; "(NULL)", which matches none, for no house.
QString HouseList(const QList<int>& hbls);

// Sea job rows (cdsSeaJobs): every column of the sea documents.
void OpenSeaJobs(platform::db::ClientDataSet& rows, const QString& jobNo, const QString& jobType, const QList<int>& hbls);
// Master bill rows (cdsMBL): the sea rows without parties, plus the booking and the agent.
void OpenMasterBills(platform::db::ClientDataSet& rows, const QString& jobNo, const QString& jobType,
                     const QList<int>& hbls);
void OpenMiscJobs(platform::db::ClientDataSet& rows, const QString& jobNo, const QString& jobType, const QList<int>& hbls);
void OpenAirJobs(platform::db::ClientDataSet& rows, const QString& jobNo, const QString& jobType, const QList<int>& hbls);
// The rows of the air arrival notice and its kin: the flight is the header's for the arrival
// notice, the house's for the others.
void OpenAirArrivals(platform::db::ClientDataSet& rows, const QString& jobNo, const QString& jobType,
                     const QList<int>& hbls, bool headerFlight);

// The charges of the houses of the job with CHARGENAME, the tax rates TAX_PERCB and TAX_PERC and
// the computed SAMOUNT, profit, tax_amountb, netamountb, tax_amount and netamount; only those
// with a positive selling amount when asked.
void OpenCharges(platform::db::ClientDataSet& charges, Mode mode, const QVariant& jobKey, const QList<int>& hbls,
                 bool positiveSellingOnly);
// The sum of a charge field over the charges of one house; the charges' current row stays.
Money HouseChargeTotal(const platform::db::ClientDataSet& charges, int slno, const QString& field);
// A calculated field `name` of the rows, declared before they open: the sum of the charge field
// over the charges of the row's house, as the charges set holds them when it is read.
void DeclareHouseChargeTotal(platform::db::ClientDataSet& rows, const platform::db::ClientDataSet& charges,
                             const QString& name, const QString& chargeField);
void OpenContainers(platform::db::ClientDataSet& containers, const QVariant& jobKey, const QList<int>& hbls);
void OpenDeliveries(platform::db::ClientDataSet& deliveries, const QVariant& jobKey, const QVariant& jobType);

// The master air waybill of the air job, a row per house (at least one), with its computed boxes.
void OpenMasterWaybill(platform::db::ClientDataSet& rows, int jobKey);
// The house air waybill of one house with its computed boxes.
void OpenHouseWaybill(platform::db::ClientDataSet& rows, int jobKey, int slno);

} // namespace job_documents
