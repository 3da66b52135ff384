#pragma once
// The drop-down editor of check-list columns: every caption of the column with a check box; a
// click ticks or clears one and leaves the list open for the next, and the editor's line shows
// the ticked captions. The cell takes the bit mask of the ticked items.
#include <QComboBox>

class QStandardItemModel;

namespace ui {

class GridCheckListEditor : public QComboBox {
    Q_OBJECT
public:
    GridCheckListEditor(const QStringList& captions, QWidget* parent);

    void setMask(qint64 mask);
    qint64 mask() const;
    // Ticks or clears one item as a click in the list does.
    void toggle(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTicked();
    QStandardItemModel* items_;
    QStringList captions_;
};

} // namespace ui
