#pragma once
// Declarative screens: a list of fields with captions and editor kinds becomes a panel of
// captioned, bound editors, so that a master screen is mostly a table of fields.
#include "platform/ui/DbEdits.h"
#include "platform/ui/DbListEdits.h"

#include <QHash>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

namespace platform::db {
class ClientDataSet;
}

class QLabel;

namespace ui {

// Radio: a radio group over choices; Combo: a drop-down of fixed values (items); ImageCombo: a
// drop-down of choices with images.
enum class EditorKind { Text, Memo, Number, Date, DateTime, Check, Lookup, Button, Radio, Combo, ImageCombo };

struct FieldEditor {
    QString field{};
    QString caption{};
    EditorKind kind = EditorKind::Text;
    int tag = 0;                       // see TagRule.h
    bool readOnly = false;             // shown only, whatever the screen's state (computed values)
    QString objectName{};                // empty: "ed" + field
    CharCase charCase = CharCase::Normal;
    QString inputMask{};
    QString displayFormat{};             // number editors
    QVariant checkedValue = QStringLiteral("Y");
    QVariant uncheckedValue = QStringLiteral("N");
    QVariant undeterminedValue{};      // check boxes of three states: the value of the third
    platform::db::ClientDataSet* lookup = nullptr;
    QString lookupKeyField{};
    QString lookupListFields{};          // "CODE;NAME": the first is shown in the box
    std::function<void()> beforeDropDown{};  // lookup: runs each time its list drops down
    QStringList items{};                 // combo: the values listed
    std::vector<ChoiceItem> choices{};   // radio group and image combo
    int columns = 1;                     // radio group: columns of buttons
    QString hint{};
};

// Creates one bound editor as declared.
QWidget* createFieldEditor(QWidget* parent, platform::db::ClientDataSet* dataSet, const FieldEditor& spec);

// Captions on the left, editors on the right, in the order declared.
class FieldPanel : public QWidget {
    Q_OBJECT
public:
    FieldPanel(platform::db::ClientDataSet* dataSet, const std::vector<FieldEditor>& fields, QWidget* parent = nullptr);
    QWidget* editor(const QString& field) const { return editors_.value(field.toUpper()); }
    template <typename T>
    T* editorAs(const QString& field) const { return qobject_cast<T*>(editor(field)); }
    // The caption beside a field's editor; null when the panel has no such field.
    QLabel* captionOf(const QString& field) const;
    // Shows or hides a field's caption together with its editor.
    void setRowVisible(const QString& field, bool visible);
    // Tab, or Enter where the screen moves on with it, goes from the field's editor (from the
    // last button of a radio group) to the target, or past it when the target is disabled.
    void setFocusAfter(const QString& field, QWidget* target);

private:
    QHash<QString, QWidget*> editors_;
};

} // namespace ui
