#pragma once
// "Report Central": the report templates of one package at a time. Page "Transaction Templates"
// edits the package's voucher print templates (RPTTEMPLATES); page "Other Templates" lists the
// ".rtm" files of the package's reports folder and copies new ones into it. Either page opens a
// template in the report designer.
#include "app/shared/BuiltInTemplates.h"
#include "company/ReportTemplates.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
class DbButtonEdit;
class DbLookupCombo;
class DbNumberEdit;
class DbTextEdit;
}

class FormRegistry;

namespace report::designer {
class ReportDesigner;
}

namespace company {

class TReportCentralForm : public QWidget
{
    Q_OBJECT
public:
    explicit TReportCentralForm(QWidget* parent = nullptr);
    ~TReportCentralForm() override;

    ReportTemplates templates;

    QComboBox* cmbModule;
    QTabWidget* pages;
    ui::DataGrid* grdTemplates;
    ui::DbTextEdit* edtDescription;
    ui::DbLookupCombo* cmbTranType;
    ui::DbButtonEdit* edtFileName;
    ui::DbNumberEdit* edtSortOrder;
    QPushButton* btnNew;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnModify;
    QPushButton* btnUndo;
    QListWidget* lstFiles;
    QPushButton* btnModifyFile;
    QPushButton* btnUpload;
    QPushButton* btnClose;

    // The package chosen in "Module Name", and the set-up that follows it.
    void SelectPackage(const QString& package);
    void New();
    void Save();
    void Delete();
    void Undo();
    // Copies the chosen file into the package's reports folder (unless it lies there) and names it
    // in the current template.
    void ChooseTemplateFile(const QString& file);
    // Copies a file into the package's reports folder; the templates are not touched.
    void UploadFile(const QString& file);
    // Opens the current template's file, or the selected file of the second page, in the designer.
    // A template whose file does not exist yet may start from the layout the program carries for
    // its kind, written into the reports folder under the template's file name.
    void ModifyTemplate();
    void ModifyFile();
    // The designer window the last "Modify" opened, while it is open.
    QPointer<report::designer::ReportDesigner> designer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTemplatesPage();
    QWidget* buildFilesPage();
    void setUpPackage();
    void showButtons();
    void askTemplateFile();
    void askUpload();
    void openDesigner(const QString& file, const TemplateKind* kind = nullptr);
};

} // namespace company

void RegisterReportCentralScreen(FormRegistry& forms);
