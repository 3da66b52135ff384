/*
 * Prepares and runs the print of a voucher or a quotation through the shared report module. A
 * Prepare method stores what to print in that module and fills the template and bank lists, so it
 * has to run before the dialog is shown. The print button then copies the chosen options into the
 * module, closes the dialog and starts the report. Transaction code 30 marks a quotation and
 * decides which of the two print paths is taken.
 */
#include "shipping/invoicing/S_VchPrnDlg.h"

#include "app/base/PrintDialogParts.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/ui/Messages.h"
#include "shipping/invoicing/ShippingVoucherReports.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using platform::db::ClientDataSet;

namespace {

// The company record keeps its banks in numbered columns: BANK_NAME with slot 2 reads BANK_NAME2.
// cdsCompany has to be open, which PrepareVoucher sees to. Trimming makes a column of spaces count
// as empty.
QString companyText(const char* column, int slot)
{
    ClientDataSet& company = LoginDataMod->cdsCompany;
    return company.FieldByName(QLatin1String(column) + QString::number(slot)).AsString().trimmed();
}

} // namespace

TS_VchPrnDlgForm::TS_VchPrnDlgForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("S_VchPrnDlgForm"));
    setWindowTitle(QStringLiteral("Print"));
    setWindowFlag(Qt::Tool);
    auto* form = new QFormLayout(this);
    cxlkpTemplate = new QComboBox(this);
    form->addRow(QStringLiteral("Report Template"), cxlkpTemplate);
    output_ = print_dialog::addOutputRow(*form, *this);
    rgPrintOption = output_.buttons;
    cxchkPrintComp = new QCheckBox(QStringLiteral("Print Company Details"), this);
    cxchkPrintDateTime = new QCheckBox(QStringLiteral("Print Datetime"), this);
    cxchkPrintPageNo = new QCheckBox(QStringLiteral("Print Page No"), this);
    form->addRow(cxchkPrintComp);
    form->addRow(cxchkPrintDateTime);
    form->addRow(cxchkPrintPageNo);
    lblBank = new QLabel(QStringLiteral("Bank Account"), this);
    cxcmbBank = new QComboBox(this);
    form->addRow(lblBank, cxcmbBank);
    auto* buttons = new QHBoxLayout;
    cxbtnPrint = new QPushButton(QStringLiteral("Preview"), this);
    cxbtnClose = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(cxbtnPrint);
    buttons->addWidget(cxbtnClose);
    form->addRow(buttons);

    print_dialog::keepCheckedPerUser(*cxchkPrintComp, QStringLiteral("S_VchPrnDlg"));
    // Set before rgPrintOptionClick so that the print button's caption fits this choice. The
    // direct call is needed because idClicked reports user clicks, not setChecked.
    if (gvWebMode)
        rgPrintOption[1]->setChecked(true);
    rgPrintOptionClick();

    connect(output_.group, &QButtonGroup::idClicked, this, [this] { rgPrintOptionClick(); });
    connect(cxbtnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnPrintClick(); }); });
    connect(cxbtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString TS_VchPrnDlgForm::OutputChoice() const
{
    return output_.choice();
}

void TS_VchPrnDlgForm::rgPrintOptionClick()
{
    const QString choice = OutputChoice();
    cxbtnPrint->setText(choice == QStringLiteral("Screen")    ? QStringLiteral("Preview")
                        : choice == QStringLiteral("Printer") ? QStringLiteral("Print")
                                                              : QStringLiteral("Generate"));
}

// Each entry shows the description and carries the RPTID, by which cxbtnPrintClick looks the
// template up. The entries follow the dataset's order, so index 0 is its first record; with no
// templates nothing is selected.
void TS_VchPrnDlgForm::chooseFirstTemplate()
{
    ClientDataSet& templates = dmShippingRpt().cdsSPRptTemplateL;
    cxlkpTemplate->clear();
    for (templates.First(); !templates.Eof(); templates.Next())
        cxlkpTemplate->addItem(templates.FieldByName(QStringLiteral("VCHRPTDESC")).AsString(),
                               templates.FieldByName(QStringLiteral("RPTID")).Value());
    if (cxlkpTemplate->count() > 0)
        cxlkpTemplate->setCurrentIndex(0);
}

void TS_VchPrnDlgForm::PrepareVoucher(int tranCode, int voucherNo)
{
    TdmShippingRpt& rpt = dmShippingRpt();
    rpt.VchTranCode = tranCode;
    rpt.Vchno = voucherNo;
    // The report module outlives the dialog, so the bank details of an earlier voucher would still
    // be in it unless they are cleared.
    rpt.FBankName.clear();
    rpt.FBankAccountName.clear();
    rpt.FBankAccount.clear();
    rpt.FBankIBAN.clear();
    rpt.FBankSwift.clear();
    rpt.OpenTemplates(tranCode);
    chooseFirstTemplate();
    cxcmbBank->clear();
    bankSlots.clear();
    if (!LoginDataMod->cdsCompany.Active())
        LoginDataMod->cdsCompany.Open();
    // Slots without a bank name are skipped, so list positions and slot numbers can differ. With
    // banks in slots 1 and 3, bankSlots is {1, 3} and the second entry, index 1, leads back to
    // slot 3.
    for (int slot = 1; slot <= 4; ++slot) {
        const QString bank = companyText("BANK_NAME", slot);
        if (bank.isEmpty())
            continue;
        cxcmbBank->addItem(bank + QStringLiteral("  ") + companyText("BANK_ACCOUNT", slot));
        bankSlots.push_back(slot);
    }
    const bool anyBank = !bankSlots.empty();
    cxcmbBank->setVisible(anyBank);
    lblBank->setVisible(anyBank);
    if (anyBank)
        cxcmbBank->setCurrentIndex(0);
}

// The quote key travels in Vchno. A quotation offers no bank choice, and hiding the box makes
// cxbtnPrintClick pass over the bank fields.
void TS_VchPrnDlgForm::PrepareQuote(int quoteKey)
{
    TdmShippingRpt& rpt = dmShippingRpt();
    rpt.VchTranCode = 30;
    rpt.Vchno = quoteKey;
    rpt.OpenTemplates(30);
    chooseFirstTemplate();
    cxcmbBank->clear();
    bankSlots.clear();
    cxcmbBank->setVisible(false);
    lblBank->setVisible(false);
}

void TS_VchPrnDlgForm::cxbtnPrintClick()
{
    cxbtnPrint->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TdmShippingRpt& rpt = dmShippingRpt();
    // A failure while the options are handed over does not stop the print.
    ui::Guarded([&] {
        rpt.PrintCompDet = cxchkPrintComp->isChecked();
        rpt.PrintDateTime = cxchkPrintDateTime->isChecked();
        rpt.PrintPageNo = cxchkPrintPageNo->isChecked();
        rpt.VchRtmName = GetVoucherTemplate(cxlkpTemplate->currentData());
        rpt.SendOutput = OutputChoice();
        const int chosen = cxcmbBank->currentIndex();
        if (!cxcmbBank->isHidden() && chosen >= 0 && chosen < int(bankSlots.size())) {
            const int slot = bankSlots[size_t(chosen)];
            rpt.FBankName = companyText("BANK_NAME", slot);
            rpt.FBankAccountName = companyText("BANK_ACCOUNTNAME", slot);
            rpt.FBankAccount = companyText("BANK_ACCOUNT", slot);
            rpt.FBankIBAN = companyText("IBAN", slot);
            rpt.FBankSwift = companyText("SWIFT_CODE", slot);
        }
    });
    QApplication::restoreOverrideCursor();
    // Takes the dialog off the screen before the report starts. The modal loop cannot return
    // before this handler does, so the dialog and the template list stay alive while
    // PrintSPVoucher uses them.
    accept();
    try {
        PrintSPVoucher();
    } catch (...) {
        cxbtnPrint->setEnabled(true);
        throw;
    }
    cxbtnPrint->setEnabled(true);
}

void TS_VchPrnDlgForm::PrintSPVoucher()
{
    TdmShippingRpt& rpt = dmShippingRpt();
    if (rpt.VchTranCode != 30) {
        // The report runs before the count is raised, so a print that throws is not counted.
        // COALESCE turns a null count into 0, and the first print then gives 1.
        rpt.PrintINVVoucher(rpt.VchTranCode, rpt.Vchno);
        // The print is counted on this voucher only: code, number and year.
        ExecuteWithParams(AccountsConnection(),
                          QStringLiteral("UPDATE TRANHEAD SET PRINTCOUNT = COALESCE(PRINTCOUNT, 0) + 1 WHERE TRAN_CODE = "
                                         ":TRAN_CODE AND VOUCHER_NO = :VOUCHER_NO AND FIN_YR_CODE = :FIN_YR_CODE"),
                          {{QStringLiteral("TRAN_CODE"), rpt.VchTranCode},
                           {QStringLiteral("VOUCHER_NO"), rpt.Vchno},
                           {QStringLiteral("FIN_YR_CODE"), gvFinYrCode}});
        return;
    }
    // A quotation always prints with the first template of its list.
    ClientDataSet& templates = rpt.cdsSPRptTemplateL;
    // This replaces the template name that cxbtnPrintClick took from the list. With no templates,
    // that name stays.
    if (templates.Active() && !templates.IsEmpty()) {
        templates.First();
        cxlkpTemplate->setCurrentIndex(0);
        rpt.VchRtmName = templates.FieldByName(QStringLiteral("VCHRTMNAME")).AsString();
    }
    rpt.PrintQuoteVoucher(rpt.Vchno);
}

namespace {

void showPrepared(const std::function<void(TS_VchPrnDlgForm&)>& prepare)
{
    // The template list is read again for every print and closed after it, so that it holds
    // nothing of the company connection between prints.
    struct CloseTemplates
    {
        // Declared before the dialog, so it is destroyed after it, and it also runs when preparing
        // or showing the dialog throws.
        ~CloseTemplates() { dmShippingRpt().cdsSPRptTemplateL.Close(); }
    } closeTemplates;
    TS_VchPrnDlgForm dialog(QApplication::activeWindow());
    prepare(dialog);
    ui::ExecModal(dialog);
}

} // namespace

// A tranCode of 30 would take the quotation path in PrintSPVoucher, so it must not be passed for a
// voucher.
void ShowVoucherPrintDialog(int tranCode, int voucherNo)
{
    showPrepared([=](TS_VchPrnDlgForm& dialog) { dialog.PrepareVoucher(tranCode, voucherNo); });
}

void ShowQuotePrintDialog(int quoteKey)
{
    showPrepared([=](TS_VchPrnDlgForm& dialog) { dialog.PrepareQuote(quoteKey); });
}
