/*
 * Prepares a temporary folder, a certificate and a server process, in that order because each step
 * uses what the one before left on disk. The first step that fails sets the failure text and the
 * later ones are skipped. Mail comes back through files only: the process writes them, and the
 * reading and clearing methods go to the folder on each call.
 */
#include "testkit/LoopbackSmtpServer.h"

#include <QFile>
#include <QJsonDocument>

#include <stdexcept>

namespace testkit {

LoopbackSmtpServer::LoopbackSmtpServer(const QString& python, const QString& script, const QString& user,
                                       const QString& password)
{
    if (!folder_.isValid() || !QDir(folder_.path()).mkdir(QStringLiteral("received"))) {
        failure_ = QStringLiteral("Cannot create a temporary folder: ") + folder_.errorString();
        return;
    }
    makeCertificate();
    if (failure_.isEmpty())
        start(python, script, user, password);
}

LoopbackSmtpServer::~LoopbackSmtpServer()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    // The server stops when its standard input closes.
    server_.closeWriteChannel();
    // A server that has not ended after 5 seconds is killed, and the second wait lets it end
    // before the members are destroyed.
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished();
    }
}

void LoopbackSmtpServer::makeCertificate()
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   filePath(QStringLiteral("key.pem")), "-out", certificate(), "-days", "2", "-subj", "/CN=localhost",
                   "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    // An openssl that cannot be started also makes waitForFinished return false, so it ends up
    // here too, with no error output to add.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        failure_ = QStringLiteral("openssl made no certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
}

void LoopbackSmtpServer::start(const QString& python, const QString& script, const QString& user,
                               const QString& password)
{
    // Keeps the script's error output out of the channel from which the ports are read.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(python, {script, "--cert", certificate(), "--key", filePath(QStringLiteral("key.pem")), "--out",
                           receivedFolder().path(), "--user", user, "--password", password});
    // Its first line names the ports, once it listens.
    while (server_.waitForStarted() && !server_.canReadLine() && server_.waitForReadyRead(20000)) {
    }
    // A missing or malformed line parses to an empty object, which is the sign of a failed start.
    ports_ = QJsonDocument::fromJson(server_.readLine()).object();
    if (ports_.isEmpty())
        failure_ = QStringLiteral("the loopback SMTP server did not start (is python3-aiosmtpd installed?)");
}

QList<QJsonObject> LoopbackSmtpServer::receivedMails() const
{
    QList<QJsonObject> mails;
    for (const QString& name : receivedFolder().entryList({"*.json"}, QDir::Files, QDir::Name)) {
        QFile file(receivedFolder().filePath(name));
        // Throws, so that an unreadable file is not mistaken for a mail that never came.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("Cannot read the received mail " + file.fileName().toStdString());
        mails << QJsonDocument::fromJson(file.readAll()).object();
    }
    return mails;
}

void LoopbackSmtpServer::clearReceived() const
{
    // Takes every file, the login log included, not just the mails.
    for (const QString& name : receivedFolder().entryList(QDir::Files))
        receivedFolder().remove(name);
}

} // namespace testkit
