/*
 * Works out the next free code under a parent in the chart of accounts. Groups and sub-groups take
 * the highest child code from the database and count it up in nextChildCode; account codes come
 * from the shared account-code functions after the input is normalised.
 */
#include "accounts/core/ChartCodes.h"

#include "accounts/core/AccountsQuery.h"
#include "app/base/Exceptions.h"
#include "app/shared/AccountCodes.h"

namespace chart {

namespace {

// The parent's code and one above the highest serial of its children, width digits wide.
QString nextChildCode(const QString& parentCode, const QString& highestChild, int width)
{
    // The child must begin with the parent's code, as its length is simply cut off. Under "11",
    // "1104" leaves "04" and gives "1105"; no child at all gives "1101".
    const QString serial = highestChild.trimmed().mid(parentCode.size());
    bool numeric = false;
    const int highest = serial.isEmpty() ? 0 : serial.toInt(&numeric);
    if (!serial.isEmpty() && !numeric)
        throw EZnException(QStringLiteral("The code %1 under %2 is not numbered.").arg(highestChild.trimmed(), parentCode));
    const QString next = QString::number(highest + 1).rightJustified(width, QLatin1Char('0'));
    // Padding never shortens, so a longer number shows that the serials ran out: "19" under "1"
    // would need "10" in one digit.
    if (next.size() > width)
        throw EZnException(QStringLiteral("No free code is left under %1.").arg(parentCode));
    return parentCode + next;
}

} // namespace

QString NextGroupCode(const QString& typeCode)
{
    const QString code = typeCode.trimmed();
    // STARTING WITH leaves out children whose code does not carry the parent's prefix, which
    // nextChildCode could not cut correctly.
    const QVariant highest = accounts_query::value(
        QStringLiteral("SELECT MAX(L2_CODE) FROM ACLEVEL2 WHERE PARENT_CODE = ? AND L2_CODE STARTING WITH ?"), {code, code});
    return nextChildCode(code, highest.toString(), 1);
}

QString NextSubGroupCode(const QString& groupCode)
{
    const QString code = groupCode.trimmed();
    const QVariant highest = accounts_query::value(
        QStringLiteral("SELECT MAX(L3_CODE) FROM ACLEVEL3 WHERE PARENT_CODE = ? AND L3_CODE STARTING WITH ?"), {code, code});
    return nextChildCode(code, highest.toString(), 2);
}

QString NextNumericAccountCode(const QString& subGroupCode)
{
    return GetNextNumericAccountCode(subGroupCode.trimmed());
}

QString NextAlphaAccountCode(const QString& subGroupCode, QChar letter)
{
    // Upper-casing comes before the range test, so "b" is accepted as "B".
    const QChar upper = letter.toUpper();
    if (upper < u'A' || upper > u'Z')
        throw EZnException(QStringLiteral("First character must be Alphabetic."));
    return GetNextAlphaAccountCode(QString(upper), subGroupCode.trimmed());
}

} // namespace chart
