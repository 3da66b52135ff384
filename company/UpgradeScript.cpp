/*
 * Hashes a script's UTF-8 text, so one changed character changes the result.
 */
#include "company/UpgradeScript.h"

#include <QCryptographicHash>

namespace company {

QByteArray UpgradeScript::sha256() const
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace company
