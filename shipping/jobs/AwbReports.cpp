/*
 * Builds and fills the two printed air waybill lists. Both layouts come from one template function
 * driven by a column table, so a column is added by adding a row to that table and a field to the
 * query. In each report class, Open runs the query into the dataset and says whether there are
 * rows, while Prepare touches only the report: it puts the layout back, attaches the pipeline and
 * writes the captions. The pipeline is the link between the two, and it is found by the name the
 * layout carries.
 */
#include "shipping/jobs/AwbReports.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

using namespace report;

namespace {

// One printed column: the dataset field, its heading, its width in millimetres and whether it is
// printed as a right-aligned number with two decimals.
struct Column
{
    const char* field;
    const char* caption;
    double width;
    bool number = false;
};

const Column listColumns[] = {{"JOB_NO", "Job No", 24},         {"JOB_DATE", "Job Date", 21},
                              {"MAWB_NO", "MAWB No", 26},       {"HAWB_NO", "HAWB No", 22},
                              {"SHIPPER", "Shipper", 36},       {"CONSIGNEE", "Consignee", 36},
                              {"ORIGIN_CODE", "Origin", 14},    {"DEST_CODE", "Dest", 14},
                              {"FLIGHT_NAME", "Airline", 28},   {"GROSS_WT", "Gross Wt", 16, true},
                              {"CHARGEABLE_WT", "Ch. Wt", 16, true}, {"NO_OF_PACKAGES", "Pcs", 10, true}};

const Column notReturnedColumns[] = {{"AIRLINE", "Airline", 45},  {"MAWBNO", "AWB #", 40},
                                     {"ASTDATE", "Receipt Date", 28}, {"JOB_NO", "Job No", 35},
                                     {"ISSUE_DATE", "Issue Date", 25}};

LabelComponent& label(ReportBand& band, const QString& name, const QString& text, double left, double top, double width)
{
    auto& component = band.add<LabelComponent>(name, QRectF(left, top, width, 5));
    component.text = text;
    return component;
}

// A title with the company and the report's own captions, a header and a detail line per
// column, and the print date and page on every page.
template <size_t N>
std::unique_ptr<ReportLayout> listLayout(const QString& name, const Column (&columns)[N], const QStringList& captions)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    // The name is stripped of its blanks, so "Airwaybill Not Returned" gives
    // "plAirwaybillNotReturned". The report classes read it back from the layout when they attach
    // their pipeline.
    layout->pipeline = QStringLiteral("pl") + name.simplified().remove(QLatin1Char(' '));
    double pageWidth = 0;
    for (const Column& column : columns)
        pageWidth += column.width + 1;
    // Each column counts with a gap of 1 mm. The job list comes to 263 + 12 = 275 mm and turns to
    // landscape; the not-returned list comes to 173 + 5 = 178 mm and stays upright.
    if (pageWidth > 190)
        layout->page.orientation = QPageLayout::Landscape;
    // Captions start at 14 mm and take 6 mm each. With two of them the title is 28 mm high and the
    // last caption, placed at 20 mm, ends at 25 mm.
    layout->title.heightMm = 16 + 6.0 * captions.size();
    label(layout->title, QStringLiteral("CompanyName"), QString(), 0, 0, pageWidth).font.setBold(true);
    label(layout->title, QStringLiteral("Heading"), name, 0, 7, pageWidth).font.setBold(true);
    double top = 14;
    for (const QString& caption : captions) {
        // The caption string is the component's name, not its text. The label starts empty and
        // Prepare fills it by that name, so the two spellings must agree.
        label(layout->title, caption, QString(), 0, top, pageWidth);
        top += 6;
    }
    layout->columnHeader.heightMm = 7;
    layout->detail.heightMm = 6;
    double left = 0;
    for (const Column& column : columns) {
        const QString field = QLatin1String(column.field);
        auto& header = label(layout->columnHeader, field + QStringLiteral("Caption"), QLatin1String(column.caption),
                             left, 1, column.width);
        header.font.setBold(true);
        auto& value = layout->detail.add<DBTextComponent>(field, QRectF(left, 0.5, column.width, 5));
        value.data = {QString(), field};
        if (column.number) {
            // Heading and value get the same alignment so that the figures stand under their
            // caption.
            header.alignment = value.alignment = Qt::AlignRight | Qt::AlignTop;
            value.displayFormat = QStringLiteral("0.00");
        }
        left += column.width + 1;
    }
    layout->pageFooter.heightMm = 8;
    auto& printDate = layout->pageFooter.add<SystemVariableComponent>(QStringLiteral("PrintDate"), QRectF(0, 1, 60, 5));
    printDate.value = SystemValue::PrintDate;
    auto& pageNo =
        layout->pageFooter.add<SystemVariableComponent>(QStringLiteral("PageNo"), QRectF(pageWidth - 60, 1, 60, 5));
    pageNo.value = SystemValue::PageNoOfCount;
    pageNo.displayFormat = QStringLiteral("Page %1 of %2");
    pageNo.alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

// The two blanks in this name are kept in the heading, the document name and the template's file
// name, "Airwaybill  List.rtm"; only the pipeline name drops them.
const QString ListName = QStringLiteral("Airwaybill  List");
const QString NotReturnedName = QStringLiteral("Airwaybill Not Returned");

std::unique_ptr<ReportLayout> awbListLayout()
{
    return listLayout(ListName, listColumns, {QStringLiteral("LblCaptAWB"), QStringLiteral("LblDeptAWB")});
}

std::unique_ptr<ReportLayout> awbNotReturnedLayout()
{
    return listLayout(NotReturnedName, notReturnedColumns, {QStringLiteral("lblAWBNRcapt")});
}

// The built-in layout again, then the template of that name when the reports folder has one.
void resetAndLoad(Report& report, std::unique_ptr<ReportLayout> layout, const QString& name)
{
    // The layout is replaced before every load, so captions or a template from an earlier run do
    // not carry over. Without a reports folder the built-in layout is what gets printed.
    report.setLayout(std::move(layout));
    if (!gvSPReportsPath.isEmpty())
        report.loadTemplate(gvSPReportsPath, name + QStringLiteral(".rtm"));
    report.documentName = name;
}

} // namespace

TAwbListReport::TAwbListReport()
{
    cdsAWB.SetReadOnly(true);
    pipeline_ = std::make_unique<ClientDataSetPipeline>(cdsAWB);
    RptAWB = std::make_unique<Report>(awbListLayout());
    RptAWB->setPipeline(RptAWB->layout().pipeline, pipeline_.get());
}

// Defaulted here and not in the header, where Report and ClientDataSetPipeline are only declared:
// unique_ptr needs the complete types to delete them.
TAwbListReport::~TAwbListReport() = default;

bool TAwbListReport::Open(const QString& jobType, Range range, const QVariant& from, const QVariant& to)
{
    // Each range supplies both the condition and the sort order. The text is chosen from fixed
    // strings, and the user's two values reach the query only as the parameters FROMV and TOV.
    QString between;
    switch (range) {
    case Range::MawbNo:
        between = QStringLiteral("MAWB_NO between :FROMV and :TOV order by MAWB_NO");
        break;
    case Range::JobNo:
        between = QStringLiteral("JOB_NO between :FROMV and :TOV order by JOB_NO");
        break;
    case Range::JobDate:
        // The cast drops the time of day. Without it a job dated 31 March 14:30 would lie after an
        // upper bound of 31 March and be left out.
        between = QStringLiteral("cast(JOB_DATE as date) between :FROMV and :TOV order by JOB_DATE");
        break;
    }
    // The rows of an earlier search are closed before the dataset gets its new query and
    // parameters.
    cdsAWB.Close();
    UseAccountsConnection(cdsAWB, QStringLiteral("select * from VI_S_AIRJOBS where JOB_KEY <> 0 and JOB_TYPE = :JOB_TYPE and ") +
                                      between);
    cdsAWB.SetParam(QStringLiteral("JOB_TYPE"), jobType);
    cdsAWB.SetParam(QStringLiteral("FROMV"), from);
    cdsAWB.SetParam(QStringLiteral("TOV"), to);
    cdsAWB.Open();
    return !cdsAWB.IsEmpty();
}

Report& TAwbListReport::Prepare(const QString& caption, const QString& jobType)
{
    resetAndLoad(*RptAWB, awbListLayout(), ListName);
    // Attached again because the layout has just been replaced; the name is taken from the layout
    // now in place.
    RptAWB->setPipeline(RptAWB->layout().pipeline, pipeline_.get());
    SetReportComponentText(QStringLiteral("LblCaptAWB"), caption, *RptAWB);
    // Every type other than "AI" is headed as air export.
    SetReportComponentText(QStringLiteral("LblDeptAWB"),
                           jobType == QLatin1String("AI") ? QStringLiteral("Department : Air Import")
                                                          : QStringLiteral("Department : Air Export"),
                           *RptAWB);
    return *RptAWB;
}

TAwbNotReturnedReport::TAwbNotReturnedReport()
{
    cdsAWBNR.SetReadOnly(true);
    pipeline_ = std::make_unique<ClientDataSetPipeline>(cdsAWBNR);
    RptAWBNR = std::make_unique<Report>(awbNotReturnedLayout());
    RptAWBNR->setPipeline(RptAWBNR->layout().pipeline, pipeline_.get());
}

TAwbNotReturnedReport::~TAwbNotReturnedReport() = default;

bool TAwbNotReturnedReport::Open(const QVariant& flightKey)
{
    cdsAWBNR.Close();
    // The inner join also supplies the airline's name, so a stock number whose FLIGHTKEY has no
    // row in S_AIRLINE is not listed. The blank at the end of each piece keeps the joined SQL
    // words apart.
    QString select = QStringLiteral("select D.MAWBNO, D.ASTDATE, D.FLIGHTKEY, D.JOB_NO, D.ISSUE_DATE, A.AIRLINE "
                                    "from S_AWBSTDET D join S_AIRLINE A on A.FLIGHTKEY = D.FLIGHTKEY "
                                    "where D.PRINTED = 'T' and D.REPORTED_DATE is null ");
    if (!flightKey.isNull())
        select += QStringLiteral("and D.FLIGHTKEY = :FLIGHTKEY ");
    UseAccountsConnection(cdsAWBNR, select + QStringLiteral("order by A.AIRLINE, D.ISSUE_DATE"));
    // This must be the same test as above: the FLIGHTKEY parameter exists in the query only when
    // the condition was added.
    if (!flightKey.isNull())
        cdsAWBNR.SetParam(QStringLiteral("FLIGHTKEY"), flightKey);
    cdsAWBNR.Open();
    return !cdsAWBNR.IsEmpty();
}

Report& TAwbNotReturnedReport::Prepare(const QDate& asOn)
{
    resetAndLoad(*RptAWBNR, awbNotReturnedLayout(), NotReturnedName);
    RptAWBNR->fileName = NotReturnedName;
    RptAWBNR->setPipeline(RptAWBNR->layout().pipeline, pipeline_.get());
    // The date appears only in this caption. It does not filter anything: the rows are those that
    // Open read.
    SetReportComponentText(QStringLiteral("lblAWBNRcapt"),
                           QStringLiteral("AIRWAY BILLS-NOT RETURNED AS ON ") +
                               asOn.toString(platform::db::DateDisplayFormat()),
                           *RptAWBNR);
    return *RptAWBNR;
}
