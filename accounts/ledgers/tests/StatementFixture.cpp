/*
 * Prepares a signed-in company with four customers kept bill-wise and gives the statement tests
 * short calls to fill its ledger. Invoices and receipts go through the data module's own voucher
 * save, so they are posted as the program posts them, while parties, allocations and post-dated
 * cheques are written straight into their tables. An allocation needs the numbers that the invoice
 * and receipt calls returned, so those come first. The ledger balance is read back by a separate
 * query, which gives the tests a figure to hold a statement against.
 */
#include "StatementFixture.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

using platform::db::ClientDataSet;

void StatementFixture::SetUp()
{
    ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
    // The parties differ in what the statements can meet: a contact in capitals or mixed case, no
    // contact, and no address at all. Empty texts are stored as null.
    const struct {
        QString code, name, email, contact;
    } parties[] = {{Customer, "Gulf Traders", "gulf@example.com", "JOHN SMITH"},
                   {Second, "Pearl Imports", "refused@example.com", "Mary Jones"},
                   {Third, "Dune Freight", "dune@example.com", ""},
                   {NoAddress, "Cash Buyer", "", ""}};
    for (const auto& p : parties) {
        exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, EMAIL, CONTACT_PERSON, TELEPHONE1) "
             "VALUES (?, ?, '1201', ?, ?, '04 555 0101')",
             {p.code, p.name, p.email.isEmpty() ? QVariant() : QVariant(p.email),
              p.contact.isEmpty() ? QVariant() : QVariant(p.contact)});
        // An UPDATE and not an INSERT, so the account has to exist in ACMASTER by this point.
        exec("UPDATE ACMASTER SET BILL_ALLOCATION = 'Y' WHERE AC_CODE = ?", {p.code});
    }
    // The accounts were added by SQL behind this data set; closing it makes the next use read them
    // afresh.
    dmAccounts().cdsAcmasterL.Close();
}

void StatementFixture::TearDown()
{
    EXPECT_TRUE(testkit::ledgerIsConsistent(AccountsConnection()));
}

// Writes a voucher of one header and one line and gives its TRAN_NO. An empty currency leaves the
// voucher's defaults in place, and the rate is then ignored.
int StatementFixture::save(int code, const QString& head, const QString& lineAccount, const char* side, double amount,
                           const QDate& date, const QString& currency, double rate)
{
    TdmAccounts& m = dmAccounts();
    // The save works with program-wide state that a voucher screen would otherwise set: the
    // rights, the voucher type and the tax switch. Tax is off, so the amount given is the amount
    // posted.
    gvCanAdd = gvCanEdit = true;
    gvTranCode = code;
    gvTaxEnabled = false;
    m.GetTranControlDefaults(code);
    // Number 0 stands for no existing voucher, so the header and line are appended as new rows.
    m.OpenVoucher(code, 0);
    m.cdsTranHdrTrans.Append();
    const auto set = [](ClientDataSet& rows, const char* field, const QVariant& v) {
        rows.FieldByName(QLatin1String(field)).SetValue(v);
    };
    set(m.cdsTranHdrTrans, "AC_CODE", head);
    set(m.cdsTranHdrTrans, "VOUCHER_DATE", QDateTime(date, QTime(0, 0)));
    if (!currency.isEmpty()) {
        set(m.cdsTranHdrTrans, "CURRENCY_CODE", currency);
        set(m.cdsTranHdrTrans, "CONV_RATE", rate);
    }
    m.cdsTranDetTrans.Append();
    set(m.cdsTranDetTrans, "AC_CODE", lineAccount);
    set(m.cdsTranDetTrans, "DR_CR", QLatin1String(side));
    set(m.cdsTranDetTrans, "FC_AMOUNT", amount);
    // The line is posted here, but the header is still being edited when SaveVoucher takes over.
    m.cdsTranDetTrans.Post();
    const VoucherSaveResult saved = m.SaveVoucher(QStringLiteral("Test"));
    EXPECT_TRUE(saved.saved) << saved.error.toStdString();
    // Detail sets are closed before the header, and all four are closed so that the next call
    // starts from nothing.
    for (ClientDataSet* s : {&m.cdsAddlNarrTrans, &m.cdsTranDetDTrans, &m.cdsTranDetTrans, &m.cdsTranHdrTrans})
        s->Close();
    return saved.tranNo;
}

int StatementFixture::invoice(const QString& customer, double amount, const QDate& date, const QString& currency,
                              double rate)
{
    return save(1, customer, Sales, "C", amount, date, currency, rate);
}

// The customer stands on the credit line and not on the head, which is why an allocation names the
// receipt's serial 1.
int StatementFixture::receipt(const QString& customer, double amount, const QDate& date)
{
    return save(3, Cash, customer, "C", amount, date, {}, 1);
}

void StatementFixture::allocate(int receiptNo, int invoiceNo, const QString& customer, double amount)
{
    exec("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE, "
         "APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (3, ?, 1, 1, ?, 999, ?, ?, ?, 1, 'D')",
         {receiptNo, invoiceNo, customer, amount, amount});
}

void StatementFixture::postDatedCheque(const QString& customer, double amount, const QString& chequeNo,
                                       const QDate& chequeDate)
{
    // Transaction numbers run 901, 902 and so on, while the voucher numbers are 1, 2.
    const int tranNo = 900 + ++pdcNo_;
    const QDateTime when(gvWorkDate, QTime(0, 0));
    exec("INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, TRAN_DATE, TRAN_TYPE, USER_ID, VOUCHER_NO, VOUCHER_DATE, "
         "AC_CODE, CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, TRAN_STATUS, NARRATION) "
         "VALUES (8, ?, ?, ?, 'N', 'ADMIN', ?, ?, ?, ?, 1, ?, ?, 'D', 'A', 'Rent March')",
         {tranNo, dmAccounts().AC_ActiveFinYrCode(), when, pdcNo_, when, Bank, dmAccounts().AC_BaseCurrency(), amount,
          amount});
    exec("INSERT INTO PDDET (TRAN_CODE, TRAN_NO, SERIAL_NO, CHEQUE_NO, CHEQUE_DATE, EFFECT_DATE, BANK, AC_CODE, AMOUNT, "
         "FC_AMOUNT, DR_CR, NARRATION, POSTED) VALUES (8, ?, 1, ?, ?, ?, 'NBB', ?, ?, ?, 'C', 'Rent March', 'N')",
         {tranNo, chequeNo, QDateTime(chequeDate, QTime(0, 0)), QDateTime(chequeDate, QTime(0, 0)), customer, amount,
          amount});
}

// The date is included: save stores voucher dates at midnight, so vouchers of that very day pass
// the comparison. An account without rows gives 0 instead of null.
double StatementFixture::ledger(const QString& account, const QDate& upTo) const
{
    return value("SELECT COALESCE(SUM(NET_AMOUNT), 0) FROM VI_LEDGER WHERE AC_CODE = ? AND VOUCHER_DATE <= ?",
                 {account, upTo})
        .toDouble();
}

QVariant StatementFixture::value(const QString& sql, const QVariantList& params) const
{
    return platform::db::selectValue(AccountsConnection(), sql, params);
}

void StatementFixture::exec(const QString& sql, const QVariantList& params) const
{
    platform::db::execute(AccountsConnection(), sql, params);
}

// Counted from the start date of the transaction range; a negative offset lies before it, as for a
// voucher brought forward.
QDate StatementFixture::day(int offset)
{
    return dmAccounts().AC_TrStDate().addDays(offset);
}

statement_ledger::Options StatementFixture::customers() const
{
    statement_ledger::Options o;
    o.acType = QStringLiteral("R");
    o.currency = dmAccounts().AC_BaseCurrency();
    return o;
}
