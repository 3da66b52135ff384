#include "platform/report/RichText.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace report {

namespace {

class SafeTextDocument : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource || name.scheme() != u"data")
            return QVariant();
        // data:image/png;base64,....
        const QString path = name.path();
        const qsizetype comma = path.indexOf(u',');
        if (comma < 0 || !path.left(comma).endsWith(QLatin1String(";base64")))
            return QVariant();
        QImage image;
        if (!image.loadFromData(QByteArray::fromBase64(path.mid(comma + 1).toLatin1())))
            return QVariant();
        return image;
    }
};

QString dataUrl(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

int tableNesting(const QString& html)
{
    static const QRegularExpression tableTag(QStringLiteral("<(/?)table\\b"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0, deepest = 0;
    for (auto it = tableTag.globalMatch(html); it.hasNext();) {
        const bool closing = !it.next().capturedView(1).isEmpty();
        depth = closing ? std::max(0, depth - 1) : depth + 1;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

QString plainFromTags(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression breaks(QStringLiteral("<(br|/p|/tr|/div|/li|/h[1-6])\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    text.replace(breaks, QStringLiteral("\n"));
    text.remove(tags);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace

QString safeRichText(const QString& html, const std::function<QImage(const QString&)>& picture)
{
    if (tableNesting(html) > kMaxTableNesting)
        return Qt::convertFromPlainText(plainFromTags(html));
    static const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression src(QStringLiteral("\\bsrc\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return html;
    QString out;
    qsizetype done = 0;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        out += QStringView(html).mid(done, tag.capturedStart() - done);
        done = tag.capturedEnd();
        QString element = tag.captured();
        const QRegularExpressionMatch s = src.match(element);
        const QString source = s.hasMatch() ? s.captured(2) + s.captured(3) + s.captured(4) : QString();
        if (source.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive)) {
            out += element;
            continue;
        }
        const QImage image = picture && !source.isEmpty() ? picture(source) : QImage();
        if (image.isNull())
            continue; // a picture from anywhere else is left out
        element.replace(s.capturedStart(), s.capturedLength(), "src=\"" + dataUrl(image) + u'"');
        out += element;
    }
    out += QStringView(html).mid(done);
    return out;
}

std::unique_ptr<QTextDocument> richTextDocument(const QString& html, const QFont& font, double width)
{
    auto doc = std::make_unique<SafeTextDocument>();
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    if (width > 0)
        doc->setTextWidth(width);
    return doc;
}

QString richTextPlain(const QString& html) { return richTextDocument(html, QFont(), 0)->toPlainText(); }

} // namespace report
