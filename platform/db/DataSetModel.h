#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace platform::db {

class ClientDataSet;
class Field;

// A Qt item model over a client dataset for grids and data-aware editors: one row per visible
// record (the record being inserted included), one column per visible field. DisplayRole gives
// the field's display text, EditRole its value. Writing a cell moves the dataset to the row,
// puts it into edit and assigns the field, so every field rule runs; a refused value leaves the
// old one and is reported through editRefused (a silent abort reports nothing). The current row
// follows the dataset's cursor both ways.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(ClientDataSet& dataSet, QObject* parent = nullptr);

    ClientDataSet& DataSet() const { return *dataSet_; }
    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;

    int currentRow() const;
    // Moves the dataset's cursor (posting a pending edit, firing the scroll events); false when
    // the dataset refused to move.
    bool setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);
    void editRefused(const QString& message);

private:
    void rebuildColumns();

    QPointer<ClientDataSet> dataSet_;
    std::vector<Field*> columns_;
    int lastCurrentRow_ = -1;
    bool removing_ = false;  // between the dataset's rowsAboutToBeRemoved and rowsRemoved
};

} // namespace platform::db
