#pragma once
// Headings made from column names where nobody gave a column a label of its own, so that a
// grid never heads a column with the database's name for it.
#include <QString>

namespace ui {

// Each letter after a letter lower case, each other lower-case letter upper case.
QString properCase(const QString& text);
// "_" become blanks; texts longer than 3 characters then go through properCase ("AC_NAME" is
// "Ac Name", "VAT" stays).
QString captionFromFieldName(const QString& fieldName);

} // namespace ui
