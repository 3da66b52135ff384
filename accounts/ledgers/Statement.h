#pragma once
// "Statement of Account": the accounts of one account type (the screen's text argument: none
// for a choice on the screen, "B", "C", "R", "P") with their current balances; the user filters
// them by balance ("Show"), ticks rows, chooses a report type and its options and runs it. The
// "Transactions" page shows the statement lines of the focused account, opens a line's voucher
// in its own screen and its allocations. The balance lists print from here: the list itself as
// a grid print, or the balances as on the To date ("rptBalanceList"), which the account grid also
// shows on its second level.
//
// The layout choice and "Show Salesman Name" are kept per user; the statement footer is the
// company's and is saved by its own button, for users with the edit right.
#include "accounts/ledgers/AgeingReports.h"
#include "accounts/ledgers/AgeingSets.h"
#include "accounts/ledgers/StatementSets.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TStatementOutput;
namespace report {
class ClientDataSetPipeline;
class Report;
}
namespace ui {
class DataGrid;
}

class TStatementForm : public QWidget
{
    Q_OBJECT
public:
    // The report types in the order of their items.
    enum RptType {
        Outstanding = 0, Full = 1, AgingSummary = 2, AgingDetailed = 3, AgingDeptSummary = 4, AgingDept = 5,
        AgingSalesman = 6, OutstandingBills = 7, BalanceCurrent = 8, BalanceAsOn = 9
    };
    enum Output { Screen = 0, Printer = 1, Email = 2, Excel = 3 };

    explicit TStatementForm(QWidget* parent = nullptr);
    ~TStatementForm() override;

    // Left column.
    std::vector<QRadioButton*> cxRgRptType;
    QComboBox* cxCmbOutputFormat;
    QTabWidget* cxPgStOpt;
    QWidget* cxTsPg1;
    QWidget* cxTsPgCurrency;
    QWidget* cxTsPg3;
    QCheckBox* cxcbPrintLines;
    QCheckBox* cxcbLogo;
    QCheckBox* cxCBStretch;
    QCheckBox* cxCbPDCDetails;
    QCheckBox* cxCBShowCode;
    QCheckBox* cxCbShowSalesman;
    std::vector<QRadioButton*> cxRgRef;
    QComboBox* cxLkpCurrency;
    QDoubleSpinBox* cxCurrencyRate;
    QCheckBox* cbFilterByCurrency;
    QPlainTextEdit* cxStatementFooter;
    QPushButton* btnSaveFooter;
    // Ageing settings ("Settings" page) and the ageing report option ("Options" page).
    QGroupBox* grpAgeing;
    std::vector<QLabel*> lblAg;     // lblAg1 ... lblAg7
    std::vector<QLineEdit*> edtAg;  // edtAg1 ... edtAg7, upper bounds in days
    std::vector<QRadioButton*> rgAgCol;
    QCheckBox* cbByDueDate;
    QWidget* cxTsPg4;
    std::vector<QRadioButton*> cxRgAgRptType;
    // Top bar.
    QLabel* lblDate;
    QComboBox* cxLkpPeriod;
    QCheckBox* cxCbUpto;
    QLabel* lblFrom;
    QDateEdit* edtFromDate;
    QLabel* lblTo;
    QDateEdit* edtToDate;
    QCheckBox* cxCBGroup;
    QPushButton* btnClose;
    QLabel* lblAcType;
    QComboBox* cxAcType;
    // Pages.
    QTabWidget* cxPC;
    QWidget* cxTsAccounts;
    QWidget* cxTsTransactions;
    QWidget* cxTsEmailSentLog;
    ui::DataGrid* cxgrdAcList;
    ui::DataGrid* cxgrdBalanceList;  // the account grid's second level: the as-on balance rows
    QComboBox* cbFilters;
    QPushButton* cxBtnRefresh;
    QPushButton* cxbtnSelectAll;
    QPushButton* cxbtnClearAll;
    QCheckBox* cxCbSaveReport;
    QPushButton* btnOpenReport;
    std::vector<QRadioButton*> cxRgPrintOption;
    QPushButton* cxbtnExecute;
    QLabel* lblAccount;
    ui::DataGrid* cxgrdLedger;
    QPushButton* cxBtnBack;
    QPushButton* cxBtnOpenVoucher;
    QPushButton* cxBtnBillwiseAllocation;
    QPushButton* btnShowAllocations;
    ui::DataGrid* cxgrdSendLog;

    TStatementSets sets;
    TAgeingSets ageing;
    std::unique_ptr<TAgeingReports> ageingReports;
    QString QryAgs, QryAgs3, QryAgd;  // the as-on ageing statements
    QString lastAgeingReport;         // the PDF the last "Save Report" of an ageing print wrote
    platform::db::ClientDataSet fdqSendLog;
    std::unique_ptr<report::Report> rptBalanceList;
    QString AcType;
    QString StType;
    QString savedReport;  // the file the last "Save Report" of the as-on list wrote
    // The outstanding and full statements, their print and their mail; made at their first run.
    std::unique_ptr<TStatementOutput> statements;

    void FormShow();
    void FormClose();
    void ApplyAccountType();
    void cxRgRptTypeClick();
    void cxAcTypePropertiesChange();
    void cxRgPrintOptionClick();
    void cxCmbOutputFormatPropertiesChange();
    void cbFiltersPropertiesChange();
    void FillShowChoices();
    int FindShowChoice(int show) const;
    void LoadAccountList(const QString& acType);
    void OpenBalanceList();
    void SetBalanceFormats();
    void fdqAcListAfterScroll();
    void cxbtnExecuteClick();
    void cxbtnSelectAllClick();
    void cxbtnClearAllClick();
    void cxPCPageChanging(int page);
    void cxBtnOpenVoucherClick();
    void cxBtnBillwiseAllocationClick();
    void btnShowAllocationsClick();
    void btnSaveFooterClick();
    void btnOpenReportClick();
    void FillTempCustomers();
    // Ageing: the as-on statements for the "by Due date" state, the bounds as the edits hold
    // them (a bound that is not a whole number is refused, naming it), the bound handlers, the
    // runs of the selected rows and the prints.
    void BuildAgeingSql(bool byDueDate);
    AgeingBounds AgeingBoundsOf() const;
    void edtAgPropertiesChange(int bound);
    void rgAgColClick();
    void BuildReportData();
    void PrintReportData();
    void PrintAgeingAsOn(AgeingReport kind);
    QStringList AgeingCaptions() const;
    // Refuses a date outside the working range with "Invalid Date!" and puts the editor back.
    bool edtDateValidate(QDateEdit* editor);
    void cxLkpPeriodPropertiesChange();
    int RptType() const;
    int PrintOption() const;
    // The codes of the ticked rows, or the focused row's when none is ticked.
    QStringList SelectedAccounts();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLeftColumn(QWidget* column);
    void buildTopBar(QWidget* bar);
    void buildAccountsPage();
    void buildTransactionsPage();
    void buildAgeingSettings(QWidget* page);
    void buildAgeingOptions();
    AgeingPrint ageingPrint() const;
    QString accountOrder(bool asOn) const;
    std::vector<int> agMinimum_ = std::vector<int>(7, 0);
    void showStatementLines();
    void setReportType(int type, bool apply = true);
    QDate lastValid_[2];
    std::vector<QDate> periodStarts_, periodEnds_;
    std::unique_ptr<report::ClientDataSetPipeline> balancePipeline_;
    bool FLock = false;
    bool shown_ = false;
};
