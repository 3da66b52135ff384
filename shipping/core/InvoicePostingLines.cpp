// The lines of a shipping document's voucher: sales by account, cost of sales against the
// job-control account and tax by tax account; the totalling of the working set adds the discount
// and rounding lines that make the voucher balance in the base currency.
//
// Amounts in the voucher's currency are rounded to its decimals before they are added up, so
// that the header (the sum of its lines) is the document's total to the cent. A line's base
// amount is its foreign amount times the rate, rounded to the base decimals, as the ledger reads
// it. The database's re-post (PROC_SP_INV_RECALC) builds the same lines.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/AccountProcs.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"
#include "shipping/core/JobRuleFields.h"
#include "shipping/core/VoucherAmounts.h"

#include <QSqlQuery>

#include <functional>

using job_rules::field;
using platform::db::ClientDataSet;

namespace {

// Values of TRAN_CODE. A credit note swaps the debit and credit sides of the sales and cost lines;
// a debit note only changes the kind of account that PostInvoiceTax asks for.
constexpr int CreditNote = 11, DebitNote = 10;
// A longer cheque number is cut to its first ten characters before it goes on a voucher line.
constexpr int ChequeNoWidth = 10;

QString text(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name)).AsString().trimmed();
}

// Anything but D, an empty side included, comes back as D.
QString otherSide(const QString& side)
{
    return side == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D");
}

// Both sales postings leave a CV line out. The cost and tax postings do not ask, so such a line
// can still post its cost and its tax.
bool isCustomsValue(const ClientDataSet& lines)
{
    return text(lines, "TAX_CODE") == QLatin1String("CV");
}

// The amount rounded to the decimals of the voucher's currency.
Money inCurrencyOf(const ClientDataSet& header, double amount)
{
    // Each amount is rounded here before it joins a sum: with 2 decimals, 10.126 becomes 10.13 and
    // is added up as 10.13.
    return Money::fromDouble(RoundN(dmAccounts().GetDecimal(text(header, "CURRENCY_CODE")), amount));
}

double baseAmount(double fcAmount, double rate)
{
    return LedgerBaseAmount(fcAmount, rate, dmAccounts().AC_BaseCurrencyDecimals());
}

// Moves the line set to the first line that the test accepts; false when none does.
bool locateLine(ClientDataSet& lines, const std::function<bool(int row)>& accepts)
{
    for (int row = 0; row < lines.ViewCount(); ++row)
        if (accepts(row)) {
            // Rows count from 0 and record numbers from 1, so row 0 is record 1. This is the only
            // move: with no match the set stays where it was, and the caller must append instead.
            lines.SetRecNo(row + 1);
            return true;
        }
    return false;
}

// Reads a row by its index, so a search can look through the lines without moving the set;
// trimming lets a padded code match a trimmed one.
QString valueAt(const ClientDataSet& lines, int row, const char* name)
{
    return lines.ValueAt(row, field(lines, name)).toString().trimmed();
}

// Adds the amount to the current line in edit and sets its base amount.
void addToLine(const ClientDataSet& header, ClientDataSet& lines, Money amount)
{
    // The base amount is worked out again from the new sum, not added up from rounded parts. At a
    // rate of 1.26 with 2 decimals, 0.10 plus 0.10 gives 0.20 and a base of 0.25, where two
    // separate bases of 0.13 would make 0.26.
    const Money fc = Money::fromDouble(field(lines, "FC_AMOUNT").AsFloat()) + amount;
    field(lines, "FC_AMOUNT").SetValue(fc.toDouble());
    field(lines, "AMOUNT").SetValue(baseAmount(fc.toDouble(), field(header, "CONV_RATE").AsFloat()));
}

// Throws for an empty account as well as for one the account list does not have. The callers run
// it before they append, so a refused account gets no line of its own.
void requireAccount(const QString& acCode)
{
    ClientDataSet& accountList = dmAccounts().cdsAcmasterL;
    TdmAccounts::OpenWhenClosed(accountList);
    if (acCode.isEmpty() || !accountList.Lookup(QStringLiteral("AC_CODE"), {acCode}, QStringLiteral("AC_CODE")).isValid())
        throw EZnException(QStringLiteral("Sales A/c Code not found. "));
}

} // namespace

// Leaves the new line in edit without an amount: the caller adds it with addToLine and then posts
// the line. TRAN_TYPE_ID 0 marks an ordinary line, which PostInvoiceTax changes to 99 on the lines
// it adds.
void TdmShipping::appendVoucherLine(const QString& acCode, const QString& side, const QString& jobNo,
                                    const QString& deptCode)
{
    ClientDataSet& lines = cdsSPTranDetTrans;
    lines.Append();
    field(lines, "AC_CODE").SetValue(acCode);
    field(lines, "DR_CR").SetValue(side);
    field(lines, "JOB_NO").SetValue(jobNo);
    field(lines, "DEPTCODE").SetValue(deptCode);
    field(lines, "TRAN_TYPE_ID").SetValue(0);
}

// With CHARGES_SALES_LINK off, the document's AMOUNT goes on one line of its sales account. With
// it on, the item totals are spread over the accounts of their charges.
void TdmShipping::postSalesLines()
{
    const ClientDataSet& doc = cdsInvHdr;
    ClientDataSet& items = cdsInvDet;
    ClientDataSet& lines = cdsSPTranDetTrans;
    // A credit note takes sales back, so it debits them; the other kinds credit them.
    const QString side = field(doc, "TRAN_CODE").AsInteger() == CreditNote ? QStringLiteral("D") : QStringLiteral("C");
    const QString jobNo = text(doc, "JOB_NO");
    const QString dept = text(cdsSPTranHdrTrans, "DEPTCODE");
    const QString salesAccount = text(doc, "SALESAC_CODE");
    // Checked even when each item has a charge account, because this account is the fallback for
    // the items that have none.
    requireAccount(salesAccount);
    if (!job_rules::setupSwitch(cdsSetup, "CHARGES_SALES_LINK")) {
        appendVoucherLine(salesAccount, side, jobNo, dept);
        addToLine(cdsSPTranHdrTrans, lines, inCurrencyOf(cdsSPTranHdrTrans, field(doc, "AMOUNT").AsFloat()));
    } else {
        for (items.First(); !items.Eof(); items.Next()) {
            const double total = field(items, "TOTAL").AsFloat();
            // A duty line is tax, not sales; a line of 0 posts nothing. A line below 0 lowers
            // its account's sales, so the voucher keeps the document's amount.
            if (total == 0 || isCustomsValue(items))
                continue;
            const int chargeKey = field(items, "CHARGEKEY").AsInteger();
            // A charge key of 0 means no charge, so no account is looked up and the item goes to
            // the document's own sales account.
            const QString chargeAccount = chargeKey ? GetSalesAcCode(chargeKey) : QString();
            const QString account = chargeAccount.isEmpty() ? salesAccount : chargeAccount;
            // On an invoice, items that share an account share a line: 100 and 50 for the same
            // account become one credit of 150.
            if (locateLine(lines, [&](int row) {
                    return valueAt(lines, row, "AC_CODE") == account && valueAt(lines, row, "DR_CR") == QLatin1String("C");
                }))
                lines.Edit();
            else
                appendVoucherLine(account, side, jobNo, dept);
            field(lines, "DR_CR").SetValue(side);
            addToLine(cdsSPTranHdrTrans, lines, inCurrencyOf(cdsSPTranHdrTrans, total));
            lines.Post();
        }
    }
    // The cheque goes on the sales line written last.
    if (text(doc, "CASH_TYPE") == QLatin1String("B") && !lines.IsEmpty()) {
        // The item loop has posted its lines, so the set is browsing and needs Edit. The single
        // line of the other branch is still in edit and takes the cheque as it is.
        if (lines.State() == platform::db::DataSetState::Browse)
            lines.Edit();
        field(lines, "CHEQUE_NO").SetValue(field(doc, "CHEQUE_NO").AsString().left(ChequeNoWidth));
        if (!field(doc, "CHEQUE_DATE").IsNull())
            field(lines, "CHEQUE_DATE").SetValue(field(doc, "CHEQUE_DATE").Value());
        field(lines, "BANK").SetValue(field(doc, "BANK").Value());
    }
    // Ends the edit that may still be open: the single sales line, or the line that has just taken
    // the cheque.
    lines.CheckBrowseMode();
}

// Adds one credit line for each item that is not duty, without merging, and returns the narration
// that names the jobs.
QString TdmShipping::postConsolidatedLines()
{
    const ClientDataSet& doc = cdsInvHdr;
    ClientDataSet& items = cdsInvDet;
    ClientDataSet& lines = cdsSPTranDetTrans;
    const bool cheque = text(doc, "CASH_TYPE") == QLatin1String("B");
    QString narration = QStringLiteral("Job No('s):");
    QString previousJob;
    bool first = true;
    for (items.First(); !items.Eof(); items.Next()) {
        const QString jobNo = text(items, "JOB_NO");
        // Only neighbouring items are compared, so items grouped by job name each job once: J1,
        // J1, J2 gives "Job No('s):J1, J2".
        if (first || jobNo != previousJob)
            narration += (first ? QString() : QStringLiteral(", ")) + jobNo;
        first = false;
        previousJob = jobNo;
        // Tested after the narration is extended, so a job that has only duty lines is still
        // named.
        if (isCustomsValue(items))
            continue;
        const QString jobType = text(items, "JOB_TYPE");
        // Account and department both follow the item's job type, so one document can credit
        // several accounts and departments.
        const QString account = GetSalesAccount(jobType, dmAccounts().AC_ActiveFinYrCode());
        requireAccount(account);
        appendVoucherLine(account, QStringLiteral("C"), jobNo, GetDeptCode(jobType));
        field(lines, "NARRATION").SetValue(field(items, "NARRATION").Value());
        addToLine(cdsSPTranHdrTrans, lines, inCurrencyOf(cdsSPTranHdrTrans, field(items, "TOTAL").AsFloat()));
        // The cheque is repeated on every line here, whereas postSalesLines puts it on one.
        if (cheque) {
            field(lines, "CHEQUE_NO").SetValue(field(doc, "CHEQUE_NO").AsString().left(ChequeNoWidth));
            if (!field(doc, "CHEQUE_DATE").IsNull())
                field(lines, "CHEQUE_DATE").SetValue(field(doc, "CHEQUE_DATE").Value());
            field(lines, "BANK").SetValue(field(doc, "BANK").Value());
        }
        lines.Post();
    }
    return narration;
}

// Debits the cost accounts and credits the job-control account with the same sum; a credit note
// swaps the two sides. On an invoice, buys of 60 and 40 on two accounts give two debits and a
// control credit of 100.
void TdmShipping::PostCostOfSales()
{
    const ClientDataSet& doc = cdsInvHdr;
    ClientDataSet& items = cdsInvDet;
    ClientDataSet& lines = cdsSPTranDetTrans;
    const QString control = setupText("ACR_AC_CODE");
    // Both the switch and a control account are needed, since without the control account the cost
    // lines would have no other side.
    if (!job_rules::setupSwitch(cdsSetup, "COS_POSTING") || control.isEmpty())
        return;
    Money bought;
    for (items.First(); !items.Eof(); items.Next())
        bought += Money::fromDouble(field(items, "BUYAMOUNT").AsFloat());
    // A document whose buy amounts add up to zero or less posts no cost at all: 50 and -80 make
    // -30 and stop here.
    if (bought <= Money())
        return;
    const QString side = field(doc, "TRAN_CODE").AsInteger() == CreditNote ? QStringLiteral("C") : QStringLiteral("D");
    const QString jobNo = text(doc, "JOB_NO");
    const QString dept = text(cdsSPTranHdrTrans, "DEPTCODE");
    Money posted;
    for (items.First(); !items.Eof(); items.Next()) {
        const double buy = field(items, "BUYAMOUNT").AsFloat();
        if (buy <= 0)
            continue;
        // The account is sought from the narrowest source to the widest: the item's charge, then
        // the document's job type, then the default in the setup.
        QString account = GetCosAcCode(field(items, "CHARGEKEY").AsInteger());
        if (account.isEmpty())
            account = GetCosAcCode(text(doc, "JOB_TYPE"));
        if (account.isEmpty())
            account = setupText("COS_AC_CODE");
        // A cost with no account to go to stays out, of the job-control line too.
        if (account.isEmpty())
            continue;
        if (locateLine(lines, [&](int row) {
                return valueAt(lines, row, "AC_CODE") == account && valueAt(lines, row, "DR_CR") == QLatin1String("D");
            }))
            lines.Edit();
        else {
            appendVoucherLine(account, side, jobNo, dept);
            field(lines, "RECONCILED").SetValue(QStringLiteral("A"));
        }
        // The same rounded cost goes to the line and to the control total, so the two sides agree.
        // Two buys of 10.004 at 2 decimals post 10.00 each and 20.00 to control, where the raw sum
        // would round to 20.01.
        const Money cost = inCurrencyOf(cdsSPTranHdrTrans, buy);
        addToLine(cdsSPTranHdrTrans, lines, cost);
        field(lines, "DR_CR").SetValue(side);
        lines.Post();
        posted += cost;
    }
    // Reached with zero when no cost found an account; the control account then gets no line
    // either.
    if (posted.isZero())
        return;
    // The base amount of this line comes from the whole sum, so it can differ slightly from the
    // sum of the cost lines' base amounts; the rounding line takes up such a difference.
    appendVoucherLine(control, otherSide(side), jobNo, dept);
    field(lines, "RECONCILED").SetValue(QStringLiteral("A"));
    addToLine(cdsSPTranHdrTrans, lines, posted);
    lines.Post();
}

void TdmShipping::PostInvoiceTax()
{
    const ClientDataSet& doc = cdsInvHdr;
    ClientDataSet& items = cdsInvDet;
    ClientDataSet& lines = cdsSPTranDetTrans;
    ClientDataSet& h = cdsSPTranHdrTrans;
    const QString kind = field(doc, "TRAN_CODE").AsInteger() == DebitNote ? QStringLiteral("D") : QStringLiteral("C");
    // Tax stands opposite the header's own entry: a header on D gives credit lines, any other
    // value gives debit lines. The side follows the header, while the kind above follows the
    // document's TRAN_CODE.
    const QString side = text(h, "DR_CR") != QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("C");
    const QString narration = QStringLiteral("Tax Posting: Ref# ") + text(doc, "JOB_NO") + QStringLiteral(" Customer: ") +
                              dmAccounts().GetAcName(text(doc, "AC_CODE"));
    for (items.First(); !items.Eof(); items.Next()) {
        const QString taxCode = text(items, "TAX_CODE");
        const double tax = field(items, "taxamount").AsFloat();
        if (tax <= 0 || taxCode.isEmpty())
            continue;
        const QString account = GetTaxAccount(taxCode, kind).trimmed();
        if (account.isEmpty())
            continue;
        // Department and job are taken from the last line, so the sales lines have to be there
        // first. A tax line added here copies them and becomes the last line itself, so the next
        // items find the same values.
        const int last = lines.ViewCount() - 1;
        const QString dept = last >= 0 ? valueAt(lines, last, "DEPTCODE") : text(h, "DEPTCODE");
        const QString jobNo = last >= 0 ? valueAt(lines, last, "JOB_NO") : text(doc, "JOB_NO");
        // Type 99 is part of the match so that tax is never added to a sales or cost line that
        // happens to use the same account.
        if (locateLine(lines, [&](int row) {
                return valueAt(lines, row, "AC_CODE") == account && valueAt(lines, row, "DR_CR") == side &&
                       valueAt(lines, row, "DEPTCODE") == dept && valueAt(lines, row, "JOB_NO") == jobNo &&
                       lines.ValueAt(row, field(lines, "TRAN_TYPE_ID")).toInt() == 99;
            }))
            lines.Edit();
        else {
            appendVoucherLine(account, side, jobNo, dept);
            field(lines, "TRAN_TYPE_ID").SetValue(99);
            field(lines, "NARRATION").SetValue(narration);
        }
        field(lines, "TAX_CODE").SetValue(taxCode);
        addToLine(cdsSPTranHdrTrans, lines, inCurrencyOf(cdsSPTranHdrTrans, tax));
        lines.Post();
    }
    // The tax stands on lines of its own, so the voucher is marked as not tax inclusive. The
    // header's tax is copied from the document, not added up from the lines.
    field(h, "TAX_INCLUSIVE").SetValue(QStringLiteral("N"));
    field(h, "TAX_AMOUNT").SetValue(field(doc, "TAX_AMOUNT").AsFloat());
}
