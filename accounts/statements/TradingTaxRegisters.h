#pragma once
// The tax registers of a trading company: the register of the tax accounts with the untaxed
// sales and purchases beside it, and the GST register of a company keeping its books in "INR"
// (state against branch: central and state tax, or integrated tax).
//
// Both read the accounting vouchers. The inventory package's own vouchers, their item lines and
// the delivery details of its invoices live in that package's tables, which this system neither
// creates nor writes; where a column would come from them it takes the voucher's own data (the
// first line's narration for the item details, the party's registration number and address for
// the GST state and place of delivery).
#include "accounts/statements/TaxRegister.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace platform::db {
class ClientDataSet;
}

// Parameters :FROMDATE and :TODATE. With itemDetails the narration is the voucher's first line's
// when it has one.
QString InventoryRegisterSql(bool itemDetails);

// The GST register for a range as the screen runs it: its select with the tax-code columns of
// the branch, the grid's columns, and the branch's registration number that decides the split.
struct GstRegister {
    QString sql;  // parameters :FROMDATE, :TODATE, :BRANCHREG, :CODE1 .. and, with a branch, :BRANCH
    QStringList codes;  // the tax code of TAX1, TAX2, ...
    std::vector<TaxRegisterColumn> columns;
    QString branchRegNo;
};
// branchCode empty: the company has no branches and every voucher counts.
GstRegister BuildGstRegister(const QSqlDatabase& db, const QDate& from, const QDate& to, const QString& branchCode,
                             const QString& regCaption);
// Sets a dataset to the register's select with its parameters bound.
void SetGstRegister(platform::db::ClientDataSet& rows, const GstRegister& r, const QDate& from, const QDate& to,
                    const QString& branchCode);
