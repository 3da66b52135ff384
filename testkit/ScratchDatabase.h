#pragma once
// An empty embedded database (UTF8, page size 16384) in its own temporary folder, with an open
// connection; everything is closed and removed when the object goes.
#include "testkit/TemporaryDatabase.h"

namespace testkit {

class ScratchDatabase
{
public:
    ScratchDatabase();

    QString path() const { return database_.path(); }
    QSqlDatabase connection() const { return database_.connection(); }

private:
    TemporaryDatabase database_;
};

} // namespace testkit
