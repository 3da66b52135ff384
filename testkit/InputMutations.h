#pragma once
// Malformed inputs made from valid ones, for tests that feed a reader what people and other
// programs may hand it: a seeded generator edits a few bytes, spans or tokens of a valid file, so
// that a failure is repeated by the same seed.
#include <QByteArray>
#include <QByteArrayList>
#include <random>

namespace testkit {

class InputMutator
{
public:
    // tokens: pieces of the format (markup, keywords, separators) that edits insert besides bytes.
    InputMutator(std::uint32_t seed, QByteArrayList tokens) : random_(seed), tokens_(std::move(tokens))
    {
        tokens_ << "\n" << "\r" << "\r\n" << QByteArray(1, '\0') << "\xc3\xa9" << "\xe9" << "\xef\xbb\xbf"
                << "\xff\xfe" << "\xf0\x9f\x98\x80" << "\xed\xa0\x80" << "\"" << "'" << " " << "-" << "9999999999999999999";
    }

    // One to four edits of the valid text: a byte changed, a token inserted, a span removed,
    // repeated or moved, or the text cut short.
    QByteArray mutate(const QByteArray& valid)
    {
        QByteArray text = valid;
        const int edits = 1 + below(4);
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = text.isEmpty() ? 0 : below(text.size() + 1);
            const qsizetype span = 1 + below(16);
            switch (below(6)) {
            case 0:
                if (at < text.size())
                    text[at] = char(below(256));
                break;
            case 1: text.insert(at, tokens_[below(tokens_.size())]); break;
            case 2: text.remove(at, span); break;
            case 3: text.insert(at, text.mid(below(text.size() + 1), span)); break;
            case 4: {
                const QByteArray piece = text.mid(at, span);
                text.remove(at, span);
                text.insert(below(text.size() + 1), piece);
                break;
            }
            default: text.truncate(at); break;
            }
        }
        return text;
    }

private:
    qsizetype below(qsizetype bound) { return qsizetype(std::uniform_int_distribution<qsizetype>(0, bound - 1)(random_)); }

    std::mt19937 random_;
    QByteArrayList tokens_;
};

} // namespace testkit
