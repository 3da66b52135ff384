// The documents of air jobs: manifest, delivery order, pre-alert, job card and the documents
// with the houses' charges.
#include "shipping/reports/JobDocuments.h"

#include "app/shared/CompanyLines.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "shipping/reports/JobDocumentLayouts.h"

using platform::db::ClientDataSet;
using report::Report;
using namespace job_documents;

namespace {

// Reads from the row the set stands on, so callers move to the first row before they ask for a
// key.
QVariant valueOf(ClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QLatin1String(name)).Value();
}

// The line that heads every air delivery order: the authority that releases the cargo.
QString airDeliveryOrderAddressee()
{
    // If the key is stored more than once, the row with the lowest ID wins, which keeps the
    // printed line the same from one run to the next.
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("SELECT FIRST 1 KEY_VALUE FROM KEYPAIRS WHERE KEY_NAME = ? ORDER BY ID"),
                                     {QStringLiteral("AIR_DO_ADDRESSEE")})
        .toString();
}

void companyLines(Report& report)
{
    // The company set is shared through the login module. It is opened on first need and left
    // open, and its columns are trimmed before the address and telephone lines are built from
    // them.
    ClientDataSet& company = LoginDataMod->cdsCompany;
    if (!company.Active())
        company.Open();
    const CompanyLines lines = CompanyLinesOf([&company](const char* column) {
        return company.FieldByName(QLatin1String(column)).AsString().trimmed();
    });
    SetReportComponentText(QStringLiteral("CompNameJCardAir"), gvCompanyName, report);
    SetReportComponentText(QStringLiteral("Add1JCardAir"), lines.address, report);
    SetReportComponentText(QStringLiteral("Add2JCardAir"), lines.telFax, report);
}

} // namespace

// Opens the job rows, their charges and their deliveries first, then lets rptType choose the
// document. A type that matches no branch prints nothing, though the sets have been opened.
void JobDocuments::PrintAirJob(const QString& rptType, const QString& jobNo, const QString& jobType,
                               const QString& addrTo, const QList<int>& hbls)
{
    printing_ = nullptr;
    OpenAirJobs(cdsAirJobs, jobNo, jobType, hbls);
    cdsAirJobs.First();
    // The caller knows the job by number and type, while charges and deliveries are found by its
    // key. The job rows must therefore be open and on their first row before the two calls below.
    const QVariant jobKey = valueOf(cdsAirJobs, "JOB_KEY");
    const int slno = valueOf(cdsAirJobs, "SLNO").toInt();
    OpenCharges(cdsAirJobCharges, Mode::Air, jobKey, hbls, false);
    OpenDeliveries(cdsDelivery, jobKey, valueOf(cdsAirJobs, "JOB_TYPE"));
    if (rptType == QLatin1String("AWB")) {
        ShowHAWB(jobKey.toInt(), slno, addrTo);
        return;
    }
    if (rptType == QLatin1String("Quote")) {
        // The quotation lists the houses' charges, which only the charge documents' rows carry.
        PrintAirCharges(AirCharges::Quotation, jobNo, jobType, addrTo, hbls);
        // PrintAirCharges opens its own rows in cdsAirCAN, so the quotation does not print from
        // cdsAirJobs.
        return;
    }
    if (rptType == QLatin1String("Manifest")) {
        load(*RptAirManifest, [](const QString& n) { return job_layouts::ManifestLayout(n, Mode::Air); },
             QStringLiteral("Cargo Manifest - Air Cargo.rtm"), {});
        output(*RptAirManifest, QStringLiteral("Cargo Manifest"));
    } else if (rptType == QLatin1String("DO")) {
        // The resolved addressee goes to DeliverToMemo. AddrToMemo, despite its name, takes the
        // releasing authority read from KEYPAIRS.
        const QString to = addressee(addrTo, cdsAirJobs);
        load(*RptAirDO, [](const QString& n) { return job_layouts::DeliveryOrderLayout(n, Mode::Air); },
             QStringLiteral("Delivery Order - Air Import.rtm"), QStringLiteral("Delivery Order"));
        SetReportComponentText(QStringLiteral("AddrToMemo"), airDeliveryOrderAddressee(), *RptAirDO);
        SetReportComponentText(QStringLiteral("DeliverToMemo"), to, *RptAirDO);
        SetReportComponentText(QStringLiteral("ForLabel"), QStringLiteral("FOR ") + gvCompanyName, *RptAirDO);
        output(*RptAirDO, QStringLiteral("Delivery Order"));
    } else if (rptType == QLatin1String("PRE")) {
        load(*RptAirPreAlert, [](const QString& n) { return job_layouts::PreAlertLayout(n, Mode::Air); },
             QStringLiteral("Pre AlertAir.rtm"), QStringLiteral("Pre-Alert"));
        output(*RptAirPreAlert, QStringLiteral("Pre-Alert"));
    } else if (rptType == QLatin1String("JobCard")) {
        load(*RptAirJobCard, [](const QString& n) { return job_layouts::JobCardLayout(n, Mode::Air); },
             QStringLiteral("Job Card-Air.rtm"), QStringLiteral("Job Card"));
        // The company lines are placed by component name, so they can be set only once load has
        // put the layout in the report.
        companyLines(*RptAirJobCard);
        output(*RptAirJobCard, QStringLiteral("Job Card"));
    }
}

// Prints four documents through one report, RptAirCAN, and one pair of sets. Only the template,
// the names and the heading differ, and they come from the table below.
void JobDocuments::PrintAirCharges(AirCharges document, const QString& jobNo, const QString& jobType,
                                   const QString& addrTo, const QList<int>& hbls)
{
    struct Document
    {
        // Template file and document name, both handed to load.
        const char* file;
        const char* name;
        // The name given to output. It can differ from the one above: the delivery note loads as
        // "Proof of Delivery" and goes out as "Delivery Note".
        const char* title;
        // The heading printed by the layout.
        const char* heading;
    };
    // The enum value is the index into this table, so each row must stand at the position of its
    // AirCharges value, and a new value needs a row here.
    const Document documents[] = {
        {"Cargo Arrival Notice - Air Import.rtm", "Cargo Arrival Notice", "Cargo Arrival Notice", "CARGO ARRIVAL NOTICE"},
        {"Delivery Note - Air.rtm", "Proof of Delivery", "Delivery Note", "DELIVERY NOTE"},
        {"Quote - Air.rtm", "Quotation", "Quotation", "QUOTATION"},
        {"Proforma - Air.rtm", "Proforma", "Proforma", "PROFORMA INVOICE"}};
    const Document& d = documents[int(document)];
    printing_ = nullptr;
    OpenAirArrivals(cdsAirCAN, jobNo, jobType, hbls, document == AirCharges::ArrivalNotice);
    cdsAirCAN.First();
    OpenCharges(cdsAirCANCharges, Mode::Air, valueOf(cdsAirCAN, "JOB_KEY"), hbls, true);
    // Only the delivery note opens the deliveries, by the key and type of the first arrival row.
    if (document == AirCharges::DeliveryNote)
        OpenDeliveries(cdsDelivery, valueOf(cdsAirCAN, "JOB_KEY"), valueOf(cdsAirCAN, "JOB_TYPE"));
    // The layout builder captures this string by reference, so it has to live until load has
    // finished with it.
    const QString heading = QLatin1String(d.heading);
    load(*RptAirCAN, [&heading](const QString& n) { return job_layouts::ArrivalNoticeLayout(n, heading, Mode::Air); },
         QLatin1String(d.file), QLatin1String(d.name));
    // Needs both sets open and the layout loaded, so it stands between load and output.
    chargeTexts(*RptAirCAN, cdsAirCAN, cdsAirCANCharges, addrTo, "AmtWrdsCrgArvAirRpt", QStringLiteral("netamount"));
    output(*RptAirCAN, QLatin1String(d.title));
}
