/*
 * Turns a comma-separated file into one sheet of text cells. The file is size-checked, read whole
 * and decoded, then scanned once; each pass of the main loop takes one value and the comma or line
 * end after it. The row and column count records and values, while a separate line count follows
 * the file itself, because a quoted value can span several lines.
 */
#include "platform/xlsx/CsvReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <stdexcept>

namespace xlsx {

namespace {

// UTF-8 when the bytes are valid UTF-8 (a leading byte order mark dropped), else the ANSI code page
// of the machines the files come from, read as Latin-1 as the INI reader does: it keeps every byte.
QString decodedText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error, so such a file
    // falls back to Latin-1 too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

[[noreturn]] void csvRefused(const QString& path, int line, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(why).toStdString());
}

} // namespace

Sheet readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open %1").arg(path).toStdString());
    // Checked before readAll so that an oversized file is not loaded first.
    if (file.size() > kMaxPartBytes)
        throw std::runtime_error(QStringLiteral("%1 is larger than %2 MB").arg(path).arg(kMaxPartBytes / (1024 * 1024)).toStdString());
    const QString text = decodedText(file.readAll());
    Sheet sheet;
    sheet.name = QFileInfo(path).completeBaseName();
    int row = 0;
    int column = 0;
    int line = 1;  // of the file, for the messages
    qsizetype cells = 0;
    const auto isLineEnd = [](QChar ch) { return ch == u'\n' || ch == u'\r'; };
    qsizetype i = 0;
    const qsizetype size = text.size();
    // A line end at i: its length (CR LF is one).
    const auto lineEndAt = [&](qsizetype at) { return text.at(at) == u'\r' && at + 1 < size && text.at(at + 1) == u'\n' ? 2 : 1; };
    while (i < size) {
        QString value;
        if (text.at(i) == u'"') {
            // An unclosed quote swallows the rest of the file, so the message names the line where
            // it opened, not the last one.
            const int opened = line;
            for (++i;; ++i) {
                if (i >= size)
                    csvRefused(path, opened, QStringLiteral("the quoted value is not closed"));
                if (text.at(i) == u'"') {
                    // A doubled quote stands for one: "a""b" is read as a"b. Only a single quote
                    // closes the value.
                    if (i + 1 < size && text.at(i + 1) == u'"') {
                        value += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (isLineEnd(text.at(i))) {
                    const int length = lineEndAt(i);
                    value += text.mid(i, length);
                    // One less than the length, because the loop's own ++i steps over the last
                    // character.
                    i += length - 1;
                    ++line;
                    continue;
                }
                value += text.at(i);
            }
            if (i < size && text.at(i) != u',' && !isLineEnd(text.at(i)))
                csvRefused(path, line, QStringLiteral("text follows the closing quote of a value"));
        } else {
            const qsizetype from = i;
            while (i < size && text.at(i) != u',' && !isLineEnd(text.at(i)))
                ++i;
            value = text.mid(from, i - from);
        }
        // Empty values are neither stored nor checked against the limits, so long runs of trailing
        // commas do not refuse a file.
        if (!value.isEmpty()) {
            if (row >= kMaxRows || column >= kMaxColumns)
                csvRefused(path, line, QStringLiteral("the value lies past row %1 or column %2").arg(kMaxRows).arg(kMaxColumns));
            if (++cells > kMaxCells)
                csvRefused(path, line, QStringLiteral("the file holds more than %1 values").arg(kMaxCells));
            sheet.set(row, column, value);
        }
        // At the end of the text neither branch applies and the loop ends. A blank line still
        // moves to the next row.
        if (i < size && text.at(i) == u',') {
            ++i;
            ++column;
        } else if (i < size) {
            i += lineEndAt(i);
            ++line;
            ++row;
            column = 0;
        }
    }
    return sheet;
}

} // namespace xlsx
