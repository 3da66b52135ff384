#pragma once
// The cloud store of backups: an OAuth sign-in whose redirect comes back to a listener on the
// loopback address (port 8888), the access token kept sealed with the installation's key, and
// uploads that replace a file of the same name. The provider's addresses are installation
// settings.
#include "company/CloudStorage.h"

#include <QUrl>

#include <functional>

namespace company {

struct CloudClientSettings
{
    QString appKey;
    QString appSecret;
    QUrl authorizeUrl;      // the provider's sign-in page
    QUrl tokenUrl;          // exchanges the sign-in's code for an access token
    QUrl uploadUrl;         // takes a file's content
    quint16 listenPort = 8888;
    QString tokenFile;      // the sealed token
    QString keyFile;        // the installation's key that seals it
    std::function<bool(const QUrl&)> openSignInPage;
    int waitMs = 180000;    // how long the sign-in may take

    // The installation's: addresses from section "Cloud" of its settings file (AuthorizeUrl,
    // TokenUrl, UploadUrl; the provider's public addresses when missing), "tokens.ini" in the
    // user's documents folder, the sign-in page in the default browser.
    static CloudClientSettings installation(const QString& appKey, const QString& appSecret, const QString& keyFile);
};

class CloudClient : public CloudStorage
{
public:
    explicit CloudClient(CloudClientSettings settings);

    bool connect() override;
    bool upload(const QString& file, const QString& folder) override;

private:
    QString storedToken() const;
    bool storeToken(const QString& token) const;
    QString signIn() const;
    QString exchange(const QString& code, const QString& redirect) const;

    CloudClientSettings settings_;
    QString token_;
};

} // namespace company
