#pragma once
// Program versions. Versions are compared as numbers, part by part, never as texts or by their
// first digits: 10.0.0.1 is newer than 7.1.0.0.
#include <QString>

// Negative, zero or positive as a is older than, equal to or newer than b. Missing parts count
// as 0 ("7.1" equals "7.1.0.0"); a part that is not a number counts as 0.
int CompareVersions(const QString& a, const QString& b);

// The number that the company database records as its version (UPDATEVERSION): the version
// without its points, cut to its first four digits (4.2.1.15 gives 4211). The stored format is
// kept for older databases; compare two such numbers as numbers.
int UpdateVersionNumber(const QString& version);

// The recorded version as the database gives it: empty reads as 5000 (a database from before the
// column was filled), anything else as its number.
int RecordedVersionNumber(const QString& recorded);
