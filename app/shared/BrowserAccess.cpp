/*
 * Questions go to one registered runtime, held as an unowned pointer that must be reset before the
 * runtime is destroyed.
 */
#include "app/shared/BrowserAccess.h"

namespace {

BrowserAccessRuntime* activeRuntime = nullptr;

} // namespace

void SetBrowserAccessRuntime(BrowserAccessRuntime* runtime)
{
    activeRuntime = runtime;
}

bool IsBrowserAccessActive()
{
    return activeRuntime && activeRuntime->IsActive();
}

QString BrowserAddress()
{
    return IsBrowserAccessActive() ? activeRuntime->BrowserAddress() : QString();
}
