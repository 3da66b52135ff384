#pragma once
// Pieces the voucher screens over the accounting module's voucher edit sets share: rows of the
// header's forms shown, hidden and captioned by the voucher type, the lookups reopened when a
// screen opens, giving the sets back, the entry kept after a failed save, and the account, job
// and reminder windows of the line grid.
#include "platform/ui/GridColumn.h"

#include <QString>

#include <vector>

class QFormLayout;
class QWidget;
class TdmAccounts;

namespace platform::db {
class ClientDataSet;
}

namespace ui {
class DbTextEdit;
}

namespace voucher_screen {

// The form layout that holds the editor; null when it sits in none.
QFormLayout* FormOf(QWidget* editor);
void ShowRow(QWidget* editor, bool visible);
void CaptionRow(QWidget* editor, const QString& caption);

// A column of the module's voucher type row (cdsTranCtrlDef), trimmed; empty when none is read.
QString TypeText(const TdmAccounts& module, const char* name);
// The four user-captioned references (Ref 1, Ref Date, Ref 2, Ref2 Date) shown and captioned by
// the voucher type, and as many lines of the extra narration as the type asks.
void ApplyTypeFields(const TdmAccounts& module, QWidget* const (&references)[4],
                     const std::vector<ui::DbTextEdit*>& extraNarration);

// The lookups the voucher rules read, read afresh, the type's defaults and the open jobs.
void RefreshVoucherLookups(TdmAccounts& module, int tranCode);
// Every voucher set of the module closed, what a screen left in them discarded.
void CloseVoucherSets(TdmAccounts& module);
// The pending changes of the voucher sets undone.
void DiscardVoucherChanges(TdmAccounts& module);
// After a save that wrote nothing: the voucher stays in edit as it was typed, ready for another
// attempt or for Undo.
void KeepEntryForCorrection(TdmAccounts& module);

// The account search of a line (side "D" of the type); a chosen account becomes the line's.
void PickLineAccount(TdmAccounts& module, int tranCode, const QString& layout);
// The jobs of the line's department; a chosen job becomes the line's. Refused without a
// department ("Select Department and continue.").
void PickLineJob(TdmAccounts& module, const QString& layout);
// The "Job No" column of a line grid over the open jobs: while a line's job is edited the list
// holds the jobs of the line's department (all open jobs for a line without one), and leaving
// the column lifts the restriction; F4 runs the job search given.
ui::GridColumn JobColumn(TdmAccounts& module, ui::GridHandler search);
// The quick reminder of the shown voucher: its type's abbreviation, number and account name,
// dated by the header's date column.
void RemindOfVoucher(TdmAccounts& module, const char* dateField);

} // namespace voucher_screen
