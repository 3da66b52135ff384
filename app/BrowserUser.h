#pragma once
// The name under which the browser-access runtime knows the person working in the browser, as
// it gives it ("DOMAIN\name" or "name"). The program offers it in the sign-in dialog; it never
// signs anybody in on its own.
#include <QString>

#include <functional>

// Empty when browser access is not active or the runtime gives no name.
QString BrowserUserName();
// The runtime hands over where its user name comes from when it starts (an empty function when
// it ends).
void SetBrowserUserNameSource(std::function<QString()> source);
