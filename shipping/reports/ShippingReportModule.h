#pragma once
// The shipping report module as the program installs it at start-up: the job documents, bills
// of lading and air waybills, and the voucher and quotation prints, behind the interface the
// shipping screens use (TdmShippingRpt).
#include "shipping/reports/VoucherPrintModule.h"

#include <memory>

class JobDocuments;
class ShippingRegisters;

class ShippingReportModule : public TShippingVoucherPrint
{
public:
    ShippingReportModule();
    ~ShippingReportModule() override;

    void PrintSeaJob(const QString& rptType, const QString& jobNo, const QString& jobType, const QString& addrTo,
                     const QList<int>& hbls) override;
    void PrintMBL(const QString& rptType, const QString& jobNo, const QString& jobType, const QString& addrTo,
                  const QList<int>& hbls) override;
    void PrintMiscJob(const QString& rptType, const QString& jobNo, const QString& jobType, const QString& addrTo,
                      const QList<int>& hbls) override;
    void PrintAirJob(const QString& rptType, const QString& jobNo, const QString& jobType, const QString& addrTo,
                     const QList<int>& hbls) override;
    void PrintAirCAN(const QString& jobNo, const QString& jobType, const QString& addrTo, const QList<int>& hbls) override;
    void PrintAirPOD(const QString& jobNo, const QString& jobType, const QString& addrTo, const QList<int>& hbls) override;
    void PrintAirQuote(const QString& jobNo, const QString& jobType, const QString& addrTo, const QList<int>& hbls) override;
    void PrintAirProforma(const QString& jobNo, const QString& jobType, const QString& addrTo,
                          const QList<int>& hbls) override;
    void ShowMAWB(int jobKey, int formatIndex) override;
    void ShowHAWB(int jobKey, int slno, const QString& rptType) override;
    report::Report& RptMAWB1(int jobKey) override;

    // The job documents' rows and reports.
    JobDocuments& jobDocuments() { return *jobDocuments_; }
    // The registers' rows and reports.
    ShippingRegisters& registers() { return *registers_; }

private:
    std::unique_ptr<JobDocuments> jobDocuments_;
    std::unique_ptr<ShippingRegisters> registers_;
};

class DataModuleList;
// Installs the module behind the splash in its place among the program's global objects, after
// the shipping lookup module, until the program ends.
void RegisterShippingReportModule(DataModuleList& modules);
