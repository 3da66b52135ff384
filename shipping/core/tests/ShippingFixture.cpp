/*
 * Gives each test a shipping session over a company database of its own. SetUp opens two named
 * connections to that database and then builds the modules. openYear fills in the company and
 * announces a session, after which a test writes rows straight into the database and reads them
 * back through the modules.
 */
#include "ShippingFixture.h"

#include "app/shared/Globals.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionEvents.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "testkit/TestCredentials.h"

using namespace platform::db;

void ShippingFixture::SetUp()
{
    // The settings file lies in a temporary directory of this fixture, so settings saved in one
    // test do not reach the next.
    SetRegistryFile(settings_.filePath(QStringLiteral("settings.ini")));
    const ConnectionSettings settings{DatabaseName::embedded(company_.path()), testkit::testCredentials()};
    openConnection(QString::fromLatin1(connection_names::Accounts), settings);
    openConnection(QString::fromLatin1(connection_names::Second), settings);
    gvSP_SeaImpJobType = QStringLiteral("SI");
    gvSP_SeaExpJobType = QStringLiteral("SE");
    gvSP_AirImpJobType = QStringLiteral("AI");
    gvSP_AirExpJobType = QStringLiteral("AE");
    gvSP_MiscJobType = QStringLiteral("MI");
    accounts = std::make_unique<TdmAccounts>();
    shipping = std::make_unique<TdmShipping>();
    lookups = std::make_unique<TdmShippingLkp>();
    shipping->UseLookups(*lookups);
}

void ShippingFixture::TearDown()
{
    // The modules' sets hold the connections; they go first.
    shipping.reset();
    // Shipping was handed a reference to the lookups in SetUp, so it goes before them.
    lookups.reset();
    accounts.reset();
    closeConnection(QString::fromLatin1(connection_names::Accounts));
    closeConnection(QString::fromLatin1(connection_names::Second));
}

QVariant ShippingFixture::value(const QString& sql, const QVariantList& params) const
{
    return selectValue(db(), sql, params);
}

void ShippingFixture::exec(const QString& sql, const QVariantList& params) const
{
    execute(db(), sql, params);
}

void ShippingFixture::openYear(int year, const QDate& workDate)
{
    // A later call in the same test skips the rows and just announces another session, which is
    // how a test changes year.
    if (!written_) {
        exec("INSERT INTO COMPANY (COMPANY_CODE, COMPANY_NAME, BC_CODE) VALUES ('C1', 'First', 'AED')");
        for (int y = 1; y <= 2; ++y) {
            exec("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
                 "VALUES (?, 1, ?, 12, ?, 12, 'O')",
                 {y, 2022 + y, 2022 + y});
            for (int month = 1; month <= 12; ++month) {
                const QDate start(2022 + y, month, 1);
                // The end is the day before the next month's first: February ends on the 28th in
                // 2023 and on the 29th in 2024.
                exec("INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) VALUES (?, ?, ?, ?, 0)",
                     {y, month, start, start.addMonths(1).addDays(-1)});
            }
        }
        written_ = true;
    }
    SessionValues values;
    values.userId = QStringLiteral("ADMIN");
    values.period.companyCode = QStringLiteral("C1");
    values.period.finYrCode = year;
    values.period.periods = 12;
    values.period.startMonth = 1;
    values.period.endMonth = 12;
    values.period.startYear = values.period.endYear = 2022 + year;
    values.period.baseCurrency = QStringLiteral("AED");
    values.period.trStDate = QDate(2022 + year, 1, 1);
    values.period.trEnDate = QDate(2022 + year, 12, 31);
    values.baseCurrencyDecimals = 2;
    values.workDate = workDate;
    // Set before the notification, so that a listener reading the globals during it finds the new
    // year and user.
    gvFinYrCode = year;
    gvUserID = values.userId;
    NotifySessionOpened(values);
}

void ShippingFixture::writeJob(const QString& table, int jobKey, const QString& jobNo, const QString& jobType,
                               const QString& status) const
{
    // The table name goes in with arg because a placeholder cannot stand for an identifier. The
    // job type doubles as the department code, and the fixed date falls in period 3 of year 1.
    exec(QStringLiteral("INSERT INTO %1 (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                        "VALUES (?, ?, ?, '2023-03-01', ?, ?)")
             .arg(table),
         {jobKey, jobNo, jobType, status, jobType});
}

void ShippingFixture::openJob(JobFamily family, int jobKey)
{
    const JobFamilySets& sets = shipping->SetsOf(family);
    // Details close before the header and open after it, so that they are read for the new job.
    // Null sets are skipped.
    for (ClientDataSet* set : {sets.containers, sets.charges, sets.houses, sets.header})
        if (set)
            set->Close();
    sets.header->SetParam(QStringLiteral("JOB_KEY"), jobKey);
    sets.header->Open();
    for (ClientDataSet* detail : {sets.houses, sets.charges, sets.containers})
        if (detail)
            detail->Open();
}
