/*
 * Ranks customers by ledger income in three reads that share one parameter list. Rank first
 * gathers the cost per job and the first invoice per job into hashes, then walks the income rows,
 * which alone create entries, and looks each job up in both hashes. A job with cost but no income
 * row therefore adds nothing. Sorting, numbering and cutting to the wanted length come last, in
 * that order.
 */
#include "shipping/reports/SalesRanking.h"

#include "platform/db/Query.h"
#include "platform/money/Money.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace sales_ranking {

namespace {

// "?, ?, ..." for the job types, bound after the range.
QString placeholders(int count)
{
    // A count of 3 gives "?, ?, ?"; 0 gives an empty text, which would leave "IN ()" in the SQL,
    // so Rank returns before it gets here without job types.
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The ledger lines of active vouchers of the codes dated in the range, booked to a job of one of
// the job types (the line's department), in the one rounded ledger amount.
const char* const ledgerLines =
    "FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B CROSS JOIN TRANHEAD H "
    "JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
    "WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE IN (%1) AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN ? AND ? "
    "AND D.JOB_NO > '' AND D.DEPTCODE IN (%2) ";
// Relies on the aliases D, H and B that ledgerLines declares, so it works only in a query built on
// that text.
const char* const ledger = "LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)";

// The values are bound by position: the two dates must come first and the job types after them, as
// the marks stand in all three queries.
QVariantList parameters(const QDate& from, const QDate& to, const QStringList& jobTypes)
{
    QVariantList params{from, to};
    for (const QString& type : jobTypes)
        params << type;
    return params;
}

struct Details
{
    QString voucherNo;
    QString destination;
    double chargeableWt = 0;
};

} // namespace

void AddDestination(QStringList& destinations, const QString& code)
{
    const QString trimmed = code.trimmed();
    if (!trimmed.isEmpty() && !destinations.contains(trimmed))
        destinations << trimmed;
}

std::vector<Entry> Rank(const QSqlDatabase& db, const QDate& from, const QDate& to, const QStringList& jobTypes,
                        int shown)
{
    if (jobTypes.isEmpty())
        return {};
    const QVariantList params = parameters(from, to, jobTypes);
    const QString types = placeholders(int(jobTypes.size()));

    QHash<QString, double> costs;
    QSqlQuery cost = platform::db::execute(
        db, QStringLiteral("SELECT D.JOB_NO, SUM(%1) ").arg(QLatin1String(ledger)) +
                QString::fromLatin1(ledgerLines).arg(QStringLiteral("2, 10, 5"), types) + QStringLiteral("GROUP BY D.JOB_NO"),
        params);
    while (cost.next())
        costs.insert(cost.value(0).toString(), cost.value(1).toDouble());

    QHash<QString, Details> details;  // the first invoice of each job
    QSqlQuery invoices = platform::db::execute(
        db, QStringLiteral("SELECT JOB_NO, VOUCHER_NO, MASTER_NO, DEST_CODE, CHARGEABLE_WT FROM S_INVHDR "
                           "WHERE TRAN_STATUS = 'A' AND TRAN_CODE IN (1, 11, 21) "
                           "AND CAST(VOUCHER_DATE AS DATE) BETWEEN ? AND ? AND JOB_NO > '' AND JOB_TYPE IN (%1) "
                           "ORDER BY JOB_NO, INV_KEY").arg(types),
        params);
    // The rows come by INV_KEY within a job, so keeping the first one seen keeps the invoice with
    // the lowest key.
    while (invoices.next())
        if (!details.contains(invoices.value(0).toString()))
            details.insert(invoices.value(0).toString(),
                           {invoices.value(1).toString(), invoices.value(3).toString(), invoices.value(4).toDouble()});

    std::vector<Entry> entries;
    // Holds positions in entries rather than pointers, because push_back may move the elements.
    QHash<QString, size_t> byAccount;
    // Credits count negative in the ledger amount, so the sum is negated to make income positive.
    // The customer's name is joined in by replacing the text "WHERE H.TRAN_STATUS", which
    // ledgerLines must therefore keep; the left join keeps accounts that have no master row.
    QSqlQuery income = platform::db::execute(
        db, QStringLiteral("SELECT H.AC_CODE, M.AC_NAME, D.JOB_NO, -SUM(%1) ").arg(QLatin1String(ledger)) +
                QString::fromLatin1(ledgerLines)
                    .arg(QStringLiteral("1, 21, 11"), types)
                    .replace(QStringLiteral("WHERE H.TRAN_STATUS"),
                             QStringLiteral("LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE WHERE H.TRAN_STATUS")) +
                QStringLiteral("GROUP BY H.AC_CODE, M.AC_NAME, D.JOB_NO ORDER BY 1, 2, 3"),
        params);
    while (income.next()) {
        const QString account = income.value(0).toString();
        const QString job = income.value(2).toString();
        auto found = byAccount.find(account);
        if (found == byAccount.end()) {
            found = byAccount.insert(account, entries.size());
            Entry added;
            added.acCode = account;
            added.acName = income.value(1).toString().trimmed();
            entries.push_back(std::move(added));
        }
        Entry& entry = entries[*found];
        // Income is grouped by account and job, so a job invoiced to two accounts gives its first
        // invoice, weight and whole cost to each of them.
        if (const auto d = details.constFind(job); d != details.constEnd()) {
            entry.invoices << d->voucherNo;
            AddDestination(entry.destinations, d->destination);
            entry.chargeableWt += d->chargeableWt;
        }
        entry.income = (Money::fromDouble(entry.income) + Money::fromDouble(income.value(3).toDouble())).toDouble();
        if (const auto c = costs.constFind(job); c != costs.constEnd())
            entry.cost = (Money::fromDouble(entry.cost) + Money::fromDouble(*c)).toDouble();
    }

    // The query delivers accounts in code order and a stable sort keeps that order among equals:
    // incomes of 300, 500 and 300 become ranks 2, 1 and 3.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.income > b.income; });
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].rank = int(i) + 1;
    // Compared as int so that a negative shown also cuts the list; max then turns it into 0, where
    // a direct cast to size_t would ask for a huge size.
    if (int(entries.size()) > shown)
        entries.resize(size_t(std::max(0, shown)));
    return entries;
}

} // namespace sales_ranking
