#pragma once
// What the ledger screen asks of a ledger run: the accounts, the dates, the optional branch, job
// and department, the report type and output, and the check boxes. The runs read nothing else
// of the screen, so they run the same without it.
#include <QDate>
#include <QString>

#include <vector>

struct LedgerAccount {
    QString code;
    QString name;
};

enum class LedgerReportType { Portrait = 0, LandscapeFormat1 = 1, LandscapeFormat2 = 2, Summary = 3 };
enum class LedgerOutput { Screen = 0, Printer = 1, Excel = 2 };

struct LedgerRequest {
    std::vector<LedgerAccount> accounts;  // in the order selected
    QDate from;
    QDate to;
    QString branchCode;  // empty: every branch
    QString jobNo;       // empty: every job
    QString deptCode;    // empty: every department
    // The lookups' texts, for the headings.
    QString branchText;
    QString jobText;
    QString deptText;
    LedgerReportType type = LedgerReportType::Portrait;
    LedgerOutput output = LedgerOutput::Screen;
    bool hideZero = true;
    bool fcAmount = false;
    bool expanded = false;
    bool saveReport = false;
};
