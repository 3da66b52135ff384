/*
 * Gathers each connection's bytes until a request is whole, hands it to the handler and writes the
 * answer back. Everything runs from socket signals, so the owning thread must process events while
 * a client waits. A connection serves one request and is then closed, unless the handler chose
 * silence.
 */
#include "testkit/LoopbackHttpServer.h"

#include <QTcpSocket>

namespace testkit {

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler))
{
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
    });
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    // A request may arrive in pieces: the bytes stay here between calls, and each call parses them
    // again from the start.
    QByteArray& data = pending_[socket];
    data += socket->readAll();
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    HttpRequest request;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
    }
    request.body = data.mid(end + 4);
    // Without a Content-Length the value is 0, so the request is whole once its headers end.
    if (request.body.size() < request.headers.value("content-length").toInt())
        return;
    // Ends the life of the entry that data refers to; the request holds its own copies.
    pending_.remove(socket);
    const HttpAnswer answer = handler_(request);
    if (answer.silent)
        return;
    socket->write("HTTP/1.1 " + answer.status + "\r\nContent-Type: " + answer.contentType +
                  "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n" +
                  (answer.sendOnly < 0 ? answer.body : answer.body.left(answer.sendOnly)));
    socket->disconnectFromHost();
}

} // namespace testkit
