#pragma once
// Pieces the voucher screens over the accounting module's voucher edit sets share beside the sets
// themselves (VoucherEditSets.h): the header's rows shown and captioned by the voucher type, the
// line grid's job column, and the reminder of the shown voucher.
#include "platform/ui/GridColumn.h"

#include <QString>

#include <vector>

class QWidget;
class TdmAccounts;

namespace platform::db {
class ClientDataSet;
}

namespace ui {
class DbTextEdit;
}

namespace voucher_screen {

// A column of the module's voucher type row (cdsTranCtrlDef), trimmed; empty when none is read.
QString TypeText(const TdmAccounts& module, const char* name);
// The four user-captioned references (Ref 1, Ref Date, Ref 2, Ref2 Date) shown and captioned by
// the voucher type, and as many lines of the extra narration as the type asks.
void ApplyTypeFields(const TdmAccounts& module, QWidget* const (&references)[4],
                     const std::vector<ui::DbTextEdit*>& extraNarration);
// The extra narration's group shown when the voucher type asks for it, with its first lines only
// (ADDN_NARR_LINES, "1" to "5").
void ApplyExtraNarration(const TdmAccounts& module, const std::vector<ui::DbTextEdit*>& extraNarration);

// The "Job No" column of a line grid over the open jobs: while a line's job is edited the list
// holds the jobs of the line's department (all open jobs for a line without one), and leaving
// the column lifts the restriction; F4 runs the job search given.
ui::GridColumn JobColumn(TdmAccounts& module, ui::GridHandler search);
// The quick reminder of the shown voucher: its type's abbreviation, number and account name,
// dated by the header's date column.
void RemindOfVoucher(TdmAccounts& module, const char* dateField);
// The same for the voucher shown in that header set (the post-dated cheque vouchers have their own).
void RemindOfVoucher(TdmAccounts& module, const platform::db::ClientDataSet& header, const char* dateField);
// The attachments window of the shown voucher, offering also those of its first line's job.
void ShowVoucherDocuments(TdmAccounts& module, QWidget* parent);

} // namespace voucher_screen
