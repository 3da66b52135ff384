/*
 * Lets the user tick which values of a pivot field count. The constructor fills the list and
 * standFor_ in step, so that list row r belongs to standFor_ entry r - 1; itemChanged keeps
 * "(All)" and the OK button in line with the ticks, and shownValues reads the outcome.
 * AskShownValues runs the dialog through ExecModal.
 */
#include "platform/ui/PivotFilterDialog.h"

#include "platform/ui/Messages.h"
#include "platform/ui/PivotTable.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr const char* kAll = "(All)";
constexpr const char* kBlank = "(Blank)";

} // namespace

PivotFilterDialog::PivotFilterDialog(const PivotTable& table, const QString& fieldName, QWidget* parent)
    : QDialog(parent), values(new QListWidget(this))
{
    const PivotField* field = nullptr;
    for (const PivotField& f : table.fields())
        if (f.id() == fieldName)
            field = &f;
    // A name that matches no field is shown as it was given.
    setWindowTitle(field ? field->shownCaption() : fieldName);
    auto* all = new QListWidgetItem(QLatin1String(kAll), values);
    all->setFlags(all->flags() | Qt::ItemIsUserCheckable);
    for (const PivotFieldValue& v : table.fieldValues(fieldName)) {
        auto* item = new QListWidgetItem(v.text.isEmpty() ? QLatin1String(kBlank) : v.text, values);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(v.shown ? Qt::Checked : Qt::Unchecked);
        standFor_ << v.value;
    }
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Sets the first state of "(All)" and OK, so it comes after the buttons exist and before the
    // signal is connected. Any row but 0 would do: that branch works from the values and does not
    // read the row itself, so an empty list is fine.
    itemChanged(1);
    connect(values, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { itemChanged(values->row(item)); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(values);
    layout->addWidget(buttons);
}

// Setting a check state here emits itemChanged again; syncing_ turns those nested calls away, as
// they would recompute "(All)" halfway through.
void PivotFilterDialog::itemChanged(int row)
{
    if (syncing_)
        return;
    syncing_ = true;
    if (row == 0) {
        const Qt::CheckState all = values->item(0)->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
        for (int r = 1; r < values->count(); ++r)
            values->item(r)->setCheckState(all);
    } else {
        int ticked = 0;
        for (int r = 1; r < values->count(); ++r)
            ticked += values->item(r)->checkState() == Qt::Checked;
        // With three values, three ticks give checked, none unchecked, and one or two partially
        // checked.
        values->item(0)->setCheckState(ticked == values->count() - 1 ? Qt::Checked
                                       : ticked == 0                ? Qt::Unchecked
                                                                    : Qt::PartiallyChecked);
    }
    // No value at all would leave nothing to show: the choice needs one at least.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(values->item(0)->checkState() != Qt::Unchecked ||
                                                      values->count() == 1);
    syncing_ = false;
}

// Three ticks out of three return an empty list, one out of three returns that value. No ticks
// would also return an empty list, which reads as no filter; OK is disabled in that state.
QVariantList PivotFilterDialog::shownValues() const
{
    QVariantList out;
    for (int r = 1; r < values->count(); ++r)
        if (values->item(r)->checkState() == Qt::Checked)
            out << standFor_.at(r - 1);
    return out.size() == standFor_.size() ? QVariantList() : out;
}

std::optional<QVariantList> AskShownValues(const PivotTable& table, const QString& fieldName, QWidget* parent)
{
    PivotFilterDialog dialog(table, fieldName, parent);
    // Cancel gives no list at all, which callers must tell apart from an empty one.
    if (ExecModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.shownValues();
}

} // namespace ui
