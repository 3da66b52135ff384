#pragma once
// The one notification of a session: a company and financial year were opened (at sign-in) or
// another year of the same company was opened. Every data module that holds session values
// subscribes and takes them from the notification, so that no module reads values nobody pushed.
#include "app/shared/Session.h"

#include <QString>

#include <functional>

struct SessionValues
{
    QString userId;
    OpenPeriod period;
    int baseCurrencyDecimals = 0;
    QDate workDate;
    bool yearChanged = false;  // false at sign-in, true when another year of the company opened
};

using SessionSubscriber = std::function<void(const SessionValues&)>;

// Subscribes for the run or until Unsubscribe; returns the subscription's key.
int SubscribeSession(SessionSubscriber subscriber);
void UnsubscribeSession(int key);
// Tells every subscriber in the order they subscribed. A subscriber that throws stops the
// notification and the error reaches the caller: the session is not open then.
void NotifySessionOpened(const SessionValues& values);
