#pragma once
// Data-aware editors that choose rather than type: date, check box with its own checked and
// unchecked values, and a lookup combo over a lookup dataset showing several of its columns.
#include "platform/ui/DateEditor.h"
#include "platform/ui/FieldLink.h"

#include <QCheckBox>
#include <QComboBox>

#include <functional>

namespace platform::db {
class DataSetModel;
}

namespace ui {

// The date editor of forms (DateEditor.h): the date typed is written when the editor is left,
// Enter is pressed or a date is picked in the calendar, so the field's rules run once, on the
// finished date.
class DbDateEdit : public DateEditor, public DataAware {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }
    void flush() override;

private:
    void reload();
    FieldLink link_;
    bool screenReadOnly_ = false;
    bool loading_ = false;
    bool pending_ = false;  // the user changed the date since it was shown
};

class DbCheckBox : public QCheckBox, public DataAware {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString& text = {}, QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }
    // The values written for ticked and unticked ("Y" and "N" unless set); with a value for
    // undetermined as well, the box has three states and a click goes unticked, undetermined,
    // ticked in turn.
    void setValues(const QVariant& checked, const QVariant& unchecked, const QVariant& undetermined = {});

protected:
    void nextCheckState() override;

private:
    void reload();
    bool locked() const { return screenReadOnly_ || !link_.canModify(); }
    FieldLink link_;
    QVariant checkedValue_ = QStringLiteral("Y");
    QVariant uncheckedValue_ = QStringLiteral("N");
    QVariant undeterminedValue_;
    bool screenReadOnly_ = false;
};

// A data-aware combo box that neither opens, scrolls nor takes keys (Tab aside) while locked:
// read-only by the screen, or no writable field under it.
class DbComboBase : public QComboBox, public DataAware {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

protected:
    virtual bool locked() const = 0;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// Shows the lookup dataset's list fields in its drop-down and the first of them in the box;
// picking a row writes that row's key field into the bound field. The lookup's own cursor does
// not move.
class DbLookupCombo : public DbComboBase {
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
    // Typing in the box lists the rows whose text in searchField (empty: the field shown in the
    // box) contains what is typed; Enter or leaving the box takes the row whose shown text, or
    // the text of another of its list fields (a code beside the name shown), was typed in full,
    // else leaving shows the field's row again.
    void setContainsSearch(bool on, const QString& searchField = {});
    // Runs each time the drop-down opens, before the list is shown (for instance to read the
    // lookup again); an error it raises is shown and the list opens as it was.
    void setBeforeDropDown(std::function<void()> handler) { beforeDropDown_ = std::move(handler); }
    void showPopup() override;

protected:
    bool locked() const override { return screenReadOnly_ || !link_.canModify(); }
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reload();
    void takeTypedText();
    int rowOfTypedText(const QString& typed) const;
    int rowOfKey(const QVariant& key) const;
    // The typed search over its field; the box's shown column moves it back at every reload.
    void applySearchColumn();
    FieldLink link_;
    QString searchField_;
    platform::db::ClientDataSet* lookup_ = nullptr;
    platform::db::DataSetModel* lookupModel_ = nullptr;
    QString keyField_;
    QStringList listFields_;
    std::function<void()> beforeDropDown_;
    bool screenReadOnly_ = false;
    bool loading_ = false;
};

} // namespace ui
