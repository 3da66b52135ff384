/*
 * Builds both header lines from column texts supplied by the caller's function, so it needs no
 * dataset.
 */
#include "app/shared/CompanyLines.h"

CompanyLines CompanyLinesOf(const std::function<QString(const char* column)>& column)
{
    CompanyLines lines;
    lines.address = column("ADDRESS1");
    // ADDRESS1 "Box 5", an empty CITY and COUNTRY "Oman" give "Box 5  Oman".
    for (const char* part : {"CITY", "COUNTRY"})
        if (const QString text = column(part); !text.isEmpty())
            lines.address += QStringLiteral("  ") + text;
    if (const QString tel = column("TELEPHONE1"); !tel.isEmpty())
        lines.telFax = QStringLiteral("Tel: ") + tel;
    if (const QString fax = column("FACSIMILE"); !fax.isEmpty())
        lines.telFax += QStringLiteral("  Fax: ") + fax;
    return lines;
}
