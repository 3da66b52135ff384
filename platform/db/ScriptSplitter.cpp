/*
 * Walks the script once, collecting a statement in current_ until the terminator in force is
 * reached. Comments, quoted text and q literals are consumed as wholes, so a terminator inside
 * them ends nothing. A finished statement either changes the terminator for what follows or is
 * classified and stored with its line range. Line counting moves along with the position, and an
 * unclosed construct stops the walk while keeping the statements already found.
 */
#include "platform/db/ScriptSplitter.h"

#include <QRegularExpression>

namespace platform::db {

namespace {

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Four bracket kinds close with their counterpart; another delimiter closes itself, so q'!it's!'
// ends at !'.
QChar closingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(': return QLatin1Char(')');
    case '{': return QLatin1Char('}');
    case '[': return QLatin1Char(']');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}

class Splitter
{
public:
    explicit Splitter(const QString& script) : text_(script) {}

    SplitScript run()
    {
        while (pos_ < text_.size() && !stopped_)
            step();
        // Text left over after the last terminator is an error, not a statement; blank leftovers
        // are ignored.
        if (!stopped_ && !current_.trimmed().isEmpty())
            fail(startLine_, QStringLiteral("The statement has no terminator (\"%1\") at the end of the script").arg(terminator_));
        return std::move(result_);
    }

private:
    void step()
    {
        const QChar c = text_.at(pos_);
        const QChar next = pos_ + 1 < text_.size() ? text_.at(pos_ + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // Stops at the line break without consuming it, so the next step counts the line and,
            // inside a statement, keeps the break between words.
            while (pos_ < text_.size() && text_.at(pos_) != u'\n' && text_.at(pos_) != u'\r')
                ++pos_;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            blockComment();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted(c);
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'')
                   && (pos_ == 0 || !isIdentifierChar(text_.at(pos_ - 1)))) {
            // A q that continues a word, as in seq'x', does not get here; the quote after it then
            // starts an ordinary string.
            alternativeLiteral();
        } else if (terminatorAt(pos_)) {
            pos_ += terminator_.size();
            finishStatement();
        } else {
            append(c);
            ++pos_;
        }
    }

    // Terminators match without regard to case; one that begins or ends with a letter or digit
    // ends a statement only as a word of its own ("GO" does not end "... FROM GOODS").
    bool terminatorAt(qsizetype at) const
    {
        if (!QStringView(text_).mid(at).startsWith(terminator_, Qt::CaseInsensitive))
            return false;
        // The terminator has at least one character, starting as ";" and later replaced by a
        // non-empty capture, so front() and back() are valid.
        const qsizetype end = at + terminator_.size();
        if (isIdentifierChar(terminator_.front()) && at > 0 && isIdentifierChar(text_.at(at - 1)))
            return false;
        return !(isIdentifierChar(terminator_.back()) && end < text_.size() && isIdentifierChar(text_.at(end)));
    }

    // Lines end in LF, CR LF or a bare CR.
    bool endsLine(qsizetype at) const
    {
        return text_.at(at) == u'\n' || (text_.at(at) == u'\r' && (at + 1 == text_.size() || text_.at(at + 1) != u'\n'));
    }

    int lineEndsIn(qsizetype from, qsizetype to) const
    {
        int count = 0;
        for (qsizetype i = from; i < to; ++i)
            count += endsLine(i) ? 1 : 0;
        return count;
    }

    void append(QChar c)
    {
        // Must run while pos_ still points at c, since the line test looks at the script and not
        // at the character passed in.
        const bool lineEnd = endsLine(pos_);
        // Blanks before a statement are dropped but their line breaks counted, so startLine_
        // becomes the line of its first real character.
        if (current_.isEmpty() && c.isSpace()) {
            line_ += lineEnd ? 1 : 0;
            return;
        }
        if (current_.isEmpty())
            startLine_ = line_;
        current_ += c;
        line_ += lineEnd ? 1 : 0;
    }

    void appendVerbatim(qsizetype from, qsizetype to)
    {
        if (current_.isEmpty())
            startLine_ = line_;
        const QStringView slice = QStringView(text_).mid(from, to - from);
        current_ += slice;
        line_ += lineEndsIn(from, to);
        pos_ = to;
    }

    void blockComment()
    {
        const qsizetype end = text_.indexOf(QStringLiteral("*/"), pos_ + 2);
        if (end < 0) {
            fail(line_, QStringLiteral("The comment is not closed"));
            return;
        }
        line_ += lineEndsIn(pos_, end);
        if (!current_.isEmpty())
            current_ += QLatin1Char(' ');
        pos_ = end + 2;
    }

    // A string or quoted identifier; a doubled quote stands for itself.
    void quoted(QChar quote)
    {
        qsizetype at = pos_ + 1;
        for (;;) {
            const qsizetype close = text_.indexOf(quote, at);
            if (close < 0) {
                // line_ has not moved yet, so the error names the line where the quote opened.
                fail(line_, quote == QLatin1Char('\'') ? QStringLiteral("The string is not closed")
                                                       : QStringLiteral("The quoted name is not closed"));
                return;
            }
            // For 'it''s' the first candidate is followed by another quote, so the search resumes
            // after the pair and ends at the last one.
            if (close + 1 < text_.size() && text_.at(close + 1) == quote) {
                at = close + 2;
                continue;
            }
            appendVerbatim(pos_, close + 1);
            return;
        }
    }

    // q'<delimiter>...<closing delimiter>'
    void alternativeLiteral()
    {
        if (pos_ + 2 >= text_.size()) {
            fail(line_, QStringLiteral("The string is not closed"));
            return;
        }
        // q'{it's}' closes at }', so the lone quote inside is plain text.
        const QString closing = QString(closingDelimiter(text_.at(pos_ + 2))) + QLatin1Char('\'');
        const qsizetype close = text_.indexOf(closing, pos_ + 3);
        if (close < 0) {
            fail(line_, QStringLiteral("The string is not closed"));
            return;
        }
        appendVerbatim(pos_, close + 2);
    }

    void finishStatement()
    {
        const QString statement = current_.trimmed();
        current_.clear();
        if (statement.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM(?:\\s+(\\S+))?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        // With ";" in force, "SET TERM ^ ;" arrives here as "SET TERM ^" and makes ^ the
        // terminator; it is not passed on as a statement.
        const QRegularExpressionMatch term = setTerm.match(statement);
        if (term.hasMatch()) {
            const QString terminator = term.captured(1);
            // The old terminator stays in force and splitting goes on, unlike after fail().
            if (terminator.isEmpty())
                result_.errors << ScriptError{startLine_, statement, QStringLiteral("SET TERM needs a terminator")};
            else
                terminator_ = terminator;
            return;
        }
        ScriptStatement parsed;
        parsed.text = statement;
        parsed.firstLine = startLine_;
        parsed.lastLine = line_;
        classify(parsed);
        result_.statements << parsed;
    }

    static void classify(ScriptStatement& statement)
    {
        using Kind = ScriptStatement::Kind;
        // Comparison uses a single-spaced upper-case copy, so "set names utf8" gives the argument
        // UTF8, while the statement's text stays as written. What matches nothing keeps the
        // default kind Sql.
        const QString simple = statement.text.simplified().toUpper();
        static const QRegularExpression dialect(QStringLiteral("^SET SQL DIALECT (\\S+)$"));
        static const QRegularExpression names(QStringLiteral("^SET NAMES (\\S+)$"));
        static const QRegularExpression clientSetting(QStringLiteral(
            "^SET (AUTODDL|AUTO|ECHO|BAIL|LIST|COUNT|HEADING|STATS|TIME|PLAN|PLANONLY|WARNINGS|WNG|BLOB|"
            "BLOBDISPLAY|ROWCOUNT|MAXROWS|SQLDA_DISPLAY|EXPLAIN|KEEP_TRAN_PARAMS|PER_TABLE_STATS|"
            "EXEC_PATH_DISPLAY)\\b"));
        if (simple == QLatin1String("COMMIT") || simple == QLatin1String("COMMIT WORK")) {
            statement.kind = Kind::Commit;
        } else if (simple == QLatin1String("ROLLBACK") || simple == QLatin1String("ROLLBACK WORK")) {
            statement.kind = Kind::Rollback;
        } else if (const auto m = dialect.match(simple); m.hasMatch()) {
            statement.kind = Kind::SetSqlDialect;
            statement.argument = m.captured(1);
        } else if (const auto n = names.match(simple); n.hasMatch()) {
            statement.kind = Kind::SetNames;
            statement.argument = n.captured(1);
        } else if (clientSetting.match(simple).hasMatch()) {
            statement.kind = Kind::ClientSetting;
        }
    }

    // Records what was collected so far as the statement and ends the walk, since it is unknown
    // where an unclosed construct was meant to end.
    void fail(int line, const QString& message)
    {
        result_.errors << ScriptError{line, current_.trimmed(), message};
        stopped_ = true;
    }

    // A reference, so the script must outlive the splitter; splitScript() creates and uses it
    // within one call.
    const QString& text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int startLine_ = 1;
    QString terminator_ = QStringLiteral(";");
    QString current_;
    bool stopped_ = false;
    SplitScript result_;
};

} // namespace

SplitScript splitScript(const QString& script)
{
    return Splitter(script).run();
}

bool isDefinitionStatement(const QString& statement)
{
    // Looks at the leading words, so a CREATE further inside another statement does not count; the
    // word boundary keeps CREATED from matching.
    static const QRegularExpression definition(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|DECLARE|COMMENT|GRANT|REVOKE|SET\\s+GENERATOR|SET\\s+STATISTICS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return definition.match(statement).hasMatch();
}

} // namespace platform::db
