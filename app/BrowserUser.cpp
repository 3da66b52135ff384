/*
 * Keeps one replaceable function that supplies the browser user's name and asks it afresh on every
 * call, without caching the answer.
 */
#include "app/BrowserUser.h"

#include "app/shared/BrowserAccess.h"

namespace {

std::function<QString()>& source()
{
    static std::function<QString()> current;
    return current;
}

} // namespace

QString BrowserUserName()
{
    return IsBrowserAccessActive() && source() ? source()() : QString();
}

void SetBrowserUserNameSource(std::function<QString()> newSource)
{
    source() = std::move(newSource);
}
