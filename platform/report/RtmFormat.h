#pragma once
// The ".rtm" report template: a layout as JSON (see RTM_FORMAT.md). Writing a layout and reading
// it back gives a layout that prints the same pages; only code attached to components
// (VariableComponent::onCalc) is not part of a file and is attached again by component name.
#include "platform/report/ReportLayout.h"

#include <QJsonObject>
#include <memory>

namespace report {

inline constexpr int kRtmVersion = 1;

QJsonObject layoutToJson(const ReportLayout& layout);
// Throws std::runtime_error naming what is wrong when the JSON is not a layout.
std::unique_ptr<ReportLayout> layoutFromJson(const QJsonObject& json);

// Files; both throw std::runtime_error with the file name on failure.
void saveTemplate(const ReportLayout& layout, const QString& path);
std::unique_ptr<ReportLayout> loadTemplate(const QString& path);

// The template of that name in folder, matched case-insensitively ("Payslip", "payslip.rtm" and
// "PAYSLIP.RTM" find "Payslip.rtm"); the name is a plain file name, never a path. Returns the
// file's path, or an empty text when there is none.
QString findTemplate(const QString& folder, const QString& name);

std::unique_ptr<ReportComponent> createComponent(ComponentKind kind);

} // namespace report
