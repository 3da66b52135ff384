/*
 * Ties the class name of each ledger screen to a small function that builds it, so that code
 * holding just the name can get the screen from the form registry. The lambdas put the work off: a
 * form's constructor, with any reading it does, runs when its lambda is called, not while the
 * names are registered. Each call makes a new widget, so nothing is shared between two openings of
 * one screen.
 */
#include "accounts/ledgers/LedgersRegistration.h"

#include "accounts/ledgers/AssetDepreciation.h"
#include "accounts/ledgers/Budget.h"
#include "accounts/ledgers/COAReport.h"
#include "accounts/ledgers/CostSheet.h"
#include "accounts/ledgers/CostSheetAccrued.h"
#include "accounts/ledgers/CostSheetSummary.h"
#include "accounts/ledgers/JobListPrn.h"
#include "accounts/ledgers/Ledger.h"
#include "accounts/ledgers/PartyList.h"
#include "accounts/ledgers/QuickView.h"
#include "accounts/ledgers/SMCommRptDlg.h"
#include "accounts/ledgers/Statement.h"
#include "accounts/ledgers/TranListPrnDlg.h"
#include "app/shared/FormRegistry.h"

// The names are plain strings that the compiler can't check against the classes. After renaming a
// class, keep its string equal to the name by which callers ask for it.
void RegisterLedgerScreens(FormRegistry& forms)
{
    // The lambda captures nothing, so it stays usable after this function has returned. Its stated
    // return type turns the form's own pointer type into QWidget*, which gives all the entries one
    // signature.
    forms.Register(QStringLiteral("TAssetDepreciationForm"),
                   [](QWidget* parent) -> QWidget* { return new TAssetDepreciationForm(parent); });
    forms.Register(QStringLiteral("TBudgetForm"), [](QWidget* parent) -> QWidget* { return new TBudgetForm(parent); });
    forms.Register(QStringLiteral("TLedgerForm"), [](QWidget* parent) -> QWidget* { return new TLedgerForm(parent); });
    forms.Register(QStringLiteral("TCOAReportForm"),
                   [](QWidget* parent) -> QWidget* { return new TCOAReportForm(parent); });
    forms.Register(QStringLiteral("TPartyListForm"),
                   [](QWidget* parent) -> QWidget* { return new TPartyListForm(parent); });
    forms.Register(QStringLiteral("TJobListPrnForm"),
                   [](QWidget* parent) -> QWidget* { return new TJobListPrnForm(parent); });
    forms.Register(QStringLiteral("TCostSheetForm"),
                   [](QWidget* parent) -> QWidget* { return new TCostSheetForm(parent); });
    forms.Register(QStringLiteral("TCostSheetAccruedForm"),
                   [](QWidget* parent) -> QWidget* { return new TCostSheetAccruedForm(parent); });
    forms.Register(QStringLiteral("TCostSheetSummaryForm"),
                   [](QWidget* parent) -> QWidget* { return new TCostSheetSummaryForm(parent); });
    forms.Register(QStringLiteral("TTranListPrnDlgForm"),
                   [](QWidget* parent) -> QWidget* { return new TTranListPrnDlgForm(parent); });
    forms.Register(QStringLiteral("TSMCommRptDlgForm"),
                   [](QWidget* parent) -> QWidget* { return new TSMCommRptDlgForm(parent); });
    forms.Register(QStringLiteral("TStatementForm"),
                   [](QWidget* parent) -> QWidget* { return new TStatementForm(parent); });
    // This form hands the parent to QWidget, which then deletes the form with itself. With a null
    // parent the form is a window of its own and its owner must delete it.
    forms.Register(QStringLiteral("TQuickViewForm"),
                   [](QWidget* parent) -> QWidget* { return new TQuickViewForm(parent); });
}
