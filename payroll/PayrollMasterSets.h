#pragma once
// The small masters of the payroll: positions, pay components, document types, work locations
// and leave types, each numbered from its generator on the second connection, with the lookups
// their screens offer. A position, component or document type that employees use cannot be
// deleted ("Cannot Delete! \rAlready some transaction exists.").
#include "platform/db/ClientDataSet.h"

#include <QObject>

class TPayrollMasterSets : public QObject
{
    Q_OBJECT

public:
    explicit TPayrollMasterSets(QObject* parent = nullptr);

    platform::db::ClientDataSet cdsPositions;      // E_POSITIONS by description
    platform::db::ClientDataSet cdsEPayments;      // E_PAYMENTS in display order
    platform::db::ClientDataSet cdsPaymentAccountsL;  // accounts a component may post to, by name
    platform::db::ClientDataSet cdsDocuments;      // E_DOCUMENTS by name
    platform::db::ClientDataSet cdsWorkLocation;   // E_WORKLOCATION by name
    platform::db::ClientDataSet cdsLeaveMas;       // E_LEAVEMAS by name
    platform::db::ClientDataSet cdsWorkSite;       // E_WORKSITE by name
    platform::db::ClientDataSet cdsLocationL;      // work locations by name, for the sites
    platform::db::ClientDataSet cdsSiteJobs;       // JOB_DEPT rows at the current site

    platform::db::ClientDataSet cdsLeaveTrans;     // E_LEAVETRANS by TRAN_ID
    platform::db::ClientDataSet cdsActiveEmployeesL;  // active employees by name, with department
    platform::db::ClientDataSet cdsLeaveMasL;      // leave types by name, for the records

    // Puts a job at the site (a job is at one site at most: another site loses it), or takes it
    // off its site (site 0); written at once.
    void SetJobSite(const QString& deptCode, const QString& jobNo, int siteId);

    // Swaps the display order of the current component with its neighbour above (-1) or below
    // (+1) and stays on it, still in edit; nothing changes at either end of the list. The swap
    // is written with the next save.
    void MovePayment(int step);

private:
    void setUpLeaveRecords();
};

// The run's payroll master sets, made when first asked for; they go with the accounting module.
TPayrollMasterSets& PayrollMasters();
