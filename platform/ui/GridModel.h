#pragma once
// What the grid shows of its dataset model: the rows that pass the find panel and the column
// filters, in the order of the sorted column, with the screen's captions and editing switch.
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSortFilterProxyModel>
#include <functional>

namespace ui {

// "*" stands for any text; everything else matches itself, ignoring case. Unanchored patterns
// match anywhere in the text, anchored ones the whole text.
QRegularExpression wildcardPattern(const QString& pattern, bool anchored);

// The grid's order of two cell values: empty first, texts ignoring case, dates and numbers by value.
bool gridValueLess(const QVariant& a, const QVariant& b);

class GridModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // The find panel: rows (or, when not filtering, cells) whose text contains the find text.
    void setFindText(const QString& text);
    const QString& findText() const { return findText_; }
    // Source columns the find panel searches; empty: all.
    void setFindColumns(const QSet<int>& sourceColumns);
    // Filtering hides the rows that do not match; otherwise matches are only highlighted.
    void setFindFilters(bool filters);
    bool findFilters() const { return findFilters_; }
    // Extended syntax: blank-separated words; "+word" must match, "-word" must not, a row needs
    // one of the plain words; "caption:word" searches only the columns whose caption begins so.
    void setExtendedSyntax(bool extended);
    bool extendedSyntax() const { return extended_; }
    bool rowMatchesFind(int sourceRow) const;
    bool cellMatchesFind(const QModelIndex& sourceIndex) const;

    // Column filters: the value must begin with the pattern ("*" a wildcard), ignoring case.
    void setColumnFilter(int sourceColumn, const QString& pattern);
    QString columnFilter(int sourceColumn) const { return columnFilters_.value(sourceColumn); }
    void clearColumnFilters();

    void setEditingAllowed(bool allowed);
    bool editingAllowed() const { return editingAllowed_; }
    void setReadOnlyColumn(int sourceColumn, bool readOnly);
    void setCaption(int sourceColumn, const QString& caption);
    // The shown text, text colour, background and hint of a cell by its source row and column; a
    // null answer leaves the cell as the dataset model shows it.
    using CellLook = std::function<QVariant(int sourceRow, int sourceColumn, int role)>;
    void setCellLook(CellLook look) { look_ = std::move(look); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Around a change of the find text or the filters, which may remove and insert many runs of
    // rows: a model built on this one can rebuild once at the end instead of once a run.
    void refilterStarted();
    void refilterFinished();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct FindTerm {
        enum class Kind { Any, Required, Excluded } kind = Kind::Any;
        QString columnPrefix;
        QRegularExpression pattern;
    };
    void compileFind();
    bool termMatches(const FindTerm& term, int sourceRow) const;
    bool searched(int sourceColumn) const;
    void refilter();

    QString findText_;
    QSet<int> findColumns_;
    bool findFilters_ = true;
    bool extended_ = false;
    std::vector<FindTerm> terms_;
    QHash<int, QString> columnFilters_;
    QHash<int, QRegularExpression> columnPatterns_;
    QHash<int, QString> captions_;
    QSet<int> readOnlyColumns_;
    bool editingAllowed_ = true;
    CellLook look_;
};

} // namespace ui
