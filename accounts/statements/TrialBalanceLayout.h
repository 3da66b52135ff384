#pragma once
// The built-in layout of the trial balance ("rptTrialBalance") over the rows of the trial
// balance (pipeline "plTB"), shaped by the screen's choices: the three group levels and the
// account lines, or the level-1 groups with the level-3 totals; all three column pairs, or one
// of them in the place of the closing pair.
#include "platform/report/ReportLayout.h"

#include <memory>

enum class TrialBalanceShow { AllColumns, Opening, Current, Closing };

struct TrialBalanceShape {
    bool detailed = true;
    TrialBalanceShow show = TrialBalanceShow::AllColumns;
    // Lines of receivable and payable accounts are not printed; their amounts stay in the totals.
    bool suppressReceivablesPayables = false;
};

inline const QString TrialBalancePipeline = QStringLiteral("plTB");

std::unique_ptr<report::ReportLayout> TrialBalanceLayout(const TrialBalanceShape& shape);
