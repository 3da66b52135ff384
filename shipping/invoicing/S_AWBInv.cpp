#include "shipping/invoicing/S_AWBInv.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Session.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* caption, std::function<void()> handler)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, parent, [handler = std::move(handler)] { ui::Guarded(handler); });
    return b;
}

} // namespace

TS_AWBInvForm::TS_AWBInvForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Airway Bill Invoice"));
    TdmShipping& shipping = dmShipping();
    shipping.OpenCustomerL();
    TdmAccounts::OpenWhenClosed(dmAccounts().cdsAcmasterL);
    ClientDataSet& h = invoices.cdsAWBInvHdr;
    invoices.OpenAWBInvoice(invoices.AWBInvKey(TdmAWBInvoices::Step::Last));
    header = new ui::FieldPanel(&h,
                                {{.field = QStringLiteral("VOUCHER_NO"), .caption = QStringLiteral("Inv#")},
                                 {.field = QStringLiteral("VOUCHER_DATE"), .caption = QStringLiteral("Inv Date"), .kind = ui::EditorKind::Date},
                                 {.field = QStringLiteral("JOB_NO"), .caption = QStringLiteral("Job #")},
                                 {.field = QStringLiteral("JOB_DATE"), .caption = QStringLiteral("Job Date"), .kind = ui::EditorKind::Date},
                                 {.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("Party Code"), .kind = ui::EditorKind::Lookup,
                                  .lookup = &shipping.cdsCustomerL, .lookupKeyField = QStringLiteral("AC_CODE"),
                                  .lookupListFields = QStringLiteral("AC_CODE;AC_NAME")},
                                 {.field = QStringLiteral("SALESAC_CODE"), .caption = QStringLiteral("A/C Code"), .kind = ui::EditorKind::Lookup,
                                  .lookup = &dmAccounts().cdsAcmasterL, .lookupKeyField = QStringLiteral("AC_CODE"),
                                  .lookupListFields = QStringLiteral("AC_CODE;AC_NAME")},
                                 {.field = QStringLiteral("CURR_CODE"), .caption = QStringLiteral("Currency"), .charCase = ui::CharCase::Upper},
                                 {.field = QStringLiteral("EXCH_RATE"), .caption = QStringLiteral("Rate"), .kind = ui::EditorKind::Number},
                                 {.field = QStringLiteral("REF_NO"), .caption = QStringLiteral("Ref No")},
                                 {.field = QStringLiteral("AMOUNT"), .caption = QStringLiteral("Total"), .kind = ui::EditorKind::Number}},
                                this);
    for (const char* readOnly : {"VOUCHER_NO", "AMOUNT"})
        header->editor(QLatin1String(readOnly))->setEnabled(false);
    cxgrdAWBinvDet = new ui::DataGrid(this);
    cxgrdAWBinvDet->setDataSet(&invoices.cdsAWBInvDet);
    const auto column = [](const char* field, const char* caption, bool readOnly = false) {
        return ui::GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = readOnly};
    };
    cxgrdAWBinvDet->setColumns({column("MAWB_NO", "MAWB NO"), column("DEST_PORTCODE", "Destination Port"),
                                column("DESCRIPTION", "Description"), column("WEIGHT", "Weight"), column("RATE", "Rate"),
                                column("FREIGHT", "Freight", true), column("BAS", "BAS"), column("AGENCY", "Agency"),
                                column("TOTAL", "Total", true)});
    cxlblCancel = new QLabel(QStringLiteral("C a n c e l l e d"), this);

    auto* nav = new QHBoxLayout;
    const auto go = [this](TdmAWBInvoices::Step step) {
        return [this, step] {
            invoices.OpenAWBInvoice(invoices.AWBInvKey(step));
            dsAWBInvHdrStateChange();
        };
    };
    btnFirst = button(this, nav, "|<", go(TdmAWBInvoices::Step::First));
    btnPrior = button(this, nav, "<", go(TdmAWBInvoices::Step::Prior));
    btnNext = button(this, nav, ">", go(TdmAWBInvoices::Step::Next));
    btnLast = button(this, nav, ">|", go(TdmAWBInvoices::Step::Last));
    btnNew = button(this, nav, "New", [this] {
        invoices.New();
        dsAWBInvHdrStateChange();
    });
    btnEdit = button(this, nav, "Edit", [this] {
        invoices.Edit();
        dsAWBInvHdrStateChange();
    });
    btnSave = button(this, nav, "Save", [this] { btnSaveClick(); });
    btnUndo = button(this, nav, "Undo", [this] {
        invoices.Undo();
        dsAWBInvHdrStateChange();
    });
    btnCancel = button(this, nav, "Cancel", [this] { btnCancelClick(); });
    btnClose = button(this, nav, "Close", [this] { close(); });
    auto* lineButtons = new QHBoxLayout;
    cxbtnAdd = button(this, lineButtons, "Add", [this] { invoices.cdsAWBInvDet.Append(); });
    cxbtnDel = button(this, lineButtons, "Delete", [this] { cxbtnDelClick(); });
    lineButtons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nav);
    layout->addWidget(cxlblCancel);
    layout->addWidget(header);
    layout->addLayout(lineButtons);
    layout->addWidget(cxgrdAWBinvDet);
    FormShow();
}

TS_AWBInvForm::~TS_AWBInvForm() = default;

void TS_AWBInvForm::FormShow()
{
    gvSP_TranCode = TdmAWBInvoices::InvoiceCode;
    dsAWBInvHdrStateChange();
}

void TS_AWBInvForm::dsAWBInvHdrStateChange()
{
    const ClientDataSet& h = invoices.cdsAWBInvHdr;
    const bool editing = h.State() == DataSetState::Edit || h.State() == DataSetState::Insert;
    for (QPushButton* b : {btnSave, btnUndo, cxbtnAdd, cxbtnDel})
        b->setEnabled(editing);
    for (QPushButton* b : {btnNew, btnEdit, btnFirst, btnPrior, btnNext, btnLast, btnCancel})
        b->setEnabled(!editing);
    header->setEnabled(editing);
    cxgrdAWBinvDet->setEnabled(editing);
    cxlblCancel->setVisible(!h.IsEmpty() && h.FieldByName(QStringLiteral("TRAN_STATUS")).AsString().trimmed() == QLatin1String("C"));
}

void TS_AWBInvForm::btnSaveClick()
{
    try {
        invoices.Save();
    } catch (const std::exception& error) {
        ui::MessageDlg(QStringLiteral("Error: %1").arg(QString::fromUtf8(error.what())), ui::MsgType::Error, ui::MsgButton::Ok);
    }
    dsAWBInvHdrStateChange();
}

void TS_AWBInvForm::btnCancelClick()
{
    const ClientDataSet& h = invoices.cdsAWBInvHdr;
    if (h.IsEmpty() || h.FieldByName(QStringLiteral("TRAN_STATUS")).AsString().trimmed() == QLatin1String("C"))
        return;
    if (!ui::ConfirmYesNo(QStringLiteral("Are you sure to Cancel this transaction? ")))
        return;
    try {
        invoices.Cancel();
    } catch (const std::exception& error) {
        ui::MessageDlg(QStringLiteral("Error: %1").arg(QString::fromUtf8(error.what())), ui::MsgType::Error, ui::MsgButton::Ok);
    }
    dsAWBInvHdrStateChange();
}

void TS_AWBInvForm::cxbtnDelClick()
{
    if (invoices.cdsAWBInvDet.IsEmpty() || !ui::ConfirmYesNo(QStringLiteral("Delete this Record?")))
        return;
    invoices.cdsAWBInvDet.Delete();
}

void TS_AWBInvForm::closeEvent(QCloseEvent* event)
{
    const ClientDataSet& h = invoices.cdsAWBInvHdr;
    if (h.State() == DataSetState::Edit || h.State() == DataSetState::Insert)
        invoices.Undo();
    QWidget::closeEvent(event);
}
