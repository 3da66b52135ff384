#pragma once
// The checks the new-company wizard makes before it moves to its next page. Each returns the
// refusal the user reads and the field to put right, or nothing when the page may be left.
#include "company/CompanySetup.h"

#include "platform/db/Connection.h"

#include <QStringList>

#include <optional>

namespace company {

enum class WizardField {
    CompanyCode,
    CompanyName,
    Email,
    FinYrCode,
    StartMonth,
    StartYear,
    EndMonth,
    EndYear,
    UserId,
    Password,
    ConfirmPassword,
};

struct WizardRefusal
{
    QString text;
    WizardField field;
};

using WizardCheck = std::optional<WizardRefusal>;

// Where a new company's code must be free: the codes of the company list, and the database folder
// with the administrator's credentials to look for an existing database of that code.
struct CompanyCodeContext
{
    QStringList listedCodes;
    QString databaseFolder;
    platform::db::Credentials administrator;
};

// The code: letters and digits, at most five; not in the company list; no database of that name
// (a missing local database folder is created on the way).
WizardCheck checkCompanyCode(const QString& code, const CompanyCodeContext& context);

// Company Details: removes the symbols - * / + , ' ( ) [ ] = > < from the name, then checks code,
// name and e-mail.
WizardCheck checkCompanyDetails(CompanyEntry& entry, const CompanyCodeContext& context);

// Financial Year Settings: the code, months and years, and at least one period.
WizardCheck checkFinancialYear(const FinancialYearEntry& year);

// Login details: a user id other than the database administrator's, and a password that is not
// empty and equals its confirmation.
WizardCheck checkLogin(const QString& userId, const QString& password, const QString& confirmation);

} // namespace company
