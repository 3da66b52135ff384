#pragma once
// Next free account codes of a level-3 group (sub-group): the four-character group code followed
// by a four-digit serial (numeric groups) or by a letter and a three-digit serial (alphabetic
// groups).
#include <QString>

// The group code + "0001" for a group without numbered accounts, else the highest numbered code
// of the group plus one (codes with letters in their serial are not counted). A database error, or a group whose serials are
// used up, is shown as "The following Database Error occured " + the reason and gives an empty
// code.
QString GetNextNumericAccountCode(const QString& groupCode);
// The group code, the first character of the name as it is, and one more than the highest
// three-digit serial of the group's codes with that letter ("001" for the first). Empty for an
// empty name; throws DbError for a database error and for a letter whose serials are used up.
QString GetNextAlphaAccountCode(const QString& accountName, const QString& groupCode);
