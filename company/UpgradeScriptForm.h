#pragma once
// The administrators' upgrade tool, opened from the sign-in window: it edits the upgrade store,
// upgrades the chosen company's database on demand, sets its recorded version by hand, creates its
// document database and moves its attachments there, and leads to the restore wizard and the SQL
// console.
#include "platform/db/Connection.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace platform::db {
class ClientDataSet;
}

namespace ui {
class DataGrid;
}

namespace company {

struct UpgradeToolSettings
{
    QString companyCode;
    platform::db::ConnectionSettings database;   // the company database
    platform::db::ConnectionSettings documents;  // its document database
    QString updatesFolder;                       // the upgrade store and its manifest
    QString programVersion;                      // four numbers joined by points
    QString edition;
    QString moveLogFile;                         // where the attachment move writes its log
    // The session's connections; closed before the schema changes.
    std::function<void()> closeConnections;
    // Screens of other parts of the program; a button without one says so.
    std::function<void()> createDocDatabase;
    std::function<void()> openRestore;
    std::function<void()> openSqlConsole;
};

class TUpgradeScriptForm : public QDialog
{
    Q_OBJECT

public:
    // store is the login data module's upgrade-store dataset, which numbers new rows.
    TUpgradeScriptForm(const UpgradeToolSettings& settings, platform::db::ClientDataSet& store, QWidget* parent = nullptr);

    QLineEdit* edtVersion;
    QPushButton* btnUpgrade;
    QPushButton* btnSetVersion;
    QPushButton* btnCreateDoc;
    QPushButton* btnMoveDoc;
    QPushButton* btnRestore;
    QPushButton* btnSysQuery;
    QPushButton* btnLogin;
    QPushButton* btnClose;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    ui::DataGrid* grdScripts;
    ui::DataGrid* grdSearch;

private:
    QWidget* buildHomePage();
    QWidget* buildScriptPage();
    QWidget* buildSearchPage();
    void btnUpgradeClick();
    void btnSetVersionClick();
    void btnMoveDocClick();
    void btnSaveClick();
    void updateButtons();
    void showRecordedVersion();

    UpgradeToolSettings settings_;
    platform::db::ClientDataSet& store_;
};

// Opens the tool for the user only after the administrator check has asked for that user's
// password (on the company open on the accounts connection). True when the tool was closed with
// "Login".
bool ShowUpgradeTool(const UpgradeToolSettings& settings, platform::db::ClientDataSet& store, const QString& userId);

} // namespace company
