#pragma once
// Installation INI files as administrators write them by hand: sections and keys match
// without regard to case, values are taken as written (backslashes, commas and all) with
// blanks around them and one pair of enclosing quotes removed, and lines starting with ";"
// are comments. Writing keeps every other line of the file as it was (line ends become "\n").
#include <QString>

namespace sys {

class IniFile
{
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    // The default when the file, the section or the key is missing; an empty value stays empty.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Replaces the key's line or adds it to its section (the section at the end of the file when
    // missing). Throws std::runtime_error when the file cannot be written and
    // std::invalid_argument for a key or value holding a line break.
    void writeString(const QString& section, const QString& key, const QString& value);

private:
    QString path_;
};

} // namespace sys
