#pragma once
// The two connections of the main window on the open company database, by the names the rest of
// the program knows them by: the accounts connection carries saves in explicit transactions, the
// second connection generators, single reads and writes that apply at once.
#include <QSqlDatabase>

// Invalid connections (every statement on them fails) until the main window has opened them.
QSqlDatabase AccountsConnection();
QSqlDatabase SecondConnection();

// True while a transaction begun on the connection (a save in progress) is open.
bool HasOpenTransaction(const QSqlDatabase& connection);
