#pragma once
// The balance rebuild screen: an administrator rebuilds every account balance and open item of the
// company from its vouchers and allocations.
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

class QPushButton;

namespace company {

struct BalanceRebuildOutcome
{
    bool succeeded = false;
    QString message; // the text to show: the completion notice or the database's error
};

// Rebuilds balances and open items (PROC_ACBALANCE_UPDATE with allocation verification) as one
// statement in a transaction of its own; a failure rolls everything back.
BalanceRebuildOutcome rebuildBalances(const QSqlDatabase& db);

class TAcbalUpdateForm : public QWidget
{
    Q_OBJECT

public:
    // db: the company's connection for single statements; it must have no transaction open.
    explicit TAcbalUpdateForm(const QSqlDatabase& db, QWidget* parent = nullptr);

private:
    void execute();

    QSqlDatabase db_;
    QPushButton* executeButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

} // namespace company
