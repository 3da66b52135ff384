#pragma once
// The country of the machine's network address, asked of an IP-geolocation service whose
// address is the installation setting GEOLOCATION_URL; a new company takes its defaults from it.
#include <QString>

struct TRegion {
    QString Country_Code;
    QString Country_Name;
    QString Region_Name;
    QString City;
    QString Currency_Code;
};

// "BH" and "BHD" when the service cannot be reached or does not answer with a country.
void DetectRegion(TRegion& region);
