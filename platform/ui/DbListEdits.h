#pragma once
// Data-aware editors over a fixed list of choices: a radio group, and a combo box that lists
// either plain values or items with an image and a caption ("image combo"). Each writes the
// value of the choice picked and shows the choice whose value the field holds (none when no
// choice has it).
#include "platform/ui/DbChoiceEdits.h"

#include <QGroupBox>
#include <QIcon>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace ui {

struct ChoiceItem {
    QString caption{};
    QVariant value{};   // written to the field; compared with it as text
    QIcon image{};
};

// The index of the choice that holds a value; -1 when none does or the value is null.
int choiceOfValue(const std::vector<ChoiceItem>& choices, const QVariant& value);

// Radio buttons in a captioned box, laid out in columns.
class DbRadioGroup : public QGroupBox, public DataAware {
    Q_OBJECT
public:
    explicit DbRadioGroup(const QString& caption = {}, QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    void setItems(const std::vector<ChoiceItem>& items, int columns = 1);
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }
    QRadioButton* button(int index) const;
    int checkedIndex() const;

private:
    void reload();
    void picked(int index);
    bool locked() const { return screenReadOnly_ || !link_.canModify(); }
    FieldLink link_;
    std::vector<ChoiceItem> items_;
    QButtonGroup* buttons_;
    bool screenReadOnly_ = false;
};

// A drop-down list of fixed choices; plain values (setValues) or image items (setItems).
class DbComboBox : public DbComboBase {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);
    void bind(platform::db::ClientDataSet* dataSet, const QString& fieldName) { link_.bind(dataSet, fieldName); }
    // Each value is its own caption.
    void setValues(const QStringList& values);
    void setItems(const std::vector<ChoiceItem>& items);
    FieldLink& link() override { return link_; }
    void setEditorReadOnly(bool readOnly) override;
    bool editorReadOnly() const override { return screenReadOnly_; }

protected:
    bool locked() const override { return screenReadOnly_ || !link_.canModify(); }

private:
    void reload();
    FieldLink link_;
    std::vector<ChoiceItem> items_;
    bool screenReadOnly_ = false;
    bool loading_ = false;
};

} // namespace ui
