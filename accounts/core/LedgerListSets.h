#pragma once
// The accounting data module's sets of payment methods, cost centres and account budgets, and
// its lookups of the periods and of one open item. They belong to the run's accounting module
// and are made when first asked for.
//
// - A new payment method takes PM_ID from its generator; a new cost centre CCKEY from its
//   generator and type "I". A cost centre on any voucher line cannot be deleted ("Cannot
//   Delete! \rAlready some transaction exists.").
// - The budget set holds the rows of one account (the current account) within the active year;
//   a new row belongs to that account.
// - The period lookup holds every year's periods, dates without time, with the start year
//   (CYEAR) and PeriodStr ("2024 - 03 (March)"); it takes no new rows. It is read again when
//   another company or year opens.
// - The open-item lookup holds the UNALLOC row of one account, voucher and serial with the part
//   already applied (appliedfc_amount = FC_AMOUNT - BAL_FC_AMOUNT).
#include "platform/db/ClientDataSet.h"

#include <QObject>
#include <QString>

class TLedgerListSets : public QObject
{
    Q_OBJECT
public:
    explicit TLedgerListSets(QObject* parent = nullptr);
    ~TLedgerListSets() override;

    platform::db::ClientDataSet cdsPaymentMethod;  // PAYMENT_METHOD by description
    platform::db::ClientDataSet cdsCCentre;        // CCENTRE by code
    platform::db::ClientDataSet cdsBudget;         // BUDGET of the current account by period
    platform::db::ClientDataSet cdsPeriodsL;       // PERIODS of every year by period
    platform::db::ClientDataSet cdsUnallocL;       // one UNALLOC row

    // Makes the account the current one and reads its budget rows of the active year.
    void OpenBudget(const QString& acCode);
    QString CurrentAccount() const { return currentAccount_; }
    // Reads the open item of the account's voucher line; an empty set when there is none.
    void OpenUnalloc(const QString& acCode, int tranCode, int tranNo, int serialNo);

private:
    void setUpPeriods();
    void setUpUnalloc();

    QString currentAccount_;
    int sessionKey_ = 0;
};

// The sets of the run's accounting module.
TLedgerListSets& LedgerLists();
