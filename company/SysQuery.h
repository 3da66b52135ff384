#pragma once
// "System Query": the administrators' console on a company database. Page "SQL Window" runs a
// statement (the selection, else the whole text) as a command or opens it as a query in an
// editable grid whose changes "Apply Updates" writes; "More ..." writes catalogue queries into
// the editor, generates an insert script of a result, points the console at another database of
// the company list and runs upgrade scripts. Page "Import Data" inserts or updates the rows of a
// worksheet in a table; page "SQL Script" runs a script. Only the user "DBA" and members of an
// "ADMINISTRATOR" group may open it, whichever way it is opened.
#include "company/SysQueryImport.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DatabaseName.h"
#include "platform/ui/GridExport.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace ui {
class DataGrid;
}

class FormRegistry;

namespace company {

class TSysQueryForm : public QWidget
{
    Q_OBJECT
public:
    // Refuses (InitError) a signed-in user who is neither "DBA" nor an administrator.
    explicit TSysQueryForm(QWidget* parent = nullptr);
    ~TSysQueryForm() override;

    QTabWidget* pages;
    // SQL Window
    QPlainTextEdit* memSQL;
    QLineEdit* edtIndex;
    QPushButton* btnExecute;
    QPushButton* btnApply;
    QPushButton* btnExport;
    QPushButton* btnPrint;
    QPushButton* btnMore;
    QPushButton* btnAppend;
    QPushButton* btnDelete;
    QLabel* lblRecordCount;
    QAction* actReadScript;
    QAction* actInsertScript;
    QAction* actTables;
    QAction* actViews;
    QAction* actFields;
    QAction* actGenerators;
    QAction* actSetDatabase;
    QAction* actMismatched;
    ui::DataGrid* grdResult;
    platform::db::ClientDataSet cdsResult;
    // Import Data
    QPushButton* btnSelectFile;
    QLabel* lblFile;
    QComboBox* cmbTable;
    QTableWidget* tblSheet;
    ui::DataGrid* grdMapping;
    platform::db::ClientDataSet cdsMapping;  // FIELDNAME, XLCOLUMN
    QSpinBox* spnStartRow;
    QSpinBox* spnEndRow;
    QRadioButton* rbInsert;
    QRadioButton* rbUpdate;
    QLabel* lblKeyField;
    QComboBox* cmbKeyField;
    QPushButton* btnImport;
    // SQL Script
    QPlainTextEdit* memScript;
    QPushButton* btnExecuteScript;

    // The database the console works on (the company's at first).
    const platform::db::DatabaseName& database() const { return database_; }

    void ExecuteQuery();
    void ApplyUpdates();
    // Writes the result grid in the format to the path (its extension made the format's) and
    // returns the file written.
    QString ExportTo(const QString& path, ui::ExportFormat format);
    void Print();
    void GenerateInsertScript();
    void SetDatabase();
    // The confirmed upgrade script file through the script runner of the second connection.
    void RunScriptFile(const QString& file);
    void ExecuteScript();
    void LoadImportFile(const QString& path);
    void ChooseTable(const QString& table);
    void Import();

private:
    QWidget* buildSqlPage();
    QWidget* buildImportPage();
    QWidget* buildScriptPage();
    QSqlDatabase connection();
    void closeResult();
    void showRecordCount();
    void askExport();
    void askScriptFile();
    void askImportFile();

    QString connectionName_;
    platform::db::DatabaseName database_;
    xlsx::Sheet sheet_;
    bool sheetLoaded_ = false;
    QString importTable_;
    QString lastScriptFile_;
};

} // namespace company

void RegisterSysQueryScreen(FormRegistry& forms);
