#pragma once
// Failed expectations show QString values as text rather than as a list of characters.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
