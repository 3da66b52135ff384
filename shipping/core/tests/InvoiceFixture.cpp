/*
 * Prepares a shipping company in the test database and session, fills the invoice sets on the
 * shipping module, and saves a document with a voucher assembled by hand. A test calls
 * newDocument, sets header fields, adds lines with addLine, then calls saveWithVoucher, which
 * derives the voucher from those same sets. The sets and the globals for tax, transaction code and
 * work date are shared state, so each step acts on whatever document is current. Helpers that
 * write documents and houses go straight to SQL and leave the sets alone.
 */
#include "InvoiceFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Rounding.h"

using namespace platform::db;

// Only exceptions derived from std::exception are turned into text; anything else thrown passes
// through to the caller. An exception with an empty message gives the same result as no exception.
QString refusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

void InvoiceFixture::SetUp()
{
    // The base set-up runs first because the statements below write to the database it provides.
    ShippingFixture::SetUp();
    // These are globals that outlive a test, so they are set here rather than left as the previous
    // test had them.
    gvTaxEnabled = false;
    gvSP_TranCode = 1;
    exec("UPDATE S_SETUP SET INVDET_CHARGES_DROPDOWN = 'N', EDIT_BACKDATED_CM = 'N'");
    openYear(1);
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES (?, 'Gulf Traders', '1201', 'Omar')",
         {Customer});
    // Both account columns of both taxes hold OutputTax, so a test can look for tax at 5 or 10
    // percent on one account.
    exec("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT) VALUES ('VAT5', 'VAT', 5, ?, ?, 'N')",
         {OutputTax, OutputTax});
    exec("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT) VALUES ('CV', 'Duty', 10, ?, ?, 'N')",
         {OutputTax, OutputTax});
}

void InvoiceFixture::TearDown()
{
    // A test may have switched tax on, and the global would carry that into tests of other
    // fixtures.
    gvTaxEnabled = false;
    ShippingFixture::TearDown();
}

void InvoiceFixture::openCurrentYear()
{
    const QDate today = QDate::currentDate();
    // Year codes count from 2022, so 2023 is year 1 and 2025 is year 3.
    const int year = today.year() - 2022;
    exec("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
         "VALUES (?, 1, ?, 12, ?, 12, 'O')",
         {year, today.year(), today.year()});
    for (int month = 1; month <= 12; ++month) {
        const QDate start(today.year(), month, 1);
        // The end date is the day before the next month begins, which copes with month lengths and
        // leap years: 1 February plus a month is 1 March, less a day is 28 or 29 February.
        exec("INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) VALUES (?, ?, ?, ?, 0)",
             {year, month, start, start.addMonths(1).addDays(-1)});
    }
    openYear(year, today);
    gvWorkDate = today;
}

// Closes the header set before changing its parameters, so that Open runs with the new ones. It
// leaves the header in the middle of an append: the caller still has fields to fill before
// anything is posted.
void InvoiceFixture::newDocument(int tranCode)
{
    gvSP_TranCode = tranCode;
    ClientDataSet& h = shipping->cdsInvHdr;
    h.Close();
    h.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    h.SetParam(QStringLiteral("VOUCHER_NO"), 0);
    h.SetParam(QStringLiteral("FIN_YR_CODE"), accounts->AC_ActiveFinYrCode());
    h.Open();
    shipping->cdsInvDet.Open();
    h.Append();
}

// With a charge and no tax code given, the tax field is set to empty, so the charge's own code
// does not stay. With neither, the field is not touched.
void InvoiceFixture::addLine(double weight, double rate, const QString& taxCode, int chargeKey, double buy)
{
    ClientDataSet& l = shipping->cdsInvDet;
    l.Append();
    if (chargeKey)
        line("CHARGEKEY").SetValue(chargeKey);
    // A charge brings its own tax code: the one given replaces it.
    if (!taxCode.isEmpty() || chargeKey)
        line("TAX_CODE").SetValue(taxCode);
    line("WEIGHT").SetValue(weight);
    line("RATE").SetValue(rate);
    // A zero cost is not written, so it cannot be used to clear a cost the line already has.
    if (buy != 0)
        line("BUYAMOUNT").SetValue(buy);
    l.Post();
}

// Expects a current document whose lines are already posted in the set. The voucher is completed
// in the working sets first; the transaction opens only for drawing the number and applying the
// sets.
void InvoiceFixture::saveWithVoucher()
{
    TdmShipping& s = *shipping;
    ClientDataSet& doc = s.cdsInvHdr;
    ClientDataSet& lines = s.cdsInvDet;
    s.OpenSPTrans(0);
    ClientDataSet& h = s.cdsSPTranHdrTrans;
    ClientDataSet& l = s.cdsSPTranDetTrans;
    const double rate = hdr("EXCH_RATE").AsFloat();
    // Converts to the base currency and rounds to 2 decimals: 10.01 at 3.6725 is 36.761725, which
    // becomes 36.76.
    const auto base = [rate](double fc) { return RoundN(2, fc * rate); };
    h.Append();
    // These columns have the same name in both headers; currency and rate are named differently
    // and are copied one by one below.
    for (const char* column : {"TRAN_CODE", "TRAN_NO", "FIN_YR_CODE", "AC_CODE", "VOUCHER_DATE", "DUE_DATE"})
        vch(column).SetValue(hdr(column).Value());
    vch("CURRENCY_CODE").SetValue(hdr("CURR_CODE").Value());
    vch("CONV_RATE").SetValue(rate);
    vch("DR_CR").SetValue(QStringLiteral("D"));
    vch("TRAN_STATUS").SetValue(QStringLiteral("A"));
    vch("MODULECODE").SetValue(QStringLiteral("S"));
    // The discount is carried on the voucher header alone; the sales line below takes the full
    // AMOUNT.
    vch("DISC_FC_AMOUNT").SetValue(hdr("DISCOUNT").AsFloat());
    const auto append = [&](const QString& account, double fc, int typeId, const QVariant& taxCode) {
        l.Append();
        l.FieldByName(QStringLiteral("AC_CODE")).SetValue(account);
        l.FieldByName(QStringLiteral("DR_CR")).SetValue(QStringLiteral("C"));
        l.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(fc);
        l.FieldByName(QStringLiteral("AMOUNT")).SetValue(base(fc));
        l.FieldByName(QStringLiteral("TRAN_TYPE_ID")).SetValue(typeId);
        l.FieldByName(QStringLiteral("TAX_CODE")).SetValue(taxCode);
        l.Post();
    };
    append(Sales, hdr("AMOUNT").AsFloat(), 0, QVariant());
    // Tax is not summed by code, so two lines taxed with VAT5 give two voucher lines. It is
    // rounded before conversion: 2.504 becomes 2.50, which at 3.6725 gives 9.18, where the
    // unrounded figure would give 9.20. The loop moves the cursor of the line set to its end.
    if (gvTaxEnabled)
        for (lines.First(); !lines.Eof(); lines.Next())
            if (line("taxamount").AsFloat() > 0)
                append(OutputTax, RoundN(2, line("taxamount").AsFloat()), 99, line("TAX_CODE").Value());
    // Called once all voucher lines are in and while the header is still open for changes.
    s.UpdateAC_Totals();
    h.Post();
    if (doc.State() != DataSetState::Browse)
        doc.Post();

    // The number is drawn in the same transaction that stores the documents using it.
    Transaction save(db());
    const int number = drawVoucherNo();
    // Both headers were posted before the number existed, so each is reopened to take the same
    // one.
    h.Edit();
    vch("VOUCHER_NO").SetValue(number);
    h.Post();
    doc.Edit();
    hdr("VOUCHER_NO").SetValue(number);
    doc.Post();
    UpdateBatch batch;
    // Any rejected row throws the first error of its set, which skips both commits below.
    for (ClientDataSet* set : {&h, &l, &doc, &lines})
        if (batch.Apply(*set, 0) > 0)
            throw EZnException(set->LastApplyErrors().front().Message());
    save.commit();
    batch.Commit();
}

// The counter is kept per transaction code and financial year, both read from the current header,
// so they must be filled in before the call.
int InvoiceFixture::drawVoucherNo() const
{
    const int code = hdr("TRAN_CODE").AsInteger();
    const int year = hdr("FIN_YR_CODE").AsInteger();
    return DrawNextNo(AccountsConnection(), QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                      QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"), code,
                      QStringLiteral("C1"), year,
                      {{QStringLiteral("TRAN_CODE"), code}, {QStringLiteral("FIN_YR_CODE"), year}});
}

// INV_KEY and TRAN_NO are the voucher number plus 1000 times the code: voucher 7 of code 21 gets
// 21007. Keys stay distinct across codes as long as voucher numbers are below 1000. The financial
// year is the active one, not worked out from the date.
void InvoiceFixture::writeDocument(int tranCode, int voucherNo, const QString& jobType, int jobKey, const QString& jobNo,
                                   int houseKey, const QDate& date) const
{
    exec("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_TYPE, JOB_KEY, JOB_NO, "
         "HOUSE_KEY, CURR_CODE, EXCH_RATE, AMOUNT, DISCOUNT, TAX_AMOUNT, TOTAL_AMOUNT, TRAN_STATUS, FIN_YR_CODE, INV_TYPE) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'AED', 1, 100, 0, 0, 100, 'A', ?, 0)",
         {voucherNo + 1000 * tranCode, voucherNo, date, tranCode, voucherNo + 1000 * tranCode, Customer, jobType, jobKey,
          jobNo, houseKey, accounts->AC_ActiveFinYrCode()});
}

void InvoiceFixture::writeHouse(const QString& table, int jobKey, int slNo) const
{
    // A table name cannot be a bound parameter, so it is put into the text while the values are
    // bound.
    exec(QStringLiteral("INSERT INTO %1 (JOB_KEY, SLNO) VALUES (?, ?)").arg(table), {jobKey, slNo});
}

void InvoiceFixture::saveJob(const JobFamilySets& sets)
{
    platform::db::Transaction save(AccountsConnection());
    shipping->DrawNewJobNo(*sets.header);
    platform::db::UpdateBatch batch;
    // A failed assertion returns from this method before the commits, but the calling test runs on
    // unless it checks for the failure.
    for (platform::db::ClientDataSet* set : {sets.header, sets.houses, sets.charges})
        ASSERT_EQ(batch.Apply(*set, 0), 0);
    save.commit();
    batch.Commit();
}

void InvoiceFixture::setSetup(const QString& column, const QString& value)
{
    exec(QStringLiteral("UPDATE S_SETUP SET %1 = ?").arg(column), {value});
    // The settings are loaded again so that the session works with the changed row.
    shipping->LoadShippingSetup();
}
