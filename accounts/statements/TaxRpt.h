#pragma once
// TTaxRptForm: the tax report. For a date range it builds the tax register (TaxRegister.h) into
// a grid grouped by output and input tax, which prints through the grid preview and exports to a
// workbook. Its second tab fills a stored return workbook (TaxTemplates.h) from the register
// (TaxReturnFill.h) and saves the filled copy; the stored template is never changed by a fill.
#include "accounts/statements/TaxRegister.h"
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ReportPeriodBox;
class WorkbookView;
struct TaxTemplate;
namespace ui {
class DataGrid;
}
namespace xlsx {
class WorkbookEdit;
}

class TTaxRptForm : public QWidget
{
    Q_OBJECT
public:
    explicit TTaxRptForm(QWidget* parent = nullptr);
    ~TTaxRptForm() override;

    QPushButton* CloseBtn;
    QPushButton* cxbtnExecute;
    QPushButton* btnExport;
    QPushButton* btnPrint;
    QPushButton* cxbtnCancel;
    QGroupBox* gbBranch;
    QComboBox* cmbBranch;
    QLabel* lblReg;
    QLabel* lblRegNo;
    ReportPeriodBox* gbPeriod;
    QCheckBox* cxcbItemDesc;
    QLabel* lblNote;  // why a register was left out
    QTabWidget* pcMain;
    QWidget* tsReport;
    QWidget* tsVATReturn;
    ui::DataGrid* cxGrid1DBTableView1;
    QComboBox* cmbTemplate;
    QPushButton* btnAdd;
    QPushButton* cxButton1;
    QPushButton* btnOpen;
    QPushButton* btnSave;
    WorkbookView* sp;

    platform::db::ClientDataSet cdsVatReport;
    QString BranchCode;
    QString CurrFmt;

    void cxbtnExecuteClick();
    void btnPrintClick();
    void btnExportClick();
    void btnAddClick();
    void cxButton1Click();
    void btnOpenClick();
    void btnSaveClick();
    // The workbook on the VAT Return tab as it stands (the chosen template, filled or not).
    const xlsx::WorkbookEdit* ReturnWorkbook() const { return book_.get(); }

private:
    void pageChanged(int index);
    void templateChosen();
    void loadTemplates(int selectId);
    int currentTemplateId() const;
    bool ensureTemplate();
    void setButtons(bool enabled);
    void buildGrid();
    QString periodText() const;

    TaxRegisterKind kind_ = TaxRegisterKind::Accounts;
    std::vector<TaxRegisterColumn> columns_;
    std::vector<TaxTemplate> templates_;
    std::unique_ptr<xlsx::WorkbookEdit> book_;
};
