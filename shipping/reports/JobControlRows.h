#pragma once
// The rows of the job control report: per job and account of the job-control account's group,
// the debit, credit and balance that active vouchers booked there, each in the rounded ledger
// amount, with the job's date and status from the job register. One query reads them all; it
// runs on whichever connection and thread the caller gives it, so a screen can read in the
// background and show the rows when they are there.
#include "platform/db/DataPacket.h"

#include <QDate>
#include <QString>

#include <atomic>

class QSqlDatabase;
namespace platform::db {
class ClientDataSet;
}

namespace job_control {

struct Criteria
{
    QDate from, to;
    bool asOn = true;  // everything up to `to`; `from` is left out of the query
};

// The statement of the criteria; its parameters are :TODATE and, unless as on, :FROMDATE.
QString Selection(bool asOn);

// Fields of the rows, in the packet's order.
inline constexpr const char* JobNo = "JOB_NO";
inline constexpr const char* JobDate = "JOB_DATE";
inline constexpr const char* AcCode = "AC_CODE";
inline constexpr const char* AcName = "AC_NAME";
inline constexpr const char* Debit = "DEBIT";
inline constexpr const char* Credit = "CREDIT";
inline constexpr const char* Balance = "BALANCE";
inline constexpr const char* JobStatus = "JOB_STATUS";

// Runs the statement on the connection: debit and credit rounded to the base decimals, the
// balance their rounded difference, "Active" for an open job and "Closed" for another, both
// empty for a job number the register does not hold. `read` counts the rows as they arrive.
// Throws platform::db::DbError with the engine's reason when the statement fails.
platform::db::DataPacket ReadRows(const QSqlDatabase& db, const Criteria& criteria, int decimals,
                                  std::atomic<int>& read);

// Declares the fields with their captions and the amount format, so that they keep them over
// every load.
void PrepareRows(platform::db::ClientDataSet& rows, const QString& amountFormat);
// Puts the packet's rows in (the earlier rows go).
void ShowRows(platform::db::ClientDataSet& rows, const platform::db::DataPacket& packet);

} // namespace job_control
