#pragma once
// Session state of the running program: who is signed in, which company and year are open, the
// company's switches and the packages in use. Set at sign-in and when the financial year changes;
// screens read it.
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"

#include <QDate>
#include <QString>

extern QString gvModules;           // "AC", then "SP" and "IV" when present, then "PY"
extern bool gvInventoryLinked;
extern bool gvAcLink;
extern bool gvWebMode;              // running under browser access
extern QString gvClientAddress;
extern QDate gvWorkDate;

extern bool gvBranchEnabled;
extern bool gvTaxEnabled;
extern bool gvLcModule;
extern bool gvSalesmanMaster;
extern bool gvMultiCurrency;
extern bool gvJobAllocation;
extern bool gvAutoJobNo;
extern bool gvLocalLookup;
extern bool gvDocDatabase;
extern bool gvDeptMandatory;
extern bool gvTimesheetEnabled;
extern bool gvCosPosting;
extern bool gvLookupsLoaded;
extern double gvSuppressDecimal;
extern QString gvReg1Caption;
extern QString gvReg2Caption;
extern bool gvOEControl;
extern bool gvRLControl;
extern QString gvTaxInclusive;
extern QString gvCompanyName;
extern QString gvCompanyAddress;
extern QString gvCompanyTelFax;
extern int gvCurrencyDecimals;

// Terms taken from the menus for other screens.
extern QString gvSupplierCaption;     // "Supplier" until the menus say otherwise
extern QString gvJobCategoryCaption;

// Pending caption and form number for callers whose sender carries neither.
extern QString gvFormCaption;
extern int gvFormTag;

// Copies the open company's switches from its COMPANY row values (by column name).
class QSqlRecord;
void ReadCompanySwitches(const QSqlRecord& company);
// The company lines of e-mail bodies and headers from the COMPANY row.
void ReadCompanyLines(const QSqlRecord& company);
