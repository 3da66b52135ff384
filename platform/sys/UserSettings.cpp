/*
 * Reads and writes string values through a QSettings object opened on the INI file anew in each
 * call, so an instance holds nothing but the path. The methods that change something first check
 * that the file is writable, then make the change and end in saved(), which forces the write and
 * reports its outcome.
 */
#include "platform/sys/UserSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace sys {

namespace {

QString fullKey(const QString& keyPath, const QString& name)
{
    // "company/form" and "Width" give "company/form/Width"; a value at the root gets no leading
    // slash.
    return keyPath.isEmpty() ? name : keyPath + u'/' + name;
}

bool saved(QSettings& settings)
{
    // Without this the change would be written later, at the latest in the destructor, and
    // status() could not report its failure.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

QString UserSettings::defaultFile(const QString& organisation, const QString& application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + organisation
         + u'/' + application + QStringLiteral(".conf");
}

UserSettings::UserSettings(QString file) : file_(std::move(file)) {}

QString UserSettings::value(const QString& keyPath, const QString& name) const
{
    QSettings settings(file_, QSettings::IniFormat);
    // A missing value reads as an empty text, just like one stored empty.
    return settings.value(fullKey(keyPath, name)).toString();
}

bool UserSettings::setValue(const QString& keyPath, const QString& name, const QString& value)
{
    QSettings settings(file_, QSettings::IniFormat);
    if (!settings.isWritable())
        return false;
    settings.setValue(fullKey(keyPath, name), value);
    return saved(settings);
}

bool UserSettings::removeKey(const QString& keyPath)
{
    // An empty path would name the root and take every value with it.
    if (QString(keyPath).remove(u'/').isEmpty())
        return false;
    QSettings settings(file_, QSettings::IniFormat);
    if (!settings.isWritable())
        return false;
    // Takes a value stored under this very path as well as those below it; a key that does not
    // exist is no failure.
    settings.remove(keyPath);
    return saved(settings);
}

bool UserSettings::removeAll()
{
    QSettings settings(file_, QSettings::IniFormat);
    if (!settings.isWritable())
        return false;
    settings.clear();
    return saved(settings);
}

} // namespace sys
