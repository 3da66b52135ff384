#pragma once
// The employee register: E_EMPMAS with the employee's fixed pay components, documents, work
// schedule and photo, and the lookups the employee screen offers. An employee is an account of
// the chart: the save writes the employee, its detail rows and its ACMASTER row (same code,
// under an employee group) in one transaction, and deleting an employee takes its account with
// it unless payroll or vouchers name it.
#include "platform/db/ClientDataSet.h"

#include <QObject>
#include <QString>
#include <QStringList>

// A level-3 group of employee accounts and how its codes are made: "N" numeric serials, "M"
// typed by hand, anything else the name's initial and a serial.
struct EmployeeGroup
{
    QString code;
    QString name;
    QString alphaCodes;
};

class TEmployeeSets : public QObject
{
    Q_OBJECT

public:
    explicit TEmployeeSets(QObject* parent = nullptr);

    platform::db::ClientDataSet cdsEmployee;     // E_EMPMAS by EMPNAME
    platform::db::ClientDataSet cdsEmployeePay;  // E_EMPPAY of the current employee
    platform::db::ClientDataSet cdsEmpDocs;      // E_EMPDOCS of the current employee
    platform::db::ClientDataSet cdsEmpWork;      // E_EMPWORK of the current employee
    platform::db::ClientDataSet cdsEmpPhoto;     // E_EMPPHOTO of the current employee

    platform::db::ClientDataSet cdsCountryL;
    platform::db::ClientDataSet cdsPaymentsL;    // fixed components (types "1" and "2") by name
    platform::db::ClientDataSet cdsPositionsL;
    platform::db::ClientDataSet cdsCashBankL;    // accounts of cash and bank groups by code
    platform::db::ClientDataSet cdsSiteL;
    platform::db::ClientDataSet cdsLocationL;
    platform::db::ClientDataSet cdsDeptL;
    platform::db::ClientDataSet cdsSalesmanL;
    platform::db::ClientDataSet cdsUsersL;
    platform::db::ClientDataSet cdsDocTypesL;

    // The level-3 groups of SUBGROUP_TYPE "E", by code.
    static std::vector<EmployeeGroup> EmployeeGroups();

    void Open();
    void Close();
    // Reads the detail rows of the current employee (none for one being inserted).
    void LoadDetails();

    // The next code of a group: numeric, or alphabetic from the letter (upper-cased). A letter
    // other than A-Z is refused with "The first letter should be an alphabet !!"; a group whose
    // serials are used up is refused, so that no code of another length is ever made.
    static QString NextNumericCode(const QString& groupCode);
    static QString NextAlphaCode(const QString& groupCode, QChar letter);

    // Appends a detail row of the employee being edited; refused while it has no code.
    void AppendDetail(platform::db::ClientDataSet& detail);
    // The photo from a picture file, within the attachment size limit of the company database.
    void TakePhoto(const QString& fileName);

    // Checks, then writes the employee, its details and its account (new accounts under the
    // group) in one transaction; any failure writes nothing and keeps every edit pending.
    void Save(const QString& groupCode);
    // Deletes the current employee with its components, documents, schedule, photo and account
    // in one transaction; refused when payroll, loans or vouchers name the employee.
    void DeleteCurrent();
    // Drops the unsaved edits of the employee and its details.
    void Undo();

private:
    void detailOf(platform::db::ClientDataSet& set, const QString& select, const QString& keys);
    void writeAccount(const QString& groupCode);
};
