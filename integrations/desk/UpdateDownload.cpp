/*
 * Fetches the signed description of an edition's kit, downloads the files it lists and copies them
 * into the update folder. The requests go through fetch, which waits in a local event loop and
 * either hands the bytes back or stores them in a file. ReadDescription keeps the exact
 * description and signature bytes, and Install later writes those same bytes beside the files.
 * Install reads the description itself when that has not been done. Failures leave as
 * std::runtime_error carrying the text for the user.
 */
#include "integrations/desk/UpdateDownload.h"

#include "platform/sys/FileOps.h"
#include "platform/sys/IniFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

namespace {

const char* const Section = "Update";
// The description and the signature are held in memory, so their limits are small: 1 << 20 is
// 1,048,576 bytes.
constexpr qint64 MaxDescriptionBytes = 1 << 20;
constexpr qint64 MaxSignatureBytes = 1024;
// The shift is done in 64 bits because 2 << 30 = 2,147,483,648 is one more than a 32-bit int can
// hold.
constexpr qint64 MaxFileBytes = qint64(2) << 30;

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QString kitFolderPath(const QString& editionCode)
{
    return QStringLiteral("/downloads/") + editionCode.toLower() + u'/';
}

} // namespace

UpdateServerSettings UpdateServerSettings::read(const sys::IniFile& ini)
{
    UpdateServerSettings settings;
    const QString address = ini.readString(QLatin1String(Section), QStringLiteral("Address")).trimmed();
    // With no address in the settings the URL stays empty, and ReadDescription refuses to start.
    if (!address.isEmpty())
        settings.address = QUrl(address);
    settings.publicKey = ini.readString(QLatin1String(Section), QStringLiteral("PublicKey")).trimmed();
    return settings;
}

QString UpdateDescriptionPath(const QString& editionCode)
{
    return QStringLiteral("/downloads/") + editionCode.toLower() + QStringLiteral("1.inf");
}

UpdateDownload::UpdateDownload(UpdateServerSettings settings, QString editionCode)
    : settings_(std::move(settings)), edition_(std::move(editionCode))
{
}

UpdateDownload::~UpdateDownload() = default;

QByteArray UpdateDownload::fetch(const QString& path, qint64 limit, const QString& saveTo)
{
    QUrl url = settings_.address;
    // Trailing slashes of the configured path are dropped since the added path begins with one:
    // "/kits/" and "/downloads/zentus1.inf" give "/kits/downloads/zentus1.inf".
    url.setPath(url.path().remove(QRegularExpression(QStringLiteral("/+$"))) + path);
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(settings_.timeoutMs);
    QNetworkReply* reply = network.get(request);
    const std::unique_ptr<QNetworkReply> owned(reply);
    QFile file(saveTo);
    if (!saveTo.isEmpty() && !file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("The update cannot be stored for checking: ") + file.errorString());
    QByteArray data;
    qint64 received = 0;
    bool tooLarge = false;
    // The loop is declared after the variables its handlers capture by reference, so it is
    // destroyed first and takes the connections with it.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray part = reply->readAll();
        received += part.size();
        // The limit is tested before the part is kept. Aborting finishes the reply, which ends the
        // wait below.
        if (received > limit) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (saveTo.isEmpty())
            data += part;
        else
            file.write(part);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 got, qint64 total) {
        if (onProgress && !saveTo.isEmpty())
            onProgress(got, total);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal again, so waiting for it would never end.
    if (!reply->isFinished())
        loop.exec();
    const QString name = path.section(u'/', -1);
    // Tested before the reply's own error, because the abort also sets one and its text would hide
    // the real reason.
    if (tooLarge)
        fail(QStringLiteral("The update server sent more than expected for %1.").arg(name));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status such as 204 or 206 is no network error, yet it does not bring the whole file, so
    // 200 is required.
    if (reply->error() != QNetworkReply::NoError || status != 200)
        fail(QStringLiteral("The update server did not deliver %1: %2").arg(name, reply->errorString()));
    // Bytes that readyRead has not handed over are taken here. They are not in the received count,
    // so the length check adds them.
    const QByteArray rest = reply->readAll();
    // A connection closed part-way can end without an error; the announced length tells. A
    // compressed answer announces its compressed length, so only a plain one is measured.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && reply->rawHeader("Content-Encoding").isEmpty() &&
        received + rest.size() < announced.toLongLong())
        fail(QStringLiteral("The update server did not deliver %1: the transfer stopped before its end").arg(name));
    if (saveTo.isEmpty())
        return data + rest;
    file.write(rest);
    if (!file.flush())
        fail(QStringLiteral("The update cannot be stored for checking: ") + file.errorString());
    return {};
}

UpdateManifest UpdateDownload::ReadDescription()
{
    if (settings_.address.isEmpty() || !settings_.address.isValid())
        fail(QStringLiteral("The update server's address is not set in this installation."));
    const QString description = UpdateDescriptionPath(edition_);
    manifestText_ = fetch(description, MaxDescriptionBytes);
    signature_ = fetch(description + QStringLiteral(".sig"), MaxSignatureBytes);
    // The signature is checked over the raw bytes before they are parsed, so the parser sees
    // signed text alone.
    if (!ManifestSignedByMaker(manifestText_, signature_, settings_.publicKey))
        fail(QStringLiteral("The update description does not carry the maker's signature; nothing was installed."));
    manifest_ = ParseUpdateManifest(manifestText_);
    if (!manifest_)
        fail(QStringLiteral("The update description cannot be read; nothing was installed."));
    return *manifest_;
}

void UpdateDownload::Install(const QString& updateFolder)
{
    // A description read earlier is reused, so the kit installed is the one whose version the
    // caller has compared.
    if (!manifest_)
        ReadDescription();
    // Owner-only (0700): nobody can swap a file between its check and its copy.
    QTemporaryDir download;
    if (!download.isValid())
        fail(QStringLiteral("No private folder for the download: ") + download.errorString());
    const QDir checked(download.path());
    for (const QString& name : manifest_->sha256.keys()) {
        if (onFileStarted)
            onFileStarted(name, -1);
        // The manifest holds plain file names only; the address encodes what they hold.
        fetch(kitFolderPath(edition_) + name, MaxFileBytes, checked.filePath(name));
        // The stored file is checked, not the bytes in passing, so a damaged write is caught as
        // well.
        if (!MatchesManifest(*manifest_, download.path(), name))
            fail(QStringLiteral("The downloaded %1 does not match the signed description; nothing was installed.").arg(name));
    }
    // The update folder is first touched here, after the whole list has been downloaded and
    // matched.
    QDir target(updateFolder);
    if (!target.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("The update folder %1 cannot be made.").arg(updateFolder));
    // Without its signature the folder is no kit that start-up installs until the copy is whole.
    target.remove(QLatin1String(UpdateSignatureName));
    // These are the bits 0755: the owner may write, the other accounts may read and run the file.
    const QFile::Permissions program = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    for (const QString& name : manifest_->sha256.keys()) {
        if (!sys::copyFiles(checked.filePath(name), target.filePath(name)))
            fail(QStringLiteral("%1 cannot be copied into the update folder.").arg(name));
        QFile::setPermissions(target.filePath(name), program);
    }
    // Opening, a short write and a failed flush all count as failure, so a full disk does not pass
    // for a written file.
    auto place = [&](const char* name, const QByteArray& bytes) {
        QFile file(target.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
            fail(QStringLiteral("%1 cannot be written into the update folder.").arg(QLatin1String(name)));
    };
    place(UpdateManifestName, manifestText_);
    // The signature goes last because its presence marks the folder as a complete kit.
    place(UpdateSignatureName, signature_);
}
