/*
 * Builds a SOAP 1.1 envelope and posts it, holding the caller in a local event loop until the
 * reply finishes, grows too large or the timer runs out. postSoap takes its body from
 * soapRequestBody and then sorts the outcomes in a fixed order: too large, too late, no HTTP
 * status, and otherwise an answer, whatever its status code.
 */
#include "platform/sys/SoapCall.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamWriter>

#include <memory>
#include <stdexcept>

namespace sys {

namespace {

const QString SoapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

QByteArray soapRequestBody(const SoapCall& call)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Declared before the first element, so that the prefix lands on Envelope and Body reuses it;
    // without it the writer makes up a prefix.
    xml.writeNamespace(SoapEnvelope, QStringLiteral("soap"));
    xml.writeStartElement(SoapEnvelope, QStringLiteral("Envelope"));
    xml.writeStartElement(SoapEnvelope, QStringLiteral("Body"));
    // The operation's elements in the service's namespace as the default one.
    xml.writeStartElement(call.operation);
    xml.writeDefaultNamespace(call.nameSpace);
    for (const auto& [name, text] : call.arguments)
        xml.writeTextElement(name, text);
    // Also closes the operation, Body and Envelope, which are still open here.
    xml.writeEndDocument();
    return body;
}

SoapAnswer postSoap(const SoapCall& call)
{
    QNetworkRequest request(call.address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    // The quotes are part of the header's value. Nothing is put between the two parts:
    // "urn:rates/" and "Get" give "urn:rates/Get", so the namespace must bring its own separator.
    request.setRawHeader("SOAPAction", '"' + (call.nameSpace + call.operation).toUtf8() + '"');
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, soapRequestBody(call));
    // Declared after the manager, so the reply goes first; the manager is its parent and would
    // otherwise delete it a second time.
    const std::unique_ptr<QNetworkReply> owned(reply);
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > call.maxAnswerBytes) {
            tooLarge = true;
            // Aborting emits finished, which ends the loop.
            reply->abort();
        }
    });
    // Limits the whole call: progress does not restart the timer.
    QTimer::singleShot(call.timeoutMs, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // Tested first, because an aborted reply counts as finished and may already carry a status
    // such as 200; it would pass below as a complete answer.
    if (tooLarge)
        fail(call.serviceName + QStringLiteral(" sent an answer larger than it may."));
    if (!reply->isFinished()) {
        reply->abort();
        fail(call.serviceName + QStringLiteral(" did not answer in time."));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer came. A SOAP fault sent with status 500 has one and is
    // returned with its body.
    if (!status.isValid())
        fail(call.serviceName + QStringLiteral(" cannot be reached: ") + reply->errorString());
    return {status.toInt(), reply->read(call.maxAnswerBytes)};
}

} // namespace sys
