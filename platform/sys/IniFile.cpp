#include "platform/sys/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

namespace sys {

namespace {

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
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

QString unquoted(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    bool inSection = false;
    for (const QString& line : readLines(path_)) {
        if (auto name = sectionOf(line)) {
            inSection = same(*name, section);
        } else if (inSection) {
            auto entry = entryOf(line);
            if (entry && same(entry->first, key))
                return unquoted(entry->second);
        }
    }
    return defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // A line break would end the entry early and smuggle in lines of its own.
    if (value.contains(u'\n') || value.contains(u'\r') || key.contains(u'\n') || key.contains(u'\r'))
        throw std::invalid_argument("An INI value cannot hold a line break");
    QStringList lines = readLines(path_);
    const QString newLine = key + u'=' + value;
    qsizetype sectionEnd = -1;  // one past the last non-blank line of the section
    bool inSection = false;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        if (auto name = sectionOf(lines[i])) {
            if (inSection)
                break;
            inSection = same(*name, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            auto entry = entryOf(lines[i]);
            if (entry && same(entry->first, key)) {
                lines[i] = entry->first + u'=' + value;
                written = true;
            } else if (!lines[i].trimmed().isEmpty()) {
                sectionEnd = i + 1;
            }
        }
    }
    if (!written) {
        if (sectionEnd < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            sectionEnd = lines.size();
        }
        lines.insert(sectionEnd, newLine);
    }

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("Cannot write " + path_.toStdString() + ": " + file.errorString().toStdString());
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    if (!file.commit())
        throw std::runtime_error("Cannot write " + path_.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace sys
