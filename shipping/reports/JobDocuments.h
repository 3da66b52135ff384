#pragma once
// The job documents of the shipping report module: the rows of each print, the report of each
// document, and the texts the code fills into them. Every print reads the rows again, resets the
// report to its built-in layout and loads the template of the document's name from the shipping
// reports folder when there is one, then sends the report to the standard output.
#include "platform/db/ClientDataSet.h"
#include "shipping/reports/JobDocumentSets.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TdmShippingRpt;

namespace report {
class ClientDataSetPipeline;
class DataPipeline;
class DetailPipeline;
class Report;
class ReportLayout;
} // namespace report

class JobDocuments
{
public:
    explicit JobDocuments(TdmShippingRpt& module);
    ~JobDocuments();

    void PrintSeaJob(const QString& rptType, const QString& jobNo, const QString& jobType, const QString& addrTo,
                     const QList<int>& hbls);
    void PrintMBL(const QString& rptType, const QString& jobNo, const QString& jobType, const QList<int>& hbls);
    void PrintMiscJob(const QString& rptType, const QString& jobNo, const QString& jobType, const QString& addrTo,
                      const QList<int>& hbls);
    void PrintAirJob(const QString& rptType, const QString& jobNo, const QString& jobType, const QString& addrTo,
                     const QList<int>& hbls);
    enum class AirCharges { ArrivalNotice, DeliveryNote, Quotation, Proforma };
    void PrintAirCharges(AirCharges document, const QString& jobNo, const QString& jobType, const QString& addrTo,
                         const QList<int>& hbls);
    void ShowMAWB(int jobKey, int formatIndex);
    void ShowHAWB(int jobKey, int slno, const QString& rptType);
    report::Report& BlankMAWB(int jobKey);

    platform::db::ClientDataSet cdsSeaJobs, cdsSeaJobCharges, cdsContainer, cdsDelivery, cdsMBL, cdsmblCont;
    platform::db::ClientDataSet cdsMiscJobs, cdsMiscJobCharges, cdsAirJobs, cdsAirJobCharges, cdsAirCAN, cdsAirCANCharges;
    platform::db::ClientDataSet cdsHAWB;

    // The layout objects; documents that share one differ only in their template.
    std::unique_ptr<report::Report> RptSeaManifest, RptSeaCAN, RptSeaDO, RptSeaFCR1, RptSeaFCR2, RptBL, RptBLH,
        RptPreAlert, RptSeaJobCard, RptMBL, RptMBLH, RptMiscJobCard, RptMiscCAN, RptAirManifest, RptAirCAN, RptAirDO,
        RptAirPreAlert, RptAirJobCard, RptMAWB, RptMAWB1, RptHAWB, rptHAWB1;

private:
    using LayoutFactory = std::function<std::unique_ptr<report::ReportLayout>(const QString& name)>;
    // Resets the report to the built-in layout named after the file, then loads the template.
    void load(report::Report& report, const LayoutFactory& builtIn, const QString& file, const QString& documentName);
    void output(report::Report& report, const QString& title);
    // The addressee text: "T" asks for it, "N" the notify party, "C" the consignee of the first row.
    static QString addressee(const QString& addrTo, platform::db::ClientDataSet& rows);
    void chargeTexts(report::Report& report, platform::db::ClientDataSet& rows, platform::db::ClientDataSet& charges,
                     const QString& addrTo, const char* wordsName, const QString& field);
    void bindAll(report::Report& report);
    void seaRowTexts();
    void masterBillRowTexts();
    // The master waybill of the job on the pre-printed form or blank paper, ready to print.
    report::Report& masterWaybill(int jobKey, bool prePrinted);
    void masterWaybillRules(report::Report& report);
    void houseWaybillRules(report::Report& report);

    TdmShippingRpt& module_;
    report::Report* printing_ = nullptr;  // the report whose rows the pipelines walk
    std::vector<std::pair<QString, std::unique_ptr<report::DataPipeline>>> pipelines_;
};
