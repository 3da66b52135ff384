/*
 * Turns a working set into grid columns: it picks captions and number formats from the voucher's
 * and the base currency, hides what the company or the voucher has no use for, then hands rows,
 * columns and bands to the grid. Captions and formats are fixed at the time of the call.
 */
#include "accounts/vouchers/AllocationGrid.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AllocationWorkingSet.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QTableView>

using platform::db::ClientDataSet;

// The button callback is copied into the column and the grid is given the address of the set's
// rows, so the set and whatever the callback captures must outlive their use by the grid.
void allocation::ShowWorkingSet(ui::DataGrid& grid, TAllocationWorkingSet& set, TdmAccounts& module,
                                const std::function<void()>& rowButton)
{
    const QString base = QStringLiteral("(") + module.AC_BaseCurrency().trimmed() + QStringLiteral(")");
    const QString baseFormat = GetNegFormat(module.AC_BaseCurrencyDecimals());
    const QString voucherFormat = GetNegFormat(set.noofdecimals);
    ClientDataSet& rows = set.cdsUnalloc;
    // Amounts of a width that also holds their footer sums.
    const auto column = [&rows](const char* field, const QString& caption, const QString& format = {}) {
        // The format goes to the field as well as to the column, so the row set itself carries it.
        if (!format.isEmpty())
            rows.FieldByName(QLatin1String(field)).SetDisplayFormat(format);
        // Columns start read-only; just the applied amount, the rate and the button are opened
        // below.
        return ui::GridColumn{.field = QLatin1String(field), .caption = caption, .width = format.isEmpty() ? 0 : 90,
                              .readOnly = true, .displayFormat = format};
    };
    ui::GridColumn applied = column("APPLIED_FC_AMOUNT", QStringLiteral("(") + set.line().currencyCode +
                                                             QStringLiteral(")"),
                                    voucherFormat);
    applied.readOnly = false;
    applied.editor = ui::ColumnEditor::Number;
    applied.summary = ui::SummaryKind::Sum;
    ui::GridColumn rate = column("CURRENT_RATE", QStringLiteral("Rate (Alloc)"));
    // The rate converts an applied base amount into the item's currency when that differs from the
    // voucher's.
    rate.readOnly = false;
    rate.visible = false;
    ui::GridColumn button = column("ALLOC_BUTTON", QStringLiteral(" "));
    button.editor = ui::ColumnEditor::Button;
    button.readOnly = false;
    button.onButton = [rowButton](ui::DataGrid&) { ui::Guarded(rowButton); };
    // Takes the column by value and returns the changed copy, so it can be used inside the list
    // below. The (FC) amounts of the items get no sum, since the items can be in different
    // currencies.
    const auto summed = [](ui::GridColumn c) {
        c.summary = ui::SummaryKind::Sum;
        return c;
    };
    ui::GridColumn difference = summed(column("exch_diff", QStringLiteral("Exch.Diff."), baseFormat));
    difference.visible = false;
    ui::GridColumn appliedBase = summed(column("APPLIED_AMOUNT", base, baseFormat));
    // For a voucher in the base currency this column would carry the same caption as the typed
    // amount beside it, so it is left out.
    appliedBase.visible = set.line().currencyCode != module.AC_BaseCurrency().trimmed();
    std::vector<ui::GridColumn> columns{
        column("TRAN_ABBREV", QStringLiteral(" ")), column("VOUCHER_NO", QStringLiteral("No")),
        column("VOUCHER_DATE", QStringLiteral("Date")), column("REF_DOC_NO", QStringLiteral("Ref#(1)")),
        column("DOC_CR_REF", QStringLiteral("Ref#(2)")), column("CURRENCY_CODE", QStringLiteral("Code")),
        column("CONV_RATE", QStringLiteral("Rate (Bill)")), rate, column("AMOUNT", base, baseFormat),
        column("FC_AMOUNT", QStringLiteral("(FC)"), voucherFormat), column("DR_CR", QStringLiteral("D/C")),
        summed(column("BAL_AMOUNT", base, baseFormat)), column("BAL_FC_AMOUNT", QStringLiteral("(FC)"), voucherFormat),
        column("BAL_DR_CR", QStringLiteral("D/C")), difference, appliedBase, applied, button};
    // In a company with one currency these five go, which empties the whole Currency band.
    for (ui::GridColumn& c : columns)
        if (!gvMultiCurrency && (c.field == QLatin1String("CURRENCY_CODE") || c.field == QLatin1String("CONV_RATE") ||
                                 c.field == QLatin1String("CURRENT_RATE") || c.field == QLatin1String("FC_AMOUNT") ||
                                 c.field == QLatin1String("BAL_FC_AMOUNT")))
            c.visible = false;
    grid.setDataSet(&rows);
    grid.setColumns(std::move(columns));
    // Bands find their columns by field name, so a field renamed or dropped above has to be
    // changed here too.
    grid.setBands(
        {{.caption = QStringLiteral("Voucher"),
          .fields = {"TRAN_ABBREV", "VOUCHER_NO", "VOUCHER_DATE", "REF_DOC_NO", "DOC_CR_REF"}},
         {.caption = QStringLiteral("Currency"), .fields = {"CURRENCY_CODE", "CONV_RATE", "CURRENT_RATE"}},
         {.caption = QStringLiteral("Amount"), .fields = {"AMOUNT", "FC_AMOUNT", "DR_CR"}},
         {.caption = QStringLiteral("Balance Amount"), .fields = {"BAL_AMOUNT", "BAL_FC_AMOUNT", "BAL_DR_CR", "exch_diff"}},
         {.caption = QStringLiteral("Allocation"), .fields = {"APPLIED_AMOUNT", "APPLIED_FC_AMOUNT", "ALLOC_BUTTON"}}});
    grid.setFindPanelVisible(true);
    grid.setEnterMovesAsTab(true);
    // Rows keep the order of the working set, which is the order automatic allocation follows, and
    // a header click stays free for taking the rate.
    grid.view()->setSortingEnabled(false);
}
