#pragma once
// TSetupForm ("System Settings"): the company-wide settings of the accounts on eight pages:
// voucher types and their account groups, control accounts, voucher counters, financial years
// and periods, side-menu groups, keys (for "DBA" only), company switches and report settings.
// The rules are the setup sets' (SetupSets.h).
#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ui {
class DataGrid;
class DbNavigator;
class FieldPanel;
} // namespace ui

class TSetupForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSetupForm(QWidget* parent = nullptr);
    ~TSetupForm() override;

    QTabWidget* pcSetup;
    // Transaction Control
    ui::DataGrid* grdTranCtrl;
    ui::FieldPanel* pnlTranCtrl;
    QRadioButton* rbHeader;
    QRadioButton* rbDetail;
    ui::DataGrid* grdAvailable;
    ui::DataGrid* grdSelected;
    QPushButton* btnAdd;
    QPushButton* btnAddAll;
    QPushButton* btnDelete;
    QPushButton* btnDeleteAll;
    QPushButton* btnSetStartup;
    QPushButton* btnTranSave;
    QPushButton* btnTranUndo;
    // Control Accounts
    ui::FieldPanel* pnlDefaults;
    QPushButton* btnDefaultsSave;
    QPushButton* btnDefaultsCancel;
    // Voucher Numbers
    ui::DataGrid* grdTranNo;
    QPushButton* btnTranNoEdit;
    QPushButton* btnTranNoSave;
    QPushButton* btnTranNoUndo;
    // Financial Periods
    ui::DataGrid* grdYears;
    ui::DataGrid* grdPeriods;
    QPushButton* btnLockAll;
    QPushButton* btnUnlockAll;
    QPushButton* btnYearSave;
    QPushButton* btnYearCancel;
    QPushButton* btnExtendPeriod;
    // Side Menu Settings
    ui::DataGrid* grdSideMenu;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnNewGroup;
    // Keys
    QWidget* tsKeys;
    ui::DataGrid* grdKeys;
    ui::DbNavigator* navKeys;
    QPushButton* btnKeysApply;
    // Other Settings
    ui::FieldPanel* pnlOther;
    QLineEdit* edtCloudKey;
    QLineEdit* edtCloudSecret;
    QPushButton* btnNeedHelp;
    QPushButton* btnOtherSave;
    QPushButton* btnOtherUndo;
    // Report Settings
    ui::FieldPanel* pnlReport;
    QLineEdit* edtDefaultFolder;
    QPushButton* btnChooseFolder;
    QPushButton* btnReportSave;
    QPushButton* btnReportUndo;
    QPushButton* btnClose;

    void btnAddClick();
    void btnAddAllClick();
    void btnDeleteClick();
    void btnDeleteAllClick();
    void btnSetStartupClick();
    void btnTranNoEditClick();
    void btnTranNoSaveClick();
    void btnTranNoUndoClick();
    void btnExtendPeriodClick();
    void btnNewGroupClick();
    void btnCompanySaveClick();
    void btnCompanyUndoClick();

private:
    QWidget* transactionPage();
    QWidget* defaultsPage();
    QWidget* countersPage();
    QWidget* periodsPage();
    QWidget* sideMenuPage();
    QWidget* keysPage();
    QWidget* otherPage();
    QWidget* reportPage();
    QString groupLetter() const;
    int currentTranCode() const;
    void showGroups();
    void updateButtons();
    bool folderChanged_ = false;
};
