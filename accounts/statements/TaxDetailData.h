#pragma once
// The tax transaction list's rows for a date range (parameters :FROMDATE and :TODATE): the
// vouchers on the tax accounts with their taxable amount, tax and total (formats 1 to 3), the tax
// lines of each voucher (format 4 and the export), and the summary of amounts by transaction type
// and tax code under format 4.
#include <QString>

#include <memory>

namespace platform::db {
class ClientDataSet;
}

struct TaxListOptions {
    enum class Side { Input, Output, Both };
    enum class Grouping { None, ByTax, ByType };
    Side side = Side::Both;
    bool hideZeroTax = false;
    bool hideNA = true;
    bool hideZVAT = false;
    Grouping grouping = Grouping::None;
    // The one tax code the summary keeps (bound as :TAX); empty: every code.
    QString taxCode{};
};

// The voucher list of formats 1 to 3, with its calculated fields: amount2 and taxable_amount2
// (negated but for purchases, payments, journals and credit notes), tax_amount2 (debit less
// credit), total, and narrationex (the account name, and the narration below it unless it is a
// generated tax line's).
QString VoucherTaxListSql(const TaxListOptions& options);
void AddVoucherTaxCalcFields(platform::db::ClientDataSet& rows);

// The tax lines of VI_TAX2 summed per voucher line, in the order of the grouping.
QString TaxLineListSql(const TaxListOptions& options);
// Rows TAX, TRAN_CODE, TRAN_ABBREV, AMOUNT: per type and code the tax, the untaxed amount under
// the code ("N/A" when it has none) and the taxable amount under " Taxable".
QString TaxSummarySql(const TaxListOptions& options);

// A code's caption in the summary's caption row: "VAT" and "VAT5" as "VAT 5%", "VAT10" as
// "VAT 10%", "ZVAT" as "VAT 0%", " Taxable" as the taxable purchases or sales; every caption
// shorter than 16 characters padded with leading blanks to 16.
QString TaxSummaryCaption(const QString& code, TaxListOptions::Side side);

// The exchange table of the line list as the export hands it out: dates, texts and amounts
// typed, the registration numbers marked as text, the narration trimmed.
std::unique_ptr<platform::db::ClientDataSet> TaxExportTable(platform::db::ClientDataSet& lines);
