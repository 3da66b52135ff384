#pragma once
// Layouts are measured in millimetres; the engine lays pages out in "dots" of a fixed reference
// resolution so that preview, PDF and printer get the same line breaks and page breaks whatever
// their own resolution is. Fonts are pixel-sized at that resolution for the same reason.
#include <QFont>

namespace report {

inline constexpr double kDotsPerInch = 1200.0;
inline constexpr double kDotsPerMm = kDotsPerInch / 25.4;

inline double mmToDots(double mm) { return mm * kDotsPerMm; }
inline double dotsToMm(double dots) { return dots / kDotsPerMm; }

// The font as the engine measures and paints it: the point size turned into reference pixels.
inline QFont referenceFont(const QFont& designFont)
{
    QFont f(designFont);
    const double points = designFont.pointSizeF() > 0 ? designFont.pointSizeF() : 10.0;
    f.setPixelSize(qMax(1, qRound(points * kDotsPerInch / 72.0)));
    return f;
}

} // namespace report
