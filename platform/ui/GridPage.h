#pragma once
// The page the grid and pivot printouts share: paper and margins, their font, the company text
// and title at the head and the page number and print time at the foot.
#include "platform/report/ReportLayout.h"

#include <QFont>

namespace ui::gridpage {

inline constexpr double kPaperWidthMm = 210.82;
inline constexpr double kPaperHeightMm = 297.18;
inline constexpr double kMarginMm = 12.7;
inline constexpr double kHeaderMm = 5.08;
inline constexpr double kFooterMm = kHeaderMm + 1;
inline constexpr double kPageHeaderMm = kHeaderMm + 2;
inline constexpr double kTitleMm = 10;
inline constexpr double kRowMm = 5.0;
inline constexpr double kScreenMmPerPixel = 25.4 / 96.0;

QFont fontOf(double points, bool bold);
// The paper with its margins, landscape unless asked otherwise.
report::PageSetup pageSetupOf(bool portrait);
// The company text centred in the page header, a text at its left when given; the title, when
// there is one, in the title band.
void addPageHeading(report::ReportLayout& layout, double printableMm, const QString& pageHeaderCentre,
                    const QString& title, const QString& pageHeaderLeft = {});
// "Page n of m" at the left of the page footer, the print date and time at its right; the other
// way round when printedAtLeft.
void addPageFooter(report::ReportLayout& layout, double printableMm, bool printedAtLeft = false);

} // namespace ui::gridpage
