/*
 * Defines the process-wide session variables with their start values, and the readers that fill
 * them from a COMPANY or USERS row. The readers go through three small helpers that trim the text
 * and settle what an absent value means. ReadCompanySwitches and ReadCompanyLines overwrite all
 * their targets, whereas ReadCompanyPdfOptions and most of ReadSignedInUser leave a value alone
 * when the row lacks its column. Everything is plain global state without locking.
 */
#include "app/shared/Session.h"

#include "app/shared/CompanyLines.h"
#include "platform/money/Rounding.h"

#include <QSqlRecord>
#include <QVariant>

QString gvModules = QStringLiteral("AC");
bool gvInventoryLinked = false;
bool gvAcLink = false;
bool gvAccountsLinked = false;
bool gvWebMode = false;
QString gvClientAddress;
// Taken once at program start; the date doesn't move on by itself when the program runs past
// midnight.
QDate gvWorkDate = QDate::currentDate();

bool gvBranchEnabled = false;
bool gvTaxEnabled = false;
bool gvLcModule = false;
bool gvSalesmanMaster = false;
bool gvMultiCurrency = true;
bool gvJobAllocation = true;
bool gvAutoJobNo = false;
bool gvLocalLookup = false;
bool gvDocDatabase = false;
bool gvDeptMandatory = false;
bool gvTimesheetEnabled = false;
bool gvSyncEnabled = false;
QString gvSyncFolder;
bool gvCosPosting = false;
bool gvLookupsLoaded = false;
double gvSuppressDecimal = 0;
QString gvReg1Caption;
QString gvReg2Caption;
bool gvOEControl = false;
bool gvRLControl = false;
QString gvTaxInclusive;
QString gvCompanyName;
QString gvCompanyAddress;
QString gvCompanyTelFax;
int gvCurrencyDecimals = 2;
int gvSP_TranCode = 0;

bool gvPdfEmbedFonts = false;
QString gvPdfFontEncoding = QStringLiteral("A");
int gvPdfCompressionLevel = 0;
int gvPdfImageCompression = 0;

QString gvSupplierCaption = QStringLiteral("Supplier");
QString gvJobCategoryCaption;

QString gvFormCaption;
int gvFormTag = 0;

SignedInUser gvSignedInUser;
OpenPeriod gvOpenPeriod;

namespace {

// A missing column yields an invalid QVariant, so missing, null and blank all come out as an empty
// string. Trimming lets a padded "Y  " compare equal to "Y".
QString text(const QSqlRecord& row, const char* column)
{
    return row.value(QLatin1String(column)).toString().trimmed();
}

// Off unless the column says "Y": missing, null, blank and a lower-case "y" all give false.
bool isYes(const QSqlRecord& row, const char* column)
{
    return text(row, column) == QLatin1String("Y");
}

// On unless the column says "N", so a missing or empty column leaves the feature enabled, in line
// with the true start values of gvMultiCurrency and gvJobAllocation.
bool notNo(const QSqlRecord& row, const char* column)
{
    return text(row, column) != QLatin1String("N");
}

} // namespace

void ReadCompanySwitches(const QSqlRecord& company)
{
    gvBranchEnabled = isYes(company, "BRANCH_ENABLED");
    gvLcModule = isYes(company, "LC_MODULE");
    gvSalesmanMaster = isYes(company, "SALESMAN_MASTER");
    gvMultiCurrency = notNo(company, "MULTIPLE_CURRENCY");
    gvJobAllocation = notNo(company, "JOB_ALLOCATION");
    gvAutoJobNo = isYes(company, "AUTO_JOB_NO");
    gvLocalLookup = isYes(company, "LOCALLOOKUP");
    gvDocDatabase = isYes(company, "DOC_DATABASE");
    // A null in an existing column converts to 0 before the rounding.
    gvSuppressDecimal = company.contains(QStringLiteral("SUPPRESS_DECIMAL"))
                          ? RoundN(4, company.value(QStringLiteral("SUPPRESS_DECIMAL")).toDouble())
                          : 0.0;
    gvReg1Caption = text(company, "REG1CAPTION");
    gvReg2Caption = text(company, "REG2CAPTION");
    gvOEControl = isYes(company, "OE_CONTROL");
    gvRLControl = isYes(company, "RL_CONTROL");
    gvDeptMandatory = isYes(company, "DEPT_MANDATORY");
    // Kept exactly as stored, without the trimming that the other texts get.
    gvTaxInclusive = company.value(QStringLiteral("TAX_INCLUSIVE")).toString();
    gvSyncEnabled = isYes(company, "SYNC_ENABLED");
    gvSyncFolder = text(company, "SYNC_FOLDER");
}

void ReadCompanyPdfOptions(const QSqlRecord& company)
{
    const auto readable = [&company](const char* column) { return company.contains(QLatin1String(column)); };
    // Writes the option only for a real number: a stored 0 replaces it, while "abc" doesn't. The
    // null test is separate because a typed null can convert to 0 with the success flag set.
    const auto number = [&company, &readable](const char* column, int& value) {
        if (!readable(column))
            return;
        const QVariant stored = company.value(QLatin1String(column));
        bool isNumber = false;
        const int read = stored.toInt(&isNumber);
        if (!stored.isNull() && isNumber)
            value = read;
    };
    if (readable("PDF_EMBED_FONTS"))
        gvPdfEmbedFonts = isYes(company, "PDF_EMBED_FONTS");
    // An existing but empty column does replace the "A" start value with an empty string.
    if (readable("PDF_FONT_ENCODING"))
        gvPdfFontEncoding = text(company, "PDF_FONT_ENCODING");
    number("PDF_COMPRESSION_LEVEL", gvPdfCompressionLevel);
    number("PDF_IMAGE_COMPRESSION", gvPdfImageCompression);
}

void ReadCompanyLines(const QSqlRecord& company)
{
    gvCompanyName = text(company, "COMPANY_NAME");
    const CompanyLines lines = CompanyLinesOf([&company](const char* column) { return text(company, column); });
    gvCompanyAddress = lines.address;
    gvCompanyTelFax = lines.telFax;
}

// Fills the global in place without resetting it first.
void ReadSignedInUser(const QSqlRecord& user)
{
    SignedInUser& u = gvSignedInUser;
    // Only a missing column keeps the old value; a null in an existing column empties it.
    const auto keep = [&user](const char* column, QString& value) {
        if (user.contains(QLatin1String(column)))
            value = text(user, column);
    };
    const auto keepYes = [&user](const char* column, bool& value) {
        if (user.contains(QLatin1String(column)))
            value = isYes(user, column);
    };
    keep("USERNAME", u.userName);
    keep("DEPTCODE", u.deptCode);
    keep("EMAILADDRESS", u.email);
    // Read without keep, so that a missing column clears the branch instead of leaving an earlier
    // one.
    u.branchCode = text(user, "BRANCH_CODE");
    keep("MAILSERVER", u.smtpServer);
    keep("LOGONUSING", u.smtpLogin);
    keep("LOGONPASSWORD", u.smtpPasswordSealed);
    bool portRead = false;
    const int port = user.value(QStringLiteral("MAILSERVER_PORT")).toInt(&portRead);
    // Text such as "abc" fails the conversion and gives 25, while "587" gives 587.
    u.smtpPort = portRead ? port : 25;
    keep("USE_MAILCLIENT", u.mailRoute);
    keepYes("USE_DROPBOX", u.useDropbox);
    keepYes("USE_GOOGLEDRIVE", u.useGoogleDrive);
    keepYes("USE_ONEDRIVE", u.useOneDrive);
}
