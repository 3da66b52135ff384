#pragma once
// The printed invoice collection ("rptInvColl", A4 landscape) over the collection rows
// (InvoiceCollectionData.h), pipeline "InvCollPipeline": one group per salesman closed by its
// totals, the grand totals at the end. The bucket captions are the labels "lbl30", "lbl60",
// "lbl90", "lbl120" and "lblAbove", which the screen sets from its limits.
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString InvCollPipeline = QStringLiteral("InvCollPipeline");

std::unique_ptr<report::ReportLayout> InvoiceCollectionLayout();
