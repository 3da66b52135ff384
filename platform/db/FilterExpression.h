#pragma once

#include "platform/db/FieldTypes.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform::db {

// A dataset filter in the platform's syntax, evaluated on the client:
//   ((TRAN_TYPE_ID = NULL) OR (TRAN_TYPE_ID<>99))     PKGCODE='AC' AND TRAN_CODE=5
//   tran_code in (2,10,4,5)     NOT (tax IS NULL)     1=1 and (tax<>'ZVAT')     AC_CODE LIKE '11%'
// Comparisons = <> != < <= > >=, IS [NOT] NULL, [NOT] IN (...), [NOT] LIKE with '%' for any run
// of characters and '_' for one (case-sensitive, text fields only), AND, OR, NOT, parentheses,
// numbers, 'quoted strings' ('' for a quote). Field names are case-insensitive. "= NULL" is true
// for a null value and "<> NULL" for any other; any other comparison with a null is false.
//
// A value compared with a field is read as a value of the field's type when the filter is set:
// '10:00' and '10:00:00' are the same time, 'True' and 'true' the same boolean, and a value the
// field cannot take ('tomorrow' for a date) is an error that names it. Values compare as text
// only with text fields. Conditions nest at most 100 levels deep (parentheses and NOTs); chains of
// AND and OR may be of any length.
class FilterExpression {
public:
    struct Column {
        int column = -1;  // where the row holds the field's value; -1 when there is no such field
        FieldType type = FieldType::Unknown;
        QString name;
    };
    using ResolveColumn = std::function<Column(const QString& name)>;

    static constexpr int kMaxNesting = 100;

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
