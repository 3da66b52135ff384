#pragma once
// Matching a whole text against a pattern: "*" any run of characters, "?" any one character,
// every other character itself (case counts). "*" alone matches everything; an empty text
// matches only an empty pattern.
#include <QString>

bool WildcardMatch(const QString& text, const QString& pattern);
// As WildcardMatch on the first 255 characters of the text and of the pattern.
bool WildcardMatchEx(const QString& text, const QString& pattern);
