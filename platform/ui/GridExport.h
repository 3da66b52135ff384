#pragma once
// What a grid shows, taken apart from the widget, and its exports: XLSX (libxlsxwriter) with
// numbers and dates kept as such, and HTML. The PDF comes from the grid report (GridReport.h).
#include "platform/db/FieldTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace ui {

struct GridSnapshotColumn {
    QString field;
    QString caption;
    platform::db::FieldType type = platform::db::FieldType::String;
    int widthPx = 100;
    bool alignRight = false;
    QString numberFormat;   // the column's display format, for workbooks
    QString footer;         // the summary text, empty when none
    QVariant footerValue;
};

struct GridSnapshot {
    std::vector<GridSnapshotColumn> columns;  // the visible columns in the order shown
    std::vector<QStringList> texts;           // per shown row: the texts as displayed
    std::vector<QVariantList> values;         // per shown row: the values
    bool hasFooter() const;
};

// Both throw std::runtime_error when the file cannot be written.
void writeGridXlsx(const GridSnapshot& grid, const QString& path, const QString& sheetName = QStringLiteral("Sheet1"));
void writeGridHtml(const GridSnapshot& grid, const QString& path, const QString& title);

} // namespace ui
