#pragma once
// Company "TST" ("Test Freight") as the new-company wizard makes it: year 1 = 2023 with "ADMIN"
// (password "Secret") and "DBA" in the administrator groups, a second year 2024 with its one period
// and a year 3 (2025) without periods.
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace testkit {

// Writes the company into db in one save; moreRows adds to that save.
void WriteTstCompany(const QSqlDatabase& db, int updateVersion, const std::function<void(const QSqlDatabase&)>& moreRows = {});
// The company list of the shared folder, holding TST only (its "System" folder is made).
void WriteTstCompanyList(const QString& shareFolder);

} // namespace testkit
