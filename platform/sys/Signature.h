#pragma once
// Ed25519 signatures (RFC 8032): a file a maker signed with its private key is believed only when
// the signature checks with the maker's public key, whatever folder or server it came through.
#include <QByteArray>

namespace sys {

inline constexpr int Ed25519PublicKeyBytes = 32;
inline constexpr int Ed25519SignatureBytes = 64;

// True when the signature is the key's signature of the message; false for a key or a signature
// of the wrong size and for anything the crypto library refuses.
bool VerifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

} // namespace sys
