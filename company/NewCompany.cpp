/*
 * Turns the wizard's input into a working company and keeps the company list. createNewCompany()
 * checks the DBA password, has the databases made with the rows from companySetupFor(), runs the
 * upgrades on the company database and only then calls addToCompanyList(). An exception from the
 * last two steps leads to removeDatabases() and a result that carries the reason. Reading and
 * writing the list both go through openCompanyList(), so they agree on its fields.
 */
#include "company/NewCompany.h"

#include "company/CarriedUpgrades.h"
#include "company/Upgrades.h"

#include "app/shared/AppVersion.h"
#include "app/shared/CompanyList.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/sys/PasswordHash.h"

#include <QDir>
#include <QFileInfo>

namespace company {

using namespace platform::db;

namespace {

// The list as the sign-in reads it; a new list gets the fields of the current layout.
void openCompanyList(ClientDataSet& list, const QString& file)
{
    // The fields are declared before the load, so a list read from the file and one created empty
    // can be used in the same way.
    list.AddField(QStringLiteral("COMPANY_CODE"), FieldType::String, 5);
    list.AddField(QStringLiteral("COMPANY_NAME"), FieldType::String, 100);
    list.AddField(QStringLiteral("IBDBFILE_PATH"), FieldType::String, 50);
    if (!LoadCompanyList(list, file))
        list.CreateDataSet();
}

void addToCompanyList(const QString& sharedFolder, const QString& code, const QString& name)
{
    const QString file = CompanyListFile(sharedFolder);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw DbError(QStringLiteral("The folder of %1 cannot be created").arg(file));
    ClientDataSet list;
    openCompanyList(list, file);
    // A code already listed has its row edited rather than a second one added, so creating a
    // company again under the same code only renames its entry.
    if (list.Locate(QStringLiteral("COMPANY_CODE"), code))
        list.Edit();
    else
        list.Append();
    list.FieldByName(QStringLiteral("COMPANY_CODE")).SetValue(code);
    list.FieldByName(QStringLiteral("COMPANY_NAME")).SetValue(name);
    list.Post();
    SaveCompanyList(list, file);
}

void removeDatabases(const CompanyCreationResult& result, const Credentials& administrator, const CreationLog& log)
{
    for (const DatabaseName& name : {result.companyDatabase, result.documentDatabase}) {
        // The try stands inside the loop, so a failure on the first database does not keep the
        // second from being removed. It is logged and not thrown, which leaves the first error as
        // the one reported to the caller.
        try {
            if (databaseExists(name, administrator))
                dropDatabase(name, administrator);
        } catch (const DbError& error) {
            log(QStringLiteral("The half-made database cannot be removed: ") + error.message());
        }
    }
}

} // namespace

CompanySetup companySetupFor(const NewCompanyRequest& request, const CompanyWizardSettings& settings)
{
    CompanySetup setup;
    setup.company = request.company;
    // The trimmed code replaces the typed one here, and createNewCompany() takes it from the setup
    // for both the databases and the list, so they cannot differ by a blank.
    setup.company.companyCode = request.company.companyCode.trimmed();
    setup.year = request.year;
    setup.edition = settings.edition;
    setup.updateVersion = UpdateVersionNumber(settings.programVersion);
    setup.adminUserId = request.userId.trimmed().toUpper();
    setup.adminPasswordHash = sys::hashPassword(request.password.trimmed());
    setup.dbaPasswordHash = sys::hashPassword(settings.dbaPassword);
    return setup;
}

QStringList listedCompanyCodes(const QString& sharedFolder)
{
    ClientDataSet list;
    // The set is only read and never saved here, so asking for the codes does not create a list
    // file.
    openCompanyList(list, CompanyListFile(sharedFolder));
    QStringList codes;
    for (list.First(); !list.Eof(); list.Next())
        codes << list.FieldByName(QStringLiteral("COMPANY_CODE")).AsString();
    return codes;
}

CompanyCreationResult createNewCompany(const CompanyWizardSettings& settings, const NewCompanyRequest& request,
                                       const CreationLog& log)
{
    // The caller may pass an empty log. Code that calls the log without checking it, such as
    // removeDatabases(), is therefore given this wrapper.
    const auto say = [&log](const QString& line) {
        if (log)
            log(line);
    };
    // Works on its own copy of the result and resets created, which is still true when a step
    // after the making of the databases fails.
    const auto failed = [&say](CompanyCreationResult result, const QString& why) {
        result.created = false;
        result.errors << why;
        say(QStringLiteral("Error:"));
        say(why);
        return result;
    };
    // Checked before anything is made, so there is nothing to undo.
    if (settings.dbaPassword.isEmpty())
        return failed({}, QStringLiteral("The installation sets no password for the user DBA; no company is created without one."));

    const CompanySetup setup = companySetupFor(request, settings);
    CompanyCreationRequest creation;
    creation.companyCode = setup.company.companyCode;
    creation.companyName = setup.company.companyName;
    creation.databaseFolder = settings.databaseFolder;
    creation.scriptsFolder = settings.scriptsFolder;
    creation.edition = settings.edition;
    creation.administrator = settings.administrator;
    creation.tool = settings.tool;
    // The setup is captured by reference; it outlives the call of createCompanyDatabases() below,
    // which is given this function.
    creation.writeCompany = [&setup](const QSqlDatabase& db) { writeCompanySetup(db, setup); };
    CompanyCreationResult result = createCompanyDatabases(creation, log);
    if (!result.created)
        return result;

    try {
        const UpgradeOutcome upgrades = RunCarriedUpgrades({result.companyDatabase, settings.administrator},
                                                           carriedUpgradeScripts(), QString::number(setup.updateVersion),
                                                           settings.edition);
        // Failed upgrades are turned into an exception so that they take the same way out as a
        // failure to write the list.
        if (!upgrades.succeeded())
            throw DbError(upgrades.failures.join(QLatin1Char('\n')));
        // The list comes last: a company is listed only when its databases are complete.
        addToCompanyList(settings.sharedFolder, setup.company.companyCode, setup.company.companyName);
    } catch (const std::exception& error) {
        removeDatabases(result, settings.administrator, say);
        // A DbError holds its text as a QString; for other exceptions the cast gives null and
        // what() is read as UTF-8.
        const auto* db = dynamic_cast<const DbError*>(&error);
        return failed(result, db ? db->message() : QString::fromUtf8(error.what()));
    }
    return result;
}

} // namespace company
