#pragma once
// Data-aware editors that choose rather than type: date, check box with its own checked and
// unchecked values, and a lookup combo over a lookup dataset showing several of its columns.
#include "platform/ui/FieldLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

namespace platform::db {
class DataSetModel;
}

namespace ui {

// An empty date is the editor's lowest date, shown blank.
class DbDateEdit : public QDateEdit, public DataAware {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }

private:
    void reload();
    FieldLink link_;
    bool screenReadOnly_ = false;
    bool loading_ = false;
};

class DbCheckBox : public QCheckBox, public DataAware {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString& text = {}, QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }
    // The values written for ticked and unticked ("Y" and "N" unless set).
    void setValues(const QVariant& checked, const QVariant& unchecked);

protected:
    void nextCheckState() override;

private:
    void reload();
    bool locked() const { return screenReadOnly_ || !link_.canModify(); }
    FieldLink link_;
    QVariant checkedValue_ = QStringLiteral("Y");
    QVariant uncheckedValue_ = QStringLiteral("N");
    bool screenReadOnly_ = false;
};

// Shows the lookup dataset's list fields in its drop-down and the first of them in the box;
// picking a row writes that row's key field into the bound field. The lookup's own cursor does
// not move.
class DbLookupCombo : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    // listFields: "CURRENCY_CODE;CURRENCY_NAME" — the first is shown in the box.
    void setLookup(platform::db::ClientDataSet* lookup, const QString& keyField, const QString& listFields);
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }
    // The key of a lookup row, for tests and screens that pick in code.
    bool pickKey(const QVariant& key);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void reload();
    int rowOfKey(const QVariant& key) const;
    bool locked() const { return screenReadOnly_ || !link_.canModify(); }
    FieldLink link_;
    platform::db::ClientDataSet* lookup_ = nullptr;
    platform::db::DataSetModel* lookupModel_ = nullptr;
    QString keyField_;
    QStringList listFields_;
    bool screenReadOnly_ = false;
    bool loading_ = false;
};

} // namespace ui
