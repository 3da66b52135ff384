#pragma once
// The shipping registers of the shipping report module: the rows each register prints, read
// with one query whose values are all bound, the rules the module applies to those rows (signed
// amounts, volumes, per-row captions) and the report of each, reset to its built-in layout and
// replaced by the template of the same name in the shipping reports folder at every print.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {
class DataPipeline;
class Report;
} // namespace report

enum class JobTables { None, Sea, Air, Misc };
// The job tables of a job type: sea SI, SE, SF, SL, S1..S8; air AI, AE, A1..A8; miscellaneous LA,
// MI, M1..M4; any other type none.
JobTables JobTablesOf(const QString& jobType);

class ShippingRegisters
{
public:
    ShippingRegisters();
    ~ShippingRegisters();

    enum class Status { All, Open, Closed };

    // The jobs of one type by job number (text range), job date or arrival/departure date,
    // one row per house. Returns whether any row was found.
    enum class JobRange { JobNo, JobDate, ArrivalDate };
    bool OpenJobList(JobTables family, const QString& jobType, JobRange range, const QVariant& from, const QVariant& to);
    platform::db::ClientDataSet& JobList(JobTables family);
    report::Report& JobListReport(JobTables family);

    // The houses of the type's jobs of a status (All: every status) by job date or job number,
    // their invoices, and the grand total of the type's invoices dated by job date.
    bool OpenJobStat(JobTables family, const QString& jobType, Status status, bool byJobNo, const QVariant& from,
                     const QVariant& to, const QDate& dateFrom, const QDate& dateTo);

    // Jobs without an active invoice: one row per house (singleBl), or per distinct job,
    // shipper and invoice-to party.
    bool OpenJobNAcc(bool singleBl, const QDate& from, const QDate& to, Status status);

    // The houses of import, export or miscellaneous jobs of the period; with a party, only the
    // type's jobs where the party is one of the variant's parties.
    enum class Performance { Imports, Exports, Misc };
    bool OpenCustPerform(Performance variant, const QString& jobType, const QDate& from, const QDate& to,
                         const QVariant& partyKey);
    platform::db::ClientDataSet& CustPerform(Performance variant);
    report::Report& CustPerformReport(Performance variant);

    // The active shipping invoices, notes and cash memos dated in the period.
    bool OpenDSR(const QDate& from, const QDate& to);

    // The houses of the jobs dated in the period, of the type or of every type, with their active
    // invoices' numbers and amount, into the rows of the type's family (every type: the sea rows).
    bool OpenTonnage(const QString& jobType, bool allTypes, const QDate& from, const QDate& to);
    platform::db::ClientDataSet& Tonnage(const QString& jobType, bool allTypes);
    report::Report& TonnageReport(const QString& jobType, bool allTypes);

    // The numbers of the airline's batches of the waybill type received in the period, with each
    // batch's first and last number, count and numbers without a job; `issued` keeps the numbers
    // given to an agent (Issued), those given to none (NotIssued) or all. The summary rows are one
    // per batch.
    enum class AwbIssue { Both, Issued, NotIssued };
    bool OpenAWBStock(int flightKey, int awbType, AwbIssue issued, const QDate& from, const QDate& to);
    bool OpenAWBStockSumm(int flightKey, int awbType, const QDate& from, const QDate& to);

    // The report with its built-in layout again, then the template of its name when the shipping
    // reports folder has one, bound to its rows.
    report::Report& Load(report::Report& report);

    platform::db::ClientDataSet cdsSeaJobList, cdsAirJobList, cdsMiscJobList;
    platform::db::ClientDataSet cdsJobStat, cdsJobStatInv, cdsJobStatSum, cdsJobStatGtotal;
    platform::db::ClientDataSet cdsJobNAcc;
    platform::db::ClientDataSet cdsCustPerformImp, cdsCustPerformExp, cdsCustPerformMisc;
    platform::db::ClientDataSet cdsDSR;
    // The rows of the tonnage, job charges and air waybill stock registers, which their report
    // dialogs fill with their own query: one row per house (tonnage), per charge or per job (job
    // charges and their summary) and per waybill number of a stock batch.
    platform::db::ClientDataSet cdsTonnageAir, cdsTonnageSea, cdsTonnageMisc;
    platform::db::ClientDataSet cdsJobCharges;
    platform::db::ClientDataSet cdsAWBStock, cdsAWBStockSumm;

    std::unique_ptr<report::Report> RptSeaJobList, RptAirJobList, RptMiscJobList, RptJobStat, RptJobNAcc,
        RptCustPerformImp, RptCustPerformExp, RptCustPerformMisc, RptDailySales;
    std::unique_ptr<report::Report> RptTonnageAir, RptTonnageSea, RptTonnageMisc, RptJobCharges, RptJobchargesSumm,
        RptAWBStock, RptAWBStockSumm;

private:
    report::DataPipeline& rows(const char* name, platform::db::ClientDataSet& set);
    void bind(report::Report& report);
    void rowRules();

    std::vector<std::pair<QString, std::unique_ptr<report::DataPipeline>>> pipelines_;
    report::Report* printing_ = nullptr;
    QHash<QString, QString> jobTypeNames_;  // JOB_DESC by JOB_TYPE while the jobs not invoiced print
};

// The registers of the installed shipping report module. Throws std::logic_error when none is
// installed.
ShippingRegisters& dmShippingRegisters();
