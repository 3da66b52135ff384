#include "platform/report/PdfJoin.h"

#include "platform/report/PdfObjects.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace report {

namespace {

const QRegularExpression& referencePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\b(\\d+) 0 (R|obj)\\b"));
    return pattern;
}

struct Part {
    explicit Part(const QByteArray& pdf) : objects(pdf) {}
    PdfObjects objects;
    int catalog = 0;
    int info = 0;
    int pages = 0;         // the page tree
    std::vector<int> kids; // its pages, in order
    int base = 0;          // what its object numbers move by
};

int referenceAfter(const QByteArray& text, const char* key)
{
    const QRegularExpression reference(QString::fromLatin1(key) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const auto match = reference.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool readPart(Part& part)
{
    if (!part.objects.read())
        return false;
    part.catalog = part.objects.trailerReference("/Root");
    part.info = part.objects.trailerReference("/Info");
    const PdfObject* catalog = part.objects.find(part.catalog);
    part.pages = catalog ? referenceAfter(part.objects.text(*catalog), "/Pages") : 0;
    const PdfObject* pages = part.objects.find(part.pages);
    if (!pages)
        return false;
    const QString tree = QString::fromLatin1(part.objects.text(*pages));
    const qsizetype kidsStart = tree.indexOf(QLatin1String("/Kids"));
    const qsizetype kidsEnd = tree.indexOf(u']', kidsStart);
    if (kidsStart < 0 || kidsEnd < 0)
        return false;
    auto kids = QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(tree.mid(kidsStart, kidsEnd - kidsStart));
    while (kids.hasNext())
        part.kids.push_back(kids.next().captured(1).toInt());
    return !part.kids.empty();
}

// A subset font's name starts with six letters of its own: the writer makes them from the
// number of the font's descriptor, so a descriptor that moves takes new ones, and the subsets
// of different parts keep different names.
QString subsetTag(int number)
{
    QString tag = QStringLiteral("Q");
    for (int i = 0; i < 5; ++i, number /= 26)
        tag += QChar(u'A' + number % 26);
    return tag;
}

// The dictionary of an object (what comes before its stream, if any) with its object numbers
// moved; stream data stays as written.
QByteArray renumbered(const QByteArray& object, const std::function<int(int)>& move)
{
    const qsizetype streamAt = object.indexOf("stream\n");
    QString head = QString::fromLatin1(streamAt < 0 ? object : object.left(streamAt));
    QString out;
    out.reserve(head.size() + 16);
    qsizetype done = 0;
    auto matches = referencePattern().globalMatch(head);
    while (matches.hasNext()) {
        const auto match = matches.next();
        out += QStringView(head).mid(done, match.capturedStart() - done);
        out += QString::number(move(match.captured(1).toInt())) + QStringLiteral(" 0 ") + match.captured(2);
        done = match.capturedEnd();
    }
    out += QStringView(head).mid(done);
    if (out.contains(QLatin1String("/Type /FontDescriptor"))) {
        const qsizetype name = out.indexOf(QLatin1String("/FontName /Q"));
        const int number = out.section(u' ', 0, 0).toInt();
        if (name >= 0)
            out.replace(name + 11, 6, subsetTag(number));
    }
    QByteArray result = out.toLatin1();
    if (streamAt >= 0)
        result += QByteArrayView(object).sliced(streamAt);
    return result;
}

// The page tree with the joined file's pages.
QByteArray pageTree(const QByteArray& object, const QByteArray& kids)
{
    QString tree = QString::fromLatin1(object);
    const qsizetype open = tree.indexOf(u'[', tree.indexOf(QLatin1String("/Kids")));
    const qsizetype close = tree.indexOf(u']', open);
    tree.replace(open + 1, close - open - 1, u'\n' + QString::fromLatin1(kids));
    tree.replace(QRegularExpression(QStringLiteral("/Count \\d+")), QStringLiteral("/Count %1").arg(kids.count('\n')));
    return tree.toLatin1();
}

// A picture object as the joined file would hold it, without its own number and with its length
// written in: equal for the copies different writers made of one picture. Empty for other objects.
QByteArray pictureContent(const PdfObjects& objects, const QByteArray& object, const std::function<int(int)>& move)
{
    const qsizetype streamAt = object.indexOf("stream\n");
    if (streamAt < 0 || !QByteArrayView(object).first(streamAt).contains("/Subtype /Image"))
        return {};
    static const QRegularExpression indirectLength(QStringLiteral("/Length (\\d+) 0 R"));
    QString head = QString::fromLatin1(object.left(streamAt));
    const auto length = indirectLength.match(head);
    const PdfObject* holder = length.hasMatch() ? objects.find(length.captured(1).toInt()) : nullptr;
    bool ok = false;
    const qsizetype value = holder ? objects.integerValue(*holder, ok) : 0;
    if (!ok)
        return {};
    head.replace(length.capturedStart(), length.capturedLength(), QStringLiteral("/Length %1").arg(value));
    const QByteArray moved = renumbered(head.toLatin1(), move);
    QByteArray content = moved.mid(moved.indexOf("obj"));
    content += QByteArrayView(object).sliced(streamAt);
    return content;
}

} // namespace

std::optional<QByteArray> joinPdfParts(const std::vector<PdfPart>& pdfs)
{
    if (pdfs.empty())
        return std::nullopt;
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<std::pair<size_t, int>> pages;   // document page index, its object in the joined file
    int size = 0;
    qsizetype total = 0;
    for (const PdfPart& pdf : pdfs) {
        auto part = std::make_unique<Part>(pdf.pdf);
        if (!readPart(*part) || part->kids.size() != pdf.pages.size())
            return std::nullopt;
        part->base = size;
        size += part->objects.size();
        total += pdf.pdf.size();
        for (size_t i = 0; i < pdf.pages.size(); ++i)
            pages.emplace_back(pdf.pages[i], part->kids[i] + part->base);
        parts.push_back(std::move(part));
    }
    std::sort(pages.begin(), pages.end());
    QByteArray kids;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].first != i)
            return std::nullopt;
        kids += QByteArray::number(pages[i].second) + " 0 R\n";
    }
    const Part& first = *parts.front();
    QByteArray out = pdfs.front().pdf.left(first.objects.objects().front().offset);
    out.reserve(total);
    std::vector<qsizetype> offsets(size_t(size), -1);
    QHash<QByteArray, int> pictures;   // a picture's object without its number -> its number in the joined file
    for (const auto& partPointer : parts) {
        Part& part = *partPointer;
        const bool isFirst = &part == &first;
        std::map<int, int> sameAs;   // pictures an earlier part holds already
        const auto move = [&](int number) {
            if (const auto same = sameAs.find(number); same != sameAs.end())
                return same->second;
            return number == part.pages ? first.pages : number + part.base;
        };
        for (const PdfObject& object : part.objects.objects()) {
            if (!isFirst && (object.number == part.catalog || object.number == part.info || object.number == part.pages))
                continue;
            const int number = object.number + part.base;
            QByteArray text = part.objects.text(object);
            if (isFirst && object.number == part.pages)
                text = pageTree(text, kids);
            else if (const QByteArray picture = pictureContent(part.objects, text, move); !picture.isEmpty()) {
                // Each writer embeds the pictures its pages show; one copy serves every page.
                if (const auto found = pictures.constFind(picture); found != pictures.cend()) {
                    sameAs[object.number] = *found;
                    continue;
                }
                pictures.insert(picture, number);
            }
            offsets[size_t(number)] = out.size();
            out += renumbered(text, move);
        }
    }
    QString trailer = QString::fromLatin1(first.objects.trailer());
    trailer.replace(QRegularExpression(QStringLiteral("/Size \\d+")), QStringLiteral("/Size %1").arg(size));
    out += crossReference(offsets, trailer.toLatin1(), out.size());
    return out;
}

} // namespace report
