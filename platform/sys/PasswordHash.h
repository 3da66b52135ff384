#pragma once
// One-way password storage: PBKDF2-HMAC-SHA256 with a random salt per password, kept as the
// self-describing text "pbkdf2-sha256$iterations$salt$hash" (salt and hash in base64), so the
// iteration count can grow later without breaking passwords stored earlier.
#include <QByteArray>
#include <QString>

namespace sys {

inline constexpr int DefaultPasswordIterations = 210000;

// The stored form of a password; throws std::runtime_error when the crypto library fails.
QString hashPassword(const QString& password, int iterations = DefaultPasswordIterations);

// True when the text is in the stored form above (whatever its iteration count).
bool isPasswordHash(const QString& stored);

// True when the password derives to the stored hash. A text that is not a well-formed hash never
// matches. The comparison takes the same time wherever the first difference lies.
bool verifyPassword(const QString& password, const QString& stored);

// Compares two byte strings in time that depends only on their lengths.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace sys
