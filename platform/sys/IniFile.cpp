#include "platform/sys/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <optional>
#include <stdexcept>

namespace sys {

namespace {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Latin1 };

QString decode(const QByteArray& bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Latin1: return QString::fromLatin1(bytes);
    case Encoding::Utf8: return QString::fromUtf8(bytes);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringDecoder decoder(encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    }
    return {};
}

QByteArray encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Latin1: return text.toLatin1();
    case Encoding::Utf8: return text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringEncoder encoder(encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }
    }
    return {};
}

// The file as its lines, each with its own line end, in the file's own encoding: lines that are
// not written come back byte for byte.
struct IniText
{
    struct Line
    {
        QString text;
        QString end;  // "\n", "\r\n", "\r", or empty on a last line without one
    };

    QByteArray byteOrderMark;
    Encoding encoding = Encoding::Utf8;
    QString lineEnd = QStringLiteral("\n");  // of lines added: the file's first line end
    QList<Line> lines;
};

// The byte order mark decides the encoding; without one a text that is valid UTF-8 is UTF-8, any
// other is Latin-1, as editors save it. Whatever cannot be decoded and encoded back to the very
// same bytes is read as Latin-1, which keeps every byte after the mark.
IniText readIni(const QString& path)
{
    IniText ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    const QByteArray bytes = file.readAll();
    struct Mark
    {
        const char* bytes;
        Encoding encoding;
    };
    for (const Mark& mark : {Mark{"\xef\xbb\xbf", Encoding::Utf8}, Mark{"\xff\xfe", Encoding::Utf16LE},
                             Mark{"\xfe\xff", Encoding::Utf16BE}})
        if (bytes.startsWith(mark.bytes)) {
            ini.byteOrderMark = mark.bytes;
            ini.encoding = mark.encoding;
            break;
        }
    const QByteArray body = bytes.mid(ini.byteOrderMark.size());
    QString text = decode(body, ini.encoding);
    if (encode(text, ini.encoding) != body) {
        // A UTF-16 mark over a body that is not UTF-16 goes: kept before Latin-1 lines, the file
        // would read as UTF-16 again as soon as its length turned even, every setting lost.
        if (ini.encoding != Encoding::Utf8)
            ini.byteOrderMark.clear();
        ini.encoding = Encoding::Latin1;
        text = decode(body, Encoding::Latin1);
    }
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const qsizetype endLength = end == text.size() ? 0 : text.mid(end, 2) == u"\r\n" ? 2 : 1;
        ini.lines.append({text.mid(start, end - start), text.mid(end, endLength)});
        start = end + endLength;
    }
    for (const IniText::Line& line : ini.lines)
        if (!line.end.isEmpty()) {
            ini.lineEnd = line.end;
            break;
        }
    return ini;
}

// The section name when the line is a section header.
std::optional<QString> sectionOf(const QString& line)
{
    QString trimmed = line.trimmed();
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

// Key and raw value when the line is "key=value" (comments and other lines are not).
std::optional<std::pair<QString, QString>> entryOf(const QString& line)
{
    QString trimmed = line.trimmed();
    qsizetype equals = trimmed.indexOf(u'=');
    if (trimmed.startsWith(u';') || equals <= 0)
        return std::nullopt;
    return std::pair{trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed()};
}

bool enclosedInQuotes(const QString& value)
{
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
}

QString unquoted(const QString& value)
{
    return enclosedInQuotes(value) ? value.mid(1, value.size() - 2) : value;
}

// The value as written to a line, so that it reads back as given: quoted when its blanks or its
// own enclosing quotes would otherwise be taken away.
QString written(const QString& value)
{
    return value.trimmed() != value || enclosedInQuotes(value) ? u'"' + value + u'"' : value;
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Names that would not read back as themselves, or would add lines of their own.
void checkNames(const QString& section, const QString& key, const QString& value)
{
    const auto refuse = [](const QString& message) { throw std::invalid_argument(message.toStdString()); };
    if (holdsLineBreak(section) || section.trimmed() != section)
        refuse(QStringLiteral("The INI section name \"%1\" holds a line break or surrounding blanks").arg(section));
    if (key.isEmpty() || holdsLineBreak(key) || key.trimmed() != key || key.contains(u'=') || key.startsWith(u';') ||
        key.startsWith(u'['))
        refuse(QStringLiteral("\"%1\" cannot be an INI key in section [%2]").arg(key, section));
    if (holdsLineBreak(value))
        refuse(QStringLiteral("The value of INI key %1 in section [%2] holds a line break").arg(key, section));
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    bool inSection = false;
    for (const IniText::Line& line : readIni(path_).lines) {
        if (auto name = sectionOf(line.text)) {
            inSection = same(*name, section);
        } else if (inSection) {
            auto entry = entryOf(line.text);
            if (entry && same(entry->first, key))
                return unquoted(entry->second);
        }
    }
    return defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    checkNames(section, key, value);
    IniText ini = readIni(path_);
    QList<IniText::Line>& lines = ini.lines;
    bool changed = false;
    qsizetype sectionEnd = -1;  // one past the last non-blank line of the section
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size() && !changed; ++i) {
        if (auto name = sectionOf(lines[i].text)) {
            if (inSection)
                break;
            inSection = same(*name, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            auto entry = entryOf(lines[i].text);
            if (entry && same(entry->first, key)) {
                lines[i].text = entry->first + u'=' + written(value);
                changed = true;
            } else if (!lines[i].text.trimmed().isEmpty()) {
                sectionEnd = i + 1;
            }
        }
    }
    if (!changed) {
        if (sectionEnd < 0) {
            if (!lines.isEmpty() && !lines.last().text.trimmed().isEmpty())
                lines.append({QString(), ini.lineEnd});
            lines.append({u'[' + section + u']', ini.lineEnd});
            sectionEnd = lines.size();
        }
        lines.insert(sectionEnd, {key + u'=' + written(value), ini.lineEnd});
    }
    // Only a last line may end without a line end.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].end.isEmpty())
            lines[i].end = ini.lineEnd;

    QString text;
    for (const IniText::Line& line : lines)
        text += line.text + line.end;
    const QByteArray bytes = encode(text, ini.encoding);
    if (decode(bytes, ini.encoding) != text)
        throw std::invalid_argument(QStringLiteral("INI key %1 in section [%2] cannot be stored in the encoding of %3")
                                        .arg(key, section, path_)
                                        .toStdString());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("Cannot write " + path_.toStdString() + ": " + file.errorString().toStdString());
    file.write(ini.byteOrderMark + bytes);
    if (!file.commit())
        throw std::runtime_error("Cannot write " + path_.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace sys
