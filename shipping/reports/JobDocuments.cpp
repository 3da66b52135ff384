/*
 * Prepares and prints the job documents. The constructor creates the reports once and wraps each
 * row set in a named pipeline that layouts refer to. A waybill print then goes through fixed
 * steps: open the rows, reset the report with load, set the currency formats, apply the rules that
 * show, hide and fill boxes, and send it out. The rules must follow load, which replaces the
 * layout they change. The reports share the row sets and the pointer to the report being printed,
 * through which row handlers find their target, so one print at a time is assumed.
 */
#include "shipping/reports/JobDocuments.h"

#include "app/base/ReportOutput.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "platform/money/Money.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ReportSettings.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/JobDialogs.h"
#include "shipping/reports/DocumentFigures.h"
#include "shipping/reports/JobDocumentLayouts.h"

using platform::db::ClientDataSet;
using report::Report;
using namespace job_documents;

namespace {

// Reads the current row only, so the caller must have placed the set on the row it means.
QString textOf(ClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QLatin1String(name)).AsString();
}

// Decides whether a box is worth showing: zero and negative amounts both count as nothing to show.
bool isPositive(ClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QLatin1String(name)).AsFloat() > 0;
}

} // namespace

// Sets up everything that lasts from print to print. The pipelines refer to the row sets and do
// not copy them, and pipelines_ is declared after the sets of this class, so it is destroyed
// before them.
JobDocuments::JobDocuments(TdmShippingRpt& module) : module_(module)
{
    for (auto* r : {&RptSeaManifest, &RptSeaCAN, &RptSeaDO, &RptSeaFCR1, &RptSeaFCR2, &RptBL, &RptBLH, &RptPreAlert,
                    &RptSeaJobCard, &RptMBL, &RptMBLH, &RptMiscJobCard, &RptMiscCAN, &RptAirManifest, &RptAirCAN,
                    &RptAirDO, &RptAirPreAlert, &RptAirJobCard, &RptMAWB, &RptMAWB1, &RptHAWB, &rptHAWB1})
        *r = std::make_unique<Report>();
    // Returns a reference that stays valid while pipelines_ grows, because the vector moves only
    // the owning pointers and not the pipelines they point to.
    const auto rows = [this](const char* name, ClientDataSet& set) -> report::DataPipeline& {
        pipelines_.emplace_back(QLatin1String(name), std::make_unique<report::ClientDataSetPipeline>(set));
        return *pipelines_.back().second;
    };
    // Makes two pipelines for one set: an unnamed one over all its rows, and on top of it the
    // named one, which links them to the master by JOB_KEY and SLNO. A house thus prints only its
    // own charges. The empty name keeps the inner pipeline out of bindAll.
    const auto details = [this, &rows](const char* name, report::DataPipeline& master, ClientDataSet& set) {
        report::DataPipeline& all = rows("", set);
        pipelines_.emplace_back(QLatin1String(name),
                                std::make_unique<report::DetailPipeline>(
                                    master, all, std::vector<report::DetailPipeline::Link>{{"JOB_KEY", "JOB_KEY"}, {"SLNO", "SLNO"}}));
    };
    report::DataPipeline& sea = rows("plSeaJobs", cdsSeaJobs);
    details("plSeaJobCharges", sea, cdsSeaJobCharges);
    sea.onTraverse = [this](report::DataPipeline&) { seaRowTexts(); };
    rows("plDelivery", cdsDelivery);
    rows("plMBL", cdsMBL).onTraverse = [this](report::DataPipeline&) { masterBillRowTexts(); };
    details("plMiscJobCharges", rows("plMiscJobs", cdsMiscJobs), cdsMiscJobCharges);
    report::DataPipeline& air = rows("plAirJobs", cdsAirJobs);
    details("plAirJobCharges", air, cdsAirJobCharges);
    // The air rows feed several documents, but only the pre-alert has these labels, so the handler
    // does nothing for the others. It writes the texts again as the pipeline moves through the
    // rows, since freight terms can differ by house.
    air.onTraverse = [this](report::DataPipeline&) {
        if (printing_ != RptAirPreAlert.get())
            return;
        const QString terms = textOf(cdsAirJobs, "FREIGHT_PC");
        // Terms other than P or C leave the label as it was, either from the layout or from an
        // earlier row.
        if (terms == QLatin1String("P") || terms == QLatin1String("C"))
            SetReportComponentText(QStringLiteral("lblFRPre"),
                                   terms == QLatin1String("P") ? QStringLiteral("Freight Prepaid") : QStringLiteral("Freight Collect"),
                                   *printing_);
        SetReportComponentText(QStringLiteral("LblCaptPreAlertAir"),
                               QStringLiteral("AIR SHIPMENT PRE-ALERT MAWB NO ") + textOf(cdsAirJobs, "MAWB_NO"), *printing_);
    };
    details("plAirCANCharges", rows("plAirCAN", cdsAirCAN), cdsAirCANCharges);
    // This set belongs to the module and not to this class, so the module has to outlive the
    // pipeline.
    rows("plMAWB", module_.cdsMAWB);
    rows("plHAWB", cdsHAWB);
}

// Defined here because the header only forward-declares the report and pipeline types, and
// destroying the owning pointers needs the full types.
JobDocuments::~JobDocuments() = default;

// Offers every named pipeline to the report, whatever the document, so that a template may use
// rows of another set, as a house waybill may use those of the master.
void JobDocuments::bindAll(Report& report)
{
    for (const auto& [name, pipeline] : pipelines_)
        if (!name.isEmpty())
            report.setPipeline(name, pipeline.get());
}

// The file name serves twice: "MAWB - Blank Paper.rtm" picks the built-in layout "MAWB - Blank
// Paper" and is also the template looked for in the folder. Setting the layout first clears the
// texts and visibility left by the previous print.
void JobDocuments::load(Report& report, const LayoutFactory& builtIn, const QString& file, const QString& documentName)
{
    report.setLayout(builtIn(QFileInfo(file).completeBaseName()));
    if (!gvSPReportsPath.isEmpty())
        report.loadTemplate(gvSPReportsPath, file);
    // Binding comes after the template, so the pipelines are attached to the layout that will be
    // printed.
    bindAll(report);
    report.documentName = documentName.isEmpty() ? report.layout().name : documentName;
    // From here on the row handlers write into this report, so this has to be set before output
    // walks the rows.
    printing_ = &report;
}

// The device is taken from the module at each print. LastFileName is cleared first, so after a
// screen print it is empty and not the name of an earlier document.
void JobDocuments::output(Report& report, const QString& title)
{
    report.device = module_.DocumentDevice;
    module_.LastFileName.clear();
    EmailReport(report, title, QString(), QString(), true);
    // The name is read only after the report has been sent out, and only for devices other than
    // the screen.
    if (report.device != report::devices::Screen)
        module_.LastFileName = report.fileName;
}

// For "T" the rows are not touched; otherwise they are left on the first one. A code other than T,
// N or C gives an empty text.
QString JobDocuments::addressee(const QString& addrTo, ClientDataSet& rows)
{
    if (addrTo == QLatin1String("T"))
        return AskThirdPartyAddress();
    rows.First();
    if (addrTo == QLatin1String("N"))
        return textOf(rows, "NOTIFY");
    if (addrTo == QLatin1String("C"))
        return textOf(rows, "CONSIGNEE");
    return QString();
}

// The addressee, "FOR " and the company, and the first house's charges in words.
void JobDocuments::chargeTexts(Report& report, ClientDataSet& rows, ClientDataSet& charges, const QString& addrTo,
                               const char* wordsName, const QString& field)
{
    const QString to = addressee(addrTo, rows);
    // Needed again although addressee may have done it, because the "T" case returns before moving
    // the rows, and the house and currency below are read from the current one.
    rows.First();
    SetReportComponentText(QStringLiteral("AddrToMemo"), to, report);
    SetReportComponentText(QStringLiteral("ForLabel"), QStringLiteral("FOR ") + gvCompanyName, report);
    const Money total = HouseChargeTotal(charges, rows.FieldByName(QStringLiteral("SLNO")).AsInteger(), field);
    SetReportComponentText(QLatin1String(wordsName), AmountInWords(textOf(rows, "CURR_CODE"), total.toDouble()), report);
}

// Format 0 prints on blank paper; any other index uses the pre-printed form.
void JobDocuments::ShowMAWB(int jobKey, int formatIndex)
{
    output(masterWaybill(jobKey, formatIndex != 0), QStringLiteral("Master Airwaybill"));
}

// Hands the prepared report back without sending it out. The report remains owned here, and the
// next print on blank paper resets it.
Report& JobDocuments::BlankMAWB(int jobKey)
{
    return masterWaybill(jobKey, false);
}

Report& JobDocuments::masterWaybill(int jobKey, bool prePrinted)
{
    // The rows are opened before anything else because the currency format and the rules below
    // read their values.
    OpenMasterWaybill(module_.cdsMAWB, jobKey);
    Report& report = prePrinted ? *RptMAWB : *RptMAWB1;
    load(report, job_layouts::MasterWaybillLayout,
         prePrinted ? QStringLiteral("Master AirwayBill.rtm") : QStringLiteral("MAWB - Blank Paper.rtm"), QStringLiteral("MAWB"));
    SetReportDrCrFormats(textOf(module_.cdsMAWB, "CURR_CODE"), report);
    masterWaybillRules(report);
    return report;
}

// The boxes of the master waybill shown for the job's freight terms and amounts.
void JobDocuments::masterWaybillRules(Report& report)
{
    ClientDataSet& m = module_.cdsMAWB;
    m.First();
    // Sets visibility both ways, so a label the layout shows by default is hidden when its amount
    // is not positive.
    const auto showWhenPositive = [&](const char* label, const char* amountField) {
        SetReportComponentVisible(QLatin1String(label), isPositive(m, amountField), report);
    };
    const std::pair<const char*, const char*> labels[] = {
        {"lblMCMAWB", "BAS_AMT_CARRIER"}, {"lblRAMAWB", "DGR_AMT_CARRIER"}, {"lblSCMAWB", "OTHER_AMT_CARRIER"},
        {"lblITLMAWB", "ITLEVY"},         {"lblXDMAWB", "WRS"},             {"lblMYMAWB", "FSC"},
        {"lblAWMAWB", "AGENCY_AMT_AGENT"}, {"lblTPMAWB", "TPTN_AMT_AGENT"}, {"lblCHMAWB", "DOC_AMT_AGENT"},
        {"lblCCMAWB", "OTHER_AMT_AGENT"}, {"lblCCodeTotCharge1", "TOTAL_CHARGE"}, {"lblCCodeTotPP", "Total_Prepaid"},
        {"lblCCodeTotCC", "Total_Collect"}};
    for (const auto& [label, amountField] : labels)
        showWhenPositive(label, amountField);
    // Without a second destination code, lblDPort is filled with the first one and shown;
    // otherwise the label stays as the layout has it.
    if (m.FieldByName(QStringLiteral("DEST_PORTCODE2")).IsNull()) {
        SetReportComponentText(QStringLiteral("lblDPort"), textOf(m, "DEST_PORTCODE"), report);
        SetReportComponentVisible(QStringLiteral("lblDPort"), true, report);
    }
    const QString terms = textOf(m, "FREIGHT_PC");
    const bool prepaid = terms == QLatin1String("P");
    if (prepaid || terms == QLatin1String("C")) {
        SetReportComponentText(QStringLiteral("lblFtypeMAW"), prepaid ? QStringLiteral("*** FREIGHT PREPAID ***")
                                                                      : QStringLiteral("*** FREIGHT COLLECT ***"),
                               report);
        SetReportComponentText(QStringLiteral("lblppMAW"), prepaid ? QStringLiteral("PP") : QStringLiteral("CC"), report);
        // Each row holds the amount, the prepaid label, the prepaid box and the collect label. The
        // collect box is in collectBoxes at the same index, so the two arrays must keep the same
        // order.
        const char* pairs[][4] = {{"TOTAL_CHARGE", "lblCCodeTotCharge2", "DBTotChargeP", "lblCCodeTotCharge3"},
                                  {"TOT_VAL_CHARGE", "lblCCodeTotValP", "DBTotValP", "lblCCodeTotValC"},
                                  {"TOT_TAX", "lblCCodeTotTaxP", "DBTotTaxP", "lblCCodeTotTaxC"},
                                  {"Total_Due_Agent", "lblCCodeTotDueP", "DBTotDueP", "lblCCodeTotDueC"},
                                  {"Total_Due_Carrier", "lblCCodeTotDCarP", "DBTotDCarP", "lblCCodeTotDCarC"}};
        const char* collectBoxes[] = {"DBTotChargeC", "DBTotValC", "DBTotTaxC", "DBTotDueC", "DBTotDCarC"};
        // Only the side of the freight terms is set. With terms C and TOT_TAX at 12, row 2 shows
        // lblCCodeTotTaxC and DBTotTaxC; at 0 it hides both. The prepaid pair keeps the state
        // given by the layout, which is why load must have reset it.
        for (int i = 0; i < 5; ++i) {
            const bool shown = isPositive(m, pairs[i][0]);
            SetReportComponentVisible(QLatin1String(prepaid ? pairs[i][1] : pairs[i][3]), shown, report);
            SetReportComponentVisible(QLatin1String(prepaid ? pairs[i][2] : collectBoxes[i]), shown, report);
        }
    }
    // The marks are set outside the test above, so that with terms other than P or C both pairs
    // are hidden.
    for (const char* mark : {"lblX1MAWp", "lblX2MAWp"})
        SetReportComponentVisible(QLatin1String(mark), prepaid, report);
    for (const char* mark : {"lblX1MAWc", "lblX2MAWc"})
        SetReportComponentVisible(QLatin1String(mark), terms == QLatin1String("C"), report);
    if (!m.FieldByName(QStringLiteral("NOTIFY")).IsNull())
        SetReportComponentText(QStringLiteral("MAWBNotify"), QStringLiteral("NOTIFY:\n") + textOf(m, "NOTIFY"), report);
}

void JobDocuments::ShowHAWB(int jobKey, int slno, const QString& rptType)
{
    // The master rows are read as well, because the plMAWB pipeline is bound to this report too
    // and would otherwise still hold the job of an earlier print.
    OpenMasterWaybill(module_.cdsMAWB, jobKey);
    OpenHouseWaybill(cdsHAWB, jobKey, slno);
    // Only "0" selects blank paper; every other value gives the House AirwayBill layout.
    const bool blank = rptType == QLatin1String("0");
    Report& report = blank ? *rptHAWB1 : *RptHAWB;
    load(report, job_layouts::HouseWaybillLayout,
         blank ? QStringLiteral("HAWB - Blank Paper.rtm") : QStringLiteral("House AirwayBill.rtm"), QStringLiteral("HAWB"));
    SetReportDrCrFormats(textOf(cdsHAWB, "CURR_CODE"), report);
    houseWaybillRules(report);
    output(report, QStringLiteral("House Airwaybill"));
}

// The charge boxes of the house waybill by its freight terms and amounts.
void JobDocuments::houseWaybillRules(Report& report)
{
    ClientDataSet& h = cdsHAWB;
    h.First();
    const auto show = [&report](const char* name, bool visible) {
        SetReportComponentVisible(QLatin1String(name), visible, report);
    };
    // Two separate terms rule this document: FREIGHT_PC decides the total charge boxes, OTHER_PC
    // the boxes for the other charges, so one can be prepaid while the other is collect.
    const QString freight = textOf(h, "FREIGHT_PC");
    show("dbTotChP", freight == QLatin1String("P"));
    show("dbTotChC", freight == QLatin1String("C"));
    // The difference is printed in brackets as a label text, which the code has to fill itself;
    // whether the label is seen is decided below by OTHER_PC.
    if (!h.FieldByName(QStringLiteral("OCEAN_FREIGHT_DIFF")).IsNull())
        SetReportComponentText(
            QStringLiteral("LblOFP"),
            u'(' + Money::fromDouble(h.FieldByName(QStringLiteral("OCEAN_FREIGHT_DIFF")).AsFloat()).toString() + u')', report);
    const QString others = textOf(h, "OTHER_PC");
    for (const char* name : {"LblOFP", "dbOFC", "dbWRSP", "dbMiscP"})
        show(name, others == QLatin1String("P"));
    for (const char* name : {"dbWRSC", "dbMiscC"})
        show(name, others == QLatin1String("C"));
    // The lblAsagr labels appear only when none of the three amounts is positive. With all at 0
    // and OTHER_PC C, lblAsagr3 and lblAsagr4 are shown; a MISC of 15 hides all four and shows
    // lblMisc instead.
    const bool anyCharge = isPositive(h, "OCEAN_FREIGHT_DIFF") || isPositive(h, "WRS") || isPositive(h, "MISC");
    show("lblOF", isPositive(h, "OCEAN_FREIGHT_DIFF"));
    show("lblWRS", isPositive(h, "WRS"));
    show("lblMisc", isPositive(h, "MISC"));
    for (const char* name : {"lblAsagr1", "lblAsagr2"})
        show(name, !anyCharge && others == QLatin1String("P"));
    for (const char* name : {"lblAsagr3", "lblAsagr4"})
        show(name, !anyCharge && others == QLatin1String("C"));
    if (!h.FieldByName(QStringLiteral("EXTRA_NOTIFIES")).IsNull())
        SetReportComponentText(QStringLiteral("HAWBExtraNotify"),
                               QStringLiteral("ADDITIONAL NOTIFY:\n") + textOf(h, "EXTRA_NOTIFIES"), report);
    // The order and style numbers are passed as values and not as text, so that a null can still
    // be told from an empty string.
    SetReportComponentText(QStringLiteral("HAWBItemdesc"),
                           HouseWaybillItemText(textOf(h, "ITEM_DESC"), h.FieldByName(QStringLiteral("PO_NO")).Value(),
                                                h.FieldByName(QStringLiteral("STYLE_NO")).Value()),
                           report);
}
