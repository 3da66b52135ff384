#pragma once
// The tie between one editor and one field of a client dataset. The editor shows the field of
// the current record and reloads whenever the record moves, the value changes, the state changes
// or the dataset is reopened; what the user enters goes through Field::SetValue, so every field
// rule runs, and a refused value is shown and replaced by the stored one.
#include "platform/db/ClientDataSet.h"
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace platform::db {
class Field;
}

namespace ui {

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* owner);

    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName);
    platform::db::ClientDataSet* dataSet() const { return dataSet_; }
    const QString& fieldName() const { return fieldName_; }
    // Null while unbound, closed, or when the dataset has no such field.
    platform::db::Field* field() const;
    bool hasRecord() const;
    bool editing() const;
    // Whether the user may change the value: a field of an open, writable dataset.
    bool canModify() const;

    QVariant value() const;
    QString displayText() const;
    // Puts a browsing dataset into edit as soon as the user starts typing; false when refused.
    bool startEdit();
    // Assigns the value (starting an edit when needed); false when the dataset or a field rule
    // refused it, after the refusal was shown.
    bool write(const QVariant& value);

signals:
    void changed();

private:
    QPointer<platform::db::ClientDataSet> dataSet_;
    QString fieldName_;
    QList<QMetaObject::Connection> connections_;
};

// What every data-aware editor offers to the screens and the tag rule.
class DataAware {
public:
    virtual ~DataAware() = default;
    virtual FieldLink& link() = 0;
    // The read-only state a screen gives the editor (the field's own read-only state adds to it).
    virtual void setEditorReadOnly(bool readOnly) = 0;
    virtual bool editorReadOnly() const = 0;
    // Writes text the user typed but has not yet left, before a save.
    virtual void flush() {}
};

} // namespace ui
