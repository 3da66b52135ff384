#pragma once
// A loopback HTTP server for the tests of the outside services' clients: it listens on
// 127.0.0.1 at a free port, reads each request whole (request line, headers, a body of its
// Content-Length) and answers it with what the test's handler gives, closing the connection.
#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace testkit {

struct HttpRequest
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

struct HttpAnswer
{
    QByteArray status = "200 OK";
    QByteArray contentType = "text/plain";
    QByteArray body;
    bool silent = false;  // no answer at all: the connection stays open
    // With the whole body's Content-Length, only this many bytes of it, then the connection
    // closes: a server that stops half-way. Negative: the whole body.
    qsizetype sendOnly = -1;
};

class LoopbackHttpServer
{
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    explicit LoopbackHttpServer(Handler handler);
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // http://127.0.0.1:<port><path>
    QUrl url(const QString& path) const;
    // Stops listening: later requests find no server.
    void close() { server_.close(); }

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    Handler handler_;
    QMap<QTcpSocket*, QByteArray> pending_;
};

} // namespace testkit
