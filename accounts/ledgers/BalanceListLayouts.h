#pragma once
// The as-on balance list ("rptBalanceList"): company header, "Heading" and "asondate", one line
// per account with code, name and amount, and the total of the amounts; and its print.
#include "platform/report/ReportLayout.h"

#include <QDate>
#include <QString>

#include <memory>

namespace platform::db {
class ClientDataSet;
}
namespace report {
class Report;
}

// The pipeline the layout prints; the caller sets it on the report over the as-on rows and keeps
// it while a preview of the report is open.
inline const QString BalanceListPipeline = QStringLiteral("BalanceListPipeline");
std::unique_ptr<report::ReportLayout> BalanceListLayout();

struct BalanceListPrint
{
    QString acType;              // the account type letter
    QDate asOn;
    QString device;              // the report device for the output choice
    bool saveReport = false;     // also kept as a PDF file in the user's folder
};

// The heading for the type: receivables, payables or any other.
QString BalanceListTitle(const QString& acType);
// Prints the rows of the report's pipeline (filtered as the screen shows them) through the program's report output.
// Returns the file written to the "PDF" device when the report was saved, else empty.
QString PrintBalanceList(report::Report& report, platform::db::ClientDataSet& rows, const BalanceListPrint& print);
