/*
 * Prepares a signed-in session on a test company and drives the receipt and payment screen through
 * it. Test data takes two routes: SetUp inserts parties and a tax code by SQL, while invoices are
 * built in the shared voucher datasets of dmAccounts() and saved through SaveVoucher. The screen
 * uses the same header and line datasets, so invoices have to be written before it opens. User
 * steps go through session.runAsUserAction, which returns the messages shown, and an empty list
 * means none. The balance readers query the database, so they see saved state only.
 */
#include "ReceiptPaymentFixture.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AllocationWorkingSet.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QPushButton>

using platform::db::ClientDataSet;

namespace {

// The added rows set DET_VCH to 'Y' for types 3 and 4, which makes forms 1003 and 1004 open the
// screen with allocations. A derived fixture can change this again in its SetUp.
testkit::ProgramOptions receiptScreenCompany()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        platform::db::execute(db, "UPDATE TRANCTRL SET DET_VCH = 'Y' WHERE TRAN_CODE IN (3, 4)");
    };
    return options;
}

} // namespace

ReceiptPaymentFixture::ReceiptPaymentFixture() : session(receiptScreenCompany()) {}

void ReceiptPaymentFixture::SetUp()
{
    // A fatal failure here keeps the test body from running, so no test works on a session without
    // a sign-in.
    ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES (?, 'Gulf Traders', '1201', 'Omar')",
         {Customer});
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES (?, 'Dhow Shipping', '2101', 'Ali')",
         {Supplier});
    exec("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT) "
         "VALUES ('VAT10', 'VAT10', 10, '12070003', '21040001', 'N')");
    // The account and tax lists may have been loaded at sign-in, before the rows above existed.
    // Closing them drops that content.
    dmAccounts().cdsAcmasterL.Close();
    dmAccounts().cdsTaxL.Close();
}

void ReceiptPaymentFixture::set(ClientDataSet& rows, const char* field, const QVariant& v)
{
    rows.FieldByName(QLatin1String(field)).SetValue(v);
}

ClientDataSet& ReceiptPaymentFixture::header()
{
    return dmAccounts().cdsTranHdrTrans;
}

ClientDataSet& ReceiptPaymentFixture::line()
{
    return dmAccounts().cdsTranDetTrans;
}

// Type 1 gives a customer header with a credit line on Sales; any other type gives a supplier
// header with a debit line on Expense. Currency and rate are set only when a currency is given, so
// a rate passed alone has no effect.
int ReceiptPaymentFixture::invoice(int code, double amount, const QString& currency, double rate, const QString& taxCode)
{
    TdmAccounts& m = dmAccounts();
    // Written as the invoice screens would, whose rights the user holds.
    gvCanAdd = gvCanEdit = true;
    gvTranCode = code;
    const bool taxed = !taxCode.isEmpty();
    // Tax is on only for an invoice with a tax code, and is switched off again after the save so
    // that it does not carry over into the screen's vouchers.
    gvTaxEnabled = taxed;
    gvTaxInclusive = QStringLiteral("N");
    m.GetTranControlDefaults(code);
    m.OpenVoucher(code, 0);
    m.cdsTranHdrTrans.Append();
    set(m.cdsTranHdrTrans, "AC_CODE", code == 1 ? Customer : Supplier);
    if (!currency.isEmpty()) {
        set(m.cdsTranHdrTrans, "CURRENCY_CODE", currency);
        set(m.cdsTranHdrTrans, "CONV_RATE", rate);
    }
    set(m.cdsTranHdrTrans, "TAX_INCLUSIVE", QStringLiteral("N"));
    m.cdsTranDetTrans.Append();
    set(m.cdsTranDetTrans, "AC_CODE", code == 1 ? Sales : Expense);
    set(m.cdsTranDetTrans, "DR_CR", code == 1 ? QStringLiteral("C") : QStringLiteral("D"));
    set(m.cdsTranDetTrans, "FC_AMOUNT", amount);
    if (taxed)
        set(m.cdsTranDetTrans, "TAX_CODE", taxCode);
    m.cdsTranDetTrans.Post();
    // Taken while the header row is still open, since the datasets are closed before the return. A
    // failed save is recorded as a test failure, but the number is returned all the same.
    const int tranNo = m.cdsTranHdrTrans.FieldByName("TRAN_NO").AsInteger();
    const VoucherSaveResult saved = m.SaveVoucher(QStringLiteral("Test"));
    EXPECT_TRUE(saved.saved) << saved.error.toStdString();
    gvTaxEnabled = false;
    // Leaves the shared datasets closed for the screen, detail sets first and the header last.
    // Inside this loop the name set is the dataset and hides the fixture's helper.
    for (ClientDataSet* set : {&m.cdsAddlNarrTrans, &m.cdsTranDetDTrans, &m.cdsTranDetTrans, &m.cdsTranHdrTrans})
        set->Close();
    return tranNo;
}

TReceiptPaymentForm* ReceiptPaymentFixture::open(int formNo)
{
    const testkit::ProgramSession::Opened opened =
        session.openForm("AC", formNo, formNo == 1003 ? QStringLiteral("Receipt") : QStringLiteral("Payment"));
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    return qobject_cast<TReceiptPaymentForm*>(opened.screen);
}

QStringList ReceiptPaymentFixture::click(QPushButton* button)
{
    return session.runAsUserAction([button] { button->click(); });
}

// The row is located first because the button handler is given only the grid view, not a row. A
// failed ASSERT leaves just the lambda, so the caller still gets a list back, with the failure
// recorded.
QStringList ReceiptPaymentFixture::applyRow(TReceiptPaymentForm* screen, int code, int tranNo)
{
    return session.runAsUserAction([&] {
        TAllocationWorkingSet* set = screen->WorkingSet();
        ASSERT_NE(set, nullptr);
        ASSERT_TRUE(set->cdsUnalloc.Locate("TRAN_CODE;TRAN_NO", QVariantList{code, tranNo})) << code << "/" << tranNo;
        const ui::GridColumn* button = screen->cxGrid1DBBandedTableView1->columnSpec(QStringLiteral("ALLOC_BUTTON"));
        ASSERT_NE(button, nullptr);
        button->onButton(*screen->cxGrid1DBBandedTableView1);
    });
}

void ReceiptPaymentFixture::begin(TReceiptPaymentForm* screen, const QString& deposit, const QString& party)
{
    const QStringList shown = click(screen->btnNew);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // A new voucher may already carry the wanted deposit account; it is set only when it differs.
    // The party is chosen last, after the deposit.
    if (header().FieldByName("AC_CODE").AsString() != deposit) {
        ASSERT_TRUE(act([&] { set(header(), "AC_CODE", deposit); }).isEmpty());
    }
    const QStringList chosen = act([&] { screen->ChooseParty(party); });
    ASSERT_TRUE(chosen.isEmpty()) << chosen.join('|').toStdString();
}

double ReceiptPaymentFixture::balanceFc(int code, int tranNo, int serial) const
{
    const QVariant v = value("SELECT BAL_FC_AMOUNT FROM UNALLOC WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?",
                             {code, tranNo, serial});
    // A settled item has balance 0, so -1 keeps a missing row apart from it.
    return v.isNull() ? -1 : v.toDouble();
}

double ReceiptPaymentFixture::balance(int code, int tranNo, int serial) const
{
    const QVariant v = value("SELECT BAL_AMOUNT FROM UNALLOC WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?",
                             {code, tranNo, serial});
    return v.isNull() ? -1 : v.toDouble();
}

QVariant ReceiptPaymentFixture::value(const QString& sql, const QVariantList& params) const
{
    return platform::db::selectValue(session.database(), sql, params);
}

void ReceiptPaymentFixture::exec(const QString& sql, const QVariantList& params) const
{
    platform::db::execute(session.database(), sql, params);
}
