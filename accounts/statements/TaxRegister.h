#pragma once
// The tax register of a date range: one row per taxed line, output tax and input tax apart. Which
// register a company gets follows its packages: the shipping register where shipping is in use,
// else the accounts register read from the ledger rows of the tax accounts. The inventory and GST
// registers of a trading company are in TradingTaxRegisters.h.
//
// Every amount is in the base currency and rounded to its decimals line by line, as the ledger
// carries it, so that the register's tax adds up to what the tax accounts hold.
#include <QSqlDatabase>
#include <QString>

#include <vector>

enum class TaxRegisterKind { Shipping, Inventory, Gst, Accounts };

// First match: shipping in the packages, the inventory package (GST where the base currency is
// "INR"), else the accounts register. Packages are tested without regard to case.
TaxRegisterKind ChooseTaxRegister(const QString& modules, const QString& baseCurrency);
// Whether the return workbook tab belongs to the kind (all but the GST register).
bool HasReturnWorkbook(TaxRegisterKind kind);

// The inventory package's tables, all present. Without them the trading registers say that the
// package's own vouchers and item details are not in them.
bool InventoryTablesPresent(const QSqlDatabase& db);
inline const QString InventoryRegisterLeftOut = QStringLiteral(
    "The inventory package's tables are not in this company: its own vouchers and item details are not "
    "part of this register.");

// The register's select, parameters :FROMDATE and :TODATE (dates).
QString ShippingRegisterSql();
QString AccountsRegisterSql();
// The tax accounts (AC_CODE, TAX_PERC: the highest rate of their codes), "N/A" left out.
QString TaxAccountsSql();
// The ledger rows of the range on the tax accounts given (a select of AC_CODE, TAX_PERC and,
// with matchCode, TAX_CODE that the row's code must match), each with its voucher's description,
// party, rate, the voucher's other lines as NONTAX, and DEBIT and CREDIT. itemDetails: the
// narration is the voucher's first line's where it has one.
QString TaxLedgerRowsSql(const QString& taxAccounts, bool matchCode, bool itemDetails);

// A column of the register grid.
struct TaxRegisterColumn {
    QString field;
    QString caption;  // empty: the grid's own
    int width = 0;
    bool visible = true;
    bool summed = false;      // a sum in each group footer
    bool grandTotal = false;  // and one in the grid footer
};
// The columns in their order; regCaption is the caption of the company's first registration
// number (the accounts register's registration column).
std::vector<TaxRegisterColumn> TaxRegisterColumns(TaxRegisterKind kind, const QString& regCaption);
// The field the grid groups by.
QString TaxRegisterGroupField(TaxRegisterKind kind);
