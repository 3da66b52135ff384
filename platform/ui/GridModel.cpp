/*
 * Narrows, searches and sorts the rows of a source model by compiling the user's text into regular
 * expressions once and testing source rows against them. The filter setters store their state and
 * end in one shared refilter, which makes the proxy ask filterAcceptsRow again. That test joins
 * the column filters with the find terms, while data marks matching cells when the find panel does
 * not filter. Filters, captions and read-only marks are kept by source column, so sorting rows
 * does not disturb them.
 */
#include "platform/ui/GridModel.h"

#include <QColor>
#include <QDateTime>

namespace ui {

QRegularExpression wildcardPattern(const QString& pattern, bool anchored)
{
    // Splitting at the stars before escaping keeps them as wildcards while other special
    // characters become literal: "a.b*c" gives "a\.b.*c".
    QStringList parts = pattern.split(QLatin1Char('*'));
    for (QString& part : parts)
        part = QRegularExpression::escape(part);
    QString expression = parts.join(QStringLiteral(".*"));
    if (anchored)
        expression = QStringLiteral("\\A(?:") + expression + QStringLiteral(")\\z");
    // The dot must match line breaks too, or "*" would stop at the end of the first line of a
    // multi-line cell.
    return QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
}

GridModel::GridModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

void GridModel::setFindText(const QString& text)
{
    findText_ = text;
    // The terms are compiled before refiltering, because the filter pass reads terms_ and not the
    // text.
    compileFind();
    refilter();
}

void GridModel::setFindColumns(const QSet<int>& sourceColumns)
{
    findColumns_ = sourceColumns;
    refilter();
}

void GridModel::setFindFilters(bool filters)
{
    findFilters_ = filters;
    refilter();
}

void GridModel::setExtendedSyntax(bool extended)
{
    extended_ = extended;
    compileFind();
    refilter();
}

void GridModel::compileFind()
{
    terms_.clear();
    const QString text = findText_.trimmed();
    // No terms means that every row passes the find test and no cell is highlighted.
    if (text.isEmpty())
        return;
    if (!extended_) {
        // Without the extended syntax the whole text, inner blanks included, is one required term.
        terms_.push_back({FindTerm::Kind::Required, {}, wildcardPattern(text, false)});
        return;
    }
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        FindTerm term;
        if (word.startsWith(QLatin1Char('+')) || word.startsWith(QLatin1Char('-'))) {
            term.kind = word.startsWith(QLatin1Char('+')) ? FindTerm::Kind::Required : FindTerm::Kind::Excluded;
            word.remove(0, 1);
        }
        const int colon = word.indexOf(QLatin1Char(':'));
        // A colon at the very start is left in the word, as there is no caption before it. "qty:5"
        // becomes prefix "qty" and pattern "5".
        if (colon > 0) {
            term.columnPrefix = word.left(colon);
            word = word.mid(colon + 1);
        }
        // What is left of a lone "+", "-" or "qty:" is dropped; an empty pattern would match any
        // text, so a lone "-" would exclude rows wholesale.
        if (word.isEmpty())
            continue;
        term.pattern = wildcardPattern(word, false);
        terms_.push_back(term);
    }
}

bool GridModel::searched(int sourceColumn) const
{
    return findColumns_.isEmpty() || findColumns_.contains(sourceColumn);
}

// One matching cell is enough. The prefix is compared with the caption that headerData gives, so a
// caption set by setCaption is the one the user can type.
bool GridModel::termMatches(const FindTerm& term, int sourceRow) const
{
    const QAbstractItemModel* source = sourceModel();
    for (int c = 0; c < source->columnCount(); ++c) {
        if (!searched(c))
            continue;
        // Columns are never filtered, so a source column is also the grid's section.
        if (!term.columnPrefix.isEmpty() &&
            !headerData(c, Qt::Horizontal).toString().startsWith(term.columnPrefix, Qt::CaseInsensitive))
            continue;
        if (term.pattern.match(source->index(sourceRow, c).data(Qt::DisplayRole).toString()).hasMatch())
            return true;
    }
    return false;
}

bool GridModel::rowMatchesFind(int sourceRow) const
{
    if (terms_.empty())
        return true;
    // Plain words are alternatives, so their result is known only after the loop, while a failed
    // required or excluded term rejects the row at once. For "+a b c", a row with a and c passes
    // and a row with a alone does not.
    bool anyWanted = false;
    bool anyFound = false;
    for (const FindTerm& term : terms_) {
        const bool hit = termMatches(term, sourceRow);
        switch (term.kind) {
        case FindTerm::Kind::Required:
            if (!hit)
                return false;
            break;
        case FindTerm::Kind::Excluded:
            if (hit)
                return false;
            break;
        case FindTerm::Kind::Any:
            anyWanted = true;
            anyFound = anyFound || hit;
            break;
        }
    }
    return !anyWanted || anyFound;
}

bool GridModel::cellMatchesFind(const QModelIndex& sourceIndex) const
{
    if (terms_.empty() || !searched(sourceIndex.column()))
        return false;
    const QString text = sourceIndex.data(Qt::DisplayRole).toString();
    return std::any_of(terms_.begin(), terms_.end(), [&](const FindTerm& term) {
        return term.kind != FindTerm::Kind::Excluded && term.pattern.match(text).hasMatch();
    });
}

void GridModel::setColumnFilter(int sourceColumn, const QString& pattern)
{
    // Both hashes gain and lose the same keys: one keeps the text as typed for columnFilter, the
    // other the compiled form for the row test.
    if (pattern.isEmpty()) {
        columnFilters_.remove(sourceColumn);
        columnPatterns_.remove(sourceColumn);
    } else {
        columnFilters_[sourceColumn] = pattern;
        // The added star turns a whole-text match into "begins with": "ab" compiles to
        // "\A(?:ab.*)\z".
        columnPatterns_[sourceColumn] = wildcardPattern(pattern + QLatin1Char('*'), true);
    }
    refilter();
}

void GridModel::clearColumnFilters()
{
    columnFilters_.clear();
    columnPatterns_.clear();
    refilter();
}

void GridModel::setEditingAllowed(bool allowed)
{
    editingAllowed_ = allowed;
}

void GridModel::setReadOnlyColumn(int sourceColumn, bool readOnly)
{
    if (readOnly)
        readOnlyColumns_.insert(sourceColumn);
    else
        readOnlyColumns_.remove(sourceColumn);
}

void GridModel::setCaption(int sourceColumn, const QString& caption)
{
    captions_[sourceColumn] = caption;
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

void GridModel::refilter()
{
    emit refilterStarted();
    invalidateFilter();
    emit refilterFinished();
    // Rows that stay visible get no change signal from the filter pass, so this one makes views
    // redraw their highlighting. It follows refilterFinished, when listeners have had their chance
    // to rebuild.
    emit dataChanged(index(0, 0), index(qMax(0, rowCount() - 1), qMax(0, columnCount() - 1)));
}

bool GridModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // Every column filter must match, even while the find panel only highlights. The text comes
    // straight from the source model, so a text supplied by the cell look is not what is tested.
    for (auto it = columnPatterns_.cbegin(); it != columnPatterns_.cend(); ++it) {
        const QString text = sourceModel()->index(sourceRow, it.key()).data(Qt::DisplayRole).toString();
        if (!it.value().match(text).hasMatch())
            return false;
    }
    return !findFilters_ || rowMatchesFind(sourceRow);
}

bool GridModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return gridValueLess(left.data(Qt::EditRole), right.data(Qt::EditRole));
}

bool gridValueLess(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal, neither less than the other, as sorting needs a strict order.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    const int type = a.metaType().id();
    // One text among the two values is enough to compare both as texts.
    if (type == QMetaType::QString || b.metaType().id() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime)
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    bool okA = false, okB = false;
    // Comparing as numbers puts 9 before 10, where a text comparison would put 10 first.
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return x < y;
    return a.toString() < b.toString();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // The find highlight is tested before the cell look, so it wins over a background colour set
    // by the screen.
    if (role == Qt::BackgroundRole && !findFilters_ && cellMatchesFind(mapToSource(index)))
        return QColor(255, 240, 150);
    if (look_ && (role == Qt::DisplayRole || role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::ToolTipRole)) {
        const QModelIndex source = mapToSource(index);
        if (const QVariant look = look_(source.row(), source.column(), role); look.isValid())
            return look;
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && captions_.contains(section))
        return captions_.value(section);
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    // The edit flag is only ever taken away here: a cell that the source model does not let the
    // user edit stays that way.
    if (!editingAllowed_ || readOnlyColumns_.contains(mapToSource(index).column()))
        f &= ~Qt::ItemIsEditable;
    return f;
}

} // namespace ui
