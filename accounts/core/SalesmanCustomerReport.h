#pragma once
// The report "SALESMAN - CUSTOMER": under the company's name and address, each salesman by code
// and name with the codes and names of the customers he looks after.
#include "platform/db/ClientDataSet.h"

#include <memory>

namespace report {
class ClientDataSetPipeline;
class Report;
}

class TSalesmanCustomerReport
{
public:
    TSalesmanCustomerReport();
    ~TSalesmanCustomerReport();

    // Every salesman's customers, or one salesman's when a code is given.
    report::Report& Prepare(const QString& salesmanCode = {});

    platform::db::ClientDataSet fdqSalesmanCustomers;

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
    std::unique_ptr<report::Report> report_;
};
