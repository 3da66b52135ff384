#pragma once
// How report texts turn values into text. Every data-bound text, variable and crosstab cell
// formats its value here, so that a program can put its own display-format rules in place for
// all reports at once (set at start-up, before the first report renders; rendering reads it on
// the user-interface thread). Without one, the engine formats with platform::db::formatValue.
#include "platform/db/FieldTypes.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace report {

using ValueFormatter = std::function<QString(const QString& format, platform::db::FieldType type, const QVariant& value)>;

// Installs formatter; an empty function puts the engine's own formatting back.
void setValueFormatter(ValueFormatter formatter);

// The text of value under a display format, through the installed formatter.
QString formatReportValue(const QVariant& value, const QString& format);

// The field type a value carries as it comes through a pipeline.
platform::db::FieldType fieldTypeOf(const QVariant& value);

// Installs a formatter for its lifetime and restores the one before it afterwards.
class [[nodiscard]] ValueFormatterScope {
public:
    explicit ValueFormatterScope(ValueFormatter formatter);
    ~ValueFormatterScope();
    ValueFormatterScope(const ValueFormatterScope&) = delete;
    ValueFormatterScope& operator=(const ValueFormatterScope&) = delete;

private:
    ValueFormatter previous_;
};

} // namespace report
