/*
 * Loads a zip package into a list of named byte arrays and writes such a list back, with minizip
 * working on a QIODevice instead of a file. The device functions are the bridge: the device
 * travels as the opaque pointer, comes back from deviceOpen as the stream and is then passed to
 * the others. The device must already be open and must support seeking, and it stays open
 * afterwards. Failures go through parts::fail with the caller's name for the package.
 */
#include "platform/xlsx/ZipPackage.h"

#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxParts.h"

#include <QIODevice>
#include <stdexcept>
#include <unzip.h>
#include <zip.h>

namespace xlsx {

namespace {

// Limit for all parts together: 256 MB when one part may hold 64 MB.
constexpr qint64 kMaxPackageBytes = 4 * kMaxPartBytes;

// minizip's file functions over an open QIODevice (the opaque pointer).
voidpf ZCALLBACK deviceOpen(voidpf opaque, const void*, int)
{
    // The file name is ignored, which is why both open calls below can pass an empty one.
    return opaque;
}

uLong ZCALLBACK deviceRead(voidpf, voidpf stream, void* buf, uLong size)
{
    const qint64 n = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buf), qint64(size));
    // uLong is unsigned, so a -1 from the device would turn into a huge byte count. Reporting 0
    // makes minizip see a short read instead; deviceWrite does the same.
    return n < 0 ? 0 : uLong(n);
}

uLong ZCALLBACK deviceWrite(voidpf, voidpf stream, const void* buf, uLong size)
{
    const qint64 n = static_cast<QIODevice*>(stream)->write(static_cast<const char*>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}

ZPOS64_T ZCALLBACK deviceTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}

long ZCALLBACK deviceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* device = static_cast<QIODevice*>(stream);
    // QIODevice seeks from the start only, so the other two origins are converted first: offset 0
    // from the end becomes the device's size.
    qint64 target = qint64(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        target += device->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        target += device->size();
    return device->seek(target) ? 0 : -1;
}

int ZCALLBACK deviceClose(voidpf, voidpf)
{
    return 0;  // the caller owns the device
}

int ZCALLBACK deviceError(voidpf, voidpf)
{
    return 0;
}

zlib_filefunc64_def deviceFunctions(QIODevice& device)
{
    return {deviceOpen, deviceRead, deviceWrite, deviceTell, deviceSeek, deviceClose, deviceError, &device};
}

} // namespace

const QByteArray* ZipPackage::part(const QString& name) const
{
    // The first match wins if a package holds a name twice. The pointer refers into the vector, so
    // adding a part may invalidate it.
    for (const auto& [n, data] : parts)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &data;
    return nullptr;
}

void ZipPackage::setPart(const QString& name, const QByteArray& data)
{
    // An existing part is replaced in place under its stored spelling, which keeps the order of
    // the package; a new one goes to the end.
    for (auto& [n, d] : parts)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            d = data;
            return;
        }
    parts.emplace_back(name, data);
}

ZipPackage ZipPackage::read(QIODevice& device, const QString& what)
{
    zlib_filefunc64_def functions = deviceFunctions(device);
    unzFile zip = unzOpen2_64("", &functions);
    if (!zip)
        parts::fail(what, QStringLiteral("not a zip package"));
    // parts::fail leaves by exception, so the handle is closed by this destructor on those paths
    // as well as on return.
    struct Closer {
        unzFile zip;
        ~Closer() { unzClose(zip); }
    } closer{zip};
    ZipPackage package;
    qint64 total = 0;
    for (int rc = unzGoToFirstFile(zip); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip)) {
        if (rc != UNZ_OK)
            parts::fail(what, QStringLiteral("the list of parts is damaged"));
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            parts::fail(what, QStringLiteral("the list of parts is damaged"));
        const QString partName = QString::fromUtf8(name);
        const auto tooLarge = [&] {
            parts::fail(what, QStringLiteral("the part %1 is larger than %2 MB").arg(partName).arg(kMaxPartBytes / (1024 * 1024)));
        };
        // Checked before the part is opened, so an honest oversized entry is refused without
        // unpacking anything.
        if (info.uncompressed_size > ZPOS64_T(kMaxPartBytes))
            tooLarge();
        // Each term is at most the part limit and the sum is tested at once, so total cannot
        // overflow.
        total += qint64(info.uncompressed_size);
        if (total > kMaxPackageBytes)
            parts::fail(what, QStringLiteral("the parts hold more than %1 MB").arg(kMaxPackageBytes / (1024 * 1024)));
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            parts::fail(what, QStringLiteral("cannot read the part %1").arg(partName));
        QByteArray data;
        char buffer[16384];
        int n = 0;
        // The declared size is the file's word: the reading stops at the limit whatever it says.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
            // Tested before the append, so data does not grow past the limit even by one buffer.
            if (data.size() + n > kMaxPartBytes)
                tooLarge();
            data.append(buffer, n);
        }
        // Closing checks the part's checksum.
        if (unzCloseCurrentFile(zip) != UNZ_OK || n < 0)
            parts::fail(what, QStringLiteral("the part %1 is damaged").arg(partName));
        package.parts.emplace_back(partName, std::move(data));
    }
    return package;
}

void ZipPackage::write(QIODevice& device, const QString& what) const
{
    zlib_filefunc64_def functions = deviceFunctions(device);
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        parts::fail(what, QStringLiteral("cannot be written"));
    bool ok = true;
    for (const auto& [name, data] : parts) {
        zip_fileinfo info{};
        // Zip times cannot lie before 1980. The month stays 0, which is January, so parts carry
        // the fixed date 1 January 1980 and no clock time enters the output.
        info.tmz_date.tm_year = 1980;
        info.tmz_date.tm_mday = 1;
        // The chain stops at the first failing step, and the break then leaves the remaining parts
        // out.
        ok = zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok)
            break;
    }
    // zipClose stands first in the condition so that it also runs, and frees the handle, when a
    // part has failed.
    if (zipClose(zip, nullptr) != ZIP_OK || !ok)
        parts::fail(what, QStringLiteral("cannot be written"));
}

} // namespace xlsx
