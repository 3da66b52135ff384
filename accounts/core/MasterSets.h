#pragma once
// The accounting data module's sets of the small masters: departments, areas, salesmen with
// their customer lists, tax codes, branches and currencies with their rates, with the lookups
// other screens read and the rules every screen over them shares. The sets belong to the run's
// accounting module and are made when first asked for.
//
// - A department, area or salesman that records name can be neither deleted ("Cannot Delete!
//   \rAlready some transaction exists.") nor given another code ("Cannot Edit! \rAlready some
//   transaction exists."); a tax code on a voucher line cannot be deleted.
// - A new currency takes rate 1 and the base currency's decimals; a new rate row the working
//   date; the currency's rate follows the last row of its rate list at every post and delete.
#include "platform/db/ClientDataSet.h"

#include <QObject>
#include <QVariant>

#include <vector>

class TMasterSets : public QObject
{
    Q_OBJECT
public:
    explicit TMasterSets(QObject* parent = nullptr);

    platform::db::ClientDataSet cdsDept;              // DEPT by code
    platform::db::ClientDataSet cdsDeptL;
    platform::db::ClientDataSet cdsArea;              // AREA by code
    platform::db::ClientDataSet cdsAreaMasL;
    platform::db::ClientDataSet cdsSalesMan;          // SALESMAN by code
    platform::db::ClientDataSet cdsSalesmanCustomer;  // SALESMANCUSTOMER of the current salesman
    platform::db::ClientDataSet cdsSalesmanL;
    platform::db::ClientDataSet cdsCustomerL;         // accounts of customer sub-groups by name
    platform::db::ClientDataSet cdsTAX;               // TAX by code
    platform::db::ClientDataSet fdqBranch;            // BRANCH by name
    platform::db::ClientDataSet fdqBranchL;
    platform::db::ClientDataSet cdsCurrency;          // CURRENCY by code
    platform::db::ClientDataSet cdsCurrencyDet;       // CURRDET of the current currency
    platform::db::ClientDataSet cdsTranCtrl;          // TRANCTRL other than code 0, written at every post
    platform::db::ClientDataSet cdsRptTemplate;       // RPTTEMPLATES by description

    // Today's rate of the current currency from the rate service: today's rate row is edited, or
    // one appended, and posted (written with the next save). A rate not above 0 is taken as 1; a
    // rate that is no finite number throws and leaves the rows as they were.
    void TakeServiceRate(double rate);

private:
    void setUpCodeRules();
    void setUpCurrencies();
    void rateFollowsList();
    void setUpVoucherTypes();
};

// Rebuilds every salesman's customer list, in one transaction: each customer whose last sales
// invoice (highest TRAN_NO of voucher type 1) is active belongs to that invoice's salesman.
void RecreateSalesmanCustomers();
// Shows or hides the accounts menu rows of a voucher type: its form numbers above 20000000 that
// end in its code. The other packages' menus keep their own switches.
void ShowVoucherTypeMenus(int tranCode, bool enabled);
// VCHRTMTYPE of a print-template row filed under the package: "AC" 100, "IV" 200, "RE" 300,
// "SP" 400; none for the others.
QVariant TemplateTypeOfPackage(const QString& package);

// The sets of the run's accounting module.
TMasterSets& Masters();
