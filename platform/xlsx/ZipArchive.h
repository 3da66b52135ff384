#pragma once
// Zip archives on disk (backups, template archives), read and written with minizip, the zip
// library the workbook writer already loads. (QuaZip carries its own minizip under the same
// symbol names; in one process with libxlsxwriter the two resolve to each other and crash.)
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace zip {

struct Entry {
    QString name;
    QByteArray content;
    QDateTime time;
};

// Every entry with its content and time. Throws std::runtime_error when the archive cannot be
// read or an entry is damaged.
std::vector<Entry> readEntries(const QString& archive);

// The names inside an archive; empty when it cannot be read.
QStringList entryNames(const QString& archive);

// A new archive at the path (an existing file is replaced). Every call throws std::runtime_error
// when the archive cannot be written; the caller removes what was left.
class Writer
{
public:
    explicit Writer(const QString& path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void add(const QString& name, const QByteArray& content, const QDateTime& time);
    // The file's content, copied a megabyte at a time (backups are large), with its time.
    void addFile(const QString& name, const QString& file);
    void close();

private:
    void open(const QString& name, const QDateTime& time);
    void write(const char* data, qint64 size);
    void closeEntry();
    [[noreturn]] void fail() const;

    QString path_;
    void* zip_ = nullptr;
};

} // namespace zip
