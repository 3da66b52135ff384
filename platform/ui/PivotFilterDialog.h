#pragma once
// The choice of the values of a pivot field that count: every label the field's values make,
// each ticked when its rows count, under "(All)" that ticks or clears them all. Opened from the
// pivot grid's field menu ("Filter Values..."), so that a field in the filter area narrows the
// pivot as one in the row or column area does.
#include <QDialog>
#include <QVariantList>

#include <optional>

class QDialogButtonBox;
class QListWidget;

namespace ui {

class PivotTable;

class PivotFilterDialog : public QDialog {
    Q_OBJECT
public:
    // Lists the field's labels, ticked as the field's shown values have them (all when none).
    PivotFilterDialog(const PivotTable& table, const QString& fieldName, QWidget* parent = nullptr);

    QListWidget* values;  // the first item is "(All)"
    QDialogButtonBox* buttons;  // OK needs one value ticked at least

    // The values of the ticked labels; empty when every label is ticked (nothing filtered).
    QVariantList shownValues() const;

private:
    void itemChanged(int row);

    QVariantList standFor_;  // one value per label, in the list's order below "(All)"
    bool syncing_ = false;
};

// Asks through the dialog; nothing when it was cancelled. The list returned may be empty (all).
std::optional<QVariantList> AskShownValues(const PivotTable& table, const QString& fieldName, QWidget* parent = nullptr);

} // namespace ui
