#pragma once
// The drop-down editor of lookup and list columns. A lookup column lists its lookup dataset
// through one model that the grid keeps for the column, so opening the editor copies no rows;
// the key of the row picked is what the cell takes. A list column offers its fixed values.
// Typing narrows the list to the rows that begin with, or contain, what is typed; leaving the
// editor takes the first row that the typed text selects. Delete empties the cell when the
// column allows it.
#include <QComboBox>

namespace platform::db {
class DataSetModel;
}

namespace ui {

struct GridColumn;

class GridLookupEditor : public QComboBox {
    Q_OBJECT
public:
    // lookupModel: the model over the column's lookup (null for list columns).
    GridLookupEditor(const GridColumn& spec, platform::db::DataSetModel* lookupModel, QWidget* parent);

    void setValue(const QVariant& value);
    // The key of the row picked, or else of the first row whose text begins with (contains, as
    // the column matches) the text typed. False when the text selects no row: the cell then
    // keeps its value. An emptied editor gives a null value.
    bool value(QVariant& out) const;
    void showPopup() override;

signals:
    // Delete emptied the editor.
    void cleared();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVariant keyAt(int row) const;
    platform::db::DataSetModel* lookupModel_;
    QString keyField_;
    bool deleteClears_;
    Qt::MatchFlag typedMatch_;
};

} // namespace ui
