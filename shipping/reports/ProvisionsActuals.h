#pragma once
// Provisions against actuals: job by job, the buying and selling amounts planned on the charge
// lines of air, sea and miscellaneous jobs beside the ledger lines the accounts carry for the job.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>

#include <memory>

namespace report {
class DataPipeline;
class Report;
} // namespace report

class ProvisionsActuals
{
public:
    ProvisionsActuals();
    ~ProvisionsActuals();

    // Open jobs, closed jobs or both dated in the period with the actuals of the period; or one job
    // whatever its status or date, with all its actuals. Returns whether any charge line was found.
    enum class Jobs { Open, Closed, Both, Selected };
    bool Open(Jobs jobs, const QDate& from, const QDate& to, const QString& jobNo);

    // The report over the rows, with the criteria line.
    report::Report& Report(const QDate& from, const QDate& to);

    platform::db::ClientDataSet cdsProvisions, cdsActuals;
    std::unique_ptr<report::Report> RptProvisions;

private:
    std::unique_ptr<report::DataPipeline> provisions_, allActuals_, actuals_;
};
