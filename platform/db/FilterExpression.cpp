/*
 * Turns a filter text into a tree of conditions and tests rows against it. The text is first cut
 * into tokens, then a recursive-descent parser builds the tree, looking up field names through the
 * caller's resolver and converting literals to the type of the field they are compared with. That
 * work happens once, in parse(), so matches() only walks the tree and compares values for each
 * row. Faults found while parsing are thrown as DataSetError with their place in the text. A blank
 * text builds no tree and lets every row through.
 */
#include "platform/db/FilterExpression.h"

#include "platform/db/DataSetErrors.h"
#include "platform/db/Values.h"

#include <optional>

namespace platform::db {

namespace {

enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// A LIKE pattern, with the common shapes recognised once.
struct LikePattern {
    // Exact and Prefix need only a string comparison per row; General runs the wildcard matcher.
    enum class Shape { Exact, Prefix, General } shape = Shape::General;
    QString text;  // the pattern; for Exact and Prefix the text without wildcards
};

} // namespace

// One struct serves conditions and operands; the kind decides which members mean something.
// Compare has two children, Not, IsNull and Like have one, and In has the tested value first and
// the list items after it.
struct FilterExpression::Node {
    enum class Kind { Or, And, Not, Compare, IsNull, In, Like, Column, Literal, Null };
    Kind kind;
    Op op = Op::Equal;       // Compare
    bool negated = false;    // IsNull, In, Like
    int column = -1;         // Column
    FieldType type = FieldType::Unknown;  // Column
    QString name;            // Column
    QVariant literal;        // Literal
    // Kept beside the parsed literal because a text field compares with what was typed: 007 stays
    // "007" and does not become 7.
    QString sourceText;      // Literal: the value as written
    bool quoted = false;     // Literal: written as a 'string'
    LikePattern pattern;     // Like
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

using Node = FilterExpression::Node;
using NodePtr = std::unique_ptr<Node>;

[[noreturn]] void fault(const QString& what, int position, const QString& text)
{
    // Long filters are shown by their start: the message names the place anyway.
    const QString shown = text.size() > 200 ? text.left(200) + QStringLiteral("...") : text;
    // Positions are zero-based offsets inside the parser and are shown counting from one.
    throw DataSetError(QStringLiteral("Filter expression: %1 at position %2 in \"%3\"")
                           .arg(what).arg(position + 1).arg(shown));
}

// The position is the offset of the token's first character, including an opening quote or
// bracket, so that messages can point at it.
struct Token {
    enum class Kind { Name, Number, String, Symbol, End } kind;
    QString text;
    int position;
};

// Cuts the whole text at once, so an unterminated string or a stray character is reported before
// any grammar fault. Keywords come out as ordinary names; the parser tells them apart.
std::vector<Token> tokenize(const QString& s)
{
    const int n = int(s.size());
    std::vector<Token> tokens;
    tokens.reserve(size_t(n) / 4 + 1);
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            const int start = i++;
            QString text;
            for (;;) {
                if (i >= n)
                    fault(QStringLiteral("unterminated string"), start, s);
                // A doubled quote stands for one quote inside the string: 'O''Brien' gives
                // O'Brien. A single one ends it.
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
            // Takes digits and points greedily, so "1.2.3" is one token, which parseNumber then
            // refuses.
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
            // Brackets allow names with spaces or signs in them. The first "]" ends the name, so a
            // name cannot contain one.
            const int close = s.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                fault(QStringLiteral("unterminated field name"), start, s);
            tokens.push_back({Token::Kind::Name, s.mid(i + 1, close - i - 1), start});
            i = close + 1;
        } else {
            // Two-character symbols are tried first; otherwise "<=" would split into "<" and "=".
            // "!=" is stored as "<>", so the parser knows only one spelling.
            const QString two = s.mid(i, 2);
            if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
                two == QLatin1String("!=")) {
                tokens.push_back({Token::Kind::Symbol, two == QLatin1String("!=") ? QStringLiteral("<>") : two, i});
                i += 2;
            } else if (QStringLiteral("=<>(),-").contains(c)) {
                tokens.push_back({Token::Kind::Symbol, QString(c), i});
                ++i;
            } else {
                fault(QStringLiteral("unexpected character '%1'").arg(c), i, s);
            }
        }
    }
    // The closing End token lets the parser look at the current token without a bounds check; its
    // position is the length of the text.
    tokens.push_back({Token::Kind::End, QString(), int(n)});
    return tokens;
}

// Gives nothing for the symbols that are not comparisons, such as "(" or ",", and the caller then
// reports the fault.
std::optional<Op> comparison(const QString& symbol)
{
    static const std::pair<const char*, Op> ops[] = {
        {"=", Op::Equal},  {"<>", Op::NotEqual}, {"<", Op::Less},
        {"<=", Op::LessOrEqual}, {">", Op::Greater}, {">=", Op::GreaterOrEqual},
    };
    for (const auto& [text, op] : ops)
        if (symbol == QLatin1String(text))
            return op;
    return std::nullopt;
}

LikePattern compileLike(const QString& text)
{
    // This is the first "%", so Prefix is chosen only when the sole "%" is the last character:
    // "Sm%" becomes the prefix "Sm", while "S%m%" and "%m" stay General. A lone "%" is an empty
    // prefix, which any text starts with.
    const int percent = int(text.indexOf(QLatin1Char('%')));
    const bool underscore = text.contains(QLatin1Char('_'));
    if (percent < 0 && !underscore)
        return {LikePattern::Shape::Exact, text};
    if (!underscore && percent == text.size() - 1)
        return {LikePattern::Shape::Prefix, text.left(percent)};
    return {LikePattern::Shape::General, text};
}

// '%' matches any run of characters, '_' any one; without recursion, going back only to the
// last '%' seen.
bool likeMatches(QStringView value, QStringView pattern)
{
    // star is the place of the last "%" and resume the value position where its run currently
    // ends. On a mismatch the run grows by one character and the rest of the pattern is tried
    // again. With "abcbc" and "a%bc" the first "bc" leaves text over, so the run grows from empty
    // to "b" and then "bc", after which the final "bc" fits.
    qsizetype v = 0, p = 0, star = -1, resume = 0;
    while (v < value.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || pattern[p] == value[v])) {
            ++v;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            star = p++;
            resume = v;
        } else if (star >= 0) {
            p = star + 1;
            v = ++resume;
        } else {
            return false;
        }
    }
    // The value is used up; what is left of the pattern may only be "%", each matching an empty
    // run.
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

// Reads the tokens from left to right, deciding by the current token and never stepping back. Each
// parse method leaves pos_ on the first token it did not use. The resolver is held by reference
// and must outlive the parser.
class Parser {
public:
    Parser(const QString& text, const FilterExpression::ResolveColumn& resolve)
        : text_(text), tokens_(tokenize(text)), resolve_(resolve)
    {
    }

    NodePtr parseAll()
    {
        NodePtr root = parseOr();
        // parseOr stops at the first token it cannot use, so without this check the tail of "a = 1
        // b = 2" would be dropped silently.
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(peek().text));
        return root;
    }

private:
    // Counts a level of nesting for the life of the object.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : parser_(parser)
        {
            // When this throws, the destructor does not run and the count stays raised; that does
            // no harm because the exception ends the parse.
            if (++parser_.depth_ > FilterExpression::kMaxNesting)
                parser_.fail(QStringLiteral("conditions nested more than %1 levels deep")
                                 .arg(FilterExpression::kMaxNesting));
        }
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    const Token& peek() const { return tokens_[pos_]; }
    // Called only once the token's kind has been checked, so End is never taken and peek() stays
    // within the vector.
    const Token& take() { return tokens_[pos_++]; }
    bool isWord(const char* word) const
    {
        // Only name tokens count as keywords, in any letter case; the quoted 'and' is a string and
        // stays a value.
        return peek().kind == Token::Kind::Name && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const
    {
        return peek().kind == Token::Kind::Symbol && peek().text == QLatin1String(symbol);
    }
    [[noreturn]] void fail(const QString& what) const { fault(what, peek().position, text_); }
    [[noreturn]] void failAt(const QString& what, int position) const { fault(what, position, text_); }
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

    // A chain "a OR b OR c" (or AND) becomes one node with all its terms, so that a chain of any
    // length is parsed, evaluated and freed without recursion.
    template <class Next>
    NodePtr parseChain(const char* word, Node::Kind kind, Next next)
    {
        NodePtr first = (this->*next)();
        // A single term is returned as it is, so an Or or And node has at least two children.
        if (!isWord(word))
            return first;
        NodePtr chain = node(kind);
        chain->children.push_back(std::move(first));
        while (isWord(word)) {
            ++pos_;
            chain->children.push_back((this->*next)());
        }
        return chain;
    }

    // OR calls AND, which calls NOT, so AND binds tighter: "a = 1 OR b = 2 AND c = 3" groups as "a
    // = 1 OR (b = 2 AND c = 3)".
    NodePtr parseOr() { return parseChain("OR", Node::Kind::Or, &Parser::parseAnd); }
    NodePtr parseAnd() { return parseChain("AND", Node::Kind::And, &Parser::parseNot); }

    NodePtr parseNot()
    {
        if (!isWord("NOT"))
            return parseCondition();
        // A run of NOTs recurses once per word, so it counts against the nesting limit just as
        // parentheses do.
        Nesting level(*this);
        ++pos_;
        NodePtr n = node(Node::Kind::Not);
        n->children.push_back(parseNot());
        return n;
    }

    NodePtr parseCondition()
    {
        // Parentheses group conditions only, not operands: "(Qty) > 5" fails at the ")" because a
        // comparison is expected there.
        if (isSymbol("(")) {
            Nesting level(*this);
            ++pos_;
            NodePtr inner = parseOr();
            expectSymbol(")");
            return inner;
        }
        // Remembered for faults found only after the whole condition is read, when the current
        // token is already past it.
        const int start = peek().position;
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
        // This NOT follows the operand, as in "a NOT IN (1)"; one standing before the condition
        // was taken by parseNot.
        if (isWord("NOT")) {
            ++pos_;
            negated = true;
            if (!isWord("IN") && !isWord("LIKE"))
                fail(QStringLiteral("IN or LIKE expected"));
        }
        if (isWord("IN")) {
            ++pos_;
            NodePtr n = node(Node::Kind::In);
            n->negated = negated;
            n->children.push_back(std::move(left));
            expectSymbol("(");
            // Read outside the loop so that a list needs at least one item; "IN ()" fails with
            // "value expected".
            n->children.push_back(parseOperand());
            while (isSymbol(",")) {
                ++pos_;
                n->children.push_back(parseOperand());
            }
            expectSymbol(")");
            return typed(std::move(n), start);
        }
        if (isWord("LIKE")) {
            ++pos_;
            if (left->kind != Node::Kind::Column || !isTextual(left->type))
                failAt(QStringLiteral("LIKE needs a text field"), start);
            if (peek().kind != Token::Kind::String)
                fail(QStringLiteral("a 'pattern' expected"));
            NodePtr n = node(Node::Kind::Like);
            n->negated = negated;
            // The pattern is classified here once, not for each row.
            n->pattern = compileLike(take().text);
            n->children.push_back(std::move(left));
            return n;
        }
        if (peek().kind == Token::Kind::Symbol) {
            if (const std::optional<Op> op = comparison(peek().text)) {
                ++pos_;
                NodePtr n = node(Node::Kind::Compare);
                n->op = *op;
                n->children.push_back(std::move(left));
                n->children.push_back(parseOperand());
                return typed(std::move(n), start);
            }
        }
        fail(QStringLiteral("comparison expected"));
    }

    // The values of a comparison with a field become values of the field's type.
    NodePtr typed(NodePtr n, int position) const
    {
        // The first field found sets the type, on whichever side it stands, so "5 < Qty" is
        // treated like "Qty > 5". Without any field the literals keep the types they were written
        // with.
        const Node* field = nullptr;
        for (const NodePtr& child : n->children)
            if (child->kind == Node::Kind::Column) {
                field = child.get();
                break;
            }
        if (!field)
            return n;
        for (NodePtr& child : n->children)
            if (child->kind == Node::Kind::Literal)
                child->literal = literalFor(*field, *child, position);
        return n;
    }

    QVariant literalFor(const Node& field, const Node& literal, int position) const
    {
        if (isTextual(field.type))
            return literal.sourceText;  // text fields compare as text, whatever was written
        try {
            if (isNumeric(field.type)) {
                // A bare number is not forced into the field's type: "Qty > 2.5" on an integer
                // field keeps 2.5 and so accepts 3 but not 2.
                if (!literal.quoted)
                    return literal.literal;
                // A quoted number keeps its decimals even for an integer field.
                return toFieldValue(literal.sourceText.contains(QLatin1Char('.')) ? FieldType::Float : field.type,
                                    literal.sourceText, field.name);
            }
            switch (field.type) {
            case FieldType::Date:
            case FieldType::Time:
            case FieldType::DateTime:
            case FieldType::Boolean:
                return toFieldValue(field.type, literal.quoted ? QVariant(literal.sourceText) : literal.literal,
                                    field.name);
            // For the remaining types the literal stays as parsed: a number if written bare, a
            // string if quoted.
            default:
                return literal.literal;
            }
        } catch (const DataSetError& e) {
            // The conversion error knows nothing of the filter, so its message is thrown again
            // with the place where the condition starts.
            failAt(e.message(), position);
        }
    }

    NodePtr parseOperand()
    {
        // The reference stays valid while pos_ moves on, since the token vector does not change
        // after construction.
        const Token& t = peek();
        // The tokenizer delivers the minus sign separately, and it is accepted only directly
        // before a number; "-Qty" is refused.
        if (t.kind == Token::Kind::Symbol && t.text == QLatin1String("-")) {
            ++pos_;
            if (peek().kind != Token::Kind::Number)
                fail(QStringLiteral("number expected"));
            NodePtr n = parseNumber(take().text);
            // Whole numbers are negated as integers, because a double would turn 9007199254740993
            // into 9007199254740992.
            n->literal = n->literal.typeId() == QMetaType::LongLong ? QVariant(-n->literal.toLongLong())
                                                                   : QVariant(-n->literal.toDouble());
            // A text field compares with the source text, so the sign has to be there as well.
            n->sourceText.prepend(QLatin1Char('-'));
            return n;
        }
        if (t.kind == Token::Kind::Number)
            return parseNumber(take().text);
        if (t.kind == Token::Kind::String) {
            NodePtr n = node(Node::Kind::Literal);
            n->sourceText = take().text;
            n->literal = n->sourceText;
            n->quoted = true;
            return n;
        }
        if (t.kind == Token::Kind::Name) {
            // Tested before the resolver is asked, so the word NULL is not looked up as a field.
            if (isWord("NULL")) {
                ++pos_;
                return node(Node::Kind::Null);
            }
            const FilterExpression::Column column = resolve_(t.text);
            // A negative column is the resolver's sign for an unknown name. The check comes before
            // pos_ moves, so the message points at the name itself.
            if (column.column < 0)
                fail(QStringLiteral("unknown field \"%1\"").arg(t.text));
            ++pos_;
            NodePtr n = node(Node::Kind::Column);
            n->column = column.column;
            n->type = column.type;
            // The resolver may give its own spelling of the name; it is used in conversion
            // messages, with the written one as fallback.
            n->name = column.name.isEmpty() ? t.text : column.name;
            return n;
        }
        fail(t.kind == Token::Kind::End ? QStringLiteral("unexpected end") : QStringLiteral("value expected"));
    }

    NodePtr parseNumber(const QString& text)
    {
        NodePtr n = node(Node::Kind::Literal);
        n->sourceText = text;
        bool ok = false;
        // Whole numbers are tried first to keep all their digits. 9223372036854775807 still fits;
        // one more overflows and falls through to the double below.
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
    int depth_ = 0;
};

// Returns a reference so that testing a row copies no values; the static null lives on after the
// call. The row must reach at least to the highest column number the resolver gave, as the index
// is not checked here.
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

// Only the sign of c counts: negative when the left value sorts first, zero when both are equal.
bool compared(Op op, int c)
{
    switch (op) {
    case Op::Equal: return c == 0;
    case Op::NotEqual: return c != 0;
    case Op::Less: return c < 0;
    case Op::LessOrEqual: return c <= 0;
    case Op::Greater: return c > 0;
    case Op::GreaterOrEqual: return c >= 0;
    }
    return false;
}

// Knows only true and false, without SQL's third state "unknown"; a test on a null value mostly
// comes out false. Or and And stop at the first child that settles the result. Chains are flat, so
// the recursion depth follows the nesting the parser has limited.
bool evaluate(const Node& n, std::span<const QVariant> row)
{
    switch (n.kind) {
    case Node::Kind::Or:
        for (const NodePtr& child : n.children)
            if (evaluate(*child, row))
                return true;
        return false;
    case Node::Kind::And:
        for (const NodePtr& child : n.children)
            if (!evaluate(*child, row))
                return false;
        return true;
    case Node::Kind::Not:
        // Plain inversion, so a null can pass here: for a null field "NOT a IN (1)" is true, while
        // "a NOT IN (1)" is false.
        return !evaluate(*n.children[0], row);
    case Node::Kind::IsNull:
        // Comparing with negated flips the result for IS NOT NULL.
        return operandValue(*n.children[0], row).isNull() != n.negated;
    case Node::Kind::In: {
        const QVariant& v = operandValue(*n.children[0], row);
        if (v.isNull())
            return false;
        bool found = false;
        // Child 0 is the tested value, so the items start at 1. Null items are passed over, which
        // makes "3 NOT IN (1, NULL)" true, where SQL would give unknown.
        for (size_t i = 1; i < n.children.size() && !found; ++i) {
            const QVariant& item = operandValue(*n.children[i], row);
            found = !item.isNull() && compareValues(v, item) == 0;
        }
        return found != n.negated;
    }
    case Node::Kind::Like: {
        const QVariant& v = operandValue(*n.children[0], row);
        if (v.isNull())
            return false;  // as in SQL, neither LIKE nor NOT LIKE holds for a null
        const QString text = v.toString();
        bool match = false;
        switch (n.pattern.shape) {
        // Exact and prefix tests respect letter case, as the general matcher does: "sm%" does not
        // find "Smith".
        case LikePattern::Shape::Exact: match = text == n.pattern.text; break;
        case LikePattern::Shape::Prefix: match = text.startsWith(n.pattern.text); break;
        case LikePattern::Shape::General: match = likeMatches(text, n.pattern.text); break;
        }
        return match != n.negated;
    }
    case Node::Kind::Compare: {
        const Node& l = *n.children[0];
        const Node& r = *n.children[1];
        const QVariant& a = operandValue(l, row);
        const QVariant& b = operandValue(r, row);
        // This is about the word NULL written in the filter: "a = NULL" works like IS NULL and "a
        // <> NULL" like IS NOT NULL, while the ordering operators never hold.
        if (l.kind == Node::Kind::Null || r.kind == Node::Kind::Null) {
            const bool bothNull = a.isNull() && b.isNull();
            if (n.op == Op::Equal)
                return bothNull;
            if (n.op == Op::NotEqual)
                return !bothNull;
            return false;
        }
        // A null that comes from the row fails every operator, "<>" included: "a <> 5" leaves out
        // rows where a is null.
        if (a.isNull() || b.isNull())
            return false;
        return compared(n.op, compareValues(a, b));
    }
    default:
        return false;  // operands never stand alone as conditions
    }
}

} // namespace

// The special members are defaulted here, after Node's definition, because destroying the tree
// needs the complete type.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& text, const ResolveColumn& resolve)
{
    FilterExpression e;
    // Text of spaces alone counts as no filter and does not reach the parser, which would report
    // an unexpected end.
    if (!text.trimmed().isEmpty())
        e.root_ = Parser(text, resolve).parseAll();
    return e;
}

bool FilterExpression::matches(std::span<const QVariant> row) const
{
    // Without a tree there is no condition to fail, so the row matches; this also holds for a
    // default-constructed expression.
    return !root_ || evaluate(*root_, row);
}

} // namespace platform::db
