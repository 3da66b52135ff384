#pragma once
// A test fixture with company "TST" ("Test Freight") as the new-company wizard makes it, opened as
// the session's company: year 1 = 2023 with "ADMIN" (password "Secret") and "DBA" in the
// administrator groups, a second year 2024 with its one period and a year 3 (2025) without periods.
#include "platform/ui/DialogHook.h"
#include "testkit/CompanyDatabase.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace apptest {

class TstCompanyTest : public ::testing::Test
{
protected:
    testkit::CompanyDatabase database;
    QTemporaryDir share;
    QTemporaryDir registry;
    ui::DialogAnswers answers;

    // Writes the company in one save (moreRows adds to that save), links it as DB_TST.FDB in the
    // database's folder, writes the company list into the shared folder and points the registry
    // file and the session's globals (database and shared folder, company code, date format) at
    // them. Call it from SetUp under ASSERT_NO_FATAL_FAILURE.
    void openTstCompany(int updateVersion, const std::function<void(const QSqlDatabase&)>& moreRows = {});
    void TearDown() override;
};

} // namespace apptest
