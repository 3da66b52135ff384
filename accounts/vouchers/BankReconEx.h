#pragma once
// TBankReconExForm ("Bank Reconciliation"): bank statement sheets, one per account and period,
// with the statement's lines typed in or imported, matched with the account's book lines, and the
// reconciliation statement printed. The rules live in the sheet sets, the matching and the
// import; the screen binds to them and runs its buttons.
#include "accounts/vouchers/BankReconExMatch.h"
#include "accounts/vouchers/BankReconExReport.h"
#include "accounts/vouchers/BankReconExSets.h"
#include "accounts/vouchers/BankStatementImport.h"
#include "platform/xlsx/Workbook.h"

#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace ui {
class DataGrid;
}

class TBankReconExForm : public QWidget
{
    Q_OBJECT
public:
    explicit TBankReconExForm(QWidget* parent = nullptr);
    ~TBankReconExForm() override;

    TBankReconExSets sets;
    TBankReconExMatch match{sets};
    TBankReconExReport reports{sets, match};
    platform::db::ClientDataSet cdsMatched;  // the vouchers matched with a statement line

    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnFind, *btnNew, *btnEdit, *btnSave, *btnUndo,
        *btnDelete, *CloseBtn, *btnPrint, *btnRefresh;
    QWidget *cmbBank, *edtFromDate, *edtToDate, *edtOpBalance, *edtOpDrCr, *edtBOpBalance, *edtBOpDrCr;
    QLabel* lblStatus;
    QLabel* lblStatusBar;
    enum Page { LinesPage, ImportPage, ReconcilePage };
    QStackedWidget* pages;
    // "As per Bank Statement"
    ui::DataGrid* cxGrid1;
    QPushButton *btnAdd1, *btnDel1, *btnDeleteAll, *btnReconcile, *btnImport, *btnExport;
    QToolButton* btnResetVerify;
    QWidget* pnlMatched;  // the matched vouchers of a reconciled line
    ui::DataGrid* grdMatched;
    QPushButton* btnUnallocate1;
    // "Import Bank Statement"
    QPushButton *btnOpen, *btnImportEx, *btnBack;
    QLabel* lblFileName;
    QTableWidget* grdSpreadsheet;
    std::array<QComboBox*, 7> cmb{};  // cmb1 .. cmb7
    QSpinBox* edtStartRow;
    // "Reconcile"
    ui::DataGrid* grdBankOpen;
    ui::DataGrid* grdBookOpen;
    QPushButton *btnAutoReconcile, *btnRec;
    std::array<QLabel*, 3> lblCurrency{};

    void FormShow();
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void btnFindClick();
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnRefreshClick();
    void btnPrintClick();
    void btnAdd1Click();
    void btnDel1Click();
    void btnDeleteAllClick();
    void Reset1Click();
    void btnReconcileClick();
    void actRecExecute();
    void btnAutoReconcileClick();
    void SearchbyAmount1Click();
    void MenuItem1Click();
    void MenuItem2Click();  // "Remove from list"
    void cxGrid1DBTableView1DblClick();
    void btnUnallocate1Click();
    void btnImportClick();
    void btnOpenClick();
    void btnImportExClick();
    void btnExportClick();
    // Loads the file into the spreadsheet view (what "Open" does after its dialog).
    void OpenStatementFile(const QString& fileName);

    void dsBankStHdrStateChange();
    bankst::ColumnMap ColumnLetters() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader(class QVBoxLayout* layout);
    QWidget* buildLinesPage();
    QWidget* buildImportPage();
    QWidget* buildReconcilePage();
    void bind(QPushButton* button, void (TBankReconExForm::*handler)());
    void gotoSheet(TBankReconExSets::GotoMode mode);
    void dsBankStHdrDataChange();
    void requireRight(bool right, const char* message) const;
    void checkPeriodOpen();
    void loadColumnLetters();
    void storeColumnLetters();
    static QPushButton* button(const QString& caption, QWidget* parent, const QString& hint = {});
    // The hourglass while a step runs, whatever its outcome.
    struct WaitCursor {
        WaitCursor();
        ~WaitCursor();
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;
    };
    std::optional<xlsx::Sheet> statement_;
    bool firstSheet_ = false;
};
