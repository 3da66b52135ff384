#pragma once
// A loopback SMTP server for the mail tests: the given Python script (on python3-aiosmtpd) serves
// on 127.0.0.1 with a certificate for localhost and 127.0.0.1 made here, asks for the given login
// and writes each received mail as a JSON summary into a folder the test reads back. The server
// stops and its folder is removed when the object goes.
#include <QDir>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testkit {

class LoopbackSmtpServer
{
public:
    LoopbackSmtpServer(const QString& python, const QString& script, const QString& user, const QString& password);
    ~LoopbackSmtpServer();
    LoopbackSmtpServer(const LoopbackSmtpServer&) = delete;
    LoopbackSmtpServer& operator=(const LoopbackSmtpServer&) = delete;

    // Empty while the server serves; otherwise why it does not.
    QString failure() const { return failure_; }
    // The endpoints' ports by name ("starttls", "implicit", "plain"); empty when it did not start.
    QJsonObject ports() const { return ports_; }
    int port(const char* endpoint) const { return ports_.value(QLatin1String(endpoint)).toInt(); }
    // The certificate the server presents, for the client to trust.
    QString certificate() const { return filePath(QStringLiteral("cert.pem")); }
    // A path in the server's folder, for files a test needs beside the mail (attachments).
    QString filePath(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // What the server wrote: the mails as "NNN.json" in the order received, and auth.log with
    // each login attempt.
    QDir receivedFolder() const { return QDir(filePath(QStringLiteral("received"))); }
    QList<QJsonObject> receivedMails() const;
    void clearReceived() const;

private:
    void makeCertificate();
    void start(const QString& python, const QString& script, const QString& user, const QString& password);

    QTemporaryDir folder_;
    QProcess server_;
    QJsonObject ports_;
    QString failure_;
};

} // namespace testkit
