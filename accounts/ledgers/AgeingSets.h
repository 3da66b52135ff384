#pragma once
// The ageing of open items and the outstanding bills of the statement screen, without a window.
//
// - As on any date: each item's balance is rebuilt from its full amount and the allocations whose
//   two vouchers are both active and dated on or before the date, in one statement per report
//   (AsOnAgeingSql) over the accounts in TMPCUST. Items are aged by the days from their voucher
//   date, or from their due date ("by Due date"), to the date; both sides alike.
// - As on the current date: the items' present remaining amounts (UNALLOC.BAL_AMOUNT) of items
//   dated on or before the date; an item on the side of the account type (a customer's debit, a
//   supplier's credit) goes into its age bucket, one on the other side into "unallocated".
// - Outstanding bills: the present remaining amounts of the items due on or before the date,
//   selected on the open item's own account, so that a receipt whose party is on a line is there.
//
// Amounts are compared with the suppression threshold after rounding to the base currency's
// decimals. Account codes reach every statement through TMPCUST, never as statement text.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

// The upper bounds of the age buckets in days, as the screen's edits hold them.
struct AgeingBounds
{
    std::array<int, 6> bound{30, 60, 90, 120, 150, 180};
    bool sevenColumns = false;  // bounds 1 to 6 and seven buckets; else bounds 1 to 4 and five
};

// The three as-on statements; the report adds its ORDER BY.
enum class AsOnAgeing { Summary, Summary7, Detail };
QString AsOnAgeingSql(AsOnAgeing kind, bool byDueDate);

class TAgeingSets : public QObject
{
    Q_OBJECT
public:
    explicit TAgeingSets(QObject* parent = nullptr);
    // The base currency's decimals, to which amounts are rounded before the threshold.
    void SetBaseDecimals(int decimals) { decimals_ = decimals; }

    platform::db::ClientDataSet fdqAgeingSummaryEx;   // as on, four bounds
    platform::db::ClientDataSet fdqAgeingSummaryEx3;  // as on, six bounds
    platform::db::ClientDataSet fdqAgeingDetailEx;    // as on, one row per item
    platform::db::ClientDataSet cdsAgeing;            // current date, one row per item
    platform::db::ClientDataSet cdsAgeingSummary;     // current date, one row per account
    platform::db::ClientDataSet cdsDeptAgeing;        // current date, by department or salesman
    platform::db::ClientDataSet fdqOsBills;           // outstanding bills

    // The as-on statement of the kind (its text from AsOnAgeingSql) with the order given
    // ("G.AC_CODE", "M.AC_NAME DESC"), for the accounts in TMPCUST; summary rows whose balance is
    // below S are left out, detail rows whose balance is not above it.
    void OpenAsOn(AsOnAgeing kind, const QString& statement, const QString& accountOrder, const QDate& asOn,
                  const AgeingBounds& bounds, double suppress);
    platform::db::ClientDataSet& AsOnSet(AsOnAgeing kind);

    // Current-date items of the accounts in TMPCUST for an account type ("R" or "P"); with
    // summary, cdsAgeingSummary is rebuilt from them with the accounts' unposted cheques.
    void BuildAgeing(bool summary, const QString& acType, const QDate& asOn, const AgeingBounds& bounds,
                     double suppress);
    // The same items with the voucher's department, or under the salesmen linked to the account;
    // five buckets always.
    void BuildDeptAgeing(const QString& acType, const QDate& asOn, const AgeingBounds& bounds, double suppress);
    void BuildSalesmanAgeing(const QString& acType, const QDate& asOn, const AgeingBounds& bounds, double suppress);
    // Open items of the accounts in TMPCUST due on or before the date.
    void BuildOutstandingBills(const QDate& dueDate);

    // The bucket (1 to 7) of an item of that age on the natural side of its account.
    static int Bucket(int days, const AgeingBounds& bounds);

private:
    void openCurrent(platform::db::ClientDataSet& set, const QString& acType, const QDate& asOn,
                     const AgeingBounds& bounds, double suppress);
    void buildSummary(const QDate& asOn);
    QString acType_;
    QDate asOn_;
    AgeingBounds bounds_;
    int decimals_ = 2;
};
