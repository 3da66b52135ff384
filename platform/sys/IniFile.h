#pragma once
// Installation INI files as administrators write them by hand: sections and keys match
// without regard to case, values are taken as written (backslashes, commas and all) with
// blanks around them and one pair of enclosing quotes removed, and lines starting with ";"
// are comments. The file stays in its own encoding (UTF-8 or UTF-16 after a byte order mark,
// otherwise UTF-8 when it is valid UTF-8 and Latin-1 when not), and writing keeps every other
// line byte for byte, line ends and byte order mark included; lines added take the file's line end.
// A UTF-16 byte order mark whose body is not UTF-16 is dropped when the file is written, the body
// kept in Latin-1, so that the file keeps reading in one encoding.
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
    // missing); a value with surrounding blanks or enclosing quotes of its own is written in
    // quotes, so that it reads back as given. Throws std::runtime_error when the file cannot be
    // written, and std::invalid_argument, naming the key, for a name or value that would not read
    // back as itself (a line break anywhere; blanks around a name; a key that is empty, holds "="
    // or begins with ";" or "[") or a character the file's encoding cannot hold.
    void writeString(const QString& section, const QString& key, const QString& value);

private:
    QString path_;
};

} // namespace sys
