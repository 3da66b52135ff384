#pragma once
// The rows and rules of the shipping quick view, without a window: the job list of a date range
// (one row per house and invoice), the milestones reached, the customer and supplier lists with
// each party's details and ledger transactions, and the periods of the month picker; the screen
// that shows a job of each job type, and the date ranges the screen starts and moves with.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>
#include <utility>

class QuickViewSets
{
public:
    QuickViewSets();

    platform::db::ClientDataSet cdsJobList;
    platform::db::ClientDataSet qryMilestone;
    platform::db::ClientDataSet qryCustList, qrySupList;
    platform::db::ClientDataSet qryCust, qrySup;
    platform::db::ClientDataSet qryCustTrans, qrySupTrans;
    platform::db::ClientDataSet fdqPeriods;

    enum class InvoiceFilter { All, Invoiced, NotInvoiced };

    void LoadJobList(const QDate& from, const QDate& to);
    // Keeps the job-list rows with an invoice number, those without one, or every row.
    void ApplyInvoiceFilter(InvoiceFilter filter);
    // lastOnly: only each open job's latest milestone.
    void LoadMilestones(const QDate& from, const QDate& to, bool lastOnly);
    void OpenPeriods(int finYrCode);
    // The party lists: customers (receivables) or suppliers (payables).
    void OpenPartyList(bool customers);
    void LoadPartyDetails(bool customers, const QString& acCode);
    // The party's active ledger lines, newest first, each with its one rounded ledger amount.
    void LoadPartyTransactions(bool customers, const QString& acCode);

    // The job screen of a job type's group; empty when the type is in no group.
    static QString JobScreenFor(const QString& jobType);
    static QString MilestoneSql(bool lastOnly);
    // The range the screen opens with: the working range's start to its end (today's work date
    // when the range runs past today), at most the three months before its end.
    static std::pair<QDate, QDate> StartRange(const QDate& trStart, const QDate& trEnd, const QDate& today,
                                              const QDate& workDate);
    // Three months back from the day, from the first of that month: the range tried when the
    // starting one lists no job.
    static QDate ThreeMonthsBefore(const QDate& to);
    // The month picker's range for a period of the open periods: the year's start ("upto") or
    // the period's start, to the period's end. Null dates when the periods are not open.
    std::pair<QDate, QDate> PeriodRange(int period, bool upto) const;

private:
    platform::db::ClientDataSet& list(bool customers) { return customers ? qryCustList : qrySupList; }
};
