#pragma once
// A grid column as a screen declares it: the field, its caption and width, its in-place editor
// and its footer summary. A screen's grid is a list of these.
#include "platform/ui/DbEdits.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

namespace platform::db {
class ClientDataSet;
}

namespace ui {

class DataGrid;

// List: a fixed list of values (GridColumn::items) to choose from. CheckList: several of the
// items ticked at once, held as an integer bit mask (bit n for items[n]).
enum class ColumnEditor { Default, Text, Number, Date, Check, Lookup, Button, List, CheckList };
// How typing in a lookup column narrows its drop-down: to the rows whose list text begins with
// what is typed, or to those that contain it anywhere.
enum class LookupMatch { StartsWith, Contains };

using GridHandler = std::function<void(DataGrid&)>;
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
    // Lookup columns: the key written and the text listed. The drop-down shows the lookup's
    // rows as they are when it opens (a filter set on the lookup applies), without copying them.
    platform::db::ClientDataSet* lookup = nullptr;
    QString lookupKeyField{};
    QString lookupListField{};
    LookupMatch lookupMatch = LookupMatch::StartsWith;
    // The cell shows the listed text of its key (a charge's name for its key), not the key;
    // a key the lookup does not hold shows as it is. Off only where a column is to show the
    // key itself beside a column of its name.
    bool showListText = true;
    int dropDownRows = 8;            // rows the open drop-down shows before it scrolls
    bool deleteClears = false;       // Delete empties the cell (lookup and list columns)
    // List columns: the values offered, written as they are listed. CheckList columns: the
    // captions in bit order; the cell shows the ticked ones joined by ", ", its editor drops
    // down every caption with a check box.
    QStringList items{};
    // Button columns: what the button does.
    GridHandler onButton{};
    // Keys pressed in a cell of this column, browsing or editing (Qt::Key_F4, Qt::Key_F5): the
    // handler runs instead of the key's own meaning. Text being typed is written first.
    std::map<int, GridHandler> keys{};
    // A cell of this column starts editing: runs before its editor is made, so that a lookup
    // filtered here lists the filtered rows.
    GridHandler onEditStart{};
    // The focus moves from this column to another column of the grid.
    GridHandler onLeave{};
    // Each change in the editor goes to the field at once (a pick in a list, a date picked),
    // not when the cell is left, so that the field's rules show their effect straight away.
    bool immediatePost = false;
    // The hint of a cell of this column; the row is the dataset's view row. Empty: no hint.
    std::function<QString(const platform::db::ClientDataSet&, int row)> hint{};
    // Check columns: a check box, ticked when the cell holds checkedValue; the values written
    // for ticked and unticked.
    QVariant checkedValue = QStringLiteral("Y");
    QVariant uncheckedValue = QStringLiteral("N");
    // A date column that the user groups by makes one group per month ("March 2023").
    bool groupByMonth = false;
    // A date column that the user groups by makes its groups by the date's distance from today:
    // "Older", "Last Month", "Earlier this Month", "Last Week", "Earlier this Week", "Yesterday",
    // "Today", "Tomorrow", "Later", in that order.
    bool groupRelativeToToday = false;
    SummaryKind summary = SummaryKind::None;
    QString summaryFormat{};      // "#,0.00"; empty: the column's format
    // Off: the summary is shown in the group footers (and group rows) only, not in the grid's
    // footer.
    bool footerSummary = true;
};

// How a grid draws one row: its text and background colour (invalid: the grid's own).
struct RowStyle {
    QColor text{};
    QColor background{};
};
using RowStyler = std::function<RowStyle(const platform::db::ClientDataSet&, int row)>;

// A caption over a run of columns, drawn above their headers. A band holds either columns or,
// one level down, bands of its own; its columns stay side by side and move only among
// themselves, and a band moves with all its columns.
struct GridBand {
    QString caption{};
    QStringList fields{};
    std::vector<GridBand> bands{};
};

} // namespace ui
