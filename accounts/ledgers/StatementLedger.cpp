#include "accounts/ledgers/StatementLedger.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptOpenings.h"
#include "accounts/ledgers/LedgerAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <QApplication>
#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <vector>

using namespace statement_ledger;
using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The stored columns of a line, in the order the statement selects them.
enum Col {
    C_AC_CODE, C_TRANTYPE, C_VOUCHER_DATE, C_TRAN_CODE, C_VOUCHER_NO, C_SERIAL_NO, C_TRAN_NO, C_UNALLOCSLNO,
    C_TRAN_ABBREV, C_AC_NAME, C_PARENT_CODE, C_REF_DOC_NO, C_DOC_CR_REF, C_REF_DOC_DATE, C_CURRENCY_CODE,
    C_CONV_RATE, C_AMOUNT, C_FC_AMOUNT, C_DR_CR, C_DISC_AMOUNT, C_DISC_FC_AMOUNT, C_NARRATION, C_DEPTCODE, C_JOB_NO,
    C_CHEQUE_NO, C_CHEQUE_DATE, C_BANK, C_RECONCILED, C_FIN_YR_CODE, C_ALLOC_TAG, C_BAL_AMOUNT, C_BAL_FC_AMOUNT,
    C_TERMSTYPE, C_DUE_DATE, C_SALESMAN_NAME, C_PRINTCOUNT, C_VERIFIED, C_LINE_1, C_TRAN_TYPE, C_ALLOC_TRAN_DATE,
    StoredCount
};

struct Column {
    const char* name;
    FieldType type;
    int size;
};

const Column columns[StoredCount] = {
    {"AC_CODE", FieldType::String, 8},        {"TRANTYPE", FieldType::Integer, 0},
    {"VOUCHER_DATE", FieldType::Date, 0},     {"TRAN_CODE", FieldType::SmallInt, 0},
    {"VOUCHER_NO", FieldType::Integer, 0},    {"SERIAL_NO", FieldType::SmallInt, 0},
    {"TRAN_NO", FieldType::Integer, 0},       {"UNALLOCSLNO", FieldType::LargeInt, 0},
    {"TRAN_ABBREV", FieldType::String, 3},    {"AC_NAME", FieldType::String, 100},
    {"PARENT_CODE", FieldType::String, 4},    {"REF_DOC_NO", FieldType::String, 20},
    {"DOC_CR_REF", FieldType::String, 20},    {"REF_DOC_DATE", FieldType::Date, 0},
    {"CURRENCY_CODE", FieldType::String, 4},  {"CONV_RATE", FieldType::Float, 0},
    {"AMOUNT", FieldType::Currency, 0},       {"FC_AMOUNT", FieldType::Currency, 0},
    {"DR_CR", FieldType::String, 1},          {"DISC_AMOUNT", FieldType::Currency, 0},
    {"DISC_FC_AMOUNT", FieldType::Currency, 0}, {"NARRATION", FieldType::String, 500},
    {"DEPTCODE", FieldType::String, 10},      {"JOB_NO", FieldType::String, 15},
    {"CHEQUE_NO", FieldType::String, 10},     {"CHEQUE_DATE", FieldType::Date, 0},
    {"BANK", FieldType::String, 10},          {"RECONCILED", FieldType::String, 1},
    {"FIN_YR_CODE", FieldType::Integer, 0},   {"ALLOC_TAG", FieldType::String, 1},
    {"BAL_AMOUNT", FieldType::Currency, 0},   {"BAL_FC_AMOUNT", FieldType::Currency, 0},
    {"TERMSTYPE", FieldType::Integer, 0},     {"DUE_DATE", FieldType::Date, 0},
    {"SALESMAN_NAME", FieldType::String, 30}, {"PRINTCOUNT", FieldType::Integer, 0},
    {"VERIFIED", FieldType::String, 1},       {"LINE_1", FieldType::String, 100},
    {"TRAN_TYPE", FieldType::String, 2},      {"ALLOC_TRAN_DATE", FieldType::Date, 0},
};

const char* const moneyFields[] = {"alloc_amount",   "baldebit",      "balcredit",  "balance",
                                   "mbillamount",    "mappliedamount", "mbalanceamount", "mbaldebit",
                                   "mbalcredit",     "mbalance",       "netamount",   "netfcamount",
                                   "cash",           "credit"};

// The ledger section: the accounts' ledger rows, with each receipt's and payment's cheque from its
// first line (their head row carries none) and the first line of the voucher's extra narration.
// %1: the From date condition of the full statement.
const QString ledgerSql = QStringLiteral(
    "SELECT L.AC_CODE, 0, L.VOUCHER_DATE, L.TRAN_CODE, L.VOUCHER_NO, L.SERIAL_NO, L.TRAN_NO, "
    "CAST(L.UNALLOCSLNO AS BIGINT), L.TRAN_ABBREV, L.AC_NAME, L.PARENT_CODE, L.REF_DOC_NO, L.DOC_CR_REF, "
    "CAST(L.REF_DOC_DATE AS DATE), L.CURRENCY_CODE, L.CONV_RATE, L.AMOUNT, L.FC_AMOUNT, L.DR_CR, L.DISC_AMOUNT, "
    "L.DISC_FC_AMOUNT, L.NARRATION, L.DEPTCODE, L.JOB_NO, L.CHEQUE_NO, CAST(L.CHEQUE_DATE AS DATE), L.BANK, "
    "L.RECONCILED, L.FIN_YR_CODE, L.ALLOC_TAG, L.BAL_AMOUNT, L.BAL_FC_AMOUNT, CAST(L.TERMSTYPE AS INTEGER), "
    "CAST(L.DUE_DATE AS DATE), L.SALESMAN_NAME, CAST(L.PRINTCOUNT AS INTEGER), L.VERIFIED, "
    "CAST(A.LINE_1 AS VARCHAR(100)), CAST(L.TRAN_TYPE AS VARCHAR(2)), CAST(L.ALLOC_TRAN_DATE AS DATE), "
    "ABS(L.NET_AMOUNT), FD.CHEQUE_NO, CAST(FD.CHEQUE_DATE AS DATE), FD.BANK "
    "FROM TMPCUST T JOIN VI_LEDGER L ON L.AC_CODE = T.AC_CODE "
    "LEFT JOIN ADDLNARR A ON A.TRAN_CODE = L.TRAN_CODE AND A.TRAN_NO = L.TRAN_NO "
    "LEFT JOIN TRANDET FD ON L.TRAN_CODE IN (3, 4) AND FD.TRAN_CODE = L.TRAN_CODE AND FD.TRAN_NO = L.TRAN_NO "
    "AND FD.SERIAL_NO = (SELECT MIN(X.SERIAL_NO) FROM TRANDET X WHERE X.TRAN_CODE = L.TRAN_CODE "
    "AND X.TRAN_NO = L.TRAN_NO) "
    "WHERE L.VOUCHER_DATE <= :TODATE AND COALESCE(L.TRAN_TYPE, 'N') <> 'P' %1");

// The post-dated cheque section: the unposted cheques of the dates, and the receipts and payments
// still post-dated whatever their date.
const QString pdcSql = QStringLiteral(
    " UNION ALL "
    "SELECT P.AC_CODE, 1, P.VOUCHER_DATE, P.TRAN_CODE, P.VOUCHER_NO, P.SERIAL_NO, P.TRAN_NO, "
    "CAST(P.UNALLOCSLNO AS BIGINT), P.TRAN_ABBREV, P.AC_NAME, P.PARENT_CODE, P.REF_DOC_NO, P.DOC_CR_REF, "
    "CAST(P.REF_DOC_DATE AS DATE), P.CURRENCY_CODE, P.CONV_RATE, P.AMOUNT, P.FC_AMOUNT, P.DR_CR, P.DISC_AMOUNT, "
    "P.DISC_FC_AMOUNT, P.NARRATION, P.DEPTCODE, P.JOB_NO, P.CHEQUE_NO, CAST(P.CHEQUE_DATE AS DATE), P.BANK, "
    "P.RECONCILED, P.FIN_YR_CODE, P.ALLOC_TAG, P.BAL_AMOUNT, P.BAL_FC_AMOUNT, CAST(P.TERMSTYPE AS INTEGER), "
    "CAST(P.DUE_DATE AS DATE), P.SALESMAN_NAME, CAST(P.PRINTCOUNT AS INTEGER), P.VERIFIED, "
    "CAST(NULL AS VARCHAR(100)), CAST('P' AS VARCHAR(2)), CAST(P.ALLOC_TRAN_DATE AS DATE), "
    "ABS(P.AMOUNT), CAST(NULL AS VARCHAR(10)), CAST(NULL AS DATE), CAST(NULL AS VARCHAR(10)) "
    "FROM TMPCUST T JOIN VI_PDC P ON P.AC_CODE = T.AC_CODE "
    "WHERE P.ALLOC_TAG = 'N' AND P.VOUCHER_DATE <= :TODATE %1 "
    "UNION ALL "
    "SELECT L.AC_CODE, 1, L.VOUCHER_DATE, L.TRAN_CODE, L.VOUCHER_NO, L.SERIAL_NO, L.TRAN_NO, "
    "CAST(L.UNALLOCSLNO AS BIGINT), L.TRAN_ABBREV, L.AC_NAME, L.PARENT_CODE, L.REF_DOC_NO, L.DOC_CR_REF, "
    "CAST(L.REF_DOC_DATE AS DATE), L.CURRENCY_CODE, L.CONV_RATE, L.AMOUNT, L.FC_AMOUNT, L.DR_CR, L.DISC_AMOUNT, "
    "L.DISC_FC_AMOUNT, L.NARRATION, L.DEPTCODE, L.JOB_NO, L.CHEQUE_NO, CAST(L.CHEQUE_DATE AS DATE), L.BANK, "
    "L.RECONCILED, L.FIN_YR_CODE, L.ALLOC_TAG, L.BAL_AMOUNT, L.BAL_FC_AMOUNT, CAST(L.TERMSTYPE AS INTEGER), "
    "CAST(L.DUE_DATE AS DATE), L.SALESMAN_NAME, CAST(L.PRINTCOUNT AS INTEGER), L.VERIFIED, "
    "CAST(NULL AS VARCHAR(100)), CAST('P' AS VARCHAR(2)), CAST(L.ALLOC_TRAN_DATE AS DATE), "
    "ABS(L.NET_AMOUNT), CAST(NULL AS VARCHAR(10)), CAST(NULL AS DATE), CAST(NULL AS VARCHAR(10)) "
    "FROM TMPCUST T JOIN VI_LEDGER L ON L.AC_CODE = T.AC_CODE WHERE L.TRAN_TYPE = 'P'");

const QString partySql = QStringLiteral(
    "SELECT M.AC_CODE, M.PREFIX, M.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.TELEPHONE1, "
    "P.TELEPHONE2, P.FACSIMILE, P.EMAIL, "
    "(SELECT FIRST 1 S.SALESMAN_NAME FROM SALESMANCUSTOMER SC JOIN SALESMAN S "
    "ON TRIM(S.SALESMAN_CODE) = TRIM(SC.SALESMAN_CODE) WHERE TRIM(SC.CUST_CODE) = TRIM(M.AC_CODE) "
    "ORDER BY S.SALESMAN_CODE) "
    "FROM TMPCUST T JOIN ACMASTER M ON M.AC_CODE = T.AC_CODE LEFT JOIN PARTYMAS P ON P.AC_CODE = M.AC_CODE");

const char* const partyColumns[] = {"AC_CODE",    "PREFIX",     "AC_NAME",   "CONTACT_PERSON", "ADDRESS1",
                                    "ADDRESS2",   "ADDRESS3",   "TELEPHONE1", "TELEPHONE2",    "FACSIMILE",
                                    "EMAIL",      "SALESMAN_NAME"};

// The allocations between vouchers dated up to the To date, of the accounts.
const QString allocationSql = QStringLiteral(
    "SELECT B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO, B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO, B.ALLOC_SERIAL_NO, B.AC_CODE, "
    "B.APPL_AMOUNT FROM TMPCUST T JOIN BILLALLO B ON B.AC_CODE = T.AC_CODE "
    "JOIN TRANHEAD T1 ON T1.TRAN_CODE = B.TRAN_CODE AND T1.TRAN_NO = B.TRAN_NO "
    "JOIN TRANHEAD T2 ON T2.TRAN_CODE = B.ALLOC_TRAN_CODE AND T2.TRAN_NO = B.ALLOC_TRAN_NO "
    "WHERE COALESCE(T1.TRAN_TYPE, 'N') <> 'P' AND CAST(T1.VOUCHER_DATE AS DATE) <= :TODATE "
    "AND CAST(T2.VOUCHER_DATE AS DATE) <= :TODATE "
    "ORDER BY B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO, B.ALLOC_SERIAL_NO");

struct Line {
    std::vector<QVariant> v = std::vector<QVariant>(StoredCount);
    Money net;     // the ledger amount, unsigned
    Money netFc;   // FC_AMOUNT - DISC_FC_AMOUNT
    Money alloc;
    Money baldebit, balcredit, balance;
    QString baldrcr;
    Money mbill, mapplied, mbalanceAmount, mbaldebit, mbalcredit, mbalance;
    bool opening = false;
    bool chequeNoted = false;
    bool settled = false;  // left off the statement, its amount still in the running balance

    QString text(Col c) const { return v[c].toString().trimmed(); }
    int number(Col c) const { return v[c].toInt(); }
    Money money(Col c) const { return Money::fromDouble(v[c].toDouble()); }
    QDate date(Col c) const { return v[c].toDate(); }
};

QString lineKey(int tranCode, int tranNo, qint64 serial)
{
    return QString::number(tranCode) + u'/' + QString::number(tranNo) + u'/' + QString::number(serial);
}

bool before(const Line& a, const Line& b)
{
    const auto key = [](const Line& l) {
        return std::make_tuple(l.text(C_AC_CODE), l.number(C_TRANTYPE), l.date(C_VOUCHER_DATE).isValid(),
                               l.date(C_VOUCHER_DATE), l.number(C_TRAN_CODE), l.number(C_VOUCHER_NO),
                               l.number(C_SERIAL_NO));
    };
    return key(a) < key(b);
}

Money rounded(Money amount, int decimals)
{
    return Money::fromDouble(RoundN(decimals, amount.toDouble()));
}

class Builder
{
public:
    Builder(const Options& o, int mode, const QDate& from, const QDate& to)
        : o_(o), mode_(mode), from_(from), to_(to), decimals_(dmAccounts().AC_BaseCurrencyDecimals()),
          suppress_(Money::fromDouble(o.suppress))
    {
    }

    std::vector<Line> lines;
    std::map<QString, Money> closing;                        // per account
    std::map<QString, std::array<Money, 5>> ageing;          // per account

    void read()
    {
        const bool party = o_.acType == QLatin1String("R") || o_.acType == QLatin1String("P");
        const QString fromCondition = mode_ == Full ? QStringLiteral("AND L.VOUCHER_DATE >= :FROMDATE AND L.TRAN_CODE <> 0")
                                                    : QString();
        QString sql = ledgerSql.arg(fromCondition);
        if (party && !o_.hidePdc)
            sql += pdcSql.arg(mode_ == Full ? QStringLiteral("AND P.VOUCHER_DATE >= :FROMDATE") : QString());
        SqlParams params{{QStringLiteral("TODATE"), to_}};
        if (mode_ == Full)
            params.insert(QStringLiteral("FROMDATE"), from_);
        for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), sql, params); q.next();) {
            Line line;
            for (int c = 0; c < StoredCount; ++c)
                line.v[size_t(c)] = q.value(c);
            line.net = Money::fromDouble(q.value(StoredCount).toDouble());
            line.netFc = line.money(C_FC_AMOUNT) - line.money(C_DISC_FC_AMOUNT);
            if (!q.value(StoredCount + 1).isNull()) {
                line.v[C_CHEQUE_NO] = q.value(StoredCount + 1);
                line.v[C_BANK] = q.value(StoredCount + 3);
                if (!q.value(StoredCount + 2).isNull())
                    line.v[C_CHEQUE_DATE] = q.value(StoredCount + 2);
            }
            lines.push_back(std::move(line));
        }
    }

    void openings(const QStringList& codes)
    {
        TdmAccounts& dm = dmAccounts();
        std::map<QString, Money> opening;
        for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), LedgerOpeningsSql(LedgerAccounts::TempCustomers),
                                             LedgerOpeningParams(from_, dm.AC_TrStDate(), decimals_));
             q.next();)
            opening[q.value(0).toString().trimmed()] += Money::fromDouble(q.value(1).toDouble());
        QSqlQuery pl = ExecuteWithParams(AccountsConnection(), QStringLiteral("SELECT FIRST 1 PL_ACCODE FROM DEFA_AC"));
        const QString plCode = pl.next() ? pl.value(0).toString().trimmed() : QString();
        if (!plCode.isEmpty() && codes.contains(plCode)) {
            const DebitCredit earnings =
                GetRetainedEarnings(AccountsConnection(), plCode, dm.AC_ActiveFinYrCode(), from_, decimals_);
            opening[plCode] = Money::fromDouble(earnings.debit) - Money::fromDouble(earnings.credit);
        }
        Money merged;
        for (const QString& code : codes) {
            const Money amount = rounded(opening[code], decimals_);
            if (o_.merge)
                merged += amount;
            else if (amount != Money())
                lines.push_back(openingLine(code, amount));
        }
        if (o_.merge && merged != Money())
            lines.push_back(openingLine(QString(), merged));
    }

    void allocations()
    {
        QHash<QString, size_t> byKey;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].opening)
                byKey.insert(lineKey(lines[i].number(C_TRAN_CODE), lines[i].number(C_TRAN_NO),
                                     lines[i].v[C_UNALLOCSLNO].toLongLong()),
                             i);
        for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), allocationSql, {{QStringLiteral("TODATE"), to_}});
             q.next();) {
            const auto allocating = byKey.constFind(lineKey(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong()));
            const auto allocated = byKey.constFind(lineKey(q.value(3).toInt(), q.value(4).toInt(), q.value(5).toLongLong()));
            if (allocating == byKey.cend() || allocated == byKey.cend())
                continue;
            const QString account = q.value(6).toString().trimmed();
            Line& a = lines[*allocating];
            Line& b = lines[*allocated];
            if (a.text(C_AC_CODE) != account || b.text(C_AC_CODE) != account)
                continue;
            const Money applied = Money::fromDouble(q.value(7).toDouble());
            a.alloc += applied;
            b.alloc += applied;
        }
    }

    // Running balances over the lines in order, per account (one account when merged); a settled
    // line is marked to be left out, its amount still counted in the balances after it.
    void runningBalances()
    {
        if (o_.merge && !lines.empty()) {
            std::stable_sort(lines.begin(), lines.end(), before);
            const QVariant first = lines.front().v[C_AC_CODE];
            for (Line& line : lines)
                line.v[C_AC_CODE] = first;
        }
        std::stable_sort(lines.begin(), lines.end(), before);
        Money running;
        QString account;
        bool started = false;
        const bool party = o_.acType == QLatin1String("R") || o_.acType == QLatin1String("P");
        for (Line& line : lines) {
            const QString code = line.text(C_AC_CODE);
            if (!started || code != account) {
                running = Money();
                account = code;
                started = true;
            }
            const Money open = line.net - line.alloc;
            line.baldebit = line.balcredit = Money();
            if (line.text(C_DR_CR) == QLatin1String("D")) {
                running += open;
                (open < Money() ? line.balcredit : line.baldebit) = open < Money() ? -open : open;
            } else {
                running -= open;
                (open < Money() ? line.baldebit : line.balcredit) = open < Money() ? -open : open;
            }
            const Money balance = rounded(running, decimals_);
            line.baldrcr = balance < Money() ? QStringLiteral("C") : QStringLiteral("D");
            line.balance = balance < Money() ? -balance : balance;
            line.mbalance = line.balance / o_.currencyRate;
            closing[code] = running;
            Money left = line.baldebit - line.balcredit;
            if (left < Money())
                left = -left;
            if (left == Money() || left < suppress_) {
                line.settled = true;
                continue;
            }
            const int tranCode = line.number(C_TRAN_CODE);
            if (party && (tranCode == 8 || tranCode == 9) && !line.chequeNoted) {
                line.v[C_NARRATION] = line.v[C_NARRATION].toString() + QStringLiteral(" Chq: ") + line.text(C_BANK) +
                                      QStringLiteral("  ") + line.text(C_CHEQUE_NO) + QStringLiteral("  ") +
                                      line.date(C_CHEQUE_DATE).toString(QStringLiteral("dd/MM/yyyy"));
                line.chequeNoted = true;
            }
        }
    }

    void multiCurrency()
    {
        if (o_.layout != MultiCurrency)
            return;
        if (o_.filterByCurrency)
            std::erase_if(lines, [this](const Line& l) { return l.text(C_CURRENCY_CODE) != o_.currency; });
        const double rate = o_.currencyRate;
        for (Line& l : lines) {
            const bool same = l.text(C_CURRENCY_CODE) == o_.currency && !l.opening;
            const double conv = l.v[C_CONV_RATE].toDouble();
            const Money balFc = l.money(C_BAL_FC_AMOUNT);
            l.mbill = same ? l.netFc : l.netFc * conv / rate;
            l.mapplied = same ? l.netFc - balFc : (l.netFc - balFc) * conv / rate;
            l.mbalanceAmount = same ? balFc : balFc * conv / rate;
            const bool debit = l.text(C_DR_CR) == QLatin1String("D");
            if (!debit) {
                l.mapplied = -l.mapplied;
                l.mbalanceAmount = -l.mbalanceAmount;
            }
            const Money converted = same ? l.money(C_FC_AMOUNT) : l.money(C_AMOUNT) / rate;
            l.mbaldebit = debit ? converted : Money();
            l.mbalcredit = debit ? Money() : converted;
            l.mbalance = l.mbaldebit - l.mbalcredit;
        }
    }

    void age(const QStringList& codes)
    {
        const auto bucket = [this](const Line& l) {
            if (!l.date(C_VOUCHER_DATE).isValid())
                return 4;
            const qint64 days = l.date(C_VOUCHER_DATE).daysTo(to_);
            for (int i = 0; i < 4; ++i)
                if (days <= o_.ageBounds[size_t(i)])
                    return i;
            return 4;
        };
        std::array<Money, 5> all{};
        for (const Line& l : lines) {
            if (l.settled)
                continue;
            const Money amount = o_.layout == MultiCurrency ? l.mbalanceAmount : l.baldebit - l.balcredit;
            ageing[l.text(C_AC_CODE)][size_t(bucket(l))] += amount;
            all[size_t(bucket(l))] += amount;
        }
        if (o_.merge)
            for (const QString& code : codes)
                ageing[code] = all;
    }

    // Opening vouchers carry the abbreviation and number of the document they bring forward.
    void fixUp()
    {
        for (Line& l : lines) {
            if (l.number(C_TRAN_CODE) != 0 || l.opening)
                continue;
            const QString ref = l.text(C_REF_DOC_NO);
            if (ref.isEmpty())
                continue;
            const qsizetype blank = ref.indexOf(u' ');
            l.v[C_TRAN_ABBREV] = blank < 0 ? ref : ref.left(blank);
            bool whole = false;
            const int number = blank < 0 ? 0 : ref.mid(blank + 1).trimmed().toInt(&whole);
            if (whole)
                l.v[C_VOUCHER_NO] = number;
            l.v[C_REF_DOC_NO] = QVariant();
        }
    }

private:
    Line openingLine(const QString& code, Money amount) const
    {
        Line l;
        l.opening = true;
        l.v[C_AC_CODE] = code;
        l.v[C_TRANTYPE] = 0;
        l.v[C_TRAN_CODE] = 0;
        l.v[C_TRAN_NO] = -1;
        l.v[C_SERIAL_NO] = 1;
        l.v[C_UNALLOCSLNO] = 1;
        l.v[C_NARRATION] = OpeningNarration;
        l.v[C_CONV_RATE] = 1.0;
        const bool debit = amount >= Money();
        const Money shown = debit ? amount : -amount;
        l.v[C_DR_CR] = debit ? QStringLiteral("D") : QStringLiteral("C");
        l.v[C_AMOUNT] = shown.toDouble();
        l.v[C_FC_AMOUNT] = shown.toDouble();
        l.v[C_CURRENCY_CODE] = o_.layout == MultiCurrency ? o_.currency : dmAccounts().AC_BaseCurrency();
        l.net = shown;
        return l;
    }

    const Options& o_;
    int mode_;
    QDate from_, to_;
    int decimals_;
    Money suppress_;
};

void defineLedger(ClientDataSet& set)
{
    for (const Column& c : columns)
        set.AddField(QLatin1String(c.name), c.type, c.size);
    for (const char* name : moneyFields)
        set.AddField(QLatin1String(name), FieldType::Currency);
    set.AddField(QStringLiteral("baldr_cr"), FieldType::String, 1);
}

void defineParties(ClientDataSet& set)
{
    for (const char* name : partyColumns)
        set.AddField(QLatin1String(name), FieldType::String, 100);
    for (const char* name : {"amount", "ag1", "ag2", "ag3", "ag4", "ag5"})
        set.AddField(QLatin1String(name), FieldType::Currency);
}

} // namespace

TStatementLedger::TStatementLedger()
{
    defineLedger(cdsLedger);
    defineParties(fdqPartymas);
}

void TStatementLedger::BuildStatementLedger(int mode, const QStringList& codes, const QDate& from, const QDate& to,
                                            const Options& options)
{
    if (options.currencyRate <= 0)
        throw EZnException(ZeroRate);
    options_ = options;
    mode_ = mode;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cdsLedger.DisableControls();
    const auto restore = qScopeGuard([this] {
        cdsLedger.EnableControls();
        QApplication::restoreOverrideCursor();
    });
    cdsLedger.CreateDataSet();
    fdqPartymas.CreateDataSet();
    FillTempCustomers(AccountsConnection(), std::vector<QString>(codes.cbegin(), codes.cend()));

    Builder build(options_, mode, from, to);
    build.read();
    if (mode == Full)
        build.openings(codes);
    else
        build.allocations();
    build.runningBalances();
    build.multiCurrency();
    build.runningBalances();
    build.age(codes);
    build.fixUp();

    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), partySql); q.next();) {
        fdqPartymas.Append();
        for (int c = 0; c < int(std::size(partyColumns)); ++c)
            fdqPartymas.Fields(c).SetValue(q.value(c).toString().trimmed());
        const QString code = q.value(0).toString().trimmed();
        const Money closing = build.closing.count(code) ? build.closing[code] : Money();
        fdqPartymas.FieldByName(QStringLiteral("amount")).SetAsFloat(closing.toDouble());
        const std::array<Money, 5> buckets = build.ageing.count(code) ? build.ageing[code] : std::array<Money, 5>{};
        for (int i = 0; i < 5; ++i)
            fdqPartymas.FieldByName(QStringLiteral("ag%1").arg(i + 1)).SetAsFloat(buckets[size_t(i)].toDouble());
        fdqPartymas.Post();
    }

    for (const Line& l : build.lines) {
        if (l.settled)
            continue;
        cdsLedger.Append();
        for (int c = 0; c < StoredCount; ++c)
            cdsLedger.Fields(c).SetValue(l.v[size_t(c)]);
        const Money values[] = {l.alloc,   l.baldebit,      l.balcredit, l.balance,   l.mbill,
                                l.mapplied, l.mbalanceAmount, l.mbaldebit, l.mbalcredit, l.mbalance,
                                l.net,     l.opening ? Money() : l.netFc,
                                l.number(C_TERMSTYPE) == 1 ? l.money(C_BAL_AMOUNT) : Money(),
                                l.number(C_TERMSTYPE) != 1 && l.number(C_TRAN_CODE) == 1 ? l.money(C_BAL_AMOUNT) : Money()};
        for (size_t i = 0; i < std::size(values); ++i)
            cdsLedger.Fields(StoredCount + int(i)).SetAsFloat(values[i].toDouble());
        cdsLedger.FieldByName(QStringLiteral("baldr_cr")).SetAsString(l.baldrcr);
        cdsLedger.Post();
    }
    cdsLedger.First();
    fdqPartymas.First();
}
