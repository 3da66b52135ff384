/*
 * Reads and writes zip archives on disk through minizip. The reading functions hold the handle in
 * a Reader, so it is closed on each way out, exceptions included. Writer keeps one archive open
 * from construction to close and writes entries strictly one after another: open, any number of
 * writes, closeEntry. add and addFile both follow that sequence, and errors on either side end in
 * cannot, which throws with the archive's path.
 */
#include "platform/xlsx/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <unzip.h>
#include <zip.h>

namespace zip {

namespace {

[[noreturn]] void cannot(const char* what, const QString& archive)
{
    throw std::runtime_error(QStringLiteral("Cannot %1 %2").arg(QLatin1String(what), archive).toStdString());
}

QDateTime timeOf(const tm_unz& t)
{
    // minizip counts months from 0 and QDate from 1, so a stored 11 becomes December.
    return QDateTime(QDate(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday)),
                     QTime(int(t.tm_hour), int(t.tm_min), int(t.tm_sec)));
}

struct Reader {
    unzFile zip;
    explicit Reader(const QString& archive) : zip(unzOpen64(QFile::encodeName(archive).constData())) {}
    ~Reader()
    {
        if (zip)
            unzClose(zip);
    }
};

} // namespace

std::vector<Entry> readEntries(const QString& archive)
{
    Reader reader(archive);
    if (!reader.zip)
        cannot("read", archive);
    std::vector<Entry> entries;
    // Just the end-of-list code ends the loop normally. Any other code enters the body and throws
    // there, so a damaged list is not taken for a shorter archive.
    for (int rc = unzGoToFirstFile(reader.zip); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(reader.zip)) {
        unz_file_info64 info;
        char name[4096];
        if (rc != UNZ_OK || unzGetCurrentFileInfo64(reader.zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(reader.zip) != UNZ_OK)
            cannot("read", archive);
        Entry entry{QString::fromUtf8(name), {}, timeOf(info.tmu_date)};
        char buffer[65536];
        int n = 0;
        // A positive n is a count of bytes, 0 the end of the entry and a negative one an error,
        // which is checked after the loop.
        while ((n = unzReadCurrentFile(reader.zip, buffer, sizeof buffer)) > 0)
            entry.content.append(buffer, n);
        // Closing checks the entry's checksum.
        if (unzCloseCurrentFile(reader.zip) != UNZ_OK || n < 0)
            cannot("read", archive);
        entries.push_back(std::move(entry));
    }
    return entries;
}

QStringList entryNames(const QString& archive)
{
    Reader reader(archive);
    QStringList names;
    if (!reader.zip)
        return names;
    for (int rc = unzGoToFirstFile(reader.zip); rc == UNZ_OK; rc = unzGoToNextFile(reader.zip)) {
        char name[4096];
        if (unzGetCurrentFileInfo64(reader.zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return {};
        names << QString::fromUtf8(name);
    }
    return names;
}

Writer::Writer(const QString& path) : path_(path)
{
    zip_ = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip_)
        fail();
}

Writer::~Writer()
{
    // Reached with an open handle when close was not called, for example while an exception
    // unwinds. The result is ignored because a destructor must not throw.
    if (zip_)
        zipClose(zip_, nullptr);
}

void Writer::fail() const
{
    cannot("write", path_);
}

void Writer::open(const QString& name, const QDateTime& time)
{
    zip_fileinfo info{};
    // An invalid time has no usable year or month, so the current time stands in for it.
    const QDateTime at = time.isValid() ? time : QDateTime::currentDateTime();
    info.tmz_date.tm_year = uInt(at.date().year());
    info.tmz_date.tm_mon = uInt(at.date().month() - 1);
    info.tmz_date.tm_mday = uInt(at.date().day());
    info.tmz_date.tm_hour = uInt(at.time().hour());
    info.tmz_date.tm_min = uInt(at.time().minute());
    info.tmz_date.tm_sec = uInt(at.time().second());
    // zip64 on every entry: a backup may pass 4 GB.
    if (zipOpenNewFileInZip64(zip_, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
        fail();
}

void Writer::write(const char* data, qint64 size)
{
    // Empty content skips the call, so an empty entry is just opened and closed.
    if (size > 0 && zipWriteInFileInZip(zip_, data, unsigned(size)) != ZIP_OK)
        fail();
}

void Writer::closeEntry()
{
    if (zipCloseFileInZip(zip_) != ZIP_OK)
        fail();
}

void Writer::add(const QString& name, const QByteArray& content, const QDateTime& time)
{
    open(name, time);
    write(content.constData(), content.size());
    closeEntry();
}

void Writer::addFile(const QString& name, const QString& file)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        fail();
    open(name, QFileInfo(file).lastModified());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk although the file is not at its end means the read failed; without this
        // check the loop could go on forever.
        if (chunk.isEmpty())
            fail();
        write(chunk.constData(), chunk.size());
    }
    closeEntry();
}

void Writer::close()
{
    void* zip = zip_;
    // Cleared before zipClose so that, if fail throws, the destructor does not close the same
    // handle a second time. No entry can be added after this.
    zip_ = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK)
        fail();
}

} // namespace zip
