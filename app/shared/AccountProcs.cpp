/*
 * Answers small questions about accounts with one query each on the accounts connection. Each
 * function binds its codes, takes the first column of the first row and turns it into a text, a
 * number or a yes/no. Nothing is cached, so every call reads the database again.
 */
#include "app/shared/AccountProcs.h"

#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"

namespace {

// A missing row gives a null QVariant, which the callers turn into an empty text or 0.
QVariant firstValue(const QString& sql, const SqlParams& params = {})
{
    QSqlQuery query = ExecuteWithParams(AccountsConnection(), sql, params);
    return query.next() ? query.value(0) : QVariant();
}

QString text(const QVariant& value)
{
    // Text blobs come back as bytes.
    return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
}

} // namespace

// The inner joins need every level of the chain. An unknown account or a missing parent yields no
// row, and so false.
bool IsProfitLossAccount(const QString& acCode)
{
    return text(firstValue(QStringLiteral("SELECT L1.PL_BS FROM ACMASTER M "
                                          "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                                          "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                                          "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
                                          "WHERE M.AC_CODE = :AC_CODE"),
                           {{QStringLiteral("AC_CODE"), acCode}})) == u"P";
}

bool HasDefaultAccounts()
{
    // COALESCE and TRIM make NULL and blanks count as missing; one row with all three accounts
    // filled is enough.
    return firstValue(QStringLiteral("SELECT COUNT(*) FROM DEFA_AC WHERE TRIM(COALESCE(PL_ACCODE, '')) <> '' "
                                     "AND TRIM(COALESCE(SALES_DISC_ACCODE, '')) <> '' "
                                     "AND TRIM(COALESCE(PURCH_DISC_ACCODE, '')) <> ''"))
               .toInt() > 0;
}

bool IsInventoryLinked()
{
    return firstValue(QStringLiteral("SELECT COUNT(*) FROM QUORIX WHERE PROGCODE = 'IV'")).toInt() > 0;
}

QString GetAccountRemarks(const QString& acCode)
{
    return text(firstValue(QStringLiteral("SELECT REMARKS FROM ACREMARKS WHERE AC_CODE = :AC_CODE"),
                           {{QStringLiteral("AC_CODE"), acCode}}));
}

QString GetAccountCurrency(const QString& acCode)
{
    // RDB$DATABASE is Firebird's one-row system table, so a row comes back even for an unknown
    // account. NULLIF turns a blank currency into NULL, which lets COALESCE go on to the
    // company's.
    return text(firstValue(QStringLiteral("SELECT COALESCE((SELECT NULLIF(TRIM(CURRENCY_CODE), '') FROM ACMASTER "
                                          "WHERE AC_CODE = :AC_CODE), (SELECT FIRST 1 BC_CODE FROM COMPANY)) "
                                          "FROM RDB$DATABASE"),
                           {{QStringLiteral("AC_CODE"), acCode}}));
}

QString GetTaxAccount(const QString& taxCode, const QString& kind)
{
    // A column name cannot be bound as a parameter, so the kind chooses between two fixed
    // statements.
    return text(firstValue(kind == u"C" ? QStringLiteral("SELECT RAC_CODE FROM TAX WHERE TAX_CODE = :TAX_CODE")
                                        : QStringLiteral("SELECT PAC_CODE FROM TAX WHERE TAX_CODE = :TAX_CODE"),
                           {{QStringLiteral("TAX_CODE"), taxCode}}));
}

QString GetTaxAccountForTranCode(const QString& taxCode, int tranCode)
{
    // Type 11 becomes kind "C" and reads RAC_CODE; type 12 becomes "D" and reads PAC_CODE.
    const bool salesSide = tranCode == 1 || tranCode == 11 || tranCode == 14 || tranCode == 21;
    return GetTaxAccount(taxCode, salesSide ? QStringLiteral("C") : QStringLiteral("D"));
}

QString GetDefaultTaxCode(const QString& acCode)
{
    return text(firstValue(QStringLiteral("SELECT FIRST 1 TAX_CODE FROM TAX WHERE IS_DEFAULT = 'Y' "
                                          "AND (PAC_CODE = :AC_CODE OR RAC_CODE = :AC_CODE) ORDER BY TAX_CODE"),
                           {{QStringLiteral("AC_CODE"), acCode}}));
}
