// The documents of sea jobs, their master bills of lading and miscellaneous jobs.
#include "shipping/reports/JobDocuments.h"

#include "app/shared/InstallationSettings.h"
#include "app/shared/Session.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DisplayFormat.h"
#include "platform/report/Report.h"
#include "shipping/reports/DocumentFigures.h"
#include "shipping/reports/JobDocumentLayouts.h"

using platform::db::ClientDataSet;
using report::Report;
using namespace job_documents;
using job_layouts::BillKind;

namespace {

// Reads the row the data set stands on at the moment, which is why the print methods go back to
// First before they take texts from a job.
QString textOf(ClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QLatin1String(name)).AsString();
}

// Keeps the field as a variant, for keys that are compared or handed to another query and for the
// text helpers that take the raw value.
QVariant valueOf(ClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QLatin1String(name)).Value();
}

// The containers of one house, in their order.
std::vector<ContainerMarks> containersOf(ClientDataSet& containers, const QVariant& slno)
{
    std::vector<ContainerMarks> marks;
    if (!containers.Active())
        return marks;
    // Walking the set moves its cursor and leaves it at the end, so a caller must not count on its
    // position afterwards. A closed set has already given an empty list above.
    for (containers.First(); !containers.Eof(); containers.Next())
        if (valueOf(containers, "SLNO") == slno)
            marks.push_back({valueOf(containers, "CONT_NO"), valueOf(containers, "SEAL_NO"), valueOf(containers, "CONT_SIZE")});
    return marks;
}

// The place and the job date on one line, three spaces apart, the date in the session's date
// format.
QString receiptPlace(ClientDataSet& rows)
{
    return textOf(rows, "RECEIPT_PLACE") + QStringLiteral("   ") +
           platform::db::formatDateTime(rows.FieldByName(QStringLiteral("JOB_DATE")).AsDateTime(), gvDateFormat);
}

// Picks the branch that loads and fills a document. Codes of one kind share a report object or
// layout and differ mainly in their template file: "CAN", "POD", "Quote" and "Proforma" are all
// Charges.
enum class Kind { Manifest, Charges, DeliveryOrder, Receipt1, Receipt2, Bill, PreAlert, JobCard };

// One printable document: the code the caller asks for, how it is filled and what it is called.
// The pointers refer to string literals, so the rows own nothing.
struct SeaDocument
{
    const char* code;
    Kind kind;
    const char* file;
    const char* documentName;  // empty: the template's own
    // Passed to output as the title; for the Charges kind it also selects the heading through
    // chargeHeading, so rewording it here can change the printed heading.
    const char* title;
};

// PrintSeaJob also compares "CAN" and "BLH" directly, so renaming either code here means changing
// it there too.
const SeaDocument seaDocuments[] = {
    {"Manifest", Kind::Manifest, "Cargo Manifest - Sea Cargo.rtm", "", "Cargo Manifest"},
    {"CAN", Kind::Charges, "Cargo Arrival Notice - Sea Import.rtm", "Cargo Arrival Notice", "Cargo Arrival Notice"},
    {"POD", Kind::Charges, "Delivery Note - Sea.rtm", "Proof of Delivery", "Delivery Note"},
    {"Quote", Kind::Charges, "Quote - Sea.rtm", "Quote", "Quotation"},
    {"Proforma", Kind::Charges, "Proforma - Sea.rtm", "Proforma", "Proforma"},
    {"DO-1", Kind::DeliveryOrder, "Delivery Order - Sea Import.rtm", "", "Delivery Order"},
    {"DO-2", Kind::DeliveryOrder, "Delivery Order - Sea Import2.rtm", "", "Delivery Order"},
    {"FCR-1", Kind::Receipt1, "FCR - Format 1.rtm", "", "Forwarders Cargo Receipt"},
    {"FCR-2", Kind::Receipt2, "FCR - Format 2.rtm", "", "Forwarders Cargo Receipt"},
    {"BL", Kind::Bill, "Bill of Lading.rtm", "", "Bill of Lading"},
    {"BLH", Kind::Bill, "Bill of LadingHead.rtm", "", "Bill of Lading"},
    {"BLP", Kind::Bill, "HBL Plain Paper.rtm", "", "Bill of Lading"},
    {"PRE", Kind::PreAlert, "Pre Alert.rtm", "", "Pre-Alert"},
    {"JobCard", Kind::JobCard, "Job Card-Sea.rtm", "Job Card", "Job Card"},
};

// Holds only JobCard and Charges rows, because PrintMiscJob handles whatever is not a job card as
// a charge document.
const SeaDocument miscDocuments[] = {
    {"JobCard", Kind::JobCard, "Job Card-Misc.rtm", "Job Card", "JOB CARD"},
    {"CAN", Kind::Charges, "Cargo Arrival Notice - Miscellaneous.rtm", "", "Cargo Arrival Notice"},
    {"POD", Kind::Charges, "Delivery Note - Misc.rtm", "Proof of Delivery", "Delivery Note"},
    {"Quote", Kind::Charges, "Quote - Misc.rtm", "", "Quotation"},
    {"Proforma", Kind::Charges, "Proforma - Misc.rtm", "", "Proforma"},
};

// The array size is deduced, so a table can grow without a count to maintain. The match is exact,
// including case, and an unknown code gives nullptr, which both callers test.
template <size_t N>
const SeaDocument* find(const SeaDocument (&documents)[N], const QString& code)
{
    for (const SeaDocument& d : documents)
        if (code == QLatin1String(d.code))
            return &d;
    return nullptr;
}

// The heading of the built-in charge documents by their title.
QString chargeHeading(const QString& title)
{
    if (title == QLatin1String("Cargo Arrival Notice"))
        return QStringLiteral("CARGO ARRIVAL NOTICE");
    if (title == QLatin1String("Delivery Note"))
        return QStringLiteral("DELIVERY NOTE");
    if (title == QLatin1String("Quotation"))
        return QStringLiteral("QUOTATION");
    // Reached by "Proforma" and also by any title not matched above, so a new charge document
    // needs its own test to get another heading.
    return QStringLiteral("PROFORMA INVOICE");
}

} // namespace

// The texts of each sea row as it prints: the freight captions and the goods of the bills, and
// the house's texts of the second cargo receipt.
void JobDocuments::seaRowTexts()
{
    // The print methods set printing_ to null before they reopen their data, and a row arriving in
    // that state has no report to fill.
    if (!printing_)
        return;
    Report& report = *printing_;
    ClientDataSet& row = cdsSeaJobs;
    const QString terms = textOf(row, "FREIGHT_PC");
    // "P" gives "FREIGHT:PREPAID" and "C" gives "FREIGHT:COLLECT"; with other terms, blank
    // included, this step sets no caption.
    if (terms == QLatin1String("P") || terms == QLatin1String("C")) {
        const QString caption = terms == QLatin1String("P") ? QStringLiteral("FREIGHT:PREPAID") : QStringLiteral("FREIGHT:COLLECT");
        for (const char* name : {"lblFTypeSeaman", "lblFtypeBL", "FtypeBL1"})
            SetReportComponentText(QLatin1String(name), caption, report);
    }
    // Each shipping statement is asked for only by an exact "Y"; a blank or other flag counts as
    // no.
    const QString goods = BillGoodsText(textOf(row, "DESC_GOODS"), textOf(row, "PONO"), textOf(row, "STYLE"),
                                        QStringLiteral("STYLE# "), textOf(row, "SHP_STAT_ONBOARD") == QLatin1String("Y"),
                                        textOf(row, "SHP_STAT_STOW_COUNT") == QLatin1String("Y"),
                                        textOf(row, "SHP_STAT_RCVD_SHP") == QLatin1String("Y"));
    SetReportComponentText(QStringLiteral("BLDescGoods"), goods, report);
    SetReportComponentText(QStringLiteral("BLHDescGoods"), goods, report);
    // The report is recognised by its address. Only the second cargo receipt gets these texts per
    // house; PrintSeaJob sets those of the first receipt once, from the first house.
    if (&report == RptSeaFCR2.get()) {
        SetReportComponentText(QStringLiteral("FCRDescMemo1"),
                               CargoReceiptDescription(textOf(row, "DESC_GOODS"), valueOf(row, "PONO"), valueOf(row, "STYLE"),
                                                       containersOf(cdsContainer, valueOf(row, "SLNO"))),
                               report);
        SetReportComponentText(QStringLiteral("FCRReceiptPlace2"), receiptPlace(row), report);
        SetReportComponentText(QStringLiteral("FCRCValLabel2"), CarriageValueText(valueOf(row, "CARRIAGE_VALUE")), report);
        SetReportComponentText(QStringLiteral("memAlso"), QStringLiteral("ALSO NOTIFY\n") + textOf(row, "EXTRA_NOTIFIES"),
                               report);
    }
}

// Opens the job's data, finds the document by its code, loads its template into the report object
// of its kind, fills the texts that hold for the whole document and outputs it. Texts that change
// from house to house are left to seaRowTexts.
void JobDocuments::PrintSeaJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                               const QString& addrTo, const QList<int>& hbls)
{
    // Cleared before any data set is touched, so that seaRowTexts cannot write into the report of
    // an earlier print while the rows are being reopened.
    printing_ = nullptr;
    DeclareHouseChargeTotal(cdsSeaJobs, cdsSeaJobCharges, QStringLiteral("TOTSELL_CHARGE"), QStringLiteral("netamount"));
    OpenSeaJobs(cdsSeaJobs, jobNo, jobType, hbls);
    cdsSeaJobs.First();
    // The first house row supplies the key by which charges, containers and deliveries are opened,
    // so the job rows have to be open and positioned before those three calls.
    const QVariant jobKey = valueOf(cdsSeaJobs, "JOB_KEY");
    // The last argument is true for the arrival notice alone; the other charge documents pass
    // false although they share its branch.
    OpenCharges(cdsSeaJobCharges, Mode::Sea, jobKey, hbls, rptType == QLatin1String("CAN"));
    OpenContainers(cdsContainer, jobKey, hbls);
    OpenDeliveries(cdsDelivery, jobKey, valueOf(cdsSeaJobs, "JOB_TYPE"));
    // The lookup follows the opening of the data, so an unknown code prints nothing but still
    // leaves the data sets open on this job.
    const SeaDocument* document = find(seaDocuments, rptType);
    if (!document)
        return;
    const QString file = QLatin1String(document->file);
    const QString title = QLatin1String(document->title);
    Report* report = nullptr;
    // Each Kind has a case that sets report, so it is no longer null when output is reached.
    // Within a case, load comes before the texts, which address components of the loaded layout by
    // name.
    switch (document->kind) {
    case Kind::Manifest:
        report = RptSeaManifest.get();
        load(*report, [](const QString& n) { return job_layouts::ManifestLayout(n, Mode::Sea); }, file, {});
        break;
    case Kind::Charges:
        report = RptSeaCAN.get();
        // The four charge documents share this report object and layout builder; the file,
        // document name and heading tell them apart. "Quote", for instance, has the title
        // "Quotation" and so gets the heading "QUOTATION".
        load(*report, [&title](const QString& n) { return job_layouts::ArrivalNoticeLayout(n, chargeHeading(title), Mode::Sea); },
             file, QLatin1String(document->documentName));
        chargeTexts(*report, cdsSeaJobs, cdsSeaJobCharges, addrTo, "AmtWrdsCrgArvRpt", QStringLiteral("SAMOUNT"));
        break;
    case Kind::DeliveryOrder: {
        const QString to = addressee(addrTo, cdsSeaJobs);
        report = RptSeaDO.get();
        load(*report, [](const QString& n) { return job_layouts::DeliveryOrderLayout(n, Mode::Sea); }, file, {});
        SetReportComponentText(QStringLiteral("DeliverToMemo"), to, *report);
        SetReportComponentText(QStringLiteral("ForLabel"), QStringLiteral("FOR ") + gvCompanyName, *report);
        break;
    }
    case Kind::Receipt1:
        report = RptSeaFCR1.get();
        load(*report, [](const QString& n) { return job_layouts::BillLayout(n, BillKind::CargoReceipt1); }, file, {});
        // Back to the first house, since the goods, order number, style and containers below are
        // all read from the current row. The container list is matched by that same row's SLNO.
        cdsSeaJobs.First();
        SetReportComponentText(QStringLiteral("FCRDescMemo"),
                               CargoReceiptDescription(textOf(cdsSeaJobs, "DESC_GOODS"), valueOf(cdsSeaJobs, "PONO"),
                                                       valueOf(cdsSeaJobs, "STYLE"),
                                                       containersOf(cdsContainer, valueOf(cdsSeaJobs, "SLNO"))),
                               *report);
        cdsSeaJobs.First();
        SetReportComponentText(QStringLiteral("FCRReceiptPlace"), receiptPlace(cdsSeaJobs), *report);
        SetReportComponentText(QStringLiteral("FCRCValLabel"), CarriageValueText(valueOf(cdsSeaJobs, "CARRIAGE_VALUE")), *report);
        break;
    case Kind::Receipt2: {
        report = RptSeaFCR2.get();
        load(*report, [](const QString& n) { return job_layouts::BillLayout(n, BillKind::CargoReceipt2); }, file, {});
        cdsSeaJobs.First();
        const QString terms = textOf(cdsSeaJobs, "FREIGHT_PC");
        // Terms other than "P" and "C" leave the caption and both marks as the template has them.
        if (terms == QLatin1String("P") || terms == QLatin1String("C")) {
            const bool prepaid = terms == QLatin1String("P");
            SetReportComponentText(QStringLiteral("FCRfrLabel2"), prepaid ? QStringLiteral("PREPAID") : QStringLiteral("COLLECT"),
                                   *report);
            SetReportComponentVisible(prepaid ? QStringLiteral("lblmarkC") : QStringLiteral("lblmarkP"), true, *report);
        }
        break;
    }
    case Kind::Bill: {
        // Only "BLH" uses the letterhead report and layout; "BL" and "BLP" share RptBL and the
        // plain house bill layout and differ in the template file.
        const bool letterhead = rptType == QLatin1String("BLH");
        report = letterhead ? RptBLH.get() : RptBL.get();
        load(*report,
             [letterhead](const QString& n) {
                 return job_layouts::BillLayout(n, letterhead ? BillKind::HouseBillLetterhead : BillKind::HouseBill);
             },
             file, {});
        cdsSeaJobs.First();
        // Only the place of receipt is set here, from the first house; the goods and freight
        // captions follow for each row in seaRowTexts.
        SetReportComponentText(QStringLiteral("FCRReceiptPlace"), textOf(cdsSeaJobs, "RECEIPT_PLACE"), *report);
        break;
    }
    case Kind::PreAlert:
        report = RptPreAlert.get();
        load(*report, [](const QString& n) { return job_layouts::PreAlertLayout(n, Mode::Sea); }, file, {});
        cdsSeaJobs.First();
        // With a BL_NO of 123 the caption reads "SEA SHIPMENT PRE-ALERT  B/L No : 123"; the number
        // is the first house's, even when several houses were chosen.
        SetReportComponentText(QStringLiteral("LblCaptPreAlert"),
                               QStringLiteral("SEA SHIPMENT PRE-ALERT  B/L No : ") + textOf(cdsSeaJobs, "BL_NO"), *report);
        break;
    case Kind::JobCard:
        report = RptSeaJobCard.get();
        load(*report, [](const QString& n) { return job_layouts::JobCardLayout(n, Mode::Sea); }, file,
             QLatin1String(document->documentName));
        cdsSeaJobs.First();
        // The amount formats follow the currency of the job's first row, not the base currency.
        SetReportDrCrFormats(textOf(cdsSeaJobs, "CURR_CODE"), *report);
        break;
    }
    output(*report, title);
}

// The marks, goods, freight and receipt texts of each master bill row as it prints.
void JobDocuments::masterBillRowTexts()
{
    // Null while PrintMBL reopens its rows, as in seaRowTexts.
    if (!printing_)
        return;
    Report& report = *printing_;
    ClientDataSet& row = cdsMBL;
    // Everything but "P" prints as collect, a blank included, whereas the house bills set their
    // caption only for "P" or "C".
    const QString freight = textOf(row, "FREIGHT_PC") == QLatin1String("P") ? QStringLiteral("Freight Prepaid")
                                                                            : QStringLiteral("Freight Collect");
    SetReportComponentText(QStringLiteral("FCRfrLabelM"), freight, report);
    // The texts here are set under pairs of component names, so a change to one text has to reach
    // both names of its pair.
    SetReportComponentText(QStringLiteral("FCRfrLabelH"), freight, report);
    SetReportComponentText(QStringLiteral("MFCRReceiptPlace"), textOf(row, "RECEIPT_PLACE"), report);
    SetReportComponentText(QStringLiteral("MFCRReceiptPlaceH"), textOf(row, "RECEIPT_PLACE"), report);
    // The containers come from the master bill's own set, cdsmblCont, limited to those with this
    // row's SLNO.
    const QString marks = MasterBillMarksText(textOf(row, "MARKS_NO"), containersOf(cdsmblCont, valueOf(row, "SLNO")));
    SetReportComponentText(QStringLiteral("memmrks"), marks, report);
    SetReportComponentText(QStringLiteral("memmrksA"), marks, report);
    const QString goods = BillGoodsText(textOf(row, "DESC_GOODS"), textOf(row, "PONO"), textOf(row, "STYLE"),
                                        QStringLiteral("Style# "), textOf(row, "SHP_STAT_ONBOARD") == QLatin1String("Y"),
                                        textOf(row, "SHP_STAT_STOW_COUNT") == QLatin1String("Y"),
                                        textOf(row, "SHP_STAT_RCVD_SHP") == QLatin1String("Y"));
    SetReportComponentText(QStringLiteral("memDesc"), goods, report);
    SetReportComponentText(QStringLiteral("memDescA"), goods, report);
}

// Prints one master bill form. The texts are not set here but by masterBillRowTexts for each row,
// so this method only opens the data, loads the template and outputs it.
void JobDocuments::PrintMBL(const QString& rptType, const QString& jobNo, const QString& jobType, const QList<int>& hbls)
{
    printing_ = nullptr;
    OpenMasterBills(cdsMBL, jobNo, jobType, hbls);
    cdsMBL.First();
    OpenContainers(cdsmblCont, valueOf(cdsMBL, "JOB_KEY"), hbls);
    struct Master
    {
        const char* code;
        const char* file;
        BillKind kind;
    };
    // "MBLH" and "MBLP" share RptMBLH and the letterhead layout and differ in the template file;
    // "MBL" alone uses RptMBL.
    const Master masters[] = {{"MBL", "Master Bill of Lading.rtm", BillKind::MasterBill},
                              {"MBLH", "Master Bill of LadingHead.rtm", BillKind::MasterBillLetterhead},
                              {"MBLP", "MBL Plain Paper.rtm", BillKind::MasterBillLetterhead}};
    // The codes are distinct, so at most one row prints, and an unknown code falls through without
    // output.
    for (const Master& m : masters) {
        if (rptType != QLatin1String(m.code))
            continue;
        Report& report = m.kind == BillKind::MasterBill ? *RptMBL : *RptMBLH;
        const BillKind kind = m.kind;
        load(report, [kind](const QString& n) { return job_layouts::BillLayout(n, kind); }, QLatin1String(m.file), {});
        output(report, QStringLiteral("Bill of Lading"));
    }
}

// Follows the same path as PrintSeaJob with fewer steps: no house charge total is declared and no
// containers are opened, and only two report objects are in use.
void JobDocuments::PrintMiscJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                                const QString& addrTo, const QList<int>& hbls)
{
    printing_ = nullptr;
    OpenMiscJobs(cdsMiscJobs, jobNo, jobType, hbls);
    cdsMiscJobs.First();
    const QVariant jobKey = valueOf(cdsMiscJobs, "JOB_KEY");
    OpenCharges(cdsMiscJobCharges, Mode::Misc, jobKey, hbls, false);
    OpenDeliveries(cdsDelivery, jobKey, valueOf(cdsMiscJobs, "JOB_TYPE"));
    const SeaDocument* document = find(miscDocuments, rptType);
    if (!document)
        return;
    const QString title = QLatin1String(document->title);
    Report* report = nullptr;
    // The job card takes its formats from the job's currency, while the other codes go through
    // chargeTexts with the addressee.
    if (document->kind == Kind::JobCard) {
        report = RptMiscJobCard.get();
        load(*report, [](const QString& n) { return job_layouts::JobCardLayout(n, Mode::Misc); }, QLatin1String(document->file),
             QLatin1String(document->documentName));
        cdsMiscJobs.First();
        SetReportDrCrFormats(textOf(cdsMiscJobs, "CURR_CODE"), *report);
    } else {
        report = RptMiscCAN.get();
        // The builder reads title by reference, so load has to call it before this method returns.
        load(*report, [&title](const QString& n) { return job_layouts::ArrivalNoticeLayout(n, chargeHeading(title), Mode::Misc); },
             QLatin1String(document->file), QLatin1String(document->documentName));
        chargeTexts(*report, cdsMiscJobs, cdsMiscJobCharges, addrTo, "AmtWrdsCrgArvRpt", QStringLiteral("SAMOUNT"));
    }
    output(*report, title);
}
