#pragma once
// Text clean-up and tests used across the screens.
#include <QList>
#include <QString>

// First character unchanged; every later one lower-cased after an ASCII letter and upper-cased
// (a to z only) after anything else: "JOHN O'BRIEN" gives "John O'Brien".
QString ProperCase(const QString& text);
// "_" become blanks; texts longer than 3 characters then go through ProperCase.
QString CaptionFromFieldName(const QString& fieldName);
// Without any of - * / + , ' ( ) [ ] = > <
QString StripSymbols(const QString& text);
// Without blanks and without any of - * / + , ' ( ) [ ] = > < #
QString StripSymbolsAndSpaces(const QString& text);
QString StripDigits(const QString& text);
// Only the characters 32 to 127 kept.
QString StripControlChars(const QString& text);
// Blanks become "_", ASCII letters stay, everything else goes (folder names from user names).
QString MakeSafeName(const QString& text);
// Every run of blanks reduced to one blank.
QString CompressSpaces(const QString& text);
// From the character after the first character of the first start marker up to the first end
// marker, when the start marker comes first; otherwise empty.
QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker);
// False for a text that is empty once trimmed; otherwise true when every character is 0 to 9.
bool IsAllDigits(const QString& text);
// As IsAllDigits, the point "." also allowed.
bool IsDigitsOrPoint(const QString& text);
bool IntInArray(int key, const QList<int>& values);
// Every 0 to 9 replaced by the Arabic-Indic digits U+0660 to U+0669.
QString ToArabicIndicDigits(const QString& text);
