#pragma once
// The company-wide settings of the accounts that the system settings screen edits: the account
// groups each voucher type may post to (CODEFIL3), the default control accounts (DEFA_AC), the
// financial years and their periods, the side-menu entries and groups (MODULES), the key/value
// settings (KEYPAIRS) and the company row's switches. The voucher types are the masters' set
// and the counters the accounting module's; the company row is the login module's.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QObject>

#include <vector>

class TSetupSets : public QObject
{
    Q_OBJECT
public:
    explicit TSetupSets(QObject* parent = nullptr);

    platform::db::ClientDataSet cdsCodeFil3;    // CODEFIL3 of one type and letter (:TRAN_CODE, :CTYPE) with L3_NAME
    platform::db::ClientDataSet cdsLevel3L;     // ACLEVEL3 by code
    platform::db::ClientDataSet cdsDefaAc;      // the DEFA_AC row
    platform::db::ClientDataSet cdsFinYear;     // FINYEAR by code, calculated "yearstr"
    platform::db::ClientDataSet cdsPeriods;     // PERIODS of the current year by period, calculated "periodstr"
    platform::db::ClientDataSet cdsSideMenu;    // MODULES shown in the menus; each post is written at once
    platform::db::ClientDataSet cdsMenuGroups;  // MENUGROUP ("" for none) with its highest MENUGROUPORDER
    platform::db::ClientDataSet cdsKeyPairs;    // KEYPAIRS by ID; written by SaveKeys

    // Opens what the screen shows: the voucher types filtered by the program's edition, the
    // counters of the active year, the defaults, the years on the last one, the side menu; the
    // keys only for "DBA". An empty REPORTS_FOLDER becomes "Reports" at once.
    void Open();
    void Close();

    // The groups listed become account groups of the voucher type on that side ("H" header, "D"
    // lines); a group already there is passed over. Deleting removes the rows listed.
    void AddGroups(int tranCode, const QString& ctype, const QStringList& groupCodes);
    void DeleteGroups(int tranCode, const QString& ctype, const QStringList& groupCodes);
    void ShowGroups(int tranCode, const QString& ctype);

    // Every period of the current year locked (STATUS "C") or open (STATUS "O").
    void LockAllPeriods(bool locked);
    // Posts the year and its periods (STATUS "C" when every period is locked, else "O") and writes
    // both in one transaction; the years of the session are read again.
    void SaveYears();
    void CancelYears();
    // The earliest month the last year may end in: that of its latest voucher, or its start.
    QDate EarliestYearEnd();
    // Gives the last year periods from its start to the end of the month given; a period that
    // existed keeps its locked flag. Written by SaveYears.
    void ExtendLastYear(int endMonth, int endYear);

    // Writes the DEFA_AC row and reads it again for the voucher rules.
    void SaveDefaults();
    // Writes the pending key changes in one transaction. A key whose name says it is a secret
    // ("SECRET" in it) is stored sealed with the installation's key.
    void SaveKeys();

    // Posts the company row (written at once), then brings the session's switches and PDF options
    // up to date and shows the bank reconciliation screen that the type chooses.
    void SaveCompany();

    // The side-menu entry moves one place up (-1) or down (+1) in its group.
    void MoveMenuEntry(int step);
    // The current entry goes into a new group ordered after every other.
    void PutInNewGroup(const QString& groupName);

private:
    void changeGroups(int tranCode, const QString& ctype, const QStringList& groupCodes, const QString& statement,
                      const QString& failure);
    void rebuildSideMenu();
};

// The filter of the voucher types a program edition offers; empty for editions that offer all.
QString VoucherTypeFilterOfEdition(const QString& edition);
// The package a start-up voucher screen belongs to in the edition: "IV", "RE" or "AC".
QString StartupPackageOfEdition(const QString& edition);

struct PeriodDates
{
    QDate start;
    QDate end;
};
// Monthly periods from the first day of the start month to the last day of the end month.
std::vector<PeriodDates> MonthlyPeriods(int startMonth, int startYear, int endMonth, int endYear);

// Bank reconciliation type "S" shows the monthly reconciliation (form 416) and hides the
// statement sheet (form 418), "E" the reverse; any other type changes nothing.
void ShowBankReconciliationOfType(const QString& type);

// Records the voucher screen as the company's start-up screen for the user.
void SetStartupVoucherType(int formNo, const QString& tranName);

// The sets of the run's accounting module.
TSetupSets& Setup();
