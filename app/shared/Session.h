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
// The package row read last at sign-in links to accounts: the statement screen offers its account types.
extern bool gvAccountsLinked;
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
extern bool gvSyncEnabled;    // SYNC_ENABLED of COMPANY = "Y"; false where the column is missing
extern QString gvSyncFolder;  // SYNC_FOLDER of COMPANY: where synchronised changes go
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
// The transaction code of the shipping voucher screen at work (1, 21, 10 or 11 from the invoice
// screen, 1 from the air waybill invoice screen, 2 from cost allocation); 0 when none is.
extern int gvSP_TranCode;

// The company's options for PDF output (read at sign-in).
extern bool gvPdfEmbedFonts;         // PDF_EMBED_FONTS = "Y"
extern QString gvPdfFontEncoding;    // PDF_FONT_ENCODING: "U" Unicode, anything else ANSI
extern int gvPdfCompressionLevel;    // PDF_COMPRESSION_LEVEL: 0 none, 1 fastest, 2 default, 3 max
extern int gvPdfImageCompression;    // PDF_IMAGE_COMPRESSION: how much pictures are compressed, in percent

// Terms taken from the menus for other screens.
extern QString gvSupplierCaption;     // "Supplier" until the menus say otherwise
extern QString gvJobCategoryCaption;

// Pending caption and form number for callers whose sender carries neither.
extern QString gvFormCaption;
extern int gvFormTag;

// The signed-in user's own values from the USERS row.
struct SignedInUser
{
    QString userName;
    QString deptCode;
    QString email;
    QString branchCode;     // empty when the column is missing
    QString smtpServer;
    QString smtpLogin;
    QString smtpPasswordSealed;  // as stored (sealed); the mail layer opens it when it sends
    int smtpPort = 25;      // 25 when it cannot be read
    QString mailRoute;      // "Y" local mail client, "N" SMTP, "O" Office 365
    bool useDropbox = false;
    bool useGoogleDrive = false;
    bool useOneDrive = false;
};
extern SignedInUser gvSignedInUser;

// The open company and financial year as the accounting services take them over.
struct OpenPeriod
{
    QString companyCode;
    int finYrCode = 0;
    int periods = 0;
    int startMonth = 0;
    int startYear = 0;
    int endMonth = 0;
    int endYear = 0;
    QString baseCurrency;
    QDate trStDate;          // first day of the start month
    QDate trEnDate;          // last day of the end month
    QString finYrStartDate;  // start of period 1 in the program's date format
    bool invDetails = false;
};
extern OpenPeriod gvOpenPeriod;

// Copies the open company's switches from its COMPANY row values (by column name).
class QSqlRecord;
void ReadCompanySwitches(const QSqlRecord& company);
// The PDF options from the COMPANY row; a column the row lacks, or an empty number, leaves its
// option as it was.
void ReadCompanyPdfOptions(const QSqlRecord& company);
// The company lines of e-mail bodies and headers from the COMPANY row.
void ReadCompanyLines(const QSqlRecord& company);
// Copies the user's values; a column an older database lacks leaves its value as it was (the
// SMTP port becomes 25).
void ReadSignedInUser(const QSqlRecord& user);
