#pragma once
// The dialog for a row the database refused while a client dataset's changes were written: the
// database's text, the row's fields with the value as it was read ("Old value"), as the user left
// it ("New value") and as the database holds it now ("Current value"), fields whose values differ
// in bold, and the action for the row. The row is offered the actions it allows: Skip, Cancel,
// Refresh, Correct (the new values are edited in the table; not for a delete), Merge (not for an
// insert, and only while the database holds the row) and Abort. OK takes the action chosen;
// closing the dialog otherwise aborts the apply.
#include "platform/db/DataSetEvents.h"
#include "platform/db/FieldTypes.h"

#include <QDialog>
#include <map>

class QLabel;
class QRadioButton;
class QTableWidget;

namespace ui {

class ReconcileErrorDialog : public QDialog {
    Q_OBJECT

public:
    ReconcileErrorDialog(platform::db::ReconcileError& error, platform::db::UpdateKind kind,
                         QWidget* parent = nullptr);

    enum Column { FieldColumn, OldColumn, NewColumn, CurrentColumn };

    bool offers(platform::db::ReconcileAction action) const;
    platform::db::ReconcileAction action() const;
    // Chooses an action; false when the row does not allow it.
    bool setAction(platform::db::ReconcileAction action);
    QString messageText() const;
    QTableWidget* fieldTable() const { return table_; }

    // Hands the corrected values to the error when Correct is chosen.
    void accept() override;

private:
    void actionChosen();

    platform::db::ReconcileError& error_;
    QLabel* message_;
    QTableWidget* table_;
    std::map<platform::db::ReconcileAction, QRadioButton*> actions_;
};

// Shows the dialog (through the dialog hook in tests) and returns the action taken: Abort when it
// is closed without OK.
platform::db::ReconcileAction AskReconcileAction(platform::db::ReconcileError& error, platform::db::UpdateKind kind,
                                                 QWidget* parent = nullptr);

// A handler for ClientDataSet::OnReconcileError that lets the user decide through the dialog.
platform::db::ReconcileErrorEvent ReconcileErrorDialogHandler(QWidget* parent = nullptr);

} // namespace ui
