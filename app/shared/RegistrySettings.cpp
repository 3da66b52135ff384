/*
 * Reads and writes string settings by building a settings object on the current file for each call
 * and addressing a value by key path and name. An empty path is the root key, a caller's sub-key
 * is used as it stands, and a form key is prefixed with the open company and package. Root and
 * sub-key reads share one helper that stores a missing default, while form keys have their own
 * call because it reports what the file holds afterwards.
 */
#include "app/shared/RegistrySettings.h"

#include "app/shared/Globals.h"
#include "platform/sys/FileOps.h"
#include "platform/sys/UserSettings.h"

namespace {

QString chosenFile;

sys::UserSettings store()
{
    return sys::UserSettings(RegistryFile());
}

QString formKeyPath(const QString& formKey)
{
    return gvCompanyCode + u'/' + gvPkgCode + u'/' + formKey;
}

QString readWithDefault(const QString& keyPath, const QString& name, const QString& defaultValue)
{
    sys::UserSettings settings = store();
    const QString stored = settings.value(keyPath, name);
    if (!stored.isEmpty())
        return stored;
    // A failed write gives an empty string, not the default, so the caller can tell that nothing
    // was kept.
    return settings.setValue(keyPath, name, defaultValue) ? defaultValue : QString();
}

} // namespace

QString RegistryFile()
{
    return chosenFile.isEmpty() ? sys::UserSettings::defaultFile(QStringLiteral("Zentu"), gvRegistryWord)
                                : chosenFile;
}

void SetRegistryFile(const QString& file)
{
    chosenFile = file;
}

QString RegReadString(const QString& name, const QString& defaultValue)
{
    return readWithDefault(QString(), name, defaultValue);
}

bool RegWriteString(const QString& name, const QString& value)
{
    return store().setValue(QString(), name, value);
}

QString RegReadStringEx(const QString& name, const QString& subKey, const QString& defaultValue)
{
    return readWithDefault(subKey, name, defaultValue);
}

bool RegWriteStringEx(const QString& name, const QString& subKey, const QString& value)
{
    return store().setValue(subKey, name, value);
}

QString RegPackageSetting(const QString& formKey, const QString& valueName, const QString& defaultValue,
                          const QString& value, const QString& mode)
{
    sys::UserSettings settings = store();
    const QString keyPath = formKeyPath(formKey);
    // The comparison is exact: "r" or an empty mode overwrites the stored value.
    if (mode == QLatin1String("R")) {
        const QString stored = settings.value(keyPath, valueName);
        if (!stored.isEmpty() || defaultValue.isEmpty())
            return stored;
        settings.setValue(keyPath, valueName, defaultValue);
    } else {
        settings.setValue(keyPath, valueName, value);
    }
    return settings.value(keyPath, valueName);
}

bool DeleteSettingKey(const QString& formKey)
{
    // An empty form key would take every form of the package with it.
    if (formKey.isEmpty())
        return false;
    return store().removeKey(formKeyPath(formKey));
}

void ClearLocalCache()
{
    // With no user folder set, no file is deleted, yet the settings below are still removed.
    if (!gvUserFolder.isEmpty()) {
        sys::deleteFiles(gvUserFolder, QStringLiteral("*.cds"));
        sys::deleteFiles(gvUserFolder, QStringLiteral("?_*.ini"));
    }
    store().removeAll();
}
