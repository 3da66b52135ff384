#pragma once
// The built-in layouts of the job documents, drawn as a forwarder's documents of their kind are.
// A template file of the document's name in the shipping reports folder replaces them at print
// time; the names of the components the code fills are the templates' names.
#include "platform/report/ReportLayout.h"
#include "shipping/reports/JobDocumentSets.h"

#include <memory>

namespace job_layouts {

using job_documents::Mode;

// The bills of lading and the forwarder's cargo receipts: the shipper, consignee and notify
// boxes, vessel, voyage and ports, the marks, packages, goods, weight and measurement columns,
// the freight terms and the place and date of issue.
enum class BillKind { HouseBill, HouseBillLetterhead, MasterBill, MasterBillLetterhead, CargoReceipt1, CargoReceipt2 };
std::unique_ptr<report::ReportLayout> BillLayout(const QString& name, BillKind kind);

// The arrival notice and its kin (delivery note, quotation, proforma): the addressee, the
// shipment's particulars, its charges with their total and the amount in words.
std::unique_ptr<report::ReportLayout> ArrivalNoticeLayout(const QString& name, const QString& heading, Mode mode);
// The delivery order: whom it is addressed to, to whom the cargo is to be released, and the cargo.
std::unique_ptr<report::ReportLayout> DeliveryOrderLayout(const QString& name, Mode mode);
// The cargo manifest: the voyage or flight, then a line per house (landscape).
std::unique_ptr<report::ReportLayout> ManifestLayout(const QString& name, Mode mode);
// The pre-alert to the destination agent.
std::unique_ptr<report::ReportLayout> PreAlertLayout(const QString& name, Mode mode);
// The job card: the job's particulars and its charges with buying, selling and profit.
std::unique_ptr<report::ReportLayout> JobCardLayout(const QString& name, Mode mode);

// The air waybills with their numbered boxes.
std::unique_ptr<report::ReportLayout> MasterWaybillLayout(const QString& name);
std::unique_ptr<report::ReportLayout> HouseWaybillLayout(const QString& name);

// The pipelines the layouts print.
QString RowsPipeline(Mode mode, bool arrivalNotice = false);
QString ChargesPipeline(Mode mode, bool arrivalNotice = false);

} // namespace job_layouts
