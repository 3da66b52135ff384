#include "platform/xlsx/ZipPackage.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <stdexcept>

namespace xlsx {

namespace {
[[noreturn]] void fail(const QString& what, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, why).toStdString());
}
} // namespace

const QByteArray* ZipPackage::part(const QString& name) const
{
    for (const auto& [n, data] : parts)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &data;
    return nullptr;
}

void ZipPackage::setPart(const QString& name, const QByteArray& data)
{
    for (auto& [n, d] : parts)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            d = data;
            return;
        }
    parts.emplace_back(name, data);
}

ZipPackage ZipPackage::read(QIODevice& device, const QString& what)
{
    QuaZip zip(&device);
    if (!zip.open(QuaZip::mdUnzip))
        fail(what, QStringLiteral("not a zip package (error %1)").arg(zip.getZipError()));
    ZipPackage package;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            fail(what, QStringLiteral("cannot read the part %1").arg(zip.getCurrentFileName()));
        QByteArray data = file.readAll();
        const QString name = file.getActualFileName();
        file.close();
        if (file.getZipError() != UNZ_OK)
            fail(what, QStringLiteral("the part %1 is damaged").arg(name));
        package.parts.emplace_back(name, std::move(data));
    }
    zip.close();
    return package;
}

void ZipPackage::write(QIODevice& device, const QString& what) const
{
    QuaZip zip(&device);
    if (!zip.open(QuaZip::mdCreate))
        fail(what, QStringLiteral("cannot be written (error %1)").arg(zip.getZipError()));
    for (const auto& [name, data] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(data) != data.size())
            fail(what, QStringLiteral("cannot write the part %1").arg(name));
        file.close();
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        fail(what, QStringLiteral("cannot be finished (error %1)").arg(zip.getZipError()));
}

} // namespace xlsx
