// Posting a period's net pay: the working list of unposted employees and the posting journal,
// which pays each chosen employee's net pay out of his cash or bank account and marks him posted.
#include "payroll/PayrollRun.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "payroll/PayrollRows.h"
#include "payroll/PayrollVoucherLines.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Query.h"

#include <QScopeGuard>

#include <map>
#include <vector>

namespace {

// One chosen employee as read from the working list, kept apart from the data set so that later
// steps do not depend on its cursor.
struct Payee
{
    QString acCode;
    QString payAccount;
    Money netPay;
};

} // namespace

// Must run before Post, which takes the amounts and the selection from the netpay and pselect
// fields filled here. Every row starts selected, and an employee without an entry in the net pay
// map gets 0.
void TPayrollRun::PreparePosting()
{
    RefreshPayrollPeriod();
    RefreshPayslipLines();
    const std::map<QString, Money> net = payroll::ReadNetPay(AccountsConnection(), current_.finYrCode, current_.period,
                                                             current_.start, dmAccounts().AC_BaseCurrencyDecimals());
    for (cdsPayDet.First(); !cdsPayDet.Eof(); cdsPayDet.Next()) {
        // Codes are trimmed before the lookup, here as in Post, so that padding in the column does
        // not hide a match.
        const auto found = net.find(cdsPayDet.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed());
        cdsPayDet.Edit();
        cdsPayDet.FieldByName(QStringLiteral("netpay")).SetValue(found == net.end() ? 0.0 : found->second.toDouble());
        cdsPayDet.FieldByName(QStringLiteral("pselect")).SetValue(1);
        cdsPayDet.Post();
    }
    cdsPayDet.First();
}

TPayrollRun::Outcome TPayrollRun::Post(const QDate& postingDate, const QString& remarks)
{
    TdmAccounts& dm = dmAccounts();
    // Both limits are themselves allowed: for a period starting on 1 January, 31 December is
    // refused and 1 January accepted. Wrong dates throw, while a missing header or an empty
    // selection returns the untouched outcome.
    if (postingDate < current_.start)
        throw InitError(QStringLiteral("Cannot post payroll in the previous month"));
    if (postingDate > dm.AC_TrEnDate())
        throw InitError(QStringLiteral("Cannot post payroll in the next financial year"));
    Outcome outcome;
    if (!HasHeader())
        return outcome;
    // A copy, so that narration, lock and updates all speak of the same period whatever happens to
    // current_.
    const Period period = current_;

    std::vector<Payee> payees;
    cdsPayDet.CheckBrowseMode();
    // Rows without an employee name are left out even when selected.
    for (cdsPayDet.First(); !cdsPayDet.Eof(); cdsPayDet.Next())
        if (cdsPayDet.FieldByName(QStringLiteral("pselect")).AsInteger() == 1 &&
            !cdsPayDet.FieldByName(QStringLiteral("empname")).IsNull())
            payees.push_back({cdsPayDet.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed(),
                              cdsPayDet.FieldByName(QStringLiteral("pac_code")).AsString().trimmed(),
                              Money::fromDouble(cdsPayDet.FieldByName(QStringLiteral("netpay")).AsFloat())});
    cdsPayDet.First();
    if (payees.empty())
        return outcome;

    const QString narration = QStringLiteral("Salary Posting for ") + period.monthYear;
    // Each cash or bank account pays the sum of its employees' net pay.
    std::vector<std::pair<QString, Money>> payments;
    for (const Payee& payee : payees) {
        auto account = std::find_if(payments.begin(), payments.end(),
                                    [&payee](const auto& payment) { return payment.first == payee.payAccount; });
        if (account == payments.end())
            payments.emplace_back(payee.payAccount, payee.netPay);
        else
            account->second += payee.netPay;
    }

    // Set before the journal is opened, so the voucher sets are closed on every way out, a failed
    // opening included.
    const auto closeSets = qScopeGuard([this] { closeVoucherSets(); });
    try {
        openJournal(dm.AC_ActiveFinYrCode(), 0, postingDate, narration, QStringLiteral("P"));
        std::vector<payroll::JournalLine> lines;
        // Net pays of 1000, 1500 and -200 from one account give a credit of 2300 on it, debits of
        // 1000 and 1500 and a credit of 200 on the employees: 2500 on each side. Both loops add up
        // the same net pays, so the lines balance without a rounding step.
        for (const auto& [account, amount] : payments)
            lines.push_back({account, QString(), narration, amount >= Money() ? QStringLiteral("C") : QStringLiteral("D"),
                             amount.abs(), false});
        for (const Payee& payee : payees)
            lines.push_back({payee.acCode, QString(), narration,
                             payee.netPay >= Money() ? QStringLiteral("D") : QStringLiteral("C"), payee.netPay.abs(), true});
        payroll::FillJournalLines(lines);
    } catch (const platform::db::SilentAbort&) {
        // An abort returns without a message; other errors carry their text in the outcome.
        return outcome;
    } catch (const std::exception& error) {
        outcome.message = QString::fromStdString(error.what());
        return outcome;
    }

    const int decimals = dm.AC_BaseCurrencyDecimals();
    // The callback works on the connection the voucher save hands it, not on AccountsConnection().
    // The header is locked before the net pay is read again, so the comparison is made under the
    // lock.
    const VoucherSaveResult saved = dm.SaveVoucher(remarks, [&](const QSqlDatabase& db, const VoucherSaveResult&) {
        const std::optional<payroll::PayrollHeader> now = payroll::LockPayrollHeader(db, period.finYrCode, period.period);
        if (!now)
            throw EZnException(GeneratedMeanwhile);
        // The period is closed by its first posting, even if only some employees were chosen; a
        // later posting of the others sets the same 1 again.
        platform::db::execute(db, QStringLiteral("update E_PAYHDR set ISCLOSED = 1 where FIN_YR_CODE = ? and PERIOD = ?"),
                              {period.finYrCode, period.period});
        // The net pay shown must still be what the period's payslip lines say.
        const std::map<QString, Money> net = payroll::ReadNetPay(db, period.finYrCode, period.period, period.start, decimals);
        for (const Payee& payee : payees) {
            const auto found = net.find(payee.acCode);
            // An exact comparison, which holds because PreparePosting read the net pay with the
            // same number of decimals. An employee no longer in the map counts as 0.
            if ((found == net.end() ? Money() : found->second) != payee.netPay)
                throw EZnException(GeneratedMeanwhile);
            QSqlQuery marked = platform::db::execute(
                db,
                QStringLiteral("update E_PAYDET set ISPOSTED = 1 where FIN_YR_CODE = ? and PERIOD = ? and AC_CODE = ? "
                               "and ISPOSTED = 0"),
                {period.finYrCode, period.period, payee.acCode});
            // The condition ISPOSTED = 0 makes the update count the test: if another user has
            // posted the employee, no row is changed and the save is refused.
            if (marked.numRowsAffected() != 1)
                throw EZnException(PostedMeanwhile);
        }
    });
    outcome.saved = saved.saved;
    outcome.voucherNo = saved.voucherNo;
    outcome.message = saved.error;
    // Read again whether or not the voucher was saved, since a refusal also means that the rows
    // shown may be out of date.
    RefreshPayrollPeriod();
    RefreshPayslipLines();
    return outcome;
}
