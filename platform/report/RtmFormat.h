#pragma once
// The ".rtm" report template: a layout as JSON (see RTM_FORMAT.md). Writing a layout and reading
// it back gives a layout that prints the same pages; only code attached to components
// (VariableComponent::onCalc) is not part of a file and is attached again by component name.
#include "platform/report/ReportLayout.h"

#include <QJsonObject>
#include <memory>

namespace report {

// Version 2 added regions, last-page components, drill-downs and pictures for rich memos; a
// reader of version 1 would print such a file without them, so it refuses the file instead.
inline constexpr int kRtmVersion = 2;

namespace json {
class Reader;
}

QJsonObject layoutToJson(const ReportLayout& layout);
// Throws std::runtime_error naming what is wrong and its key path when the JSON is not a layout.
std::unique_ptr<ReportLayout> layoutFromJson(const QJsonObject& json);

// Files; both throw std::runtime_error with the file name on failure.
void saveTemplate(const ReportLayout& layout, const QString& path);
std::unique_ptr<ReportLayout> loadTemplate(const QString& path);
// The contents of a template file; throws std::runtime_error naming the key path of what is wrong.
std::unique_ptr<ReportLayout> readTemplate(const QByteArray& bytes);

// The template of that name in folder, matched case-insensitively ("Payslip", "payslip.rtm" and
// "PAYSLIP.RTM" find "Payslip.rtm"); the name is a plain file name, never a path. Returns the
// file's path, or an empty text when there is none.
QString findTemplate(const QString& folder, const QString& name);
// A name the layout's `images` take: 1 to 64 of letters, digits, "_", "." and "-".
bool isPictureName(const QString& name);

std::unique_ptr<ReportComponent> createComponent(ComponentKind kind);

// The parts the components that hold others (regions, sub-reports) read and write with.
QJsonObject componentToJson(const ReportComponent& component);
// `nested`: the components sit one level deeper (inside a region).
std::vector<std::unique_ptr<ReportComponent>> readComponents(json::Reader& in, const char* key, bool nested = false);
std::unique_ptr<ReportLayout> readLayout(json::Reader& in);

} // namespace report
