/*
 * Packs a package digit and a form number into one negative integer and unpacks it again. The
 * digits given out by the two lookup functions must agree with the order of the package table in
 * DecodeMenuTag.
 */
#include "app/MenuTags.h"

int PackageDigit(const QString& package)
{
    if (package == QLatin1String("AC"))
        return 1;
    if (package == QLatin1String("IV"))
        return 2;
    if (package == QLatin1String("RE"))
        return 3;
    if (package == QLatin1String("SP"))
        return 4;
    if (package == QLatin1String("E"))
        return 5;
    return 0;
}

int SideMenuPackageDigit(const QString& package)
{
    if (package == QLatin1String("IP"))
        return 2;
    if (package == QLatin1String("RP"))
        return 3;
    const int digit = PackageDigit(package);
    // A 0 would vanish as a leading zero: "-0101" becomes -101, which reads as package 1, form 1.
    // With 6 it stays -6101 and decodes to "CRM".
    return digit == 0 ? 6 : digit;
}

int MenuTag(int packageDigit, int formNo)
{
    return (QStringLiteral("-%1%2").arg(packageDigit).arg(formNo)).toInt();
}

std::optional<MenuTarget> DecodeMenuTag(int tag)
{
    if (tag >= 0)
        return std::nullopt;
    const QString text = QString::number(tag);
    static const char* const packages[] = {"AC", "IV", "RE", "SP", "E"};
    const int digit = text.mid(1, 1).toInt();
    MenuTarget target;
    target.package = digit >= 1 && digit <= 5 ? QLatin1String(packages[digit - 1]) : QStringLiteral("CRM");
    target.formNo = text.mid(2, 10).toInt();
    return target;
}
