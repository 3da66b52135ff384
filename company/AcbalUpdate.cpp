/*
 * Runs the stored procedure that rebuilds the account balances, and gives it a small screen with
 * one button to start it. The button's handler calls the rebuild directly on the GUI thread and
 * waits for it. The result comes back as an outcome holding a flag and a text, and the flag only
 * chooses between an information box and an error box.
 */
#include "company/AcbalUpdate.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace company {

// Turns a DbError into a failed outcome that carries the database's own message, so the caller
// needs no handler for it.
BalanceRebuildOutcome rebuildBalances(const QSqlDatabase& db)
{
    try {
        // Declared inside the try block, so when the procedure throws, the transaction ends
        // without its commit before the handler builds the outcome.
        platform::db::Transaction rebuild(db);
        platform::db::execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE(?)"), {QStringLiteral("Y")});
        rebuild.commit();
        return {true, QStringLiteral("Accounts balance updation process completed Successfully")};
    } catch (const platform::db::DbError& error) {
        return {false, error.message()};
    }
}

// The labels, buttons and layouts all end up owned by this widget through Qt's parent chain, so
// nothing here is deleted by hand.
TAcbalUpdateForm::TAcbalUpdateForm(const QSqlDatabase& db, QWidget* parent)
    : QWidget(parent)
    , db_(db)
{
    setWindowTitle(QStringLiteral("System Maintenance"));

    auto* title = new QLabel(QStringLiteral("Accounts Data Verification"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);

    auto* purpose = new QLabel(QStringLiteral("This process will re-process the data from all the financial years and "
                                              "rectifies any discrepancies found in account balances and allocations."),
                               this);
    purpose->setWordWrap(true);
    auto* note = new QLabel(QStringLiteral("Note: If you have a large volume of data this process can take considerable "
                                           "amount of time to complete"),
                            this);
    note->setWordWrap(true);

    executeButton_ = new QPushButton(QStringLiteral("Execute"), this);
    closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
    connect(executeButton_, &QPushButton::clicked, this, &TAcbalUpdateForm::execute);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(executeButton_);
    buttons->addWidget(closeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(purpose);
    layout->addWidget(note);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TAcbalUpdateForm::execute()
{
    // The screen waits for the database: an hourglass and no buttons until it returns (the
    // rebuild reports its failures in its outcome, so this always comes back).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    executeButton_->setEnabled(false);
    closeButton_->setEnabled(false);
    const BalanceRebuildOutcome outcome = rebuildBalances(db_);
    // Buttons and cursor come back before the message box opens, because the box runs its own
    // event loop and would otherwise sit under an hourglass. Each setOverrideCursor needs exactly
    // one restoreOverrideCursor, as Qt keeps them on a stack.
    executeButton_->setEnabled(true);
    closeButton_->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (outcome.succeeded)
        QMessageBox::information(this, QString(), outcome.message);
    else
        QMessageBox::critical(this, QString(), outcome.message);
}

} // namespace company
