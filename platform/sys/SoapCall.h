#pragma once
// SOAP 1.1 calls (document/literal, UTF-8) over HTTP, as the outside services' clients make
// them: the request is the operation's element in the service's namespace holding one text
// element per argument; the call waits for the answer with the events running.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace sys {

struct SoapCall
{
    QUrl address;
    QString nameSpace;
    QString operation;
    QList<std::pair<QString, QString>> arguments;  // element name, text
    int timeoutMs = 30000;
    qint64 maxAnswerBytes = 4 << 20;
    // How the messages name the service ("The currency-rate service").
    QString serviceName;
};

struct SoapAnswer
{
    int httpStatus = 0;
    QByteArray body;
};

// The envelope of the call.
QByteArray soapRequestBody(const SoapCall& call);
// Posts the call with the SOAP action namespace + operation. Throws std::runtime_error when the
// service cannot be reached, does not answer in time or sends more than the call allows; any
// HTTP answer is returned.
SoapAnswer postSoap(const SoapCall& call);

} // namespace sys
