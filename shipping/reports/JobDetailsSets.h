#pragma once
// The rows of the job details reports, each set read with one query whose values are all bound:
// the houses of the selected jobs (summary and tonnage), and for the detail report the jobs with
// their houses, the houses' estimated charges and active invoices, and the job's other ledger
// lines, each detail set following its master's current row.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>

#include <optional>

namespace job_details {

enum class Status { Open, Closed, Both, Cancelled };

struct Filters
{
    Status status = Status::Both;
    int categoryKey = -1;       // -1: every category
    QString categoryName;
    QString jobType;            // empty: every type
    QString jobTypeName;
    QString salesmanCode;       // empty: every salesman
    QString salesmanName;
    QString countryCode;        // empty: every country
    QString countryName;
    std::optional<bool> nominatedBy;  // none: no condition
    QString companyName;
};

// The heading: the chosen filters joined with " - ", empty when none is chosen.
QString Heading(const Filters& filters);

class JobDetailsSets
{
public:
    JobDetailsSets();

    // The houses of the jobs dated in the period; jobWise orders by type and number first.
    void OpenSummary(const Filters& filters, const QDate& from, const QDate& to, bool jobWise);
    // The jobs by job number range (jobWise) or date, with their houses, charges, invoices and
    // other ledger lines.
    void OpenDetail(const Filters& filters, const QVariant& from, const QVariant& to, bool jobWise);
    // The houses of the jobs dated in the period with their job's country and place, by country,
    // job date, type and number.
    void OpenTonnage(const Filters& filters, const QDate& from, const QDate& to);

    platform::db::ClientDataSet cdsJobDetails, cdsJobsHdr, cdsJobsDet, cdsJobsChg, cdsJobsInv, cdsAcTrans;
    platform::db::ClientDataSet cdsTonnage;

private:
    void openWith(platform::db::ClientDataSet& rows, const QString& sql, const Filters& filters, const QVariant& from,
                  const QVariant& to);
};

} // namespace job_details
