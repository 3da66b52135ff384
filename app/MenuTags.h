#pragma once
// Menu items carry their package and form number in one integer: "-", a package digit and the
// form number as decimal text (accounts form 101 is -1101, shipping form 20200070 is -420200070).
#include <QString>

#include <optional>

// The digit of a package in the bar menus: "AC" 1, "IV" 2, "RE" 3, "SP" 4, "E" 5; 0 for others.
int PackageDigit(const QString& package);
// The side menu's digits: as above, and "IP" 2, "RP" 3, any other package 6.
int SideMenuPackageDigit(const QString& package);
// The Tag of a menu item of that package digit and form number.
int MenuTag(int packageDigit, int formNo);

struct MenuTarget
{
    QString package;  // "AC", "IV", "RE", "SP", "E", or "CRM" (no dispatcher) for other digits
    int formNo = 0;
};

// A negative Tag's package (its first two characters) and form number (the characters from the
// third on, at most ten); nothing for a Tag of 0 or more.
std::optional<MenuTarget> DecodeMenuTag(int tag);
