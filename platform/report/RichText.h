#pragma once
// Rich (HTML) text as the engine measures, paints and exports it. The HTML of a rich memo can
// come from row data, so what it may do is limited: tables nested deeper than kMaxTableNesting
// print as plain text (Qt lays deeply nested tables out in time that grows without bound), and
// pictures come only from the layout's own pictures or from data: URLs; no file, no network.
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QTextDocument;

namespace report {

inline constexpr int kMaxTableNesting = 4;

// The HTML to print: too deep tables flattened to text, <img src="name"> of a picture that
// `picture` knows turned into a data: URL, every other picture source dropped.
QString safeRichText(const QString& html, const std::function<QImage(const QString& name)>& picture);

// A document of that (safe) HTML, laid out to width (reference dots, 0 for no wrapping), that
// loads no resource but data: pictures.
std::unique_ptr<QTextDocument> richTextDocument(const QString& html, const QFont& font, double width);
QString richTextPlain(const QString& html);

} // namespace report
