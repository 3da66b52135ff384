#pragma once
// Handing files and addresses to the desktop: the program registered for a file's type, the
// default browser or mail program for an address.
#include <QString>

namespace sys {

// Opens an existing file with its associated program through the desktop's opener (xdg-open);
// false when there is none or it fails. Waits a few seconds at most for the opener's answer.
bool openDocument(const QString& file);

// Opens an http, https or mailto address. Other schemes (file:, or a bare path) are refused,
// so that an address taken from data can never start a program.
bool openWebAddress(const QString& address);

} // namespace sys
