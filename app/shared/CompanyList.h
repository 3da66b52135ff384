#pragma once
// The company list: "System/CompLib.xml" in the shared folder, a client dataset saved as a data
// packet, one row per company: COMPANY_CODE (5), COMPANY_NAME, and IBDBFILE_PATH (50, may be
// empty: a database folder of its own that replaces the installation's for that company).
#include <QString>

namespace platform::db {
class ClientDataSet;
}

QString CompanyListFile(const QString& shareName);

// Loads the file into the list (fields the list lacks are added); false, the list untouched,
// when the file does not exist. DataSetError when it cannot be read.
bool LoadCompanyList(platform::db::ClientDataSet& list, const QString& fileName);
// LoadCompanyList for the sign-in window: a file written before IBDBFILE_PATH existed is
// rewritten first with exactly COMPANY_CODE (5), COMPANY_NAME (100) and IBDBFILE_PATH (50), every
// row copied by field name, and the rewritten list is loaded.
bool LoadCompanyListMigrating(platform::db::ClientDataSet& list, const QString& fileName);
// Writes the whole list over the file; DataSetError when it cannot be written.
void SaveCompanyList(platform::db::ClientDataSet& list, const QString& fileName);

// The company-list editor's commands on the list it edits; the file changes only on Save.
class CompanyListEditor
{
public:
    CompanyListEditor(platform::db::ClientDataSet& list, QString fileName);

    // Cancels an unsaved edit and appends a row.
    void New();
    // Posts an unsaved edit and writes the whole list to the file.
    void Save();
    // Deletes the current row unless the list is empty.
    void Delete();
    // Cancels an unsaved edit.
    void Close();

private:
    platform::db::ClientDataSet& list_;
    QString fileName_;
};
