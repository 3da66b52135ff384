#pragma once
// The report "JOB DETAILS": one job with its client, salesman, dates, status and contract amount,
// and one line per budget row by account (budgeted, actuals, variance) with totals.
#include "platform/db/ClientDataSet.h"

#include <memory>

namespace report {
class ClientDataSetPipeline;
class Report;
}

class TJobDetailsReport
{
public:
    TJobDetailsReport();
    ~TJobDetailsReport();

    // The report of the job under the set's cursor, its budget rows read as they are written.
    report::Report& Prepare(const platform::db::ClientDataSet& job);

    platform::db::ClientDataSet fdqJobBudget;  // the job's budget rows with account names

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
    std::unique_ptr<report::Report> report_;
};
