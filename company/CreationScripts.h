#pragma once
// Which carried scripts make up a new company's database, by edition.
#include <QString>
#include <QStringList>

namespace company {

// This program's own edition code.
inline constexpr const char* ProgramEdition = "ZENTUS";

// The carried scripts an edition's creation script is joined from, in order (each is a file of that
// name with the extension ".sql"). Editions of sibling programs name scripts this program does not
// carry; creating a company for them fails on the missing file.
QStringList creationScriptNames(const QString& edition);

// The scripts of a consolidation database: the accounts layer and its default data only.
QStringList consolidationScriptNames(const QString& edition);

} // namespace company
