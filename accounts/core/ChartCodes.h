#pragma once
// The codes of new rows of the chart of accounts. Every level's code is its parent's code and a
// serial: a group is the type's code and one digit, a sub-group the group's code and two digits,
// an account the sub-group's code and four digits (numeric sub-groups) or a letter and three
// digits (alphabetic ones). Each next code is one above the highest the parent holds; a parent
// whose serials are used up is refused with EZnException, never given a code of another parent
// or another width.
#include <QChar>
#include <QString>

namespace chart {

// Code modes of a sub-group (ALPHA_CODES).
inline constexpr QChar NumericCodes = u'N';
inline constexpr QChar AlphabeticCodes = u'Y';
inline constexpr QChar ManualCodes = u'M';

// The type's code followed by "1" for a type without groups, else one above the highest group.
QString NextGroupCode(const QString& typeCode);
// The group's code followed by "01" for a group without sub-groups, else one above the highest.
QString NextSubGroupCode(const QString& groupCode);
// The sub-group's code and the next four-digit serial; empty after a reported database error.
QString NextNumericAccountCode(const QString& subGroupCode);
// The sub-group's code, the letter (a-z upper-cased) and the next three-digit serial for that
// letter. Anything but a letter raises EZnException "First character must be Alphabetic.".
QString NextAlphaAccountCode(const QString& subGroupCode, QChar letter);

} // namespace chart
