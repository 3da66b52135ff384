#pragma once
// What the program knows of the machine it runs on.
#include <QString>

namespace sys {

QString hostName();

// The last IPv4 address that the machine's own host name resolves to; empty when it does not.
QString localIPv4();

// True when the user works from another machine: a secure-shell login or the VNC platform.
bool isRemoteSession();

} // namespace sys
