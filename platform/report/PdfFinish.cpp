#include "platform/report/PdfFinish.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <vector>

namespace report {

namespace {

struct PdfObject {
    int number = 0;
    qsizetype offset = 0;
    qsizetype end = 0;
    std::optional<QByteArray> replaced;
};

// Reads the white-space separated words of the cross-reference table.
class Words {
public:
    Words(const QByteArray& text, qsizetype at) : text_(text), at_(at) {}
    QByteArray next()
    {
        while (at_ < text_.size() && isSpace(text_[at_]))
            ++at_;
        const qsizetype start = at_;
        while (at_ < text_.size() && !isSpace(text_[at_]))
            ++at_;
        return text_.mid(start, at_ - start);
    }
    qsizetype position() const { return at_; }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    const QByteArray& text_;
    qsizetype at_;
};

// A PDF text string: UTF-16BE with its byte-order mark, as the writer writes its own.
QByteArray pdfText(const QString& text)
{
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

QByteArray lengthObject(int number, qsizetype length)
{
    return QByteArray::number(number) + " 0 obj\n" + QByteArray::number(length) + "\nendobj\n";
}

class PdfFile {
public:
    explicit PdfFile(const QByteArray& pdf) : pdf_(pdf) {}

    bool read()
    {
        const qsizetype startxref = pdf_.lastIndexOf("startxref");
        if (startxref < 0)
            return false;
        bool ok = false;
        xref_ = Words(pdf_, startxref + 9).next().toLongLong(&ok);
        if (!ok || !pdf_.mid(xref_).startsWith("xref"))
            return false;
        Words words(pdf_, xref_ + 4);
        if (words.next() != "0")
            return false;
        size_ = words.next().toInt(&ok);
        if (!ok || size_ < 1)
            return false;
        for (int number = 0; number < size_; ++number) {
            const qsizetype offset = words.next().toLongLong(&ok);
            const QByteArray generation = words.next();
            const QByteArray kind = words.next();
            if (!ok || (kind != "n" && kind != "f"))
                return false;
            if (kind == "n") {
                if (generation.toInt() != 0 || offset <= 0 || offset >= xref_)
                    return false;
                objects_.push_back({number, offset, 0, {}});
            }
        }
        if (words.next() != "trailer")
            return false;
        trailer_ = pdf_.mid(words.position(), startxref - words.position()).trimmed();
        std::sort(objects_.begin(), objects_.end(), [](const PdfObject& a, const PdfObject& b) { return a.offset < b.offset; });
        for (size_t i = 0; i < objects_.size(); ++i) {
            PdfObject& object = objects_[i];
            object.end = i + 1 < objects_.size() ? objects_[i + 1].offset : xref_;
            if (!pdf_.mid(object.offset, 32).startsWith(QByteArray::number(object.number) + " 0 obj"))
                return false;
            byNumber_[object.number] = &object;
        }
        return !objects_.empty();
    }

    bool addAuthor(const QString& author)
    {
        const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")).match(QString::fromLatin1(trailer_));
        PdfObject* object = info.hasMatch() ? find(info.captured(1).toInt()) : nullptr;
        if (!object)
            return false;
        QByteArray body = text(*object);
        const qsizetype open = body.indexOf("<<");
        if (open < 0)
            return false;
        body.insert(open + 2, "\n/Author " + pdfText(author));
        object->replaced = body;
        return true;
    }

    // A picture that does not decode stays as it was.
    void encodeJpegPictures(int quality)
    {
        static const QByteArray streamStart(">>\nstream\n");
        const QRegularExpression indirectLength(QStringLiteral("/Length (\\d+) 0 R"));
        for (PdfObject& object : objects_) {
            const QByteArray body = text(object);
            const qsizetype dictionaryEnd = body.indexOf(streamStart);
            if (dictionaryEnd < 0)
                continue;
            const QByteArray dictionary = body.left(dictionaryEnd);
            if (!dictionary.contains("/Subtype /Image") || !dictionary.contains("/Filter /DCTDecode"))
                continue;
            const auto length = indirectLength.match(QString::fromLatin1(dictionary));
            PdfObject* lengthHolder = length.hasMatch() ? find(length.captured(1).toInt()) : nullptr;
            if (!lengthHolder)
                continue;
            bool ok = false;
            const qsizetype oldLength = lengthValue(*lengthHolder, ok);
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
            object.replaced = body.left(dataStart) + encoded + body.mid(dataStart + oldLength);
            lengthHolder->replaced = lengthObject(lengthHolder->number, encoded.size());
        }
    }

    QByteArray write() const
    {
        QByteArray out = pdf_.left(objects_.front().offset);
        out.reserve(pdf_.size());
        std::vector<qsizetype> offsets(size_t(size_), -1);
        for (const PdfObject& object : objects_) {
            offsets[size_t(object.number)] = out.size();
            out += text(object);
        }
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(size_) + "\n";
        for (const qsizetype offset : offsets)
            out += offset < 0 ? QByteArray("0000000000 65535 f \n")
                              : QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n" + trailer_ + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    PdfObject* find(int number) const
    {
        const auto it = byNumber_.find(number);
        return it == byNumber_.end() ? nullptr : it->second;
    }
    QByteArray text(const PdfObject& object) const
    {
        return object.replaced ? *object.replaced : pdf_.mid(object.offset, object.end - object.offset);
    }
    qsizetype lengthValue(const PdfObject& object, bool& ok) const
    {
        Words words(pdf_, object.offset);
        words.next();  // number
        words.next();  // generation
        if (words.next() != "obj") {
            ok = false;
            return 0;
        }
        return words.next().toLongLong(&ok);
    }

    const QByteArray& pdf_;
    qsizetype xref_ = 0;
    int size_ = 0;
    QByteArray trailer_;
    std::vector<PdfObject> objects_;
    std::map<int, PdfObject*> byNumber_;
};

} // namespace

std::optional<QByteArray> finishPdf(const QByteArray& pdf, const PdfFinish& finish)
{
    PdfFile file(pdf);
    if (!file.read())
        return std::nullopt;
    if (!finish.author.isEmpty() && !file.addAuthor(finish.author))
        return std::nullopt;
    if (finish.jpegQuality > 0)
        file.encodeJpegPictures(std::min(finish.jpegQuality, 100));
    return file.write();
}

} // namespace report
