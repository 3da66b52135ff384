/*
 * Stands in for two web services on loopback servers. publish() turns a set of files into a
 * manifest and its signature, answer() serves these and the files by path, and fillSettings()
 * stores the server's address with the public key that matches maker_. Both fakes record a
 * request's path before they answer it.
 */
#include "testkit/UpdateServerFake.h"

#include "app/shared/SystemProcs.h"
#include "app/shared/UpdateKit.h"
#include "platform/sys/IniFile.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <stdexcept>

namespace testkit {

struct MakerKey::Key
{
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

// The context is freed on both ways out. The key belongs to Key, whose destructor also runs when
// this constructor throws and accepts a pkey that is still null.
MakerKey::MakerKey() : key_(std::make_unique<Key>())
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &key_->pkey) != 1) {
        EVP_PKEY_CTX_free(ctx);
        throw std::runtime_error("no Ed25519 key");
    }
    EVP_PKEY_CTX_free(ctx);
}

MakerKey::~MakerKey() = default;

QString MakerKey::publicKey() const
{
    // A raw Ed25519 public key has 32 bytes, which become 44 characters in base64.
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(key_->pkey, reinterpret_cast<unsigned char*>(raw.data()), &size);
    return QString::fromLatin1(raw.left(qsizetype(size)).toBase64());
}

QByteArray MakerKey::sign(const QByteArray& message) const
{
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so the digest argument stays null and the whole message goes
    // through a single call.
    const bool signedOk = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
                          EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                                         reinterpret_cast<const unsigned char*>(message.constData()),
                                         size_t(message.size())) == 1;
    EVP_MD_CTX_free(ctx);
    if (!signedOk)
        throw std::runtime_error("cannot sign");
    return signature.toBase64();
}

// server_ is the last member declared, so it is built after the members that answer() uses and
// destroyed before them.
UpdateServerFake::UpdateServerFake(const QString& editionCode)
    : edition_(editionCode), server_([this](const HttpRequest& request) { return answer(request); })
{
}

void UpdateServerFake::publish(const QString& version, const QMap<QString, QByteArray>& files)
{
    files_ = files;
    manifest_ = "version " + version.toLatin1() + '\n';
    // Each line holds the SHA-256 in hex, two spaces and the name. QMap iterates in key order, so
    // the same files give the same text to sign.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        manifest_ += QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex() + "  " + it.key().toUtf8() + '\n';
    signature_ = maker_.sign(manifest_);
}

void UpdateServerFake::signWithAnotherKey()
{
    // Replaces the signature of the manifest as it stands, so call it after publish(), which signs
    // with maker_.
    signature_ = other_.sign(manifest_);
}

void UpdateServerFake::fillSettings() const
{
    sys::IniFile ini(InstallationIniFile());
    ini.writeString(QStringLiteral("Update"), QStringLiteral("Address"), server_.url(QString()).toString());
    ini.writeString(QStringLiteral("Update"), QStringLiteral("PublicKey"), maker_.publicKey());
}

HttpAnswer UpdateServerFake::answer(const HttpRequest& request)
{
    paths_.push_back(request.path);
    const QString path = QUrl::fromPercentEncoding(request.path);
    // For edition ZENTUS this gives /downloads/zentus1.inf, while the kit's files lie under
    // /downloads/zentus/.
    const QString description = QStringLiteral("/downloads/") + edition_.toLower() + QStringLiteral("1.inf");
    if (path == description)
        return {.body = manifest_};
    if (path == description + QStringLiteral(".sig"))
        return {.body = signature_};
    const QString folder = QStringLiteral("/downloads/") + edition_.toLower() + u'/';
    if (path.startsWith(folder) && files_.contains(path.mid(folder.size()))) {
        const QString name = path.mid(folder.size());
        const QByteArray& bytes = files_[name];
        // If halfWay_ names an 11-byte file, 5 bytes are sent, as the division drops the
        // remainder.
        return {.contentType = "application/octet-stream", .body = bytes, .sendOnly = name == halfWay_ ? bytes.size() / 2 : -1};
    }
    return {.status = "404 Not Found", .body = "not here"};
}

MapServiceFake::MapServiceFake()
    : server_([this](const HttpRequest& request) -> HttpAnswer {
          paths_.push_back(request.path);
          return {.contentType = "text/html; charset=utf-8",
                  .body = "<html><head><title>Place</title></head><body>The place asked for</body></html>"};
      })
{
}

void MapServiceFake::fillSettings() const
{
    sys::IniFile(InstallationIniFile()).writeString(QStringLiteral("WebMap"), QStringLiteral("Address"), address().toString());
}

} // namespace testkit
