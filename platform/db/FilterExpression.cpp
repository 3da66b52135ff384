#include "platform/db/FilterExpression.h"

#include "platform/db/DataSetErrors.h"
#include "platform/db/Values.h"

namespace platform::db {

struct FilterExpression::Node {
    enum class Kind { Or, And, Not, Compare, IsNull, In, Column, Literal, Null };
    Kind kind;
    QString op;             // Compare: = <> < <= > >=
    bool negated = false;   // IsNull, In
    int column = -1;        // Column
    QVariant literal;       // Literal
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

using Node = FilterExpression::Node;
using NodePtr = std::unique_ptr<Node>;

struct Token {
    enum class Kind { Name, Number, String, Symbol, End } kind;
    QString text;
    int position;
};

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    int i = 0;
    const int n = s.size();
    const auto fail = [&](const QString& what, int at) {
        throw DataSetError(QStringLiteral("Filter expression: %1 at position %2 in \"%3\"")
                               .arg(what).arg(at + 1).arg(s));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            const int start = i++;
            QString text;
            for (;;) {
                if (i >= n)
                    fail(QStringLiteral("unterminated string"), start);
                if (s[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            tokens.push_back({Token::Kind::String, text, start});
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            const int start = i;
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            tokens.push_back({Token::Kind::Number, s.mid(start, i - start), start});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('$')))
                ++i;
            tokens.push_back({Token::Kind::Name, s.mid(start, i - start), start});
        } else if (c == QLatin1Char('[')) {
            const int start = i;
            const int close = s.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                fail(QStringLiteral("unterminated field name"), start);
            tokens.push_back({Token::Kind::Name, s.mid(i + 1, close - i - 1), start});
            i = close + 1;
        } else {
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
                two == QLatin1String("!=")) {
                tokens.push_back({Token::Kind::Symbol, two == QLatin1String("!=") ? QStringLiteral("<>") : two, i});
                i += 2;
            } else if (QStringLiteral("=<>(),-").contains(c)) {
                tokens.push_back({Token::Kind::Symbol, QString(c), i});
                ++i;
            } else {
                fail(QStringLiteral("unexpected character '%1'").arg(c), i);
            }
        }
    }
    tokens.push_back({Token::Kind::End, QString(), int(n)});
    return tokens;
}

class Parser {
public:
    Parser(const QString& text, const FilterExpression::ResolveColumn& resolve)
        : text_(text), tokens_(tokenize(text)), resolve_(resolve)
    {
    }

    NodePtr parseAll()
    {
        NodePtr root = parseOr();
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(peek().text));
        return root;
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    const Token& take() { return tokens_[pos_++]; }
    bool isWord(const char* word) const
    {
        return peek().kind == Token::Kind::Name && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const
    {
        return peek().kind == Token::Kind::Symbol && peek().text == QLatin1String(symbol);
    }
    [[noreturn]] void fail(const QString& what) const
    {
        throw DataSetError(QStringLiteral("Filter expression: %1 at position %2 in \"%3\"")
                               .arg(what).arg(peek().position + 1).arg(text_));
    }
    void expectSymbol(const char* symbol)
    {
        if (!isSymbol(symbol))
            fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(symbol)));
        ++pos_;
    }
    static NodePtr node(Node::Kind kind)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        return n;
    }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (isWord("OR")) {
            ++pos_;
            NodePtr n = node(Node::Kind::Or);
            n->children.push_back(std::move(left));
            n->children.push_back(parseAnd());
            left = std::move(n);
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (isWord("AND")) {
            ++pos_;
            NodePtr n = node(Node::Kind::And);
            n->children.push_back(std::move(left));
            n->children.push_back(parseNot());
            left = std::move(n);
        }
        return left;
    }

    NodePtr parseNot()
    {
        if (isWord("NOT")) {
            ++pos_;
            NodePtr n = node(Node::Kind::Not);
            n->children.push_back(parseNot());
            return n;
        }
        return parseCondition();
    }

    NodePtr parseCondition()
    {
        if (isSymbol("(")) {
            ++pos_;
            NodePtr inner = parseOr();
            expectSymbol(")");
            return inner;
        }
        NodePtr left = parseOperand();
        if (isWord("IS")) {
            ++pos_;
            NodePtr n = node(Node::Kind::IsNull);
            if (isWord("NOT")) {
                ++pos_;
                n->negated = true;
            }
            if (!isWord("NULL"))
                fail(QStringLiteral("NULL expected"));
            ++pos_;
            n->children.push_back(std::move(left));
            return n;
        }
        bool negated = false;
        if (isWord("NOT")) {
            ++pos_;
            negated = true;
            if (!isWord("IN"))
                fail(QStringLiteral("IN expected"));
        }
        if (isWord("IN")) {
            ++pos_;
            NodePtr n = node(Node::Kind::In);
            n->negated = negated;
            n->children.push_back(std::move(left));
            expectSymbol("(");
            n->children.push_back(parseOperand());
            while (isSymbol(",")) {
                ++pos_;
                n->children.push_back(parseOperand());
            }
            expectSymbol(")");
            return n;
        }
        if (peek().kind == Token::Kind::Symbol &&
            QStringList{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="),
                        QStringLiteral(">"), QStringLiteral(">=")}
                .contains(peek().text)) {
            NodePtr n = node(Node::Kind::Compare);
            n->op = take().text;
            n->children.push_back(std::move(left));
            n->children.push_back(parseOperand());
            return n;
        }
        fail(QStringLiteral("comparison expected"));
    }

    NodePtr parseOperand()
    {
        const Token& t = peek();
        if (t.kind == Token::Kind::Symbol && t.text == QLatin1String("-")) {
            ++pos_;
            if (peek().kind != Token::Kind::Number)
                fail(QStringLiteral("number expected"));
            NodePtr n = parseNumber(take().text);
            n->literal = n->literal.typeId() == QMetaType::LongLong ? QVariant(-n->literal.toLongLong())
                                                                   : QVariant(-n->literal.toDouble());
            return n;
        }
        if (t.kind == Token::Kind::Number)
            return parseNumber(take().text);
        if (t.kind == Token::Kind::String) {
            NodePtr n = node(Node::Kind::Literal);
            n->literal = take().text;
            return n;
        }
        if (t.kind == Token::Kind::Name) {
            if (isWord("NULL")) {
                ++pos_;
                return node(Node::Kind::Null);
            }
            const int column = resolve_(t.text);
            if (column < 0)
                fail(QStringLiteral("unknown field \"%1\"").arg(t.text));
            ++pos_;
            NodePtr n = node(Node::Kind::Column);
            n->column = column;
            return n;
        }
        fail(t.kind == Token::Kind::End ? QStringLiteral("unexpected end") : QStringLiteral("value expected"));
    }

    NodePtr parseNumber(const QString& text)
    {
        NodePtr n = node(Node::Kind::Literal);
        bool ok = false;
        const qlonglong i = text.toLongLong(&ok);
        if (ok) {
            n->literal = i;
            return n;
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("bad number \"%1\"").arg(text));
        n->literal = d;
        return n;
    }

    QString text_;
    std::vector<Token> tokens_;
    const FilterExpression::ResolveColumn& resolve_;
    size_t pos_ = 0;
};

const QVariant& operandValue(const Node& n, std::span<const QVariant> row)
{
    static const QVariant null;
    switch (n.kind) {
    case Node::Kind::Column:
        return row[size_t(n.column)];
    case Node::Kind::Literal:
        return n.literal;
    default:
        return null;
    }
}

bool evaluate(const Node& n, std::span<const QVariant> row)
{
    switch (n.kind) {
    case Node::Kind::Or:
        return evaluate(*n.children[0], row) || evaluate(*n.children[1], row);
    case Node::Kind::And:
        return evaluate(*n.children[0], row) && evaluate(*n.children[1], row);
    case Node::Kind::Not:
        return !evaluate(*n.children[0], row);
    case Node::Kind::IsNull:
        return operandValue(*n.children[0], row).isNull() != n.negated;
    case Node::Kind::In: {
        const QVariant& v = operandValue(*n.children[0], row);
        if (v.isNull())
            return false;
        bool found = false;
        for (size_t i = 1; i < n.children.size() && !found; ++i) {
            const QVariant& item = operandValue(*n.children[i], row);
            found = !item.isNull() && compareValues(v, item) == 0;
        }
        return found != n.negated;
    }
    case Node::Kind::Compare: {
        const Node& l = *n.children[0];
        const Node& r = *n.children[1];
        const QVariant& a = operandValue(l, row);
        const QVariant& b = operandValue(r, row);
        if (l.kind == Node::Kind::Null || r.kind == Node::Kind::Null) {
            const bool bothNull = a.isNull() && b.isNull();
            if (n.op == QLatin1String("="))
                return bothNull;
            if (n.op == QLatin1String("<>"))
                return !bothNull;
            return false;
        }
        if (a.isNull() || b.isNull())
            return false;
        const int c = compareValues(a, b);
        if (n.op == QLatin1String("="))
            return c == 0;
        if (n.op == QLatin1String("<>"))
            return c != 0;
        if (n.op == QLatin1String("<"))
            return c < 0;
        if (n.op == QLatin1String("<="))
            return c <= 0;
        if (n.op == QLatin1String(">"))
            return c > 0;
        return c >= 0;
    }
    default:
        return false;  // operands never stand alone as conditions
    }
}

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& text, const ResolveColumn& resolve)
{
    FilterExpression e;
    if (!text.trimmed().isEmpty())
        e.root_ = Parser(text, resolve).parseAll();
    return e;
}

bool FilterExpression::matches(std::span<const QVariant> row) const
{
    return !root_ || evaluate(*root_, row);
}

} // namespace platform::db
