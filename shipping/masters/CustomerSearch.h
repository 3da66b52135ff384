#pragma once
// Prepares the customer search dialog once the shipping lookups of a session are open, and drops
// the prepared dialogs when the program ends. It is one of the run's data modules, made after the
// shipping lookup module so that the customers are read when it hears of the session.
#include <QObject>

class TCustomerSearch : public QObject
{
    Q_OBJECT
public:
    explicit TCustomerSearch(QObject* parent = nullptr);
    ~TCustomerSearch() override;

private:
    int sessionKey_ = 0;
};
