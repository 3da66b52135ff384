#pragma once
// Per-user settings: string values under a tree of keys ("company/package/form"), kept in one
// file of the user's configuration folder. Keys need no creating; removing a key removes the
// values below it.
#include <QString>

namespace sys {

class UserSettings
{
public:
    // The per-user file of an organisation and application, in the configuration folder
    // (~/.config, or the test location when QStandardPaths runs in test mode).
    static QString defaultFile(const QString& organisation, const QString& application);

    explicit UserSettings(QString file);

    const QString& file() const { return file_; }

    // keyPath is empty for the root or a "/"-separated list of keys.
    QString value(const QString& keyPath, const QString& name) const;
    // False when the file cannot be written.
    bool setValue(const QString& keyPath, const QString& name, const QString& value);
    // False for an empty path: the root goes only through removeAll.
    bool removeKey(const QString& keyPath);
    bool removeAll();

private:
    QString file_;
};

} // namespace sys
