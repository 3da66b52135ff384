#pragma once
// TPdcRepOptForm ("Post Dated Cheques"): the dialog of the post-dated cheques report. The kind of
// list, the posting state (post-dated cheque kinds only), the bank ("<All>" or a bank account) and
// one page of criteria: voucher dates, cheque dates, party-wise cheque dates, or a range of
// cheque numbers (only for the issued kinds). "Print" reads the list (PdcTransList.h) and prints it.
#include "accounts/vouchers/PdcTransList.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TPdcRepOptForm : public QWidget
{
    Q_OBJECT
public:
    explicit TPdcRepOptForm(QWidget* parent = nullptr);
    ~TPdcRepOptForm() override;

    std::vector<QRadioButton*> cxRgOption;  // "PDC Receipts", "PDC Issues", "Receipts", "Payments"
    QWidget* pnlPosted;
    std::vector<QRadioButton*> cxRgPosted;  // "Posted", "Not Posted", "Both"
    QComboBox* cxLkpBank;                   // the item's data is the account code, "*" for "<All>"
    QTabWidget* cxPgCriteria;               // "List", "Due on Date", "Partywise", "Chq. No."
    QDateEdit* cxdeVchFrom;
    QDateEdit* cxdeVchTo;
    QDateEdit* cxdeDueFrom;
    QDateEdit* cxdeDueTo;
    QDateEdit* cxdePartyFrom;
    QDateEdit* cxdePartyTo;
    std::vector<QRadioButton*> cxRgParties;  // "Debtors", "Creditors", "Both"
    QLineEdit* cxteChqFrom;
    QLineEdit* cxteChqTo;
    QCheckBox* BankWiseCB;
    QLineEdit* cxteBank;
    QPushButton* cxBtnExecute;
    QPushButton* cxBtnClose;

    TPdcTransList& List() { return list_; }
    // The dialog's choices as the list takes them.
    pdc_report::Criteria Criteria() const;

    void FormCreate();
    void cxRgOptionPropertiesChange();
    void BankWiseCBClick();
    void cxBtnExecuteClick();

private:
    TPdcTransList list_;
};
