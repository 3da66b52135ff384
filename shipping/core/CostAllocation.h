#pragma once
// Cost allocation: the unallocated buying charges of open jobs, and the purchase voucher
// (transaction code 2) that turns the ticked ones into a supplier's invoice for one creditor,
// built in the shipping voucher working set and written with the charges' allocation marks in
// one transaction.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The supplier's invoice the dialog asks for, kept between the dialog and the posting.
struct TCostAlloc
{
    QString Invoice_No;
    QDateTime Invoice_Date;
    QString ItemDesc;
    QString Narration;
};
extern TCostAlloc CostAllocDetails;

class CostAllocation
{
public:
    CostAllocation();

    // One row per charge: the columns of the list and the user's tick CheckCol.
    platform::db::ClientDataSet fdqCostAlloc;

    // Reads the charges of the job type (empty: air, sea and miscellaneous jobs together) with a
    // buying amount, not allocated, of an open job dated on or before the posting date; only the
    // creditor's when one is given. One query; the list is rebuilt, nothing ticked.
    void FetchCharges(const QString& jobType, const QDate& postDate, const QString& creditor);
    int TickedCount() const;
    // All ticked charges share one buying currency.
    bool SelectedInOneCurrency() const;
    // The ticked rows' narrations, each followed by a carriage return, a repeat of the one
    // before left out.
    QString ProposedNarration() const;

    // Posts the ticked charges as one purchase voucher of the creditor with the details; the
    // voucher number. Refused with EZnException (nothing written) without the add right, for a
    // closed period, for mixed currencies, or when another user allocated one of the charges
    // first; a database failure rolls everything back and raises as well.
    int PostAllocation(const QString& creditor, const TCostAlloc& details);

    // The form number whose add right a posting needs.
    static constexpr int FormNo = 21700089;

private:
    void appendChargeLine(int row, const QString& debitAccount);
    void PostAllocationTax();
    int SaveAllocationVoucher();
    QVariant value(int row, const char* name) const;
};
