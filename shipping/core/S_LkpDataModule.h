#pragma once
// TdmShippingLkp: the shipping lookup module. Read-only lists of the company for lookups, pickers
// and the job rules, opened for a company with the shipping package when the session opens (and
// again when the user refreshes the lookups), and the address block of a shipping customer.
#include "platform/db/ClientDataSet.h"

#include <QObject>
#include <QString>

#include <vector>

struct SessionValues;

class TdmShippingLkp : public QObject
{
    Q_OBJECT

public:
    explicit TdmShippingLkp(QObject* parent = nullptr);
    ~TdmShippingLkp() override;

    platform::db::ClientDataSet cdsPortL2;        // S_PORT with code and name (trimmed), by code
    platform::db::ClientDataSet cdsAirportL2;     // S_AIRPORT likewise
    platform::db::ClientDataSet cdsVesselL2;      // S_VESSEL by name
    platform::db::ClientDataSet cdsAgentL2;       // AGENTKEY, AGENTNAME of S_SHIPAGENT by name
    platform::db::ClientDataSet cdsAirLineL2;     // S_AIRLINE by AIRLINE
    platform::db::ClientDataSet cdsChargesL2;     // S_CHARGE by CHARGENAME
    platform::db::ClientDataSet cdsCurrencyL;     // CURRENCY by code
    platform::db::ClientDataSet cdsSalesPersonL;  // SALESMAN
    platform::db::ClientDataSet cdsDeptL;         // DEPT by DEPTCODE
    platform::db::ClientDataSet cdsAcMasterL;     // accounts of the profit-and-loss groups, by name
    platform::db::ClientDataSet cdsPartyMasL;     // parties with their address and credit period
    platform::db::ClientDataSet cdsJobCatL2;      // S_JOBCATEGORY by description
    platform::db::ClientDataSet cdsJobNoL;        // S_JOBNO of the year in FIN_YR_CODE, by JOB_TYPE
    platform::db::ClientDataSet cdsSetup;         // the S_SETUP row
    platform::db::ClientDataSet qryConsigneeL;    // shipping customers with a name, by name
    platform::db::ClientDataSet cdsCommodity;     // S_COMMODITY by description
    platform::db::ClientDataSet fdqIncoTerms;     // S_INCOTERMS by code
    // The job views of one job type (parameter JOB_TYPE), opened by the pickers that use them.
    platform::db::ClientDataSet cdsSeaJobs, cdsAirJobs, cdsMiscJobs;

    void SessionOpened(const SessionValues& values);
    // Reopens the lists of the open company and year.
    void OpenLists();

    // The address block of the shipping customer with that key: name, address lines, telephones
    // and fax, contact, lines separated by CR alone; empty when there is none.
    QString GetConsigneeAddress(int consigneeKey);
    // The same for the customer of that name (trimmed, matched exactly) and its key (0 when none).
    QString GetConsigneeAddress(const QString& consigneeName, int& key);

private:

    std::vector<platform::db::ClientDataSet*> sessionLists_;
    int sessionKey_ = 0;
    int finYrCode_ = 0;
};

// The program's shipping lookup module. Throws std::logic_error when none was created.
TdmShippingLkp& dmShippingLkp();
