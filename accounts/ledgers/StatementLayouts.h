#pragma once
// The built-in statement layouts ("Statement", "Statement Pre-Printed", "Statement Multi-Currency",
// "Statement-Landscape"): the lines of the pipeline "OsPipeLine_Ex" grouped by account (party
// header texts filled while printing) and by section (ledger, then post-dated cheques), with the
// component names the statement print sets and that templates of the same names carry.
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString StatementLinesPipeline = QStringLiteral("OsPipeLine_Ex");
inline const QString StatementAccountGroup = QStringLiteral("AccountGroup");
inline const QString StatementSectionGroup = QStringLiteral("SectionGroup");

// layout: statement_ledger::Layout.
std::unique_ptr<report::ReportLayout> StatementLayout(int layout);
