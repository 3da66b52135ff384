/*
 * hashPassword draws a random salt and derives a hash from it and the password; verifyPassword
 * derives again with the salt and count found in the stored text and compares the two. Stored text
 * is read through parse alone, so isPasswordHash and verifyPassword agree on what is well formed.
 */
#include "platform/sys/PasswordHash.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace sys {

namespace {

constexpr const char* Scheme = "pbkdf2-sha256";
constexpr int SaltBytes = 16;
// Part of the stored form: parse refuses a hash of another length, so a change here would lock out
// passwords stored earlier.
constexpr int HashBytes = 32;
// Stored texts with more than this are refused, so a forged row cannot make a check run for hours.
constexpr int MaxIterations = 10'000'000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(HashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), HashBytes,
                          reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

struct ParsedHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// May already have set out.iterations when it returns false, so use out only after true.
bool parse(const QString& stored, ParsedHash& out)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != QLatin1String(Scheme))
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > MaxIterations)
        return false;
    // Without the abort flag Qt skips characters that are not base64, and a damaged text would
    // decode to something else.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != HashBytes)
        return false;
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

} // namespace

QString hashPassword(const QString& password, int iterations)
{
    // The same limits as in parse, so no text is produced that verifyPassword would later refuse.
    if (iterations < 1 || iterations > MaxIterations)
        throw std::invalid_argument("iteration count out of range");
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("no random bytes for a salt");
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(Scheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool isPasswordHash(const QString& stored)
{
    ParsedHash parsed;
    return parse(stored, parsed);
}

bool verifyPassword(const QString& password, const QString& stored)
{
    ParsedHash parsed;
    if (!parse(stored, parsed))
        return false;
    return constantTimeEquals(derive(password, parsed.salt, parsed.iterations), parsed.hash);
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // CRYPTO_memcmp goes through all the bytes instead of stopping at the first difference.
    return a.isEmpty() || CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace sys
