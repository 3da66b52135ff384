/*
 * Passes the shipping screens' print calls on to the job documents and gives access to the
 * registers, both of which the module owns. The print methods hold no logic beyond choosing the
 * JobDocuments call and its arguments. At the end, a small QObject ties the module's installation
 * to its own lifetime, and the registration function hands the start-up list a factory for it.
 */
#include "shipping/reports/ShippingReportModule.h"

#include "app/shared/DataModules.h"
#include "shipping/reports/JobDocuments.h"
#include "shipping/reports/ShippingRegisters.h"

#include <QObject>

// JobDocuments receives this module while it is still being constructed and before registers_ is
// made, so its constructor must not call registers() or the print methods.
ShippingReportModule::ShippingReportModule()
    : jobDocuments_(std::make_unique<JobDocuments>(*this)), registers_(std::make_unique<ShippingRegisters>())
{
}

// Defined here because the header only forward declares the two owned classes, and unique_ptr
// needs the full types to delete them.
ShippingReportModule::~ShippingReportModule() = default;

void ShippingReportModule::PrintSeaJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                                       const QString& addrTo, const QList<int>& hbls)
{
    jobDocuments_->PrintSeaJob(rptType, jobNo, jobType, addrTo, hbls);
}

// The address is left unnamed because the bill of lading print takes none; the parameter remains
// to match the interface.
void ShippingReportModule::PrintMBL(const QString& rptType, const QString& jobNo, const QString& jobType, const QString&,
                                    const QList<int>& hbls)
{
    jobDocuments_->PrintMBL(rptType, jobNo, jobType, hbls);
}

void ShippingReportModule::PrintMiscJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                                        const QString& addrTo, const QList<int>& hbls)
{
    jobDocuments_->PrintMiscJob(rptType, jobNo, jobType, addrTo, hbls);
}

void ShippingReportModule::PrintAirJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                                       const QString& addrTo, const QList<int>& hbls)
{
    jobDocuments_->PrintAirJob(rptType, jobNo, jobType, addrTo, hbls);
}

// This and the next three methods share PrintAirCharges and differ only in the AirCharges value,
// so a change there reaches the arrival notice, delivery note, quotation and proforma alike.
void ShippingReportModule::PrintAirCAN(const QString& jobNo, const QString& jobType, const QString& addrTo,
                                       const QList<int>& hbls)
{
    jobDocuments_->PrintAirCharges(JobDocuments::AirCharges::ArrivalNotice, jobNo, jobType, addrTo, hbls);
}

void ShippingReportModule::PrintAirPOD(const QString& jobNo, const QString& jobType, const QString& addrTo,
                                       const QList<int>& hbls)
{
    jobDocuments_->PrintAirCharges(JobDocuments::AirCharges::DeliveryNote, jobNo, jobType, addrTo, hbls);
}

void ShippingReportModule::PrintAirQuote(const QString& jobNo, const QString& jobType, const QString& addrTo,
                                         const QList<int>& hbls)
{
    jobDocuments_->PrintAirCharges(JobDocuments::AirCharges::Quotation, jobNo, jobType, addrTo, hbls);
}

void ShippingReportModule::PrintAirProforma(const QString& jobNo, const QString& jobType, const QString& addrTo,
                                            const QList<int>& hbls)
{
    jobDocuments_->PrintAirCharges(JobDocuments::AirCharges::Proforma, jobNo, jobType, addrTo, hbls);
}

void ShippingReportModule::ShowMAWB(int jobKey, int formatIndex)
{
    jobDocuments_->ShowMAWB(jobKey, formatIndex);
}

void ShippingReportModule::ShowHAWB(int jobKey, int slno, const QString& rptType)
{
    jobDocuments_->ShowHAWB(jobKey, slno, rptType);
}

report::Report& ShippingReportModule::RptMAWB1(int jobKey)
{
    return jobDocuments_->BlankMAWB(jobKey);
}

namespace {

// What start-up keeps among its global objects: the module stays installed while it lives.
class InstalledShippingReports : public QObject
{
public:
    // Ownership of the module passes to SetShippingReports; this object keeps no pointer to it.
    InstalledShippingReports() { SetShippingReports(std::make_unique<ShippingReportModule>()); }
    // Setting null withdraws the module when start-up's object is destroyed, so a reference taken
    // from dmShippingRpt() or dmShippingRegisters() must not be kept beyond that point.
    ~InstalledShippingReports() override { SetShippingReports(nullptr); }
};

} // namespace

void RegisterShippingReportModule(DataModuleList& modules)
{
    // Adding the entry builds nothing yet: the module is created when the list calls the factory,
    // and it lasts as long as the returned object is kept.
    modules.Add({QStringLiteral("dmShippingRpt"), 8, 5, [] { return std::make_unique<InstalledShippingReports>(); }});
}
