#pragma once
// Secrets at rest: AES-256-GCM with a key kept in a file outside the database. A sealed text is
// "aes256gcm$" followed by base64 of the 12-byte nonce, the cipher text and the 16-byte tag, so a
// text altered anywhere, or sealed with another key, does not open.
#include <QByteArray>
#include <QString>

#include <optional>

namespace sys {

// Writes the file so that only its owner may read or write it (mode 0600), replacing it as a
// whole (a reader never sees half a file). False when it cannot be written.
bool writePrivateFile(const QString& path, const QByteArray& data);
// The file's bytes; nothing when it does not exist or cannot be read.
std::optional<QByteArray> readPrivateFile(const QString& path);

class SecretBox
{
public:
    static constexpr int KeyBytes = 32;

    // Who may read a key file the box makes: its owner only (mode 0600), or its owner and the
    // file's group (mode 0640), for a key that the users of one installation share.
    enum class KeyReaders { Owner, OwnerAndGroup };
    // The key held in keyFile; a missing file is made with a new random key. Two programs that
    // make it at once end up with the same key: the first file made stays.
    // Throws std::runtime_error when the file cannot be made or does not hold a key.
    static SecretBox fromKeyFile(const QString& keyFile, KeyReaders readers = KeyReaders::Owner);
    // Throws std::invalid_argument unless the key has KeyBytes bytes.
    explicit SecretBox(QByteArray key);

    // Throws std::runtime_error when the crypto library fails.
    QString seal(const QString& plain) const;
    // The plain text; nothing when the text is not sealed, was altered or was sealed with another key.
    std::optional<QString> open(const QString& sealed) const;
    static bool isSealed(const QString& text);

private:
    QByteArray key_;
};

} // namespace sys
