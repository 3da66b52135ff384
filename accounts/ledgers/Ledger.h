#pragma once
// "Ledger": the chart of accounts as a tree of groups beside the accounts with their balances,
// both limited by the ledger filter of the user's group; the accounts ticked in the grid, a date
// range or period, an optional branch, department or job, and the report type go to the ledger
// runs (LedgerRuns.h). The account list itself prints and exports.
#include "accounts/ledgers/AcBaseRptDlg.h"
#include "accounts/ledgers/LedgerAccounts.h"
#include "accounts/ledgers/LedgerRequest.h"
#include "platform/db/ClientDataSet.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTreeView;
class TLedgerRuns;
namespace ui {
class DataGrid;
}

class TLedgerForm : public TAcBaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TLedgerForm(QWidget* parent = nullptr);
    ~TLedgerForm() override;

    platform::db::ClientDataSet cdsAcGroup;
    platform::db::ClientDataSet cdsAcList;
    QTreeView* cxDBTreeAcGroup;
    QStandardItemModel* treeModel;
    ui::DataGrid* cxgrdLedgerAcDBTableView;
    QPushButton* cxBtnRefresh;
    QPushButton* cxBtnPrintList;
    QPushButton* btnExport;
    QPushButton* btnCloseSel;
    QPushButton* btnOpenReport;

    QComboBox* cxLkpPeriod;
    QCheckBox* cxCbUpto;
    std::vector<QRadioButton*> cxRgBranchAll;  // "All", "Selected"
    QComboBox* cxLkpBranch;                    // BRANCH_NAME; data BRANCH_CODE
    std::vector<QRadioButton*> cxRgDeptAll;
    QComboBox* cxLkpDept;                      // DEPTNAME; data DEPTCODE
    std::vector<QRadioButton*> cxRgJobAll;
    QComboBox* cxLkpJob;                       // JOB_NO
    QWidget* pnlBranch;
    QWidget* pnlDeptJob;
    std::vector<QRadioButton*> rgOrientation;      // "Portrait", "Landscape - Format 1", ...
    std::vector<QRadioButton*> cxrgbPrintOption;   // "Screen", "Printer", "Excel"
    QCheckBox* cbHideZero;
    QCheckBox* cbFCAmount;
    QCheckBox* cxCbExpanded;
    QCheckBox* cxCbSaveReport;

    TLedgerRuns& runs() const { return *runs_; }
    // The file the last "Export List" wrote.
    QString exportedFile;

    void FormShow();
    void FormClose();
    void LoadAcGroupTree();
    void LoadAcList();
    DebitCredit GetRetainedEarnings(const QDate& asOnDate) const;
    void cxDBTreeAcGroupClick(const QModelIndex& index);
    void cxBtnRefreshClick();
    void cxLkpPeriodPropertiesChange();
    void cxCbUptoPropertiesChange();
    // False, with the message, when the To date lies outside the active year.
    bool cxdeToDatePropertiesValidate();
    void cxrgbPrintOptionClick();
    void rgOrientationClick();
    void LookupChoicesChanged();
    void cxbtnExecuteClick();
    void cxBtnPrintListClick();
    void btnExportClick();
    void btnOpenReportClick();
    // The run the screen's state asks for.
    LedgerRequest Request();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void filterAccounts(const QString& codePrefix);
    LedgerFilterRule rule_;
    std::vector<QDate> periodStarts_;
    std::vector<QDate> periodEnds_;
    QDate lastValidTo_;
    std::unique_ptr<TLedgerRuns> runs_;
};
