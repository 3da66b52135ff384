/*
 * Texts are sealed with AES-256-GCM under a key held in a file. seal and open mirror each other: a
 * prefix, then base64 of nonce, encrypted bytes and tag, in that order. Both file writers fill a
 * temporary file beside the target before giving it the final name, so readers do not meet a
 * half-written file; writePrivateFile replaces an existing file, createKeyFile leaves it.
 */
#include "platform/sys/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace sys {

namespace {

constexpr const char* Prefix = "aes256gcm$";
// This size and the tag size are part of the stored form: open cuts the decoded bytes by them, so
// texts sealed earlier would not open after a change.
constexpr int NonceBytes = 12;
constexpr int TagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw std::runtime_error("no cipher context");
    return ctx;
}

// Throws rather than hand back the zero bytes, since a nonce used twice under one key breaks GCM.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw std::runtime_error("no random bytes");
    return bytes;
}

// data() detaches the array from shared copies before OpenSSL writes into it; the const overload
// is for input.
auto* bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }
auto* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

// One write may take only part of the data: if 60 of 100 bytes go out, the next call starts at 60
// with 40 left. A call interrupted by a signal is repeated.
bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool writePrivateFile(const QString& path, const QByteArray& data)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // The temporary file shares the target's folder because rename cannot cross file systems; the
    // process id keeps two programs from writing to the same one.
    const QByteArray temp = target + ".tmp" + QByteArray::number(::getpid());
    // Created with mode 0600 from the start, so the secret is never readable by others, not even
    // for a moment.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // The mode given to open counts only for a new file, so fchmod also covers a leftover one.
    // fsync comes before the rename, so that the final name does not point to data still missing
    // from the disk after a crash.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    // Kept out of the chain above so that the descriptor is closed even when writing failed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

namespace {

// Writes the key under a name of its own and links it into place; a key file made meanwhile by
// another program is kept, and this key is dropped.
bool createKeyFile(const QString& path, const QByteArray& key, mode_t mode)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray temp = target + ".new" + QByteArray::number(::getpid());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, key) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // Unlike rename, link fails when the target exists. That counts as success, because the caller
    // then reads the key that got there first.
    const bool linked = written && closed && (::link(temp.constData(), target.constData()) == 0 || errno == EEXIST);
    ::unlink(temp.constData());
    return linked;
}

} // namespace

// An empty file gives an empty array; only one that cannot be opened gives nullopt.
std::optional<QByteArray> readPrivateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

SecretBox SecretBox::fromKeyFile(const QString& keyFile, KeyReaders readers)
{
    if (!QFileInfo::exists(keyFile) && !createKeyFile(keyFile, randomBytes(KeyBytes), readers == KeyReaders::Owner ? 0600 : 0640))
        throw std::runtime_error("cannot make the key file " + keyFile.toStdString());
    // Read back even when just made, as another program's key may be the one in place.
    const auto key = readPrivateFile(keyFile);
    // A file of the wrong size is refused, not replaced: a new key could not open what the old one
    // sealed.
    if (!key || key->size() != KeyBytes)
        throw std::runtime_error("the key file " + keyFile.toStdString() + " holds no key");
    return SecretBox(*key);
}

SecretBox::SecretBox(QByteArray key) : key_(std::move(key))
{
    // OpenSSL takes the key without a length, so a shorter one would be read past its end.
    if (key_.size() != KeyBytes)
        throw std::invalid_argument("an AES-256 key has 32 bytes");
}

QString SecretBox::seal(const QString& plain) const
{
    const QByteArray input = plain.toUtf8();
    // Fresh for each call, so the same text sealed twice gives two different results; compare
    // texts only after opening them.
    const QByteArray nonce = randomBytes(NonceBytes);
    QByteArray cipher(input.size() + 16, '\0');
    QByteArray tag(TagBytes, '\0');
    auto ctx = newContext();
    int length = 0;
    int finalLength = 0;
    // The order matters: the cipher first, then the nonce length, then key and nonce; the tag
    // exists only after the final step.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceBytes, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key_), bytes(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), bytes(cipher), &length, bytes(input), int(input.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + length, &finalLength) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagBytes, tag.data()) != 1)
        throw std::runtime_error("AES-256-GCM encryption failed");
    cipher.truncate(length + finalLength);
    // A text of 5 bytes gives 12 + 5 + 16 = 33 bytes, which is 44 characters of base64 after the
    // prefix.
    return QLatin1String(Prefix) + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

std::optional<QString> SecretBox::open(const QString& sealed) const
{
    if (!isSealed(sealed))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(int(qstrlen(Prefix))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Exactly 28 bytes is valid: that is an empty text, sealed.
    if (!decoded || decoded.decoded.size() < NonceBytes + TagBytes)
        return std::nullopt;
    const QByteArray& all = decoded.decoded;
    const QByteArray nonce = all.left(NonceBytes);
    const QByteArray tag = all.right(TagBytes);
    const QByteArray cipher = all.mid(NonceBytes, all.size() - NonceBytes - TagBytes);
    QByteArray plain(cipher.size() + 16, '\0');
    auto ctx = newContext();
    int length = 0;
    int finalLength = 0;
    QByteArray tagCopy = tag;
    // The tag is checked in the final step, so a wrong key or a changed byte shows only there;
    // until then the bytes in plain are unproven and must not be used.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key_), bytes(nonce)) != 1
        || EVP_DecryptUpdate(ctx.get(), bytes(plain), &length, bytes(cipher), int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagBytes, tagCopy.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + length, &finalLength) != 1)
        return std::nullopt;
    plain.truncate(length + finalLength);
    return QString::fromUtf8(plain);
}

// Looks at the prefix alone, so open can still fail on a text that passes.
bool SecretBox::isSealed(const QString& text)
{
    return text.startsWith(QLatin1String(Prefix));
}

} // namespace sys
