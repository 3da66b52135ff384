#pragma once
// The browser-access runtime, through which the program's screens can be used from a web
// browser. On a plain desktop there is none and every question is answered "not active".
#include <QString>

class BrowserAccessRuntime
{
public:
    virtual ~BrowserAccessRuntime() = default;
    virtual bool IsActive() const = 0;
    // The network address of the browser the user works in.
    virtual QString BrowserAddress() const = 0;
};

// The runtime registers itself when it starts (nullptr when it ends).
void SetBrowserAccessRuntime(BrowserAccessRuntime* runtime);

// Asked at the moment of the call.
bool IsBrowserAccessActive();
// Empty when browser access is not active.
QString BrowserAddress();
