/*
 * Edits a finished PDF in memory by swapping whole objects. The bytes are split into objects
 * first, then the author goes into the information dictionary and JPEG streams are encoded again,
 * both as replacement texts on the objects. Only the final write puts them together and computes
 * new offsets, so an edit may change an object's length freely.
 */
#include "platform/report/PdfFinish.h"

#include "platform/report/PdfObjects.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>

#include <algorithm>

namespace report {

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, as the writer writes its own.
QByteArray pdfText(const QString& text)
{
    // Escaping works on bytes, not characters, since either half of a UTF-16 unit can equal a
    // delimiter: "(" is U+0028 and comes out as 00 5C 28.
    QByteArray out("(\xFE\xFF");
    for (const QChar c : text) {
        for (const char byte : {char(c.unicode() >> 8), char(c.unicode() & 0xFF)}) {
            if (byte == '(' || byte == ')' || byte == '\\')
                out += '\\';
            out += byte;
        }
    }
    return out + ')';
}

// Ends in a newline because the next object is appended straight after it.
QByteArray lengthObject(int number, qsizetype length)
{
    return QByteArray::number(number) + " 0 obj\n" + QByteArray::number(length) + "\nendobj\n";
}

bool addAuthor(PdfObjects& file, const QString& author)
{
    PdfObject* object = file.find(file.trailerReference("/Info"));
    if (!object)
        return false;
    QByteArray body = file.text(*object);
    const qsizetype open = body.indexOf("<<");
    if (open < 0)
        return false;
    body.insert(open + 2, "\n/Author " + pdfText(author));
    object->replaced = body;
    return true;
}

// A picture that does not decode stays as it was.
void encodeJpegPictures(PdfObjects& file, int quality)
{
    static const QByteArray streamStart(">>\nstream\n");
    const QRegularExpression indirectLength(QStringLiteral("/Length (\\d+) 0 R"));
    for (PdfObject& object : file.objects()) {
        const QByteArray body = file.text(object);
        const qsizetype dictionaryEnd = body.indexOf(streamStart);
        if (dictionaryEnd < 0)
            continue;
        const QByteArray dictionary = body.left(dictionaryEnd);
        if (!dictionary.contains("/Subtype /Image") || !dictionary.contains("/Filter /DCTDecode"))
            continue;
        const auto length = indirectLength.match(QString::fromLatin1(dictionary));
        // The length sits in an object of its own, so a new stream needs two replacements; a
        // picture with a direct length is skipped.
        PdfObject* lengthHolder = length.hasMatch() ? file.find(length.captured(1).toInt()) : nullptr;
        if (!lengthHolder)
            continue;
        bool ok = false;
        const qsizetype oldLength = file.integerValue(*lengthHolder, ok);
        const qsizetype dataStart = dictionaryEnd + streamStart.size();
        if (!ok || dataStart + oldLength > body.size())
            continue;
        const QImage picture = QImage::fromData(body.mid(dataStart, oldLength), "JPEG");
        if (picture.isNull())
            continue;
        QByteArray encoded;
        QBuffer buffer(&encoded);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        if (!writer.write(picture))
            continue;
        // Keeps the dictionary before the data and the "endstream" after it; the length object
        // must change along with it.
        object.replaced = body.left(dataStart) + encoded + body.mid(dataStart + oldLength);
        lengthHolder->replaced = lengthObject(lengthHolder->number, encoded.size());
    }
}

} // namespace

std::optional<QByteArray> finishPdf(const QByteArray& pdf, const PdfFinish& finish)
{
    PdfObjects file(pdf);
    if (!file.read())
        return std::nullopt;
    // A missing information dictionary gives up the whole finish, whereas a picture that cannot be
    // encoded again is merely left alone.
    if (!finish.author.isEmpty() && !addAuthor(file, finish.author))
        return std::nullopt;
    if (finish.jpegQuality > 0)
        encodeJpegPictures(file, std::min(finish.jpegQuality, 100));
    return file.write();
}

} // namespace report
