// The searches of the document screen (party, "Other" addressee, line narration) and its desk
// tools: a new customer, the document's attachments and a quick reminder.
#include "shipping/invoicing/S_InvBase.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/SearchEx.h"
#include "app/shared/FormHost.h"
#include "app/shared/SessionConnections.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/ui/DbEdits.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/nSearch.h"

#include <QLabel>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// Puts the set into edit when it is browsing, so that a pick can be written.
ClientDataSet& editable(ClientDataSet& set)
{
    // A set already in Edit or Insert is returned as it stands, so a new, unsaved document stays
    // an insert. The same set comes back, which lets callers write the field in one expression.
    if (set.State() != DataSetState::Edit && set.State() != DataSetState::Insert)
        set.Edit();
    return set;
}

// IsEmpty is asked only of an open set.
bool hasDocument()
{
    const ClientDataSet& header = dmShipping().cdsInvHdr;
    return header.Active() && !header.IsEmpty();
}

// Gives an invalid QVariant when there is no document. Callers may convert it without a check: it
// reads as an empty text, the number 0 or an invalid date, and isNull is true for it.
QVariant headerValue(const char* field)
{
    return hasDocument() ? dmShipping().cdsInvHdr.FieldByName(QLatin1String(field)).Value() : QVariant();
}

} // namespace

void TS_InvBaseForm::SelectCustomer()
{
    if (!hasDocument())
        return;
    const TdmAccounts::AccountLookup parties = dmAccounts().OpenCodeFilterAC(QStringLiteral("H"), CurrentTranCode);
    // Holds the present account when it goes into the search and the chosen one when it comes
    // back. The header is put into edit only after a pick, so a cancelled search leaves the
    // document untouched.
    QVariant picked = headerValue("AC_CODE");
    if (!TSearchExForm::OpenSearch(QStringLiteral("SInvoice"), parties.sql, QStringLiteral("ac_code"), picked,
                                   QStringLiteral("ac_code"), QStringLiteral("SInvoice"), QStringLiteral("2"), false,
                                   {0, 1}, parties.params))
        return;
    // The party rules of the header run on the account written.
    editable(dmShipping().cdsInvHdr).FieldByName(QStringLiteral("AC_CODE")).SetValue(picked.toString().trimmed());
}

// Picks the addressee from the customer search and stores the key, not the name, in ADDR_KEY.
void TS_InvBaseForm::SelectAddressee()
{
    if (!hasDocument())
        return;
    QVariant picked;
    if (!ExecuteSearch(QStringLiteral("Customer"), picked))
        return;
    // The pick must also be in the consignee list, because showAddressee reads the name from that
    // list. If key 57 is picked but not listed there, the method returns before the header goes
    // into edit and the former addressee stays.
    const ClientDataSet& consignees = dmShippingLkp().qryConsigneeL;
    if (!consignees.Lookup(QStringLiteral("SHIPCUSTKEY"), {picked}, QStringLiteral("SHIPCUSTKEY")).isValid())
        return;
    editable(dmShipping().cdsInvHdr).FieldByName(QStringLiteral("ADDR_KEY")).SetValue(picked.toInt());
    showAddressee();
}

// Brings the addressee's label and name box in line with the header. They are visible only while
// ADDR_TO is "O", but the name is refreshed in either case.
void TS_InvBaseForm::showAddressee()
{
    const bool other = headerValue("ADDR_TO").toString().trimmed() == QLatin1String("O");
    lblAddrName->setVisible(other);
    edAddrName->setVisible(other);
    // A null key skips the lookup. The name is then empty and the box is cleared, so the addressee
    // of the document shown before does not linger.
    const QVariant key = headerValue("ADDR_KEY");
    const QVariant name = key.isNull() ? QVariant()
                                       : dmShippingLkp().qryConsigneeL.Lookup(QStringLiteral("SHIPCUSTKEY"), {key},
                                                                              QStringLiteral("CUSTNAME"));
    edAddrName->setText(name.toString().trimmed());
}

// Writes the chosen charge name into the line as plain text. CHARGEKEY is not set here, so the
// narration can differ from the line's charge.
void TS_InvBaseForm::SelectNarration()
{
    ClientDataSet& lines = dmShipping().cdsInvDet;
    if (!lines.Active())
        return;
    QVariant picked;
    // The transaction code is part of the name passed to the search, which gives each document
    // type its own: "Invoice-1" for invoices, "Invoice-21" for cash memos.
    if (!TSearchExForm::GetCodeFromQuery(QStringLiteral("select chargename from s_charge order by chargename"),
                                         QStringLiteral("ChargeName"), AccountsConnection(), picked,
                                         QStringLiteral("ChargeName"), QStringLiteral("Invoice-%1").arg(CurrentTranCode),
                                         QStringLiteral("1"), false, false, {0}))
        return;
    editable(lines).FieldByName(QStringLiteral("NARRATION")).SetValue(picked.toString());
}

// Does nothing when the screen has no host to create the customer form in.
void TS_InvBaseForm::btnCustomerClick()
{
    if (FormHost* host = Host())
        host->CreateForm(QStringLiteral("TCustomerForm"), FormSender::control(QStringLiteral("Customer"), 110),
                         QStringLiteral("D"));
}

void TS_InvBaseForm::btnDocumentsClick()
{
    if (!hasDocument())
        return;
    // The attachments are kept under the document's transaction code and number.
    integrationServices().ShowTransactionDocuments(headerValue("TRAN_CODE").toInt(), headerValue("TRAN_NO").toInt(),
                                                   headerValue("AC_CODE").toString().trimmed(), this);
}

// Works without a document too, since headerValue then gives empty values: the number, key and
// code become 0 and the date is invalid. The description joins label, number and window title with
// blanks, so a missing number leaves two blanks in a row.
void TS_InvBaseForm::Reminder1Click()
{
    const QString voucherNo = headerValue("VOUCHER_NO").toString();
    const QString description = QStringList{lblVchNo->text(), voucherNo, windowTitle()}.join(QLatin1Char(' '));
    integrationServices().ShowQuickReminder(description, QString(), QStringLiteral("SP"), voucherNo.toInt(),
                                            headerValue("INV_KEY").toInt(), headerValue("TRAN_CODE").toInt(),
                                            headerValue("VOUCHER_DATE").toDate());
}
