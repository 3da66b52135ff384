/*
 * Checks sign-ins against the USERS table and moves clear passwords to hashes on the way. The user
 * id is matched as passed in, so typed ids should go through SignInUserId first.
 */
#include "app/shared/UserAuthentication.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/PasswordHash.h"

#include <QSqlQuery>

bool UserExists(const QSqlDatabase& db, const QString& userId)
{
    return !platform::db::selectValue(db, QStringLiteral("SELECT 1 FROM USERS WHERE USERID = ?"), {userId}).isNull();
}

bool CheckUserPassword(const QSqlDatabase& db, const QString& userId, const QString& password)
{
    const QVariant stored = platform::db::selectValue(db, QStringLiteral("SELECT UPASSWORD FROM USERS WHERE USERID = ?"), {userId});
    // A null value can mean a missing row or an empty column; the second query tells them apart.
    if (stored.isNull() && !UserExists(db, userId))
        return false;
    const QString text = stored.toString();
    if (sys::isPasswordHash(text))
        return sys::verifyPassword(password, text);
    // A clear password from an older database: accepted once, then only its hash is kept.
    if (!sys::constantTimeEquals(text.trimmed().toUtf8(), password.toUtf8()))
        return false;
    // Runs only after the clear password has matched. If the update throws, the sign-in ends in an
    // exception, not in true.
    platform::db::Transaction save(db);
    platform::db::execute(db, QStringLiteral("UPDATE USERS SET UPASSWORD = ? WHERE USERID = ?"),
                          {sys::hashPassword(password), userId});
    save.commit();
    return true;
}

QString SignInUserId(const QString& typed)
{
    QString id = typed.trimmed().toUpper();
    // The blanks are trimmed before the cut: " shop\anna" gives "ANNA".
    if (const qsizetype slash = id.indexOf(u'\\'); slash >= 0)
        id = id.mid(slash + 1);
    return id;
}
