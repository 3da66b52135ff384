/*
 * Edits one quotation letter at a time in the dataset cdsQuote of the shipping data module. The
 * field panel and the rich-text editors are bound to that dataset, and the base form's buttons are
 * routed to the handlers here. Loading, saving and undoing go through the data module, while
 * changes of the dataset's state come back to dsQuoteStateChange, which sets the buttons. The
 * dataset is closed when the form is destroyed.
 */
#include "shipping/invoicing/S_Quotation.h"

#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/DbRichEdit.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

TS_QuotationForm::TS_QuotationForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Quotation"));
    ClientDataSet& quote = dmShipping().cdsQuote;
    pnlQuote = new ui::FieldPanel(&quote, {
        {.field = "QDATE", .caption = "Date", .kind = ui::EditorKind::Date},
        {.field = "COMPANY", .caption = "To"},
        {.field = "CONTACT", .caption = "Attn"},
        {.field = "SUBJECT", .caption = "Subject"},
        {.field = "QFROM", .caption = "From"},
    }, pnlBody);
    bodyLayout->addWidget(pnlQuote);
    // The table holds the addresses of the members, so the loop can create each editor and store
    // it in its member. With stretch 3 against 1 and 1, the body gets about three fifths of the
    // height the editors share.
    const std::pair<ui::DbRichEdit**, const char*> blocks[] = {
        {&edREFERENCE, "Reference"}, {&edBODY, "Details"}, {&edCONCLUSION, "Conclusion"}};
    for (const auto& [editor, caption] : blocks) {
        bodyLayout->addWidget(new QLabel(QLatin1String(caption), pnlBody));
        *editor = new ui::DbRichEdit(pnlBody);
        bodyLayout->addWidget((*editor)->bar());
        bodyLayout->addWidget(*editor, editor == &edBODY ? 3 : 1);
    }
    edREFERENCE->bind(&quote, QStringLiteral("REFERENCE"));
    edBODY->bind(&quote, QStringLiteral("BODY"));
    edCONCLUSION->bind(&quote, QStringLiteral("CONCLUSION"));

    // One letter is shown at a time: there is nothing to move through.
    cxDBNavigator->setVisible(false);
    btnPrint = new QPushButton(QStringLiteral("Print"), pnlButtons);
    if (auto* bar = qobject_cast<QHBoxLayout*>(pnlButtons->layout()))
        bar->insertWidget(bar->indexOf(CloseBtn), btnPrint);

    setEntrySource(&quote);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnFind, [this] { btnSearchClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindStateChange([this] { dsQuoteStateChange(); });
    FormShow();
    dsQuoteStateChange();
}

// The dataset outlives the form. This body runs before the child widgets are destroyed, so the
// bound editors still exist when it closes.
TS_QuotationForm::~TS_QuotationForm()
{
    dmShipping().cdsQuote.Close();
}

void TS_QuotationForm::FormShow()
{
    TdmShipping& dm = dmShipping();
    dm.OpenLetterQuote(dm.LastLetterQuoteKey());
    btnNew->setFocus();
}

void TS_QuotationForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    if (QWidget* date = pnlQuote->editor(QStringLiteral("QDATE")))
        date->setFocus();
}

void TS_QuotationForm::btnSaveClick()
{
    ui::flushEditors(this);
    TdmShipping& dm = dmShipping();
    try {
        dm.SaveLetterQuote();
    } catch (const std::exception&) {
        // The letter stays on screen, pending, to be saved again or undone.
        ClientDataSet& quote = dm.cdsQuote;
        // A failed save may leave the dataset in Browse; Edit makes the letter pending again. The
        // rethrow passes the error on and skips the focus change below.
        if (!quote.IsEmpty() && quote.State() == DataSetState::Browse)
            quote.Edit();
        throw;
    }
    btnNew->setFocus();
}

void TS_QuotationForm::btnUndoClick()
{
    TBaseMasterForm::btnUndoClick();
    dmShipping().UndoLetterQuote();
    btnNew->setFocus();
}

void TS_QuotationForm::btnSearchClick()
{
    QVariant key;
    if (TSearchExForm::GetCodeFromQuery(QStringLiteral("select Qdate,Company,Contact,Subject,QFrom,Quotekey from S_QUOTE "),
                                        QStringLiteral("quotekey"), AccountsConnection(), key, QStringLiteral("Company"),
                                        QStringLiteral("Quotation"), QStringLiteral("1"), false, false, {1, 2, 3}))
        dmShipping().OpenLetterQuote(key.toInt());
}

// Only the key is passed on, not the text on screen. dsQuoteStateChange disables the button during
// editing, so a print does not start while changes are pending.
void TS_QuotationForm::btnPrintClick()
{
    const ClientDataSet& quote = dmShipping().cdsQuote;
    if (!quote.IsEmpty())
        dmShippingRpt().PrintQuotation(quote.FieldByName(QStringLiteral("QUOTEKEY")).AsInteger());
}

// Close is disabled along with Print during editing, so a pending letter has to be saved or undone
// before that button can close the form.
void TS_QuotationForm::dsQuoteStateChange()
{
    TBaseMasterForm::dsEntryStateChange();
    const bool editing = entryEditing();
    btnPrint->setEnabled(!editing);
    CloseBtn->setEnabled(!editing);
}
