#include "app/shared/Wildcard.h"

namespace {

// Greedy matching that returns to the last star on a mismatch: linear in practice and never
// exponential, however many stars the pattern has.
bool matches(QStringView text, QStringView pattern)
{
    qsizetype t = 0, p = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && pattern[p] == text[t]))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool WildcardMatch(const QString& text, const QString& pattern)
{
    if (pattern == QLatin1String("*"))
        return true;
    if (text.isEmpty())
        return pattern.isEmpty();
    return matches(text, pattern);
}

bool WildcardMatchEx(const QString& text, const QString& pattern)
{
    return WildcardMatch(text.left(255), pattern.left(255));
}
