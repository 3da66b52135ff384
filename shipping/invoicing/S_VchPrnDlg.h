#pragma once
// TS_VchPrnDlgForm ("Print"): the options of printing a shipping document or a quotation, the
// template, the output, company details, date and time, page numbers and the bank account to
// show, handed to the shipping report module, which prints. The company-details choice is kept
// per user in "S_VchPrnDlg" ("Y" or "N").
#include "app/base/PrintDialogParts.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TS_VchPrnDlgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TS_VchPrnDlgForm(QWidget* parent = nullptr);

    QComboBox* cxlkpTemplate;                  // "Report Template": VCHRPTDESC of the template list
    std::array<QRadioButton*, 4> rgPrintOption{};  // "Screen", "Printer", "Excel", "PDF"
    QCheckBox* cxchkPrintComp;
    QCheckBox* cxchkPrintDateTime;
    QCheckBox* cxchkPrintPageNo;
    QLabel* lblBank;
    QComboBox* cxcmbBank;                      // "Bank Account": bank name, two blanks, account
    QPushButton* cxbtnPrint;
    QPushButton* cxbtnClose;

    // The list of the company's filled bank slots (1 to 4), in the order the list shows them.
    std::vector<int> bankSlots;

    void PrepareVoucher(int tranCode, int voucherNo);
    void PrepareQuote(int quoteKey);
    void rgPrintOptionClick();
    void cxbtnPrintClick();
    void PrintSPVoucher();
    QString OutputChoice() const;

private:
    void chooseFirstTemplate();
    print_dialog::OutputRow output_;
};

// The dialog for a shipping document of that code and number, shown modally.
void ShowVoucherPrintDialog(int tranCode, int voucherNo);
// The dialog for a quotation, shown modally.
void ShowQuotePrintDialog(int quoteKey);
