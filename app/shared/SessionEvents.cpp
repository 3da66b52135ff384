#include "app/shared/SessionEvents.h"

#include <map>

namespace {

struct Subscribers
{
    std::map<int, SessionSubscriber> byKey;
    int nextKey = 1;
};

Subscribers& subscribers()
{
    static Subscribers all;
    return all;
}

} // namespace

int SubscribeSession(SessionSubscriber subscriber)
{
    Subscribers& all = subscribers();
    const int key = all.nextKey++;
    all.byKey.emplace(key, std::move(subscriber));
    return key;
}

void UnsubscribeSession(int key)
{
    subscribers().byKey.erase(key);
}

void NotifySessionOpened(const SessionValues& values)
{
    // A copy, so that a subscriber may subscribe or leave while it is told.
    const std::map<int, SessionSubscriber> current = subscribers().byKey;
    for (const auto& [key, subscriber] : current)
        subscriber(values);
}
