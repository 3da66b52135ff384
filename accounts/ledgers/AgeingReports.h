#pragma once
// The prints of the ageing datasets and of the outstanding bills, through the program's report
// output. Each print takes its template file from the reports folder when one is there, and
// otherwise its built-in layout (AgeingLayouts.h); nothing is written into the reports folder.
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TAgeingSets;
namespace platform::db {
class ClientDataSet;
}
namespace report {
class ClientDataSetPipeline;
class Report;
}

enum class AgeingReport {
    Summary,         // current date, per account
    Detailed,        // current date, per item
    DeptSummary,     // current date, by department ("Aging - Dept. wise Summary")
    Dept,            // current date, by department ("Aging - Dept. wise")
    Salesman,        // current date, by salesman
    AsOnSummary,     // as on, landscape, five buckets
    AsOnSummary7,    // as on, landscape, seven buckets
    AsOnPortrait,    // as on, portrait, five buckets
    AsOnDetail,      // as on, landscape, per item
    OutstandingBills
};

struct AgeingPrint
{
    QString acType;               // "R" or "P"
    QString asOnText;             // the As On date as the screen shows it
    QString device;               // the report device of the output choice
    bool saveReport = false;      // also kept as a PDF file in the user's folder
    bool companyLogo = true;      // "Print Company Name && Address"
    bool printLines = false;      // the ruling lines (current-date summary)
    bool stretchName = true;      // the account name as a stretching memo
    bool showCode = false;        // "Show A/c Code": the summary's template with codes
    int refField = 0;             // "Ref#1" 0, "Ref#2" 1, "None" 2
    QStringList bucketCaptions;   // "0  - 30", "31 - 60", ..., "Above 120"
};

// The heading of the print for the account type.
QString AgeingReportTitle(AgeingReport kind, const QString& acType);
// The template file the print looks for in the reports folder.
QString AgeingTemplateName(AgeingReport kind, bool showCode);

// The reports of the kinds over the datasets they print, kept while a preview of one is open.
class TAgeingReports
{
public:
    explicit TAgeingReports(TAgeingSets& sets);
    ~TAgeingReports();
    report::Report& ReportOf(AgeingReport kind);
    // Prints the kind's rows with its template or built-in layout; returns the PDF written for
    // "Save Report" or to the PDF device, else empty.
    QString Print(AgeingReport kind, const AgeingPrint& print);

private:
    struct Output
    {
        std::unique_ptr<report::Report> report;
        platform::db::ClientDataSet* rows = nullptr;
        std::unique_ptr<report::ClientDataSetPipeline> pipeline;
    };
    std::array<Output, 10> outputs_;
};
