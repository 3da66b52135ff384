/*
 * Turns the collected setup into rows through plain SQL on the caller's connection. The periods
 * are worked out once, written one by one, and their number is then stored with the financial
 * year. The company row is overwritten or inserted, depending on whether the table already has
 * one. Groups, members and users are looked up by key before each insert, so rows already present
 * stay as they are. The voucher counters come last, in a single statement that reads the voucher
 * types from TRANCTRL. Nothing is committed or rolled back here.
 */
#include "company/CompanySetupWriter.h"

#include "platform/db/Query.h"

#include <QDateTime>
#include <QStringList>

namespace company {

using platform::db::execute;
using platform::db::selectValue;

namespace {

// Empty entries are stored as null, as an untouched editor leaves them.
QVariant textOrNull(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The null keeps the string type, so the bound value is still recognisable as text.
    return trimmed.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(trimmed);
}

// The date is bound as a timestamp at midnight, for an end date too: a period ending 31 January is
// stored as 31 January 00:00, not as the last moment of that day.
QVariant startOfDay(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

void writePeriods(const QSqlDatabase& db, const FinancialYearEntry& year, const QList<PeriodRow>& periods)
{
    for (const PeriodRow& period : periods) {
        execute(db,
                QStringLiteral("INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) VALUES (?, ?, ?, ?, 0)"),
                {year.finYrCode, period.period, startOfDay(period.startDate), startOfDay(period.endDate)});
    }
}

void writeFinancialYear(const QSqlDatabase& db, const FinancialYearEntry& year, int periods)
{
    execute(db,
            QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'O')"),
            {year.finYrCode, year.startMonth, year.startYear, year.endMonth, year.endYear, periods});
}

void writeCompanyRow(const QSqlDatabase& db, const CompanySetup& setup)
{
    const CompanyEntry& c = setup.company;
    const bool exists = selectValue(db, QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt() > 0;
    // Read before the update, because registrationCaption hands the stored caption back for a
    // currency other than AUD or BHD. For a new row it starts empty, and textOrNull then stores
    // null.
    const QString currentCaption = exists ? selectValue(db, QStringLiteral("SELECT FIRST 1 REG1CAPTION FROM COMPANY")).toString()
                                          : QString();
    // Names and values are matched by position alone, 29 of each. A column added, removed or moved
    // here needs the same change in the list of values below, or later values land in the wrong
    // columns.
    const QStringList columns = {
        "COMPANY_CODE", "COMPANY_NAME", "ADDRESS1", "ADDRESS2", "ADDRESS3", "CITY", "STATE", "COUNTRY",
        "POSTAL_CODE", "TELEPHONE1", "FACSIMILE", "EMAIL", "WEBSITE", "SALESMAN_MASTER", "JOB_ALLOCATION",
        "LC_MODULE", "MULTIPLE_CURRENCY", "BC_CODE", "TAX_INCLUSIVE", "AUTO_JOB_NO", "UPDATEVERSION",
        "BANKRECON_TYPE", "REG1CAPTION", "SUPPRESS_DECIMAL", "PDF_EMBED_FONTS", "PDF_FONT_ENCODING",
        "PDF_COMPRESSION_LEVEL", "PDF_IMAGE_COMPRESSION", "DOC_DATABASE",
    };
    const QVariantList values = {
        c.companyCode.trimmed(), c.companyName.trimmed(), textOrNull(c.address1), textOrNull(c.address2),
        textOrNull(c.address3), textOrNull(c.city), textOrNull(c.state), textOrNull(c.country),
        textOrNull(c.postalCode), textOrNull(c.telephone1), textOrNull(c.facsimile), textOrNull(c.email),
        textOrNull(c.website), c.salesmanMaster, c.jobAllocation, c.lcModule, c.multipleCurrency, c.bcCode,
        c.taxInclusive, c.autoJobNo, double(setup.updateVersion), QStringLiteral("S"),
        textOrNull(registrationCaption(c.bcCode, currentCaption)), 0.0, QStringLiteral("N"), QStringLiteral("A"),
        0, 0, QStringLiteral("Y"),
    };
    if (exists) {
        QStringList assignments;
        for (const QString& column : columns)
            assignments << column + QStringLiteral(" = ?");
        // COMPANY holds the one row of the company.
        execute(db, QStringLiteral("UPDATE COMPANY SET ") + assignments.join(QStringLiteral(", ")), values);
        return;
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    execute(db,
            QStringLiteral("INSERT INTO COMPANY (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
}

// The callers select the constant 1, so a matching row gives a valid value; an invalid one is
// taken to mean that there is no row.
bool rowExists(const QSqlDatabase& db, const QString& sql, const QVariantList& key)
{
    return selectValue(db, sql, key).isValid();
}

void writeGroups(const QSqlDatabase& db, const QList<AdministratorGroup>& groups)
{
    for (const AdministratorGroup& group : groups) {
        // The key serves both the lookup and the insert, so its order has to follow the first
        // columns of both statements.
        const QVariantList key = {group.pkgCode, QLatin1String(AdministratorGroupId)};
        if (rowExists(db, QStringLiteral("SELECT 1 FROM GROUPMAS WHERE PKGCODE = ? AND GROUPID = ?"), key))
            continue;
        execute(db, QStringLiteral("INSERT INTO GROUPMAS (PKGCODE, GROUPID, GROUPNAME) VALUES (?, ?, ?)"),
                key + QVariantList{group.groupName});
    }
}

void writeMembers(const QSqlDatabase& db, const QList<AdministratorGroup>& groups, const QStringList& users)
{
    for (const AdministratorGroup& group : groups) {
        for (const QString& user : users) {
            const QVariantList key = {group.pkgCode, QLatin1String(AdministratorGroupId), user};
            if (rowExists(db, QStringLiteral("SELECT 1 FROM GROUPDET WHERE PKGCODE = ? AND GROUPID = ? AND USERID = ?"), key))
                continue;
            execute(db, QStringLiteral("INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES (?, ?, ?)"), key);
        }
    }
}

// A user already on file keeps the stored name and password hash; the ones passed in are then
// ignored.
void writeUser(const QSqlDatabase& db, const QString& userId, const QString& userName, const QString& passwordHash)
{
    if (rowExists(db, QStringLiteral("SELECT 1 FROM USERS WHERE USERID = ?"), {userId}))
        return;
    execute(db, QStringLiteral("INSERT INTO USERS (USERID, USERNAME, UPASSWORD, MODIFIEDON) VALUES (?, ?, ?, CURRENT_TIMESTAMP)"),
            {userId, userName, passwordHash});
}

// Adds a counter at zero for each TRANCTRL type that has none in this year, so counters already
// running are not reset. The year is bound twice, once for the new row and once for the lookup.
// The CAST gives the first marker a type, which a bare marker in a select list lacks.
void writeCounters(const QSqlDatabase& db, int finYrCode)
{
    execute(db,
            QStringLiteral("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) "
                           "SELECT CAST(? AS INTEGER), T.TRAN_CODE, 0, 0 FROM TRANCTRL T "
                           "WHERE NOT EXISTS (SELECT 1 FROM TRANNO N WHERE N.FIN_YR_CODE = ? AND N.TRAN_CODE = T.TRAN_CODE)"),
            {finYrCode, finYrCode});
}

} // namespace

void writeCompanySetup(const QSqlDatabase& db, const CompanySetup& setup)
{
    const QList<PeriodRow> periods = financialYearPeriods(setup.year);
    writePeriods(db, setup.year, periods);
    writeFinancialYear(db, setup.year, int(periods.size()));
    writeCompanyRow(db, setup);
    const QList<AdministratorGroup> groups = administratorGroups(setup.edition);
    const QString dba = QLatin1String(DatabaseAdministratorUser);
    QStringList members = {dba};
    // When the administrator is the database administrator itself, it is listed once and gets no
    // second user row below.
    if (setup.adminUserId != dba)
        members << setup.adminUserId;
    writeGroups(db, groups);
    writeMembers(db, groups, members);
    writeUser(db, dba, QStringLiteral("Database Administrator"), setup.dbaPasswordHash);
    if (setup.adminUserId != dba)
        writeUser(db, setup.adminUserId, setup.adminUserId, setup.adminPasswordHash);
    writeCounters(db, setup.year.finYrCode);
}

} // namespace company
