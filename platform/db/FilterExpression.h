#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform::db {

// A dataset filter in the platform's syntax, evaluated on the client:
//   ((TRAN_TYPE_ID = NULL) OR (TRAN_TYPE_ID<>99))     PKGCODE='AC' AND TRAN_CODE=5
//   tran_code in (2,10,4,5)     NOT (tax IS NULL)     1=1 and (tax<>'ZVAT')
// Comparisons = <> != < <= > >=, IS [NOT] NULL, [NOT] IN (...), AND, OR, NOT, parentheses,
// numbers, 'quoted strings' ('' for a quote). Field names are case-insensitive. "= NULL" is true
// for a null value and "<> NULL" for any other; any other comparison with a null is false.
class FilterExpression {
public:
    // Maps a field name to the column of the row the filter reads; -1 when there is no such field.
    using ResolveColumn = std::function<int(const QString& name)>;

    // Throws DataSetError with the position of the fault.
    static FilterExpression parse(const QString& text, const ResolveColumn& resolve);

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    bool matches(std::span<const QVariant> row) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

} // namespace platform::db
