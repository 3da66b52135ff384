/*
 * Packs five invoice texts into tag, length and value bytes, in the fixed order of tags 1 to 5,
 * and returns them as Base64 text. Values go in exactly as the caller formatted them, and one that
 * is too long throws before any payload is returned.
 */
#include "app/shared/EInvoiceQr.h"

#include <stdexcept>

namespace {

constexpr qsizetype maxValueBytes = 255;

void appendItem(QByteArray& payload, char tag, const char* what, const QString& value)
{
    // The limit counts UTF-8 bytes, not characters: 128 Arabic letters of two bytes each make 256
    // and are refused.
    const QByteArray bytes = value.toUtf8();
    if (bytes.size() > maxValueBytes)
        throw std::invalid_argument(std::string("The invoice QR code cannot hold the ") + what + " ("
                                    + std::to_string(bytes.size()) + " bytes; at most 255)");
    payload += tag;
    payload += char(quint8(bytes.size()));
    payload += bytes;
}

} // namespace

QString BuildTlvField(const QString& sellerName, const QString& vatNumber, const QString& timeStamp,
                      const QString& invoiceTotal, const QString& vatTotal)
{
    QByteArray payload;
    appendItem(payload, 1, "seller name", sellerName);
    appendItem(payload, 2, "VAT number", vatNumber);
    appendItem(payload, 3, "time stamp", timeStamp);
    appendItem(payload, 4, "invoice total", invoiceTotal);
    appendItem(payload, 5, "VAT total", vatTotal);
    return QString::fromLatin1(payload.toBase64());
}

QString TlvTimeStamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-ddThh:mm:00Z"));
}
