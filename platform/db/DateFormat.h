#pragma once
// The program's date format, as the installation sets it: how field texts, editors, grids and
// reports show a date. "dd/MM/yyyy" until the program sets its own.
#include <QString>

namespace platform::db {

// A Qt date format ("dd/MM/yyyy", "MM-dd-yyyy", ...).
void SetDateDisplayFormat(const QString& qtFormat);
QString DateDisplayFormat();

} // namespace platform::db
