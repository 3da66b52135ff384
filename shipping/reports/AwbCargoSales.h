#pragma once
// The air cargo sales of an airline: the invoiced air jobs of a period flown on the airline's
// stock waybills, with the freight, other charges and commission the airline is due.
#include "platform/db/ClientDataSet.h"

#include <QDate>

#include <memory>

namespace report {
class DataPipeline;
class Report;
} // namespace report

class AwbCargoSales
{
public:
    AwbCargoSales();
    ~AwbCargoSales();

    // One row per job and date of its active invoices in the period. Returns whether any was found.
    bool Open(int flightKey, const QDate& from, const QDate& to);
    report::Report& Report(const QString& dateRange);

    platform::db::ClientDataSet cdsAWBCSR;
    std::unique_ptr<report::Report> RptAWBCSR;

private:
    std::unique_ptr<report::DataPipeline> rows_;
};
