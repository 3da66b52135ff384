#pragma once
// One upgrade script: the scripts the program carries and the rows of the upgrade store share
// this shape.
#include <QByteArray>
#include <QString>

namespace company {

struct UpgradeScript
{
    int id = 0;         // the store row's number; the carried scripts count from 1 in list order
    QString pkgCode;    // "AC", "IV", "RE", "SP", "S1"
    QString version;    // program version that needs it, in the recorded form ("4211")
    QString text;       // statements and script commands, SQL dialect 3
    QString origin;     // where it comes from, for messages ("S_JOBEXT.sql", "store row 12")

    // SHA-256 of the text in lower-case hex: with package and version it says which script ran.
    QByteArray sha256() const;
};

} // namespace company
