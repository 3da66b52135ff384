/*
 * Decides whether a wizard page may be left. Each check looks at its fields in turn and returns
 * the first problem as a message with the field to focus, or nullopt when there is none. The
 * company code gets the most work, being compared with the listed codes and with databases that
 * already exist. The year check relies on financialYearPeriods, so it agrees with the periods that
 * will be written.
 */
#include "company/CompanyWizardChecks.h"

#include "app/shared/TextProcs.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DatabaseName.h"
#include "platform/mail/EmailAddress.h"

#include <QDir>
#include <QFileInfo>

namespace company {

using platform::db::CompanyFile;

namespace {

constexpr int MaxCompanyCodeLength = 5;  // COMPANY.COMPANY_CODE

WizardRefusal refuse(const char* text, WizardField field)
{
    return {QString::fromUtf8(text), field};
}

} // namespace

WizardCheck checkCompanyCode(const QString& code, const CompanyCodeContext& context)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return refuse("Enter Company code and proceed.", WizardField::CompanyCode);
    // The code becomes part of the database's file name.
    if (!platform::db::isValidCompanyCode(trimmed) || trimmed.size() > MaxCompanyCodeLength)
        return refuse("The company code may hold up to 5 letters and digits only.", WizardField::CompanyCode);
    // Letter case and surrounding spaces don't count: "abc" is refused when " ABC" is listed.
    for (const QString& listed : context.listedCodes) {
        if (listed.trimmed().compare(trimmed, Qt::CaseInsensitive) == 0)
            return refuse("Company Code already Exists!\n\rPlease use another code", WizardField::CompanyCode);
    }
    const auto database = platform::db::companyDatabase(context.databaseFolder, CompanyFile::Accounts, trimmed);
    if (database.isEmbedded()) {
        // An embedded database needs its folder, which is made here along with any missing
        // parents. It stays behind even if the code is refused below or the wizard is cancelled.
        const QString folder = QFileInfo(database.path).absolutePath();
        if (!QDir().mkpath(folder))
            return WizardRefusal{QStringLiteral("The database folder %1 cannot be created.").arg(folder), WizardField::CompanyCode};
    }
    // Either file on its own blocks the code, so a leftover documents database is enough to refuse
    // it.
    for (const CompanyFile file : {CompanyFile::Accounts, CompanyFile::Documents}) {
        const auto name = platform::db::companyDatabase(context.databaseFolder, file, trimmed);
        if (platform::db::databaseExists(name, context.administrator))
            return refuse("Database already exists with this code!\n\rPlease use another code", WizardField::CompanyCode);
    }
    return std::nullopt;
}

WizardCheck checkCompanyDetails(CompanyEntry& entry, const CompanyCodeContext& context)
{
    // Cleaned before the first return, so the caller gets the stripped name back even when the
    // code is refused.
    entry.companyName = StripSymbols(entry.companyName);
    if (const WizardCheck code = checkCompanyCode(entry.companyCode, context))
        return code;
    if (entry.companyName.trimmed().isEmpty())
        return refuse("Enter Company Name and proceed.", WizardField::CompanyName);
    const QString email = entry.email.trimmed();
    if (email.isEmpty())
        return refuse("Enter Email address and proceed.", WizardField::Email);
    if (!platform::mail::IsValidEmail(email))
        return refuse("Enter a valid Email address and proceed.", WizardField::Email);
    return std::nullopt;
}

WizardCheck checkFinancialYear(const FinancialYearEntry& year)
{
    if (year.finYrCode < 1)
        return refuse("Value must be greater then 0.", WizardField::FinYrCode);
    if (year.startMonth < 1 || year.startMonth > 12)
        return refuse("Value must be from 1 to 12.", WizardField::StartMonth);
    if (year.endMonth < 1 || year.endMonth > 12)
        return refuse("Value must be from 1 to 12.", WizardField::EndMonth);
    if (year.startYear < 1000)
        return refuse("Invalid year.", WizardField::StartYear);
    // Only the years are compared here. May 2024 to March 2024 passes this test but gives 12 * 0 +
    // 3 - 5 + 1 = -1 periods, which the next one refuses.
    if (year.endYear < year.startYear)
        return refuse("Invalid Input.", WizardField::EndYear);
    // A year without periods could take no voucher at all.
    if (financialYearPeriods(year).isEmpty())
        return refuse("The financial year must end after it starts.", WizardField::EndMonth);
    return std::nullopt;
}

WizardCheck checkLogin(const QString& userId, const QString& password, const QString& confirmation)
{
    const QString user = userId.trimmed();
    if (user.isEmpty())
        return refuse("Enter User ID to Logon to the Database", WizardField::UserId);
    // Refused in any letter case, because the database administrator gets a user row of its own
    // with a separate password.
    if (user.compare(QLatin1String(DatabaseAdministratorUser), Qt::CaseInsensitive) == 0)
        return refuse("DBA is the database administrator's own User ID; enter another User ID.", WizardField::UserId);
    // Trimming only serves to refuse a password of nothing but spaces. The comparison below uses
    // the texts as typed, so "abc " and "abc" do not match.
    if (password.trimmed().isEmpty())
        return refuse("Enter a password for the Admin user.", WizardField::Password);
    if (password != confirmation)
        return refuse("Password and Confirm password do not match.", WizardField::ConfirmPassword);
    return std::nullopt;
}

} // namespace company
