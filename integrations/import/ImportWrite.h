#pragma once
// The writing half of the workbook import (DataImport.h): one sheet row, read and completed, is
// written to its table in one transaction. Only names the mapping check let through reach a
// statement, quoted; every value is bound.
#include "integrations/import/DataImport.h"

#include <QVariantMap>

#include <optional>
#include <stdexcept>

class TPartySets;

// A row the import refuses, with the reason listed for it.
struct ImportRefusal : std::runtime_error
{
    explicit ImportRefusal(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// A lookup row the row needs, added in the row's transaction.
struct LookupRow
{
    QString table;
    QString keyColumn;
    QString textColumn;
    QVariant key;
    QString text;
};

struct TDataImport::Row
{
    int number = 0;
    QVariantMap columns;  // target column -> value
    std::optional<double> opening;
    QString sheetCode;
    QString assetAccountName;
    QString reserveAccountName;
    std::vector<LookupRow> lookups;
};

struct TDataImport::Writer
{
    explicit Writer(const import_data::MapTable& table);
    ~Writer();

    void write(TDataImport::Row& row);

private:
    void writeParty(TDataImport::Row& row);
    void writeAccount(TDataImport::Row& row);
    void writeEmployee(TDataImport::Row& row);
    void writeAsset(TDataImport::Row& row);
    // Runs the writes in one transaction of the accounts connection, again when another
    // workstation's save got in the way.
    void inTransaction(const std::function<void(const QSqlDatabase&)>& writes);

    const import_data::MapTable& table_;
    std::unique_ptr<TPartySets> parties_;
};

namespace import_data {

// Inside the row's transaction: the group's row locked for the rest of it, the name tested
// against the group's accounts, and the account code made by the group's rule (the sheet's code
// for groups whose codes are typed). Throws ImportRefusal.
QString ClaimAccountCode(const QSqlDatabase& db, const QString& group, const QString& name, const QString& sheetCode);
// The level-3 group holds suppliers (type P); any other party group holds customers.
bool IsSupplierGroup(const QString& group);
void InsertRow(const QSqlDatabase& db, const QString& table, const QVariantMap& columns);
void AddLookupRows(const QSqlDatabase& db, const std::vector<LookupRow>& rows);

} // namespace import_data
