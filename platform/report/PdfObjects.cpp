/*
 * Splits a PDF into its objects by following the file's own cross-reference table, and puts it
 * together again with fresh offsets. Reading starts at the end of the file, goes to the table and
 * from there to the objects; lookups and replacements then work on that list until it is written.
 * The source bytes are referenced, not copied, so they must outlive the reader, and the other
 * calls rely on a read that succeeded.
 */
#include "platform/report/PdfObjects.h"

#include <QRegularExpression>

#include <algorithm>

namespace report {

namespace {

// Reads the white-space separated words of the cross-reference table.
class Words {
public:
    Words(const QByteArray& text, qsizetype at) : text_(text), at_(at) {}
    // Gives an empty word at the end of the text, which then fails the caller's number or keyword
    // check.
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

} // namespace

bool PdfObjects::read()
{
    const qsizetype startxref = pdf_.lastIndexOf("startxref");
    if (startxref < 0)
        return false;
    bool ok = false;
    xref_ = Words(pdf_, startxref + 9).next().toLongLong(&ok);
    if (!ok || !pdf_.mid(xref_, 4).startsWith("xref"))
        return false;
    Words words(pdf_, xref_ + 4);
    // The table has to start at object 0; its entries are then numbered by counting.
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
    // An object's end is not recorded in the file, so it is taken from the next offset: objects at
    // 15 and 200 with the table at 500 end at 200 and 500.
    std::sort(objects_.begin(), objects_.end(), [](const PdfObject& a, const PdfObject& b) { return a.offset < b.offset; });
    for (size_t i = 0; i < objects_.size(); ++i) {
        PdfObject& object = objects_[i];
        object.end = i + 1 < objects_.size() ? objects_[i + 1].offset : xref_;
        if (!pdf_.mid(object.offset, 32).startsWith(QByteArray::number(object.number) + " 0 obj"))
            return false;
        // Points into the vector, so objects must not be added, removed or reordered from here on.
        byNumber_[object.number] = &object;
    }
    // Writing takes the first object's offset, so an empty list counts as a failure.
    return !objects_.empty();
}

PdfObject* PdfObjects::find(int number) const
{
    const auto it = byNumber_.find(number);
    return it == byNumber_.end() ? nullptr : it->second;
}

QByteArray PdfObjects::text(const PdfObject& object) const
{
    return object.replaced ? *object.replaced : pdf_.mid(object.offset, object.end - object.offset);
}

int PdfObjects::trailerReference(const char* key) const
{
    const QRegularExpression reference(QRegularExpression::escape(QString::fromLatin1(key)) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const auto match = reference.match(QString::fromLatin1(trailer_));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Reads the source bytes, so a replacement set on the object is not seen here.
qsizetype PdfObjects::integerValue(const PdfObject& object, bool& ok) const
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

QByteArray PdfObjects::write() const
{
    // Keeps the file header, which is whatever stands before the first object.
    QByteArray out = pdf_.left(objects_.front().offset);
    out.reserve(pdf_.size());
    // Numbers without an object stay at -1 and become free entries.
    std::vector<qsizetype> offsets(size_t(size_), -1);
    for (const PdfObject& object : objects_) {
        offsets[size_t(object.number)] = out.size();
        out += text(object);
    }
    out += crossReference(offsets, trailer_, out.size());
    return out;
}

QByteArray crossReference(const std::vector<qsizetype>& offsets, const QByteArray& trailer, qsizetype tableAt)
{
    QByteArray out = "xref\n0 " + QByteArray::number(qsizetype(offsets.size())) + "\n";
    out.reserve(out.size() + 20 * qsizetype(offsets.size()) + trailer.size() + 40);
    // Each entry must be exactly 20 bytes, as readers find entries by position: offset 15 becomes
    // "0000000015 00000 n " and a newline.
    for (const qsizetype offset : offsets)
        out += offset < 0 ? QByteArray("0000000000 65535 f \n")
                          : QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(tableAt) + "\n%%EOF\n";
    return out;
}

} // namespace report
