#pragma once
// The SQL console's rules that need no window: which statements run as commands and which as
// queries, the catalogue queries it writes into its editor, the insert script of a result, and the
// databases it may be pointed at.
#include <QString>
#include <QStringList>

namespace platform::db {
class ClientDataSet;
}

namespace company {

// A statement holding one of the change words in exactly the forms "UPDATE" or "update" (and
// INSERT, CREATE, ALTER, DROP, DELETE), anywhere, even inside a longer word, runs as a command;
// otherwise one holding "SELECT" or "select" opens as a query; any other does nothing.
enum class StatementKind { Command, Query, None };
StatementKind classifyStatement(const QString& statement);

// The console's catalogue and checking queries, as written into its editor.
QString userTablesQuery();
QString userViewsQuery();
QString userFieldsQuery();
QString generatorsQuery();
// Vouchers whose debit rows exceed their credit rows by more than 1 in the ledger view.
QString mismatchedTransactionsQuery();

// One INSERT statement per row of the open dataset into its base table, in the row order. The
// values are literals that give the same row back when the script runs: dates as 'YYYY-MMM-DD',
// timestamps with their time to the millisecond, binary blobs as hexadecimal literals, numbers as
// the shortest text that reads back to the same value.
QString insertScript(platform::db::ClientDataSet& rows, const QString& table);

// The company databases of the company list, as connection names (the company's own database
// folder, else the installation's).
QStringList companyListDatabases(const QString& companyListFile, const QString& installationDbPath);
// Whether the text names one of those databases.
bool isCompanyListDatabase(const QString& text, const QStringList& databases);

} // namespace company
