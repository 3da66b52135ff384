/*
 * Builds a table of a refused row's field values next to a choice of actions, and turns the user's
 * answer into a ReconcileAction. The constructor creates a radio button for each action the row
 * allows, and the map of these buttons then serves as the record of what is offered and chosen. A
 * toggled button decides whether the table can be edited, and accept() writes edited cells back
 * into the ReconcileError, which is held by reference and must outlive the dialog.
 */
#include "platform/ui/ReconcileErrorDialog.h"

#include "platform/db/UpdateRecord.h"
#include "platform/db/Values.h"
#include "platform/ui/Messages.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

using platform::db::ReconcileAction;
using platform::db::ReconcileError;
using platform::db::UpdateKind;

namespace {

// Null gives an empty text, so a null and an empty string look the same in the table. accept()
// compares cell texts with the output of this function, so a change here also changes which cells
// count as edited.
QString shown(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(binary)");
    return value.toString();
}

QTableWidgetItem* cell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

ReconcileErrorDialog::ReconcileErrorDialog(ReconcileError& error, UpdateKind kind, QWidget* parent)
    : QDialog(parent), error_(error)
{
    setWindowTitle(QStringLiteral("Update Error"));
    auto* layout = new QVBoxLayout(this);

    message_ = new QLabel(error.Message(), this);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);

    const QStringList& names = error.FieldNames();
    table_ = new QTableWidget(int(names.size()), 4, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Old value"),
                                       QStringLiteral("New value"), QStringLiteral("Current value")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row numbers follow the order of FieldNames(), and accept() relies on that to find the field
    // of a cell again.
    for (int row = 0; row < names.size(); ++row) {
        const QString& name = names[row];
        const QVariant old = error.OldValue(name), now = error.NewValue(name), current = error.CurrentValue(name);
        table_->setItem(row, FieldColumn, cell(name, false));
        table_->setItem(row, OldColumn, cell(shown(old), false));
        // The item flag limits editing to this column, while the table's edit triggers switch
        // editing on and off as a whole.
        table_->setItem(row, NewColumn, cell(shown(now), kind != UpdateKind::Delete));
        table_->setItem(row, CurrentColumn, cell(shown(current), false));
        // An insert marks nothing, a delete compares only old with current, and other kinds
        // compare old with both. For those, old 5, new 5 and current 6 is bold only if the error
        // has current values, while old 5 and new 7 is bold either way.
        const bool differs = (kind != UpdateKind::Delete && kind != UpdateKind::Insert &&
                              !platform::db::valuesEqual(old, now)) ||
                             (error.HasCurrentValues() && kind != UpdateKind::Insert &&
                              !platform::db::valuesEqual(old, current));
        if (differs)
            for (int column = FieldColumn; column <= CurrentColumn; ++column) {
                QFont font = table_->item(row, column)->font();
                font.setBold(true);
                table_->item(row, column)->setFont(font);
            }
    }
    table_->resizeColumnsToContents();
    layout->addWidget(table_);

    auto* choice = new QGroupBox(QStringLiteral("Action"), this);
    auto* buttons = new QHBoxLayout(choice);
    const std::pair<ReconcileAction, const char*> offered[] = {
        {ReconcileAction::Skip, "Skip"},      {ReconcileAction::Cancel, "Cancel"},
        {ReconcileAction::Refresh, "Refresh"}, {ReconcileAction::Correct, "Correct"},
        {ReconcileAction::Merge, "Merge"},     {ReconcileAction::Abort, "Abort"},
    };
    for (const auto& [action, caption] : offered) {
        if ((action == ReconcileAction::Correct && kind == UpdateKind::Delete) ||
            (action == ReconcileAction::Merge && (kind == UpdateKind::Insert || !error.HasCurrentValues())))
            continue;
        auto* button = new QRadioButton(QString::fromLatin1(caption), choice);
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                actionChosen();
        });
        buttons->addWidget(button);
        actions_.emplace(action, button);
    }
    // Skip passes the filter above for each kind, so at() finds it. Checking it runs
    // actionChosen() at once, which needs table_ and the filled map, so this stays after both.
    actions_.at(ReconcileAction::Skip)->setChecked(true);
    layout->addWidget(choice);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

bool ReconcileErrorDialog::offers(ReconcileAction action) const
{
    return actions_.count(action) > 0;
}

ReconcileAction ReconcileErrorDialog::action() const
{
    for (const auto& [action, button] : actions_)
        if (button->isChecked())
            return action;
    return ReconcileAction::Skip;
}

bool ReconcileErrorDialog::setAction(ReconcileAction action)
{
    const auto button = actions_.find(action);
    if (button == actions_.end())
        return false;
    button->second->setChecked(true);
    return true;
}

QString ReconcileErrorDialog::messageText() const
{
    return message_->text();
}

void ReconcileErrorDialog::actionChosen()
{
    // The new values are edited only to correct the row.
    table_->setEditTriggers(action() == ReconcileAction::Correct ? QAbstractItemView::AllEditTriggers
                                                                 : QAbstractItemView::NoEditTriggers);
}

void ReconcileErrorDialog::accept()
{
    // Edits typed under Correct are dropped if another action is chosen before OK.
    if (action() == ReconcileAction::Correct) {
        const QStringList& names = error_.FieldNames();
        for (int row = 0; row < names.size(); ++row) {
            const QString text = table_->item(row, NewColumn)->text();
            // Only cells whose text changed are written, so untouched values keep their type and a
            // binary field is not replaced by its placeholder text. A 12 edited to 15 is handed
            // over as a string, and a cleared cell as null.
            if (text != shown(error_.NewValue(names[row])))
                error_.SetNewValue(names[row], text.isEmpty() ? QVariant() : QVariant(text));
        }
    }
    QDialog::accept();
}

ReconcileAction AskReconcileAction(ReconcileError& error, UpdateKind kind, QWidget* parent)
{
    ReconcileErrorDialog dialog(error, kind, parent);
    return ExecModal(dialog) == QDialog::Accepted ? dialog.action() : ReconcileAction::Abort;
}

platform::db::ReconcileErrorEvent ReconcileErrorDialogHandler(QWidget* parent)
{
    // The QPointer turns null when the parent is destroyed, so a handler that outlives it opens
    // the dialog without a parent.
    return [owner = QPointer<QWidget>(parent)](platform::db::ClientDataSet&, ReconcileError& error, UpdateKind kind,
                                              ReconcileAction& action) {
        action = AskReconcileAction(error, kind, owner.data());
    };
}

} // namespace ui
