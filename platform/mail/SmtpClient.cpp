/*
 * Sends one message over SMTP with libcurl, in a call that blocks until the transfer ends.
 * sendSmtpMail checks the addresses and the server setting first, then builds the recipient list,
 * the headers and the MIME body, sets the options and performs the transfer. Those lists and the
 * MIME tree stay owned by its local variables while curl holds bare pointers to them, so they must
 * live until curl_easy_perform returns. Failures leave as MailError, except that a failed
 * allocation during preparation is std::bad_alloc.
 */
#include "platform/mail/SmtpClient.h"

#include "platform/mail/EmailAddress.h"
#include "platform/mail/MailError.h"
#include "platform/mail/MailHeaders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

namespace platform::mail {

namespace {

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using MimeHandle = std::unique_ptr<curl_mime, decltype(&curl_mime_free)>;
using StringList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

constexpr int ImplicitTlsPort = 465;
constexpr int SubmissionPort = 587;

void initialiseCurl()
{
    // The static makes the global initialisation run once, even when several threads arrive
    // together. A failure is remembered too, so later calls throw the same error.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw MailError(MailErrorKind::Connection, QString::fromUtf8(curl_easy_strerror(result)));
}

void append(StringList& list, const QByteArray& line)
{
    // On failure curl returns null and leaves the old list as it was, still owned by the caller's
    // pointer.
    curl_slist* head = curl_slist_append(list.get(), line.constData());
    if (!head)
        throw std::bad_alloc();
    (void)list.release();
    // The old pointer had to be released first: for a non-empty list curl returns the same head,
    // and reset would free the very list it is about to hold.
    list.reset(head);
}

// For the calls that prepare a transfer. The result of the transfer itself goes through kindOf,
// which tells the causes apart.
void check(CURLcode result)
{
    if (result == CURLE_OUT_OF_MEMORY)
        throw std::bad_alloc();
    if (result != CURLE_OK)
        throw MailError(MailErrorKind::Send, QString::fromUtf8(curl_easy_strerror(result)));
}

bool isImplicitTls(const SmtpSettings& settings)
{
    // With ByPort, 465 means TLS from the first byte, while 587 starts plain and upgrades. An
    // explicit Implicit holds on any port.
    return settings.tls == SmtpTls::Implicit || (settings.tls == SmtpTls::ByPort && settings.port == ImplicitTlsPort);
}

// One filled field is enough, so a password without a user name also counts as a login and makes
// encryption mandatory.
bool sendsLogin(const SmtpSettings& settings)
{
    return !settings.userName.isEmpty() || !settings.password.isEmpty();
}

QByteArray serverUrl(const SmtpSettings& settings)
{
    QUrl url;
    url.setScheme(isImplicitTls(settings) ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(settings.host.trimmed(), QUrl::StrictMode);
    url.setPort(settings.port);
    // Strict parsing turns a malformed host into an invalid URL; a blank host is tested
    // separately.
    if (settings.host.trimmed().isEmpty() || !url.isValid())
        throw MailError(MailErrorKind::Connection, QStringLiteral("No valid mail server is set (\"%1\").").arg(settings.host));
    return url.toEncoded();
}

QString serverName(const SmtpSettings& settings)
{
    return QStringLiteral("%1:%2").arg(settings.host.trimmed()).arg(settings.port);
}

MailErrorKind kindOf(CURLcode result)
{
    switch (result) {
    case CURLE_LOGIN_DENIED:
        return MailErrorKind::Login;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
        return MailErrorKind::Tls;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return MailErrorKind::Connection;
    // What is left, such as a refused sender or recipient, counts as a failure to send.
    default:
        return MailErrorKind::Send;
    }
}

struct Envelope {
    Mailbox sender;
    QList<Mailbox> to, cc, bcc;
};

Envelope envelopeOf(const MailMessage& message)
{
    Envelope envelope;
    const std::optional<Mailbox> sender = parseMailbox(message.senderAddress.trimmed());
    if (!sender)
        throw MailError(MailErrorKind::Address,
                        QStringLiteral("The sender \"%1\" is not an e-mail address.").arg(message.senderAddress));
    // An explicit sender name wins over a display name typed into the address text.
    envelope.sender = {message.senderName.isEmpty() ? sender->name : message.senderName, sender->address};
    envelope.to = parseAddressList(message.to);
    envelope.cc = parseAddressList(message.cc);
    envelope.bcc = parseAddressList(message.bcc);
    // One filled list is enough, so a mail with only Bcc recipients passes. Lists of nothing but
    // commas and blanks count as empty, because parseAddressList skips blank entries.
    if (envelope.to.isEmpty() && envelope.cc.isEmpty() && envelope.bcc.isEmpty())
        throw MailError(MailErrorKind::Address, QStringLiteral("The mail has no recipient."));
    return envelope;
}

// The header lines of the message itself. Bcc recipients are only in the envelope.
StringList messageHeaders(const Envelope& envelope, const MailMessage& message)
{
    StringList headers(nullptr, curl_slist_free_all);
    // Taken after the last "@", since a quoted local part may contain one itself: "a@b"@x.com
    // gives x.com.
    const QByteArray domain = envelope.sender.address.section(u'@', -1).toLatin1();
    append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    append(headers, "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain + '>');
    append(headers, "From: " + mailboxHeader(envelope.sender));
    append(headers, "Reply-To: " + mailboxHeader({QString(), envelope.sender.address}));
    if (!envelope.to.isEmpty())
        append(headers, "To: " + mailboxListHeader(envelope.to));
    if (!envelope.cc.isEmpty())
        append(headers, "Cc: " + mailboxListHeader(envelope.cc));
    append(headers, "Subject: " + headerText(message.subject));
    return headers;
}

// Everyone who is to receive the mail, Bcc included, as bare addresses without names. An address
// that stands in two lists is entered twice.
StringList recipientsOf(const Envelope& envelope)
{
    StringList recipients(nullptr, curl_slist_free_all);
    for (const QList<Mailbox>* list : {&envelope.to, &envelope.cc, &envelope.bcc})
        for (const Mailbox& mailbox : *list)
            append(recipients, '<' + mailbox.address.toLatin1() + '>');
    return recipients;
}

void addAttachment(curl_mime* mime, const QString& path)
{
    const QFileInfo file(path);
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part)
        throw std::bad_alloc();
    // curl stores the path and reads the file during the transfer, so the file must stay in place
    // until then. It also takes a file name from the path, which the next call removes.
    check(curl_mime_filedata(part, QFile::encodeName(file.absoluteFilePath()).constData()));
    // The file name goes in our own headers, encoded for names outside ASCII.
    check(curl_mime_filename(part, nullptr));
    check(curl_mime_encoder(part, "base64"));
    StringList headers(nullptr, curl_slist_free_all);
    append(headers, attachmentTypeHeader(QMimeDatabase().mimeTypeForFile(file).name(), file.fileName()));
    append(headers, attachmentDispositionHeader(file.fileName()));
    // The final 1 hands the list to the part, which frees it with the MIME tree; release keeps it
    // from being freed twice.
    check(curl_mime_headers(part, headers.release(), 1));
}

MimeHandle messageBody(CURL* curl, const MailMessage& message)
{
    MimeHandle mime(curl_mime_init(curl), curl_mime_free);
    if (!mime)
        throw std::bad_alloc();
    curl_mimepart* text = curl_mime_addpart(mime.get());
    if (!text)
        throw std::bad_alloc();
    const QByteArray html = message.body.toUtf8();
    // curl copies the bytes, so html may go out of scope on return. The explicit size keeps a zero
    // byte from cutting the text short.
    check(curl_mime_data(text, html.constData(), size_t(html.size())));
    check(curl_mime_type(text, "text/html; charset=UTF-8"));
    check(curl_mime_encoder(text, "quoted-printable"));
    // A path that names no existing file is left out and the mail goes without it, whereas
    // desktopMailArguments throws.
    if (!message.attachmentFile.isEmpty() && QFileInfo(message.attachmentFile).isFile())
        addAttachment(mime.get(), message.attachmentFile);
    return mime;
}

// curl_easy_setopt is variadic and converts nothing, so the value must already have the type the
// option reads. That is why numbers are passed as 1L or long(...).
void setOption(CURL* curl, CURLoption option, auto value)
{
    check(curl_easy_setopt(curl, option, value));
}

} // namespace

SmtpSettings SmtpSettings::submissionEndpoint(const QString& endpoint)
{
    // The scheme is put in front only so that QUrl can separate host and port: "host:2525" gives
    // port 2525, "host" alone gives 587.
    const QUrl url(QStringLiteral("smtp://") + endpoint.trimmed(), QUrl::StrictMode);
    SmtpSettings settings;
    // A malformed endpoint becomes an empty host, which serverUrl rejects when a mail is sent.
    settings.host = url.isValid() ? url.host() : QString();
    settings.port = url.port(SubmissionPort);
    settings.tls = SmtpTls::StartTls;
    return settings;
}

void sendSmtpMail(const SmtpSettings& settings, const MailMessage& message)
{
    const Envelope envelope = envelopeOf(message);
    const QByteArray url = serverUrl(settings);
    initialiseCurl();
    EasyHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw std::bad_alloc();

    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray sender = '<' + envelope.sender.address.toLatin1() + '>';
    const QByteArray userName = settings.userName.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(settings.caFile);
    const StringList recipients = recipientsOf(envelope);
    const StringList headers = messageHeaders(envelope, message);
    // Created from the curl handle and declared after it, so it is freed before the handle is.
    const MimeHandle mime = messageBody(curl.get(), message);

    CURL* c = curl.get();
    setOption(c, CURLOPT_ERRORBUFFER, errorText);
    // Keeps curl from using signals for timeouts, which would disturb a program with several
    // threads.
    setOption(c, CURLOPT_NOSIGNAL, 1L);
    setOption(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    setOption(c, CURLOPT_URL, url.constData());
    // Connecting gets at most 30 seconds of the total: a timeout of 120 gives 30 and 120, a
    // timeout of 10 gives 10 for both.
    setOption(c, CURLOPT_CONNECTTIMEOUT, long(std::min(settings.timeoutSeconds, 30)));
    setOption(c, CURLOPT_TIMEOUT, long(settings.timeoutSeconds));
    // The lowest version accepted; newer ones may still be negotiated.
    setOption(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    setOption(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate carry the name of the host, beyond the chain check above.
    setOption(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Left unset, curl keeps its default certificate store.
    if (!settings.caFile.isEmpty())
        setOption(c, CURLOPT_CAINFO, caFile.constData());
    if (!isImplicitTls(settings))
        // Without a login, a server that offers no TLS still gets the mail; with one, never.
        setOption(c, CURLOPT_USE_SSL, long(sendsLogin(settings) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (sendsLogin(settings)) {
        setOption(c, CURLOPT_USERNAME, userName.constData());
        setOption(c, CURLOPT_PASSWORD, password.constData());
        setOption(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    setOption(c, CURLOPT_MAIL_FROM, sender.constData());
    setOption(c, CURLOPT_MAIL_RCPT, recipients.get());
    // Despite its name, this option also supplies the header lines of a mail built with the MIME
    // API.
    setOption(c, CURLOPT_HTTPHEADER, headers.get());
    setOption(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return;
    // kindOf would give Tls here as well; the branch exists for a message that explains why the
    // login was held back.
    if (result == CURLE_USE_SSL_FAILED && sendsLogin(settings))
        throw MailError(MailErrorKind::Tls,
                        QStringLiteral("The mail server %1 offers no encrypted connection (STARTTLS); "
                                       "the login is not sent over a plain connection.")
                            .arg(serverName(settings)));
    // curl does not fill the buffer for every failure; if it is still empty, the general text for
    // the code is used.
    const QString detail = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(result));
    throw MailError(kindOf(result), QStringLiteral("%1 (%2)").arg(detail, serverName(settings)));
}

} // namespace platform::mail
