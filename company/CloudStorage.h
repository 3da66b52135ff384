#pragma once
// What a backup needs of a cloud store: a sign-in and the upload of one file into a folder.
#include <QString>

namespace company {

class CloudStorage
{
public:
    virtual ~CloudStorage() = default;
    // Signs in (asking the user through the provider's page when no valid token is kept); false
    // when the store cannot be reached or refuses.
    virtual bool connect() = 0;
    // Uploads the file into the folder, replacing a file of the same name; false when it failed.
    virtual bool upload(const QString& file, const QString& folder) = 0;
};

} // namespace company
