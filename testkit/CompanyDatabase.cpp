/*
 * Builds a database from a list of scripts once, keeps the file in a temporary folder and copies
 * it for each object that asks for the same list. The constructor hands TemporaryDatabase a
 * function that fills the path it is given; a build error travels as text in the cached template
 * until that function throws it.
 */
#include "testkit/CompanyDatabase.h"

#include "testkit/TestCredentials.h"

#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptAssembly.h"
#include "platform/db/ScriptRunner.h"

#include <QFile>

#include <map>
#include <stdexcept>

namespace testkit {

namespace {

// An empty error means the file at path is complete; path is set even when the build failed.
struct Template
{
    QString path;
    QString error;
};

QString build(const QString& path, const QStringList& scripts)
{
    using namespace platform::db;
    try {
        ScriptAssembly assembly;
        assembly.appendFiles(QStringLiteral(ZENTU_COMPANY_SCRIPTS_DIR), scripts);
        createDatabase(DatabaseName::embedded(path), testCredentials());
        // Copies of the template need no protection against a crash; synchronous writes only slow them.
        setForcedWrites(DatabaseName::embedded(path), testCredentials(), false);
        // Declared outside the block so that it outlives the connection, which is closed at the
        // block's end, before the file is copied.
        ScriptResult result;
        {
            ScopedConnection connection({DatabaseName::embedded(path), testCredentials()}, QStringLiteral("template"));
            result = runScript(connection.database(), assembly.text());
        }
        if (result.succeeded())
            return {};
        QStringList lines{QStringLiteral("The company scripts %1 failed:").arg(scripts.join(QStringLiteral(", ")))};
        for (const ScriptError& error : result.errors)
            lines << assembly.describe(error);
        return lines.join(QLatin1Char('\n'));
    } catch (const platform::db::DbError& error) {
        return QStringLiteral("The company template cannot be built: ") + error.message();
    }
}

const Template& templateFor(const QStringList& scripts)
{
    static QTemporaryDir folder;
    static std::map<QStringList, Template> templates;
    // A failed build is cached as well, so later objects with the same list report the same error
    // without running the scripts again. The order of the names matters: the same scripts in
    // another order make another template.
    auto found = templates.find(scripts);
    if (found == templates.end()) {
        Template made;
        made.path = folder.filePath(QStringLiteral("company-%1.fdb").arg(templates.size() + 1));
        made.error = folder.isValid() ? build(made.path, scripts)
                                      : QStringLiteral("Cannot create a temporary folder: ") + folder.errorString();
        found = templates.emplace(scripts, made).first;
    }
    // The reference stays valid when more templates are added, because a std::map does not move
    // its elements.
    return found->second;
}

} // namespace

CompanyDatabase::CompanyDatabase(const QStringList& scripts)
    : database_([&scripts](const QString& path) {
          const Template& made = templateFor(scripts);
          if (!made.error.isEmpty())
              throw std::runtime_error(made.error.toStdString());
          // QFile::copy does not overwrite, so nothing may exist at path yet.
          if (!QFile::copy(made.path, path))
              throw std::runtime_error("Cannot copy the company template to " + path.toStdString());
      })
{
}

} // namespace testkit
