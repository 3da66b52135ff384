#include "testkit/ScratchDatabase.h"

#include "testkit/TestCredentials.h"

#include "platform/db/CreateDatabase.h"

namespace testkit {

ScratchDatabase::ScratchDatabase()
    : database_([](const QString& path) {
          const auto name = platform::db::DatabaseName::embedded(path);
          platform::db::createDatabase(name, testCredentials());
          // Test databases need no protection against a crash; synchronous writes only slow them.
          platform::db::setForcedWrites(name, testCredentials(), false);
      })
{
}

} // namespace testkit
