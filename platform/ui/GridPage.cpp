/*
 * Supplies the fonts, paper setup, heading and footer that printed grids are built on. The heading
 * and footer functions fill the bands of a layout owned by the caller, and take the printable
 * width from it, so the page setup has to be settled first. Positions are in millimetres relative
 * to the band they are added to.
 */
#include "platform/ui/GridPage.h"

#include "platform/report/TextComponents.h"

namespace ui::gridpage {

QFont fontOf(double points, bool bold)
{
    QFont font(QStringLiteral("Sans Serif"));
    // The fractional size matters, since callers pass sizes such as 6.208 when they shrink a wide
    // grid.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

report::PageSetup pageSetupOf(bool portrait)
{
    report::PageSetup page;
    page.paper = QPageSize::Custom;
    // The size is given upright for both orientations; turning the page is left to the orientation
    // field.
    page.customSizeMm = QSizeF(kPaperWidthMm, kPaperHeightMm);
    page.orientation = portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    page.marginsMm = QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm);
    return page;
}

void addPageHeading(report::ReportLayout& layout, double printableMm, const QString& pageHeaderCentre,
                    const QString& title, const QString& pageHeaderLeft)
{
    layout.pageHeader.heightMm = kPageHeaderMm;
    // The label spans the full width, so its text is centred on the page whether or not a text
    // stands at the left.
    auto& company = layout.pageHeader.add<report::LabelComponent>(QStringLiteral("CompanyName"),
                                                                  QRectF(0, 0, printableMm, kHeaderMm));
    company.text = pageHeaderCentre;
    company.font = fontOf(10, true);
    company.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    if (!pageHeaderLeft.isEmpty()) {
        auto& left = layout.pageHeader.add<report::LabelComponent>(QStringLiteral("PageHeaderLeft"),
                                                                   QRectF(0, 0, printableMm / 3, kHeaderMm));
        left.text = pageHeaderLeft;
        left.font = fontOf(8, false);
        left.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }

    // Without a title the title band keeps the height it had.
    if (title.isEmpty())
        return;
    layout.title.heightMm = kTitleMm;
    auto& heading = layout.title.add<report::LabelComponent>(QStringLiteral("Heading"), QRectF(0, 1, printableMm, 8));
    heading.text = title;
    heading.font = fontOf(13, true);
    heading.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
}

void addPageFooter(report::ReportLayout& layout, double printableMm, bool printedAtLeft)
{
    // Each text gets one half of the width: at 180 mm the page number starts at 0 and the print
    // time at 90, or the reverse with printedAtLeft.
    const double pageNoLeft = printedAtLeft ? printableMm / 2 : 0;
    const double printedLeft = printedAtLeft ? 0 : printableMm / 2;
    layout.pageFooter.heightMm = kFooterMm;
    auto& pageNo = layout.pageFooter.add<report::SystemVariableComponent>(QStringLiteral("PageNo"),
                                                                          QRectF(pageNoLeft, 1, printableMm / 2, kHeaderMm));
    pageNo.value = report::SystemValue::PageNoOfCount;
    pageNo.displayFormat = QStringLiteral("Page %1 of %2");
    pageNo.font = fontOf(8, false);
    // The page number is pushed to the right edge when it takes the right half; otherwise it keeps
    // the component's own alignment.
    if (printedAtLeft)
        pageNo.alignment = Qt::AlignRight | Qt::AlignTop;
    auto& printed = layout.pageFooter.add<report::SystemVariableComponent>(
        QStringLiteral("PrintDate"), QRectF(printedLeft, 1, printableMm / 2, kHeaderMm));
    printed.value = report::SystemValue::PrintDateTime;
    printed.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn AM/PM");
    printed.font = fontOf(8, false);
    printed.alignment = (printedAtLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop;
}

} // namespace ui::gridpage
