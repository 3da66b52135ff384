/*
 * Versions are compared in full by CompareVersions and shortened to one stored number by the other
 * two functions.
 */
#include "app/shared/AppVersion.h"

#include <QStringList>

#include <algorithm>

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(u'.');
    const QStringList right = b.trimmed().split(u'.');
    const qsizetype parts = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < parts; ++i) {
        // toLongLong gives 0 for text that isn't a number, so "7.x" equals "7.0".
        const qlonglong l = i < left.size() ? left[i].trimmed().toLongLong() : 0;
        const qlonglong r = i < right.size() ? right[i].trimmed().toLongLong() : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

int UpdateVersionNumber(const QString& version)
{
    QString digits = version.trimmed();
    digits.remove(u'.');
    return digits.left(4).toInt();
}

int RecordedVersionNumber(const QString& recorded)
{
    const QString text = recorded.trimmed();
    return text.isEmpty() ? 5000 : text.toInt();
}
