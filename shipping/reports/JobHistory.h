#pragma once
// The job history: every house of every job of one job type whose job date lies in a range, with
// the master's and the house's consignee, packages and weights and the house's first invoice
// (of the same job type, by invoice key), read with one query into the list; and its banded
// report. A job without houses gives one row with empty house columns.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>

#include <memory>

namespace report {
class ClientDataSetPipeline;
class Report;
}

enum class JobHistoryFamily { None, Sea, Air, Misc };

class JobHistory
{
public:
    JobHistory();
    ~JobHistory();

    // The family whose header and house tables hold the job type (exact match); sea and air
    // export types sit with their import types.
    static JobHistoryFamily FamilyOf(const QString& jobType);

    // Each family's query: parameters Fdate, Tdate and jobtype.
    static QString BuildSeaHistoryQuery();
    static QString BuildAirHistoryQuery();
    static QString BuildMiscHistoryQuery();
    // All jobs of the type (parameter jobtype) with the family's columns, for the search window.
    static QString SearchQuery(JobHistoryFamily family);

    // Reads the list of the type and range afresh; a type of no family leaves it empty. A failing
    // query raises with the database's message and leaves the list closed.
    void Fill(const QString& jobType, const QDate& from, const QDate& to);

    // The heading of the printout: the family's words for SI, SE, AI and AE, then the range.
    static QString Heading(const QString& jobType, const QDate& from, const QDate& to);
    // The report over the list: "Job History.rtm" of the shipping reports folder when there is
    // one, else the built-in layout; the heading in lblCaptJobHistory.
    report::Report& Report(const QString& heading);

    platform::db::ClientDataSet cdsTmpJobHistory;

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
    std::unique_ptr<report::Report> RptJobHistory;
};
