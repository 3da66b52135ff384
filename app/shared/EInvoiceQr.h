#pragma once
// The QR payload of simplified tax invoices: five tag-length-value items (seller name, VAT
// registration number, time stamp, total with VAT, VAT total) in Base64.
#include <QDateTime>
#include <QString>

// Each item is its tag (1 to 5), the byte length of its UTF-8 value, then those bytes.
// Throws std::invalid_argument for a value longer than 255 bytes, which one length byte
// cannot describe.
QString BuildTlvField(const QString& sellerName, const QString& vatNumber, const QString& timeStamp,
                      const QString& invoiceTotal, const QString& vatTotal);

// The time stamp item of a printing moment: "yyyy-mm-ddThh:nn:00Z" (seconds always 00).
QString TlvTimeStamp(const QDateTime& moment);
