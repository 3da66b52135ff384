#pragma once
// The password of "Remember me": kept encrypted in a file of the user's own configuration folder
// that only that user may read, with a key kept the same way, so that neither the registry nor
// another user of the machine ever holds it in a readable form.
#include <QString>

// Empty when nothing is remembered or the file cannot be opened with the user's key.
QString LoadRememberedPassword();
// False when it cannot be written; an empty password removes the file.
bool SaveRememberedPassword(const QString& password);
// Any other secret of the user kept the same way, by name (one file per name, one key for all).
QString LoadPrivateSecret(const QString& name);
bool SavePrivateSecret(const QString& name, const QString& secret);
// The folder of the files (the user's configuration folder unless tests point elsewhere).
void SetRememberedPasswordFolder(const QString& folder);
