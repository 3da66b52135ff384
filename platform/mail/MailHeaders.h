#pragma once
// Header texts of an outgoing mail. Header fields are 7-bit: text outside printable ASCII goes
// as UTF-8 encoded words, file names as UTF-8 parameters, and line breaks in any value become
// blanks so that no value can start a header of its own.
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::mail {

struct Mailbox;

// An unstructured value such as the subject.
QByteArray headerText(const QString& text);

// "Jane Roe" <jane@example.com>, or the bare address when there is no name.
QByteArray mailboxHeader(const Mailbox& mailbox);
QByteArray mailboxListHeader(const QList<Mailbox>& mailboxes);

// The Content-Type and Content-Disposition lines of an attached file.
QByteArray attachmentTypeHeader(const QString& mimeType, const QString& fileName);
QByteArray attachmentDispositionHeader(const QString& fileName);

} // namespace platform::mail
