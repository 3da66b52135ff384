#pragma once
// TAcBaseTransForm: the accounting voucher screen: the voucher header, the line grid, totals,
// additional narration, the navigation panel and the confirmations for cancelling a voucher.
// Editors are bound to the voucher header's columns when the entry source is set; the totals
// belong to the descendant, which binds them to its own computed fields.
#include "app/base/BaseTrans.h"

class QGroupBox;
class QLabel;
class QTabWidget;

namespace ui {
class DataGrid;
class DbButtonEdit;
class DbDateEdit;
class DbLookupCombo;
class DbNumberEdit;
class DbTextEdit;
}

class TAcBaseTransForm : public TBaseTransForm {
    Q_OBJECT
public:
    explicit TAcBaseTransForm(QWidget* parent = nullptr);

    // Voucher header.
    ui::DbNumberEdit* cxdbeVchNo;      // Tag -1
    ui::DbDateEdit* cxdbeVchDate;
    ui::DbTextEdit* cxdbeRef1;
    ui::DbDateEdit* cxdbeRefDate;
    ui::DbTextEdit* cxdbeRef2;
    ui::DbButtonEdit* cxdbbeAcCode;
    ui::DbTextEdit* cxdbeAcName;
    ui::DbTextEdit* cxdbeNarration;
    ui::DbTextEdit* cxdbeNarration2;
    ui::DbTextEdit* cxdbeSalesman;
    ui::DbTextEdit* cxdbeDepartment;
    QGroupBox* grpCurrency;
    ui::DbLookupCombo* cxdblkpCurr;
    ui::DbNumberEdit* cxdbtxtCurrRate;
    ui::DbNumberEdit* cxdbeCrDays;
    ui::DbDateEdit* cxdbeDueDate;
    // Totals; the computed ones carry Tag -1.
    ui::DbNumberEdit* cxdbeSubTotal;
    ui::DbNumberEdit* cxdbeDiscPerc;
    ui::DbNumberEdit* cxdbeDiscount;
    ui::DbNumberEdit* cxdbeTotal;
    ui::DbNumberEdit* cxdbeNetAmount;
    QLabel* lblDrCr;
    // Additional narration (dsAddlNarr) and the audit fields.
    std::vector<ui::DbTextEdit*> cxdbeAddlNarr;
    ui::DbTextEdit* cxdbeCreatedBy;
    ui::DbTextEdit* cxdbeModifiedBy;
    ui::DbDateEdit* cxdbeModifiedOn;
    // Lines.
    QTabWidget* cxpgTrans;
    ui::DataGrid* cxgrdAcEntry;
    QLabel* CancelledImage;
    QWidget* pnlNavig;
    QPushButton* btnFirst;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QPushButton* cxbtnAdd;             // Tag -1
    QPushButton* cxbtnDel;             // Tag -1
    QAction* mnuReminder;              // Tag 518

    void setEntrySource(platform::db::ClientDataSet* dataSet);
    void setDetailSource(platform::db::ClientDataSet* dataSet);
    void setAddlNarrSource(platform::db::ClientDataSet* dataSet);

    void FormShow();
    void btnDeleteClick();
    void btnNewClick();
    void dsEntryStateChange();
    void cxbtnAddClick();
    void cxbtnDelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
};
