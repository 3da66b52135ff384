#include "accounts/ledgers/LedgersRegistration.h"

#include "accounts/ledgers/AssetDepreciation.h"
#include "accounts/ledgers/Budget.h"
#include "accounts/ledgers/Statement.h"
#include "app/shared/FormRegistry.h"

void RegisterLedgerScreens(FormRegistry& forms)
{
    forms.Register(QStringLiteral("TAssetDepreciationForm"),
                   [](QWidget* parent) -> QWidget* { return new TAssetDepreciationForm(parent); });
    forms.Register(QStringLiteral("TBudgetForm"), [](QWidget* parent) -> QWidget* { return new TBudgetForm(parent); });
    forms.Register(QStringLiteral("TStatementForm"),
                   [](QWidget* parent) -> QWidget* { return new TStatementForm(parent); });
}
