#pragma once
// A grid column as a screen declares it: the field, its caption and width, its in-place editor
// and its footer summary. A screen's grid is a list of these.
#include "platform/ui/DbEdits.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace platform::db {
class ClientDataSet;
}

namespace ui {

class DataGrid;

enum class ColumnEditor { Default, Text, Number, Date, Check, Lookup, Button };
enum class SummaryKind { None, Sum, Count, Min, Max, Average };

struct GridColumn {
    QString field{};
    QString caption{};            // empty: the field's display label
    int width = 0;              // pixels; 0: fitted to the contents
    bool visible = true;
    bool readOnly = false;
    ColumnEditor editor = ColumnEditor::Default;
    QString displayFormat{};      // empty: the field's own
    CharCase charCase = CharCase::Normal;
    // Lookup columns: the key written and the text listed.
    platform::db::ClientDataSet* lookup = nullptr;
    QString lookupKeyField{};
    QString lookupListField{};
    // Button columns: what the button does.
    std::function<void(DataGrid&)> onButton{};
    // Check columns: the values written for ticked and unticked.
    QVariant checkedValue = QStringLiteral("Y");
    QVariant uncheckedValue = QStringLiteral("N");
    SummaryKind summary = SummaryKind::None;
    QString summaryFormat{};      // "#,0.00"; empty: the column's format
};

// A caption over a run of columns, drawn above their headers. A band holds either columns or,
// one level down, bands of its own; its columns stay side by side and move only among
// themselves, and a band moves with all its columns.
struct GridBand {
    QString caption{};
    QStringList fields{};
    std::vector<GridBand> bands{};
};

} // namespace ui
