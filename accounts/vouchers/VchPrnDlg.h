#pragma once
// TVchPrnDlgForm ("Print"): how an accounts voucher is printed: the print template of its type,
// the output (screen, printer, Excel, PDF), the company details and, for the printer, a range of
// voucher numbers. The financial-report module prints; a voucher sent to the printer counts the
// print in its PRINTCOUNT. The company-details choice is kept per user in "VchPrnDlg".
#include "app/base/PrintDialogParts.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TVchPrnDlgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TVchPrnDlgForm(QWidget* parent = nullptr);

    // The voucher the dialog was opened for.
    int VNo = 0;

    QComboBox* cxlkpcbRptTemplate;                 // VCHRPTDESC of the type's templates, by RPTID
    std::array<QRadioButton*, 4> rgPrintOption{};  // "Screen", "Printer", "Excel", "PDF"
    QGroupBox* cxGBMultiple;                       // "Print Voucher": From, To (printer only)
    QSpinBox* cxSpFrom;
    QSpinBox* cxSpTo;
    QCheckBox* cxchkPrintComp;
    QPushButton* cxbtnPrint;
    QPushButton* cxbtnClose;

    void FormShow();
    void rgPrintOptionPropertiesChange();
    void cxbtnPrintClick();
    // The voucher held in the report module, by its kind: "A" accounts, "B" post-dated cheque,
    // "C" recurring template; any other kind prints nothing.
    static void PrintAcVoucher();
    QString OutputChoice() const;
    void chooseOutput(const QString& output);
    // Fills the template choice from the report module's template list, first one chosen.
    void loadTemplates();

private:
    print_dialog::OutputRow output_;
};

// The dialog for one voucher of the type, shown modally.
void ShowAcVoucherPrintDialog(int tranCode, int vchNo, const QString& vchType);
// The template file name of the first print template of the type (in the templates' order);
// empty when the type has none.
QString FirstTemplateOfType(int tranCode);
// Prints the voucher at once on the printer with the first template of its type and company
// details, without the printer's dialog; the next print goes to the screen again, also after a
// failure.
void PrintAcVoucherDirect(int tranCode, int vchNo, const QString& vchType);
