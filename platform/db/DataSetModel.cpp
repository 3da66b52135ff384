/*
 * Presents a dataset as a Qt table by translating the dataset's signals into model notifications
 * and the view's requests into dataset calls. Values are not cached: rows, texts and states are
 * asked of the dataset each time, and only the list of visible fields is kept, rebuilt at each
 * reset. Moves and edits go through the dataset, whose exceptions end here as a false result and,
 * unless silent, an editRefused signal.
 */
#include "platform/db/DataSetModel.h"

#include "platform/db/ClientDataSet.h"

namespace platform::db {

DataSetModel::DataSetModel(ClientDataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(&dataSet)
{
    rebuildColumns();
    // Each begin call is paired with its end by two dataset signals. Since rowCount asks the
    // dataset directly, the dataset has to change its rows between the two, or views see a count
    // that does not fit the notification.
    connect(&dataSet, &ClientDataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(&dataSet, &ClientDataSet::reset, this, [this] {
        // The columns change inside the reset, so views never see a new column list without being
        // told. A field made visible later shows up at the next reset.
        rebuildColumns();
        endResetModel();
    });
    connect(&dataSet, &ClientDataSet::rowsAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(&dataSet, &ClientDataSet::rowsInserted, this, [this](int) { endInsertRows(); });
    connect(&dataSet, &ClientDataSet::rowsAboutToBeRemoved, this, [this](int row) {
        removing_ = true;
        beginRemoveRows({}, row, row);
    });
    connect(&dataSet, &ClientDataSet::rowsRemoved, this, [this](int) {
        // The flag is cleared only after endRemoveRows, because views may still move their current
        // row during that call.
        endRemoveRows();
        removing_ = false;
    });
    connect(&dataSet, &ClientDataSet::rowChanged, this, [this](int row) {
        // Without columns the last index would be column -1, which is no valid cell.
        if (row >= 0 && row < rowCount() && !columns_.empty())
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
    // The row header shows the state marker, so a change of state has to redraw it even when no
    // value changed.
    connect(&dataSet, &ClientDataSet::stateChanged, this, [this] {
        const int row = currentRow();
        if (row >= 0)
            emit headerDataChanged(Qt::Vertical, row, row);
    });
    connect(&dataSet, &ClientDataSet::currentChanged, this, [this] {
        const int row = currentRow();
        // The dataset may report a change that leaves the row number as it was; comparing with the
        // last row passes on real moves only.
        if (row != lastCurrentRow_) {
            lastCurrentRow_ = row;
            emit currentRowChanged(row);
        }
    });
}

void DataSetModel::rebuildColumns()
{
    columns_.clear();
    if (!dataSet_)
        return;
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        if (dataSet_->Fields(i).Visible())
            columns_.push_back(&dataSet_->Fields(i));
}

Field* DataSetModel::fieldAt(int column) const
{
    return column >= 0 && size_t(column) < columns_.size() ? columns_[size_t(column)] : nullptr;
}

// Counts visible columns, so a hidden field gives -1 just like an unknown one.
int DataSetModel::columnOf(const QString& fieldName) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int DataSetModel::currentRow() const
{
    return dataSet_ ? dataSet_->CurrentViewRow() : -1;
}

bool DataSetModel::setCurrentRow(int row)
{
    if (!dataSet_ || row < 0 || row >= rowCount())
        return false;
    // A view moves its current row off a row being removed; the dataset places its own cursor
    // then, and moving it meanwhile would post the row a Cancel is taking away.
    if (removing_)
        return false;
    if (row == currentRow())
        return true;
    try {
        // Rows count from 0 and record numbers from 1, so row 0 is record 1.
        dataSet_->SetRecNo(row + 1);
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& e) {
        emit editRefused(QString::fromUtf8(e.what()));
        return false;
    }
    // Success is judged by where the cursor ended up, not by the call having returned.
    return currentRow() == row;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !dataSet_ ? 0 : dataSet_->ViewCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has column -1 and so finds no field, which also covers its negative row.
    const Field* field = fieldAt(index.column());
    if (!field || !dataSet_ || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return dataSet_->DisplayTextAt(index.row(), *field);
    case Qt::EditRole:
        return dataSet_->ValueAt(index.row(), *field);
    case Qt::TextAlignmentRole:
        return isNumeric(field->DataType()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                            : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        const Field* field = fieldAt(section);
        return field ? QVariant(field->DisplayLabel()) : QVariant();
    }
    if (section == currentRow() && dataSet_) {
        if (dataSet_->State() == DataSetState::Insert)
            return QStringLiteral("*");
        if (dataSet_->State() == DataSetState::Edit)
            return QStringLiteral("I");
        return QStringLiteral(">");
    }
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    const Field* field = fieldAt(index.column());
    if (!field)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (field->IsStored() && !field->ReadOnly() && !dataSet_->ReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

// Moves to the row, opens the edit and assigns the field, but does not post. No dataChanged is
// emitted here; views learn of the new value through the dataset's rowChanged.
bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Field* field = fieldAt(index.column());
    if (role != Qt::EditRole || !field || !dataSet_ || index.row() >= rowCount())
        return false;
    try {
        if (index.row() != currentRow())
            dataSet_->SetRecNo(index.row() + 1);
        // Checked again after the move: if the cursor is not on the wanted row, Edit would change
        // a different record.
        if (index.row() != currentRow())
            return false;
        dataSet_->Edit();
        field->SetValue(value);
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& e) {
        emit editRefused(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace platform::db
