/*
 * Runs the print dialog for an accounts voucher and the direct print that skips it. Both load the
 * voucher's type, number and kind, the template and the output into the shared financial-report
 * module, then call PrintAcVoucher, which reads them back from there, so those settings must be in
 * place before it runs. The template list is that module's too, and it is filtered to one voucher
 * type only while a guard object lives. In the dialog, Print turns the user's choices into these
 * settings, one voucher number at a time for the printer.
 */
#include "accounts/vouchers/VchPrnDlg.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "app/base/PrintDialogParts.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using platform::db::ClientDataSet;

namespace {

// The type's templates for as long as the print needs them; the filter never outlives it.
class TypeTemplates
{
public:
    // The list is closed and opened again so that it is read afresh, with any filter left on it
    // switched off first. First puts the cursor on the type's first template, which
    // FirstTemplateOfType reads without moving.
    explicit TypeTemplates(int tranCode)
    {
        ClientDataSet& list = dmFinRpt().cdsAcRptTemplateL;
        list.Close();
        list.SetFiltered(false);
        list.Open();
        list.SetFilter(QStringLiteral("PKGCODE='AC' AND TRAN_CODE=") + QString::number(tranCode));
        list.SetFiltered(true);
        list.First();
    }
    // Leaves the shared list unfiltered for its other users, also when an exception unwinds. Two
    // guards must not overlap, since the one that ends first would clear the other's filter.
    ~TypeTemplates()
    {
        ClientDataSet& list = dmFinRpt().cdsAcRptTemplateL;
        list.SetFiltered(false);
        list.SetFilter(QString());
    }
    // A copy would take the filter off at its own end while the original still relies on it.
    TypeTemplates(const TypeTemplates&) = delete;
    TypeTemplates& operator=(const TypeTemplates&) = delete;
};

// One more print of the voucher of the type in the open year.
void RaisePrintCount(int tranCode, int vchNo)
{
    // COALESCE makes a voucher never counted start from 0; NULL + 1 would stay NULL. The year
    // belongs in the key beside type and number, so that only the open year's voucher is counted.
    ExecuteWithParams(AccountsConnection(),
                      QStringLiteral("UPDATE TRANHEAD SET PRINTCOUNT = COALESCE(PRINTCOUNT, 0) + 1 WHERE TRAN_CODE = "
                                     ":TRAN_CODE AND VOUCHER_NO = :VOUCHER_NO AND FIN_YR_CODE = :FIN_YR_CODE"),
                      {{QStringLiteral("TRAN_CODE"), tranCode},
                       {QStringLiteral("VOUCHER_NO"), vchNo},
                       {QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode()}});
}

} // namespace

TVchPrnDlgForm::TVchPrnDlgForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VchPrnDlgForm"));
    setWindowTitle(QStringLiteral("Print"));
    auto* form = new QFormLayout(this);
    cxlkpcbRptTemplate = new QComboBox(this);
    form->addRow(QStringLiteral("Report Template"), cxlkpcbRptTemplate);
    output_ = print_dialog::addOutputRow(*form, *this);
    rgPrintOption = output_.buttons;
    cxGBMultiple = new QGroupBox(QStringLiteral("Print Voucher"), this);
    auto* range = new QHBoxLayout(cxGBMultiple);
    cxSpFrom = new QSpinBox(cxGBMultiple);
    cxSpTo = new QSpinBox(cxGBMultiple);
    // A spin box stops at 99 by default, so without this range voucher 1500 would be shown, and
    // printed, as 99.
    for (QSpinBox* number : {cxSpFrom, cxSpTo})
        number->setRange(0, 999999999);
    range->addWidget(new QLabel(QStringLiteral("From"), cxGBMultiple));
    range->addWidget(cxSpFrom);
    range->addWidget(new QLabel(QStringLiteral("To"), cxGBMultiple));
    range->addWidget(cxSpTo);
    form->addRow(cxGBMultiple);
    cxchkPrintComp = new QCheckBox(QStringLiteral("Print Company Details"), this);
    form->addRow(cxchkPrintComp);
    auto* buttons = new QHBoxLayout;
    cxbtnPrint = new QPushButton(QStringLiteral("Print"), this);
    cxbtnClose = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(cxbtnPrint);
    buttons->addWidget(cxbtnClose);
    form->addRow(buttons);
    print_dialog::keepCheckedPerUser(*cxchkPrintComp, QStringLiteral("VchPrnDlg"));
    // Runs before the signals are connected, so FormShow itself must bring the range box in line
    // with the output chosen.
    FormShow();

    connect(output_.group, &QButtonGroup::idToggled, this, [this] { rgPrintOptionPropertiesChange(); });
    connect(cxbtnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnPrintClick(); }); });
    connect(cxbtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TVchPrnDlgForm::FormShow()
{
    if (gvWebMode)
        rgPrintOption[1]->setChecked(true);
    rgPrintOptionPropertiesChange();
}

QString TVchPrnDlgForm::OutputChoice() const
{
    return output_.choice();
}

void TVchPrnDlgForm::chooseOutput(const QString& output)
{
    output_.choose(output);
}

void TVchPrnDlgForm::rgPrintOptionPropertiesChange()
{
    // From and To are read for the printer alone; every other output prints VNo, so the range is
    // hidden there.
    cxGBMultiple->setVisible(OutputChoice() == QLatin1String("Printer"));
}

// Takes the list as it stands, so a TypeTemplates guard for the voucher's type must be alive when
// this is called. With no templates the box stays empty and its current data is an invalid
// QVariant.
void TVchPrnDlgForm::loadTemplates()
{
    ClientDataSet& list = dmFinRpt().cdsAcRptTemplateL;
    cxlkpcbRptTemplate->clear();
    for (list.First(); !list.Eof(); list.Next())
        cxlkpcbRptTemplate->addItem(list.FieldByName(QStringLiteral("VCHRPTDESC")).AsString(),
                                    list.FieldByName(QStringLiteral("RPTID")).Value());
    if (cxlkpcbRptTemplate->count() > 0)
        cxlkpcbRptTemplate->setCurrentIndex(0);
}

void TVchPrnDlgForm::PrintAcVoucher()
{
    TdmFinRpt& rpt = dmFinRpt();
    const QString kind = rpt.VchType();
    if (kind == QLatin1String("A"))
        rpt.PrintVoucher_TypeA(rpt.VchTranCode(), rpt.VchNo());
    else if (kind == QLatin1String("B"))
        rpt.PrintVoucher_TypeB(rpt.VchTranCode(), rpt.VchNo());
    else if (kind == QLatin1String("C"))
        rpt.PrintVoucher_TypeC(rpt.VchTranCode(), rpt.VchNo());
}

void TVchPrnDlgForm::cxbtnPrintClick()
{
    // The button is disabled while printing, so a second click cannot start the same print again.
    cxbtnPrint->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // After a failure the dialog stays open for another try.
    struct Restore
    {
        QPushButton* print;
        ~Restore()
        {
            QApplication::restoreOverrideCursor();
            print->setEnabled(true);
        }
    } restore{cxbtnPrint};
    TdmFinRpt& rpt = dmFinRpt();
    rpt.SetPrintCompDet(cxchkPrintComp->isChecked());
    rpt.SetVchRtmName(GetVoucherTemplate(cxlkpcbRptTemplate->currentData()));
    const QString output = OutputChoice();
    if (output == QLatin1String("Printer")) {
        const int from = cxSpFrom->value();
        // Both boxes start at the dialog's voucher, so an unchanged range prints that one: 120 to
        // 120 passes true to SetSendOutput, while 120 to 125 passes false and prints six.
        const int to = cxSpTo->value();
        // A range goes to the printer without asking once for each voucher.
        rpt.SetSendOutput(output, from == to);
        for (int number = from; number <= to; ++number) {
            rpt.SetVchNo(number);
            PrintAcVoucher();
            // Counted only after the print call has returned: if 7 fails in a range of 5 to 8,
            // then 5 and 6 are counted, 7 and 8 are not, and the dialog stays open.
            RaisePrintCount(rpt.VchTranCode(), number);
        }
    } else {
        rpt.SetSendOutput(output, true);
        rpt.SetVchNo(VNo);
        PrintAcVoucher();
    }
    // Reached only when nothing threw; an exception leaves through the guard and is handled by
    // ui::Guarded around the click.
    accept();
}

void ShowAcVoucherPrintDialog(int tranCode, int vchNo, const QString& vchType)
{
    TVchPrnDlgForm dialog(QApplication::activeWindow());
    TdmFinRpt& rpt = dmFinRpt();
    rpt.SetVchTranCode(tranCode);
    rpt.SetVchNo(vchNo);
    rpt.SetVchType(vchType);
    // Must precede loadTemplates, and stays alive until the modal dialog has closed.
    const TypeTemplates templates(tranCode);
    dialog.loadTemplates();
    dialog.cxSpFrom->setValue(vchNo);
    dialog.cxSpTo->setValue(vchNo);
    dialog.VNo = vchNo;
    ui::ExecModal(dialog);
}

QString FirstTemplateOfType(int tranCode)
{
    const TypeTemplates templates(tranCode);
    const ClientDataSet& list = dmFinRpt().cdsAcRptTemplateL;
    // The returned name is built before the guard's destructor lifts the filter, so the row read
    // is still one of this type.
    return list.IsEmpty() ? QString() : GetVoucherTemplate(list.FieldByName(QStringLiteral("RPTID")).Value());
}

void PrintAcVoucherDirect(int tranCode, int vchNo, const QString& vchType)
{
    TdmFinRpt& rpt = dmFinRpt();
    rpt.SetVchTranCode(tranCode);
    rpt.SetVchNo(vchNo);
    rpt.SetPrintCompDet(true);
    rpt.SetVchType(vchType);
    // Declared before the template lookup and the print, so a failure in either also sets the
    // output back to the screen.
    struct BackToScreen
    {
        ~BackToScreen() { dmFinRpt().SetSendOutput(QStringLiteral("Screen"), true); }
    } backToScreen;
    rpt.SetVchRtmName(FirstTemplateOfType(tranCode));
    rpt.SetSendOutput(QStringLiteral("Printer"), false);
    TVchPrnDlgForm::PrintAcVoucher();
}
