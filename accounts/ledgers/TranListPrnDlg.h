#pragma once
// "Transaction List": the vouchers of one type for a date range or a voucher-number range, as a
// flat list or voucher by voucher with their lines, optionally with a per-account summary. The
// voucher types offered are those the user's group may print.
#include "accounts/ledgers/AcBaseRptDlg.h"
#include "accounts/ledgers/ReportPeriods.h"
#include "accounts/ledgers/TranListRuns.h"
#include "platform/db/ClientDataSet.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
namespace ui {
class DataGrid;
}
namespace report {
class Report;
}

class TTranListPrnDlgForm : public TAcBaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TTranListPrnDlgForm(QWidget* parent = nullptr);

    platform::db::ClientDataSet qryTranCtrl;
    ui::DataGrid* cxgrdTransListDBTableView;
    std::vector<QRadioButton*> cxrgVch;  // "Voucher Date", "Voucher No"
    QWidget* pnlDateGroup;
    QDateEdit* cxdeTfrmDate;
    QDateEdit* cxdeTToDate;
    QCheckBox* cxCbUpto;
    QCheckBox* cxCbFor;
    QCheckBox* cxcbToday;
    QComboBox* cxLkpPeriod;
    QWidget* pnlVchGroup;
    QLineEdit* cxcalcTfrmVch;
    QLineEdit* cxcalcTToVch;
    std::vector<QRadioButton*> cxrgRptType;  // "Summary", "Detail"
    std::vector<QRadioButton*> cxrgSortBy;
    QCheckBox* cxcbShowCanc;
    std::vector<QRadioButton*> cxRgVerified;
    QCheckBox* cxcbDetAcSummary;
    QCheckBox* cxCbSalesman;
    QComboBox* cxLkpCbSman;
    QCheckBox* cxCBDept;
    QComboBox* cxLkpDept;
    QCheckBox* cxCBAccount;
    QComboBox* cxLkpAccount;
    QCheckBox* cxCBStretch;
    QCheckBox* cbRefNo;

    void FormCreate();
    void FormShow();
    void LoadTranTypes();
    void cxrgVchClick();
    void cxCbForClick();
    void cxCbUptoClick();
    void cxcbTodayClick();
    void cxLkpPeriodPropertiesChange();
    void cxbtnExecuteClick();
    bool CheckSelection();
    void PrintTransSummary();
    void PrintTransDetail();
    void BuildAcSummary(const tran_list::Request& request);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    tran_list::Request request() const;
    QString heading(const QString& lead) const;
    QString title() const;
    void print(report::Report& report, const tran_list::Statement& list, const QString& headingLabel);
    // Only one of "For", "Upto" and "Today" ticked: the others cleared without their handlers.
    void clearOthers(QCheckBox* kept);
    QDate workDateInYear() const;
    std::vector<ReportPeriod> periods_;
};
