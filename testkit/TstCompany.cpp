/*
 * Fills a database with one fixed company and writes the company list that names it. The company
 * and its first year go in through the program's own setup writer; the later years follow as plain
 * SQL in the same transaction, committed once at the end. The list is built as a data set in
 * memory and then saved for the shared folder.
 */
#include "testkit/TstCompany.h"

#include "app/shared/CompanyList.h"
#include "company/CompanySetupWriter.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/PasswordHash.h"

#include <QDir>

namespace testkit {

using platform::db::execute;

void WriteTstCompany(const QSqlDatabase& db, int updateVersion, const std::function<void(const QSqlDatabase&)>& moreRows)
{
    company::CompanySetup setup;
    setup.company = company::newCompanyEntry("ZENTUS");
    setup.company.companyCode = "TST";
    setup.company.companyName = "Test Freight";
    setup.year = company::calendarYear(2023);
    setup.edition = "ZENTUS";
    setup.updateVersion = updateVersion;
    setup.adminUserId = "ADMIN";
    setup.adminPasswordHash = sys::hashPassword("Secret", 1000);
    setup.dbaPasswordHash = sys::hashPassword("dba pw", 1000);
    platform::db::Transaction save(db);
    company::writeCompanySetup(db, setup);
    // The caller's rows can refer to the company and year 1, but not to years 2 and 3, which are
    // inserted afterwards. An empty function is skipped, since calling one would throw.
    if (moreRows)
        moreRows(db);
    execute(db, "INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
                "VALUES (2, 1, 2024, 12, 2024, 1, 'O')");
    execute(db, "INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) "
                "VALUES (2, 1, '2024-01-01', '2024-12-31', 0)");
    // Year 3 states one period in its own row but gets no PERIODS row, unlike year 2.
    execute(db, "INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
                "VALUES (3, 1, 2025, 12, 2025, 1, 'O')");
    save.commit();
}

void WriteTstCompanyList(const QString& shareFolder)
{
    platform::db::ClientDataSet list;
    list.AddField("COMPANY_CODE", platform::db::FieldType::String, 5);
    list.AddField("COMPANY_NAME", platform::db::FieldType::String, 100);
    list.AddField("IBDBFILE_PATH", platform::db::FieldType::String, 50);
    list.CreateDataSet();
    list.Append();
    // IBDBFILE_PATH is never set, so the record names no database file.
    list.FieldByName("COMPANY_CODE").SetValue("TST");
    list.FieldByName("COMPANY_NAME").SetValue("Test Freight");
    list.Post();
    QDir(shareFolder).mkpath("System");
    SaveCompanyList(list, CompanyListFile(shareFolder));
}

} // namespace testkit
