#pragma once
// What the built-in job report layouts are drawn with: a company title with the report's heading
// and a range line, a line of column captions (two lines where a caption has a second), the
// columns of the detail band, the sums of the amount columns and the print date and page in the
// footer. Amounts carry tag 1, so the base currency's debit/credit formats apply to them.
#include "platform/report/ReportLayout.h"
#include "platform/report/TextComponents.h"

#include <QString>

#include <memory>
#include <vector>

namespace job_layout {

inline constexpr double RowHeight = 5;
inline constexpr int AmountTag = 1;
extern const QString AmountFormat;

struct Column
{
    const char* field;
    const char* caption;   // the first heading line
    const char* caption2;  // the second heading line ("Amount" under "Invoice")
    double width;
    bool amount = false;   // right-aligned, tag 1, summed in groups and at the end
    const char* second = "";  // a second field printed before the first in the same column
    const char* format = "";  // a number's display format: right-aligned and summed
};

// Right-aligned and bold where asked; the rest as the document kit draws its texts.
template <class Text>
Text& styled(Text& c, bool right, bool bold)
{
    c.font.setBold(bold);
    if (right)
        c.alignment = Qt::AlignRight | Qt::AlignTop;
    return c;
}

report::LabelComponent& label(report::ReportBand& band, const QString& name, const QString& text, double left,
                              double top, double width, bool right = false, bool bold = false);
report::DBTextComponent& value(report::ReportBand& band, const QString& field, double left, double top, double width,
                               bool amount, const QString& format = {});
double widthOf(const std::vector<Column>& columns);
// "CompanyName", "Address1" to "Address3", the heading "lblTitle" and the range "lblDateRange".
void companyTitle(report::ReportLayout& layout, const QString& heading, double width);
// The column captions in the column header and the columns in the detail band.
void columnLines(report::ReportLayout& layout, const std::vector<Column>& columns);
void columnLines(report::ReportBand& header, report::ReportBand& detail, const std::vector<Column>& columns);
// The sums of the amount columns over the scope, the caption before them.
void sums(report::ReportBand& band, const std::vector<Column>& columns, const QString& caption, report::ResetScope reset,
          const QString& group, const QString& prefix);
void pageFooter(report::ReportLayout& layout, double width);
std::unique_ptr<report::ReportLayout> newReport(const QString& name, const QString& pipeline, QPageSize::PageSizeId paper,
                                                bool landscape = false);

} // namespace job_layout
