#pragma once
// A data-aware check list over an integer field that holds a set of choices as a bit mask: bit n
// set means the n-th item (from 0) is ticked. Ticking or clearing an item writes the new mask.
#include "platform/ui/FieldLink.h"

#include <QListWidget>

namespace ui {

// The captions of the items whose bits are set, in list order, joined by ", ".
QString checkedItemsText(qint64 mask, const QStringList& items);

class DbCheckList : public QListWidget, public DataAware {
    Q_OBJECT
public:
    explicit DbCheckList(QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    // The choices in bit order; a list longer than the mask's bits keeps only the first 63.
    void setItems(const QStringList& captions);
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }
    // The mask the field holds (0 when null or no record).
    qint64 mask() const;
    // Ticks or clears one item as the user would.
    void toggle(int index);

private:
    void reload();
    bool locked() const { return screenReadOnly_ || !link_.canModify(); }
    FieldLink link_;
    bool screenReadOnly_ = false;
    bool reloading_ = false;
};

} // namespace ui
