/*
 * Prints the ageing datasets and the outstanding bills. A table gives each report kind its
 * template file, title, built-in layout and pipeline name, and the constructor ties a report and a
 * pipeline to the dataset of each kind. Print then picks template or layout, connects the
 * pipeline, installs a callback that fills captions and switches components, and sends the report
 * out once or twice. It opens no dataset, so the matching build or open method of TAgeingSets must
 * have run first.
 */
#include "accounts/ledgers/AgeingReports.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/AgeingLayouts.h"
#include "accounts/ledgers/AgeingSets.h"
#include "app/base/ReportOutput.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"

using namespace ageing_layouts;

namespace {

// One row of the table in kindOf. The layout is held as a function because every report needs a
// layout object of its own, and Print asks for a fresh one when no template loads.
struct Kind
{
    const char* templateFile;
    const char* receivables;  // the title for customers; suppliers' ends "- PAYABLES"
    std::unique_ptr<report::ReportLayout> (*layout)();
    const QString* pipeline;
    bool asOn;                // handed on by the e-mail path of the output
};

std::unique_ptr<report::ReportLayout> deptSummaryLayout()
{
    // The department and account totals without the items.
    auto layout = AgeingDeptLayout();
    layout->name = QStringLiteral("Ageing Department Wise Summary");
    layout->detail.visible = false;
    return layout;
}

const Kind& kindOf(AgeingReport kind)
{
    // The rows stand in the order of AgeingReport, since the enum value is the index: AsOnSummary7
    // is 6 and must meet the AgeingSummaryEx3Layout row. A new kind needs a row here, a case in
    // rowsOf and a larger outputs_ array. With an empty template name no file is looked for.
    static const Kind kinds[] = {
        {"Ageing Summary.rtm", "AGEING ANALYSIS SUMMARY - RECEIVABLES", AgeingSummaryLayout, &SummaryPipeline, false},
        {"Ageing Detailed.rtm", "AGEING ANALYSIS - RECEIVABLES", AgeingDetailedLayout, &ItemsPipeline, false},
        {"Ageing Department Wise Summary.rtm", "AGEING ANALYSIS DEPARTMENT WISE - RECEIVABLES", deptSummaryLayout,
         &DeptPipeline, false},
        {"Ageing Department Wise.rtm", "AGEING ANALYSIS DEPARTMENT WISE - RECEIVABLES", AgeingDeptLayout, &DeptPipeline,
         false},
        {"Ageing Salesman Wise.rtm", "AGEING - SALESMAN WISE", AgeingSalesmanLayout, &DeptPipeline, false},
        {"", "AGEING ANALYSIS SUMMARY - RECEIVABLES", AgeingSummaryExLayout, &AsOnSummaryPipeline, true},
        {"", "AGEING ANALYSIS SUMMARY - RECEIVABLES", AgeingSummaryEx3Layout, &AsOnSummaryPipeline, true},
        {"", "AGEING ANALYSIS SUMMARY - RECEIVABLES", AgeingSummaryEx2Layout, &AsOnSummaryPipeline, true},
        {"Ageing Detailed - Landscape.rtm", "AGEING ANALYSIS - RECEIVABLES", AgeingDetailExLayout, &AsOnDetailPipeline,
         true},
        {"Outstanding Bills.rtm", "OUTSTANDING BILLS", OutstandingBillsLayout, &OsBillsPipeline, false},
    };
    return kinds[int(kind)];
}

platform::db::ClientDataSet& rowsOf(AgeingReport kind, TAgeingSets& sets)
{
    switch (kind) {
    case AgeingReport::Summary: return sets.cdsAgeingSummary;
    case AgeingReport::Detailed: return sets.cdsAgeing;
    // These three kinds share one dataset, which holds the rows of whichever of BuildDeptAgeing
    // and BuildSalesmanAgeing ran last.
    case AgeingReport::DeptSummary:
    case AgeingReport::Dept:
    case AgeingReport::Salesman: return sets.cdsDeptAgeing;
    case AgeingReport::AsOnSummary:
    case AgeingReport::AsOnPortrait: return sets.fdqAgeingSummaryEx;
    case AgeingReport::AsOnSummary7: return sets.fdqAgeingSummaryEx3;
    case AgeingReport::AsOnDetail: return sets.fdqAgeingDetailEx;
    case AgeingReport::OutstandingBills: break;
    }
    return sets.fdqOsBills;
}

bool isCurrent(AgeingReport kind)
{
    return kind == AgeingReport::Summary || kind == AgeingReport::Detailed || kind == AgeingReport::DeptSummary ||
           kind == AgeingReport::Dept || kind == AgeingReport::Salesman;
}

} // namespace

QString AgeingReportTitle(AgeingReport kind, const QString& acType)
{
    QString title = QLatin1String(kindOf(kind).receivables);
    // Only a title that ends in the suffix changes for suppliers; the salesman and outstanding
    // bills titles have none and stay as they are.
    if (acType == QLatin1String("P") && title.endsWith(QLatin1String("- RECEIVABLES")))
        title.replace(QStringLiteral("- RECEIVABLES"), QStringLiteral("- PAYABLES"));
    return title;
}

QString AgeingTemplateName(AgeingReport kind, bool showCode)
{
    if (kind == AgeingReport::Summary && showCode)
        return QStringLiteral("Ageing Summary (With Code).rtm");
    return QLatin1String(kindOf(kind).templateFile);
}

TAgeingReports::TAgeingReports(TAgeingSets& sets)
{
    // The sets object must outlive this one, because each output keeps a pointer into it.
    for (int k = 0; k < int(outputs_.size()); ++k) {
        Output& output = outputs_[size_t(k)];
        const auto kind = AgeingReport(k);
        output.report = std::make_unique<report::Report>(kindOf(kind).layout());
        output.rows = &rowsOf(kind, sets);
        output.pipeline = std::make_unique<report::ClientDataSetPipeline>(*output.rows);
    }
}

TAgeingReports::~TAgeingReports() = default;

report::Report& TAgeingReports::ReportOf(AgeingReport kind)
{
    return *outputs_[size_t(kind)].report;
}

QString TAgeingReports::Print(AgeingReport kind, const AgeingPrint& print)
{
    Output& output = outputs_[size_t(kind)];
    report::Report& report = *output.report;
    const Kind& k = kindOf(kind);
    // A template in the reports folder replaces the built-in layout; without one (or after one
    // was removed) the built-in layout prints.
    const QString name = AgeingTemplateName(kind, print.showCode);
    if (name.isEmpty() || !report.loadTemplate(gvACReportsPath, name))
        report.setLayout(k.layout());
    // The rows are offered under the built-in pipeline name and again under the name the current
    // layout asks for, as a template may use another one.
    report.setPipeline(*k.pipeline, output.pipeline.get());
    if (!report.layout().pipeline.isEmpty())
        report.setPipeline(report.layout().pipeline, output.pipeline.get());
    // The same rows print in code or name order. The index stays on the dataset until the next
    // print or build sets it again.
    if (kind == AgeingReport::Summary)
        output.rows->SetIndexFieldNames(print.showCode ? QStringLiteral("AC_CODE") : QStringLiteral("AC_NAME"));
    const bool asOnSummary = kind == AgeingReport::AsOnSummary || kind == AgeingReport::AsOnSummary7 ||
                             kind == AgeingReport::AsOnPortrait;
    if (report.documentName.isEmpty() && !asOnSummary)
        report.documentName = kind == AgeingReport::OutstandingBills ? QStringLiteral("Statement") : QStringLiteral("Ageing");
    const QString title = AgeingReportTitle(kind, print.acType);
    // print is copied because the callback stays with the report after this call returns, for
    // instance while a preview is open. The reference to report holds as long as outputs_ owns it.
    report.beforePrint = [&report, print, kind] {
        SetReportComponentText(QStringLiteral("CompanyName"), gvCompanyName, report);
        SetReportComponentText(QStringLiteral("Address1"), gvCompanyAddress, report);
        SetReportComponentText(QStringLiteral("Address2"), gvCompanyTelFax, report);
        SetReportComponentVisible(QStringLiteral("CompanyLogo"), print.companyLogo, report);
        SetReportComponentText(QStringLiteral("AsOn"), QStringLiteral("As on ") + print.asOnText, report);
        // Captions are numbered from 1, so the first entry goes to pplblAg1.
        for (int i = 0; i < print.bucketCaptions.size(); ++i)
            SetReportComponentText(QStringLiteral("pplblAg%1").arg(i + 1), print.bucketCaptions[i], report);
        // The ruling lines and the stretching name are options of the summaries; the other
        // prints keep them as their layout has them.
        if (kind == AgeingReport::Summary)
            SetReportComponentVisibleByTag(LinesTag, print.printLines, report);
        // Two components carry the account name, so their switches must stay opposite or it would
        // print twice or not at all.
        if (kind == AgeingReport::Summary || kind == AgeingReport::AsOnPortrait) {
            SetReportComponentVisible(QStringLiteral("dbMemoAcName"), print.stretchName, report);
            SetReportComponentVisible(QStringLiteral("dbAcName"), !print.stretchName, report);
        }
        if (isCurrent(kind))
            SetReportComponentDataField(QStringLiteral("AgdRef"),
                                        print.refField == 0 ? QStringLiteral("REF_DOC_NO") : QStringLiteral("DOC_CR_REF"),
                                        report);
    };
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    QString saved;
    platform::db::ClientDataSet& rows = *output.rows;
    // The screen's grids do not follow the rows the print walks.
    rows.DisableControls();
    const auto send = [&](const QString& device) {
        // The output marks a report it sent to a file for printing on its device; the screen
        // after "Save Report" is a preview tab again.
        report.tag = 0;
        report.device = device;
        if (k.asOn)
            EmailReport(report, title, QString(), QString(), true);
        else
            PrintReport(report, title, true);
        // Only a PDF run fills saved, so the path of the saved copy survives a following run to
        // another device.
        if (device == report::devices::Pdf)
            saved = report.fileName;
    };
    try {
        if (print.saveReport)
            send(report::devices::Pdf);
        send(print.device);
    } catch (...) {
        // The disable must be undone on a failure too, or the grids would stay cut off from the
        // rows.
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
    return saved;
}
