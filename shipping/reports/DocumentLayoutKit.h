#pragma once
// The pieces the built-in job documents are drawn with: framed boxes with a small caption over
// their content, grids of such boxes, the company header and a charges table. Lengths are
// millimetres on an A4 page with 10 mm margins (190 mm wide, 277 mm tall, portrait).
#include "platform/report/ReportLayout.h"

#include <QString>

#include <memory>
#include <vector>

namespace report {
class DBTextComponent;
class LabelComponent;
class MemoComponent;
} // namespace report

namespace doc_layout {

inline constexpr double PageWidth = 190;
inline constexpr double LandscapeWidth = 277;
inline constexpr int AmountTag = 1;  // amounts that take the job currency's formats

// A document over the pipeline; one page per row when perRowPage is set.
std::unique_ptr<report::ReportLayout> newDocument(const QString& name, const QString& pipeline, bool perRowPage,
                                                  bool landscape = false);

// What a box shows: a column of the pipeline, or (named) a text the code or the template fills.
struct Content
{
    QString column;  // a field of the layout's pipeline
    QString named;   // the name of a memo whose text is set by name
    bool amount = false;
    QString format;  // display format of a field ("dd/mm/yyyy", "0.00", ...)
};
inline Content col(const char* column, const char* format = "") { return {QLatin1String(column), {}, false, QLatin1String(format)}; }
inline Content named(const char* name) { return {{}, QLatin1String(name), false, {}}; }
inline Content amount(const char* column) { return {QLatin1String(column), {}, true, QStringLiteral("#,0.00")}; }

// A frame with its caption at the top and the content below it, clipped to the frame.
void box(report::ReportBand& band, const QString& caption, const Content& content, double left, double top,
         double width, double height);

// The content alone, where a box's frame and caption are printed already (pre-printed forms).
void boxContent(report::ReportBand& band, const Content& content, double left, double top, double width, double height);

struct BoxSpec
{
    const char* caption;
    Content content;
};
// Rows of boxes, `columns` to a row, each row `rowHeight` tall, across `width` from `left`.
// Returns the top below the last row.
double boxGrid(report::ReportBand& band, const std::vector<BoxSpec>& boxes, int columns, double left, double width,
               double top, double rowHeight);

report::LabelComponent& text(report::ReportBand& band, const QString& name, const QString& caption, double left,
                             double top, double width, double height = 5, double points = 8.5);
report::LabelComponent& heading(report::ReportBand& band, const QString& name, const QString& caption, double left,
                                double top, double width);
report::DBTextComponent& field(report::ReportBand& band, const QString& column, double left, double top, double width,
                               double height = 5, double points = 8.5);
report::MemoComponent& memo(report::ReportBand& band, const Content& content, double left, double top, double width,
                            double height, double points = 8.5);
void frame(report::ReportBand& band, double left, double top, double width, double height);

// "CompanyName" and "Address1" to "Address3" from the top of the band; returns the height used.
double companyHeader(report::ReportBand& band, double left, double top, double width, Qt::Alignment alignment);

struct ChargeColumn
{
    const char* caption;
    const char* column;
    double width;
    bool amount;
};
enum class ChargeLines { Each, SummedByFirstColumn };
// The charges of the current row as a table in the band, a line per charge or per run of charges
// with the same first column (their amounts summed), with totals of the amount columns when
// totals is set; returns the top below it.
double chargesTable(report::ReportBand& band, const QString& pipeline, const std::vector<ChargeColumn>& columns,
                    double left, double top, bool totals, ChargeLines lines = ChargeLines::Each);

} // namespace doc_layout
