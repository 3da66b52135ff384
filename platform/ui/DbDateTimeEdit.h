#pragma once
// DbDateTimeEdit: a date with its time of day, bound to a field, shown and typed in the program's
// date format followed by " hh:mm"; blank while the field is null. What the user picks in the
// calendar or leaves typed is written at once; Delete over the whole text empties the field.
#include "platform/ui/FieldLink.h"

#include <QDateTimeEdit>

namespace ui {

class DbDateTimeEdit : public QDateTimeEdit, public DataAware {
    Q_OBJECT
public:
    explicit DbDateTimeEdit(QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }
    void flush() override;

    // Invalid while blank.
    QDateTime value() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reload();
    void show(const QDateTime& value);
    FieldLink link_;
    bool screenReadOnly_ = false;
    bool loading_ = false;
    bool pending_ = false;  // the user changed the value since it was shown
};

} // namespace ui
