#pragma once
// Copying and deleting files in bulk, silently: no confirmation, no progress, no error boxes.
#include <QString>

namespace sys {

// Copies a file, a folder with everything below it, or the files matching a name with "*" and
// "?" (such as "Reports/*.rtm"). Into an existing folder the source goes inside it; otherwise
// the destination is the new name. Existing files are replaced. True when every copy succeeded.
bool copyFiles(const QString& source, const QString& destination);

// Deletes the files of the folder that match the mask (case ignored); folders stay.
// True when every matching file went; an empty folder name deletes nothing and is false.
bool deleteFiles(const QString& folder, const QString& mask);

} // namespace sys
