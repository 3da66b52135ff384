#pragma once
// Invoice statements: which invoices of a customer belong to a statement (S_STMHDR, S_STMDET),
// and the statement as one row per invoice with a column per charge, read from the invoices each
// time it is shown. Runs without a window; the statement screens call it.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform::db {
class ClientDataSet;
}

// The date the next statement of the year starts after: the end of the year's last statement,
// else the first of the working date's month.
QDate StatementReferenceDate(const QSqlDatabase& db, int finYrCode, const QDate& workDate);

// The invoice list of the wizard: the active sales documents of every code of the customer dated
// in the period (parameters ac_code, fromdate, todate), with SEL 0 for "not ticked".
QString StatementInvoicesSql();
// The customers a statement can be made for: receivable accounts that some air, sea or
// miscellaneous house is invoiced to, by name.
QString StatementCustomersSql();

struct StatementInvoice
{
    int voucherNo = 0;
    QDate voucherDate;
    QString jobNo;
    QString jobType;
    int houseKey = 0;
    QString houseNo;
    QString remarks2;
};

// Writes the statement in one transaction: a detail row per invoice in the order given, then
// the header. Throws (DbError) with the database's reason and writes nothing when any row is
// refused, such as two documents of one voucher number.
void WriteStatement(const QSqlDatabase& db, int id, const QDate& from, const QDate& to, const QString& acCode,
                    int finYrCode, const std::vector<StatementInvoice>& invoices);
// Deletes the statement's details and header in one transaction; throws and keeps it on failure.
void DeleteStatement(const QSqlDatabase& db, int id);

// A charge name as a column name: trimmed, runs of blanks made one, "( " and " )" closed up,
// blanks made "_", at most 40 characters.
QString StatementFieldName(const QString& chargeName);
// A column's caption: "_" as blanks, in proper case.
QString StatementColumnCaption(const QString& fieldName);

// The number of fixed fields before the charge fields.
constexpr int StatementFixedFields = 22;

// Fills the memory table with the statement: the fixed fields (the two reference fields named
// after the captions given), one currency field per charge of the statement's invoices, and
// Total; one row per invoice. Charges that could not be stored are listed in problems.
void BuildStatementTable(const QSqlDatabase& db, platform::db::ClientDataSet& table, int id, const QDate& from,
                         const QDate& to, const QString& ref1Name, const QString& ref2Name, QStringList& problems);
// The reference field named after a voucher type's caption; the fallback when it is empty.
QString StatementReferenceName(const QString& caption, const QString& fallback);
