/*
 * Builds the layout of a balance list and runs its print. The layout only names its heading
 * components; PrintBalanceList finds them by those names as the print starts and fills in their
 * texts, so a name changed in one place must be changed in the other. The caller puts the layout
 * and the pipeline on the report beforehand. One call can send the report out twice, first to a
 * PDF file and then to the chosen device.
 */
#include "accounts/ledgers/BalanceListLayouts.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

using namespace report;

namespace {
const QString& Pipeline = BalanceListPipeline;
// The right edge of the Amount column as well: it starts at 150 and is 40 wide.
constexpr double width = 190;
} // namespace

std::unique_ptr<ReportLayout> BalanceListLayout()
{
    auto layout = finrpt::listLayout(QStringLiteral("rptBalanceList"), Pipeline, false, 44);
    ReportBand& header = layout->pageHeader;
    finrpt::label(header, QStringLiteral("asondate"), QString(), 0, 30, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    // The positions and widths of these captions are repeated in the detail fields and, for the
    // amount, in the total; a column that moves must move in all of them.
    finrpt::captionRow(header, {{"lblAcCode", "A/c Code", 0, 25}, {"lblAcName", "A/c Name", 27, 120},
                                {"lblAmount", "Amount", 150, 40, true}},
                       38);
    ReportBand& row = layout->detail;
    row.heightMm = 6;
    finrpt::field(row, QStringLiteral("AcCode"), Pipeline, "AC_CODE", 0, 0.5, 25);
    finrpt::field(row, QStringLiteral("AcName"), Pipeline, "AC_NAME", 27, 0.5, 120);
    finrpt::amount(row, QStringLiteral("Amount"), Pipeline, "BALANCE", 150, 0.5, 40);
    ReportBand& summary = layout->summary;
    summary.heightMm = 8;
    finrpt::label(summary, QStringLiteral("lblTotal"), QStringLiteral("Total"), 27, 1, 60).font.setBold(true);
    auto& total = finrpt::total(summary, QStringLiteral("TotalAmount"), Pipeline, "BALANCE", QString(), 150, 1, 40);
    // Makes the total end at the right edge of the Amount column.
    total.alignment = Qt::AlignRight | Qt::AlignTop;
    total.tag = finrpt::DrCrTag;
    return layout;
}

QString BalanceListTitle(const QString& acType)
{
    // The comparison is exact, so a small letter or an empty type gets the plain title.
    if (acType == QLatin1String("R"))
        return QStringLiteral("BALANCE LIST - RECEIVABLES");
    if (acType == QLatin1String("P"))
        return QStringLiteral("BALANCE LIST - PAYABLES");
    return QStringLiteral("BALANCE LIST");
}

QString PrintBalanceList(Report& report, platform::db::ClientDataSet& rows, const BalanceListPrint& print)
{
    if (report.documentName.isEmpty())
        report.documentName = QStringLiteral("Balance List");
    const QString title = BalanceListTitle(print.acType);
    // Set as the print starts, after the output's own company header and heading.
    report.beforePrint = [&report, &print, &title] {
        SetReportComponentText(QStringLiteral("CompanyName"), gvCompanyName, report);
        SetReportComponentText(QStringLiteral("Address1"), gvCompanyAddress, report);
        SetReportComponentText(QStringLiteral("Address2"), gvCompanyTelFax, report);
        SetReportComponentText(QStringLiteral("Heading"), title, report);
        SetReportComponentText(QStringLiteral("asondate"),
                               QStringLiteral("As on ") + print.asOn.toString(QStringLiteral("dd/MM/yyyy")), report);
    };
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    QString saved;
    // The caller's grid does not follow the rows the print walks.
    rows.DisableControls();
    // The beforePrint function refers to the title and print of this call, which end with it. It
    // must be cleared on both ways out, or a later run of the report would use dead references.
    // The rows' controls come back on a throw too.
    const auto restore = [&rows, &report] {
        rows.EnableControls();
        report.beforePrint = nullptr;
    };
    try {
        if (print.saveReport) {
            report.device = devices::Pdf;
            PrintReport(report, title, true);
            // Taken before the second run, which may change the report's file name.
            saved = report.fileName;
        }
        // The output marks a report it sent to a file for printing on its device; the screen
        // after "Save Report" is a preview tab again.
        report.tag = 0;
        report.device = print.device;
        PrintReport(report, title, true);
        // When the chosen device is itself the PDF, this run's file is the one returned, even if
        // "Save Report" wrote one before it.
        if (print.device == devices::Pdf)
            saved = report.fileName;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return saved;
}
