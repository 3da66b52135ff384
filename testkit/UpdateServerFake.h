#pragma once
// A fake of the maker's update server for tests of the updater and of the update kit: a loopback
// HTTP server that serves one edition's signed description ("/downloads/zentus1.inf" and its
// ".sig") and the kit's files ("/downloads/zentus/<name>"), signed with a maker's key made for
// the test; and the installation settings that point the program at it.
//
//     testkit::UpdateServerFake server;
//     server.publish("10.0.0.1", {{"Zentu", "new program"}, {"ZentuUpdate", "new updater"}});
//     server.fillSettings();                          // Update/Address and Update/PublicKey
//     server.serveInstead("Zentu", "other bytes");    // a file whose hash differs
#include "testkit/LoopbackHttpServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace testkit {

// An Ed25519 key pair as the maker holds it.
class MakerKey
{
public:
    MakerKey();
    ~MakerKey();
    MakerKey(const MakerKey&) = delete;
    MakerKey& operator=(const MakerKey&) = delete;

    // The public half in base64, as the installation setting holds it.
    QString publicKey() const;
    // The signature of the bytes in base64, as a signature file holds it.
    QByteArray sign(const QByteArray& message) const;

private:
    struct Key;
    std::unique_ptr<Key> key_;
};

class UpdateServerFake
{
public:
    explicit UpdateServerFake(const QString& editionCode = QStringLiteral("ZENTUS"));

    // The manifest text of the version and files (name -> bytes), signed with the maker's key;
    // the files are served as they are.
    void publish(const QString& version, const QMap<QString, QByteArray>& files);
    // Serves these bytes for the file instead (its manifest line stays).
    void serveInstead(const QString& name, const QByteArray& bytes) { files_[name] = bytes; }
    // Signs the description with another key from now on.
    void signWithAnotherKey();
    // Sends only the first half of the file, then closes the connection.
    void stopHalfWayThrough(const QString& name) { halfWay_ = name; }

    const MakerKey& maker() const { return maker_; }
    const QByteArray& manifestText() const { return manifest_; }
    // Update/Address and Update/PublicKey of the installation's settings file.
    void fillSettings() const;
    // The paths asked for, in order.
    const std::vector<QByteArray>& paths() const { return paths_; }

private:
    HttpAnswer answer(const HttpRequest& request);

    QString edition_;
    MakerKey maker_;
    MakerKey other_;
    QByteArray manifest_, signature_;
    QMap<QString, QByteArray> files_;
    QString halfWay_;
    std::vector<QByteArray> paths_;
    LoopbackHttpServer server_;
};

// A fake of the web map service: answers every page with a small page and keeps the paths asked.
class MapServiceFake
{
public:
    MapServiceFake();
    // WebMap/Address of the installation's settings file.
    void fillSettings() const;
    QUrl address() const { return server_.url(QString()); }
    const std::vector<QByteArray>& paths() const { return paths_; }

private:
    std::vector<QByteArray> paths_;
    LoopbackHttpServer server_;
};

} // namespace testkit
