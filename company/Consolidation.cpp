/*
 * Adds the books of several company databases into one consolidation database. consolidate()
 * creates that database from scripts if it is missing, then runs one Consolidation object inside a
 * single transaction. The run rebuilds the target's own rows first, then takes the companies in
 * request order: missing accounts, opening balances, monthly journals. Two grouped queries do the
 * summing and the account mapping in SQL, so the C++ side mostly routes rows into prepared
 * statements. The chart of known accounts and the running journal number carry over from company
 * to company.
 */
#include "company/Consolidation.h"

#include "company/CreationScripts.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <cmath>

namespace company {

using namespace platform::db;

namespace {

// Customers and suppliers of every company meet on the two control accounts.
const QString mappedAccount = QStringLiteral(
    "COALESCE(CASE L3.SUBGROUP_TYPE WHEN 'R' THEN '12019999' WHEN 'P' THEN '21019999' END, %1)");

// Balances brought forward to the year's start, per (mapped) account: everything of earlier years
// and the year's own opening on balance-sheet accounts, the profit-and-loss groups closed into the
// profit-and-loss account, and what the year posted before its start. Parameters: year, year,
// decimals, year, start.
QString openingQuery()
{
    // The placeholders bind in text order. With year 3, rows of years 1 and 2 give opening plus
    // current amount, while the row of year 3 gives its opening alone. Profit-and-loss accounts
    // are folded into one account inside, parties are mapped outside, and grouping by the mapped
    // code turns many customers into one row. The left joins keep an amount whose account has no
    // master row, under its own code.
    return QStringLiteral(
        "SELECT %1, ROUND(SUM(O.AMOUNT), 4) FROM ("
        "  SELECT IIF(L1.PL_BS = 'P', (SELECT FIRST 1 PL_ACCODE FROM DEFA_AC), B.AC_CODE) AS AC_CODE,"
        "         COALESCE(B.OP_AMOUNT, 0) + IIF(B.FIN_YR_CODE < ?, COALESCE(B.CUR_AMOUNT, 0), 0) AS AMOUNT"
        "  FROM ACBALANCE B"
        "  LEFT JOIN ACMASTER M ON M.AC_CODE = B.AC_CODE"
        "  LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE"
        "  LEFT JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE"
        "  LEFT JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE"
        "  WHERE B.FIN_YR_CODE <= ?"
        "  UNION ALL"
        "  SELECT P.AC_CODE, LEDGER_AMOUNT(P.DR_CR, P.FC_AMOUNT, P.DISC_FC_AMOUNT, P.CONV_RATE, ?)"
        "  FROM VI_POSTINGS P WHERE P.FIN_YR_CODE = ? AND P.TRAN_CODE <> 0 AND P.VOUCHER_DATE < ?"
        ") O "
        "LEFT JOIN ACMASTER M ON M.AC_CODE = O.AC_CODE "
        "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
        "GROUP BY 1 HAVING ROUND(SUM(O.AMOUNT), 4) <> 0")
        .arg(mappedAccount.arg(QStringLiteral("O.AC_CODE")));
}

// The ledger amounts of the year per (mapped) account and month, months in order. Summing per
// account and month first leaves the account mapping a few rows to join. Parameters: decimals,
// from, to (exclusive).
QString movementQuery()
{
    // copyMovements starts a new journal when the month changes from one row to the next, so it
    // relies on the order by year, month and account. The HAVING clause drops accounts whose
    // debits and credits cancel within the month, so no zero line is written.
    return QStringLiteral(
        "SELECT %1, S.Y, S.M, ROUND(SUM(S.AMOUNT), 4) FROM ("
        "  SELECT P.AC_CODE, EXTRACT(YEAR FROM P.VOUCHER_DATE) AS Y, EXTRACT(MONTH FROM P.VOUCHER_DATE) AS M,"
        "         SUM(LEDGER_AMOUNT(P.DR_CR, P.FC_AMOUNT, P.DISC_FC_AMOUNT, P.CONV_RATE, ?)) AS AMOUNT"
        "  FROM VI_POSTINGS P"
        "  WHERE P.TRAN_CODE <> 0 AND P.VOUCHER_DATE >= ? AND P.VOUCHER_DATE < ?"
        "  GROUP BY 1, 2, 3) S "
        "LEFT JOIN ACMASTER M ON M.AC_CODE = S.AC_CODE "
        "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
        "GROUP BY 2, 3, 1 HAVING ROUND(SUM(S.AMOUNT), 4) <> 0 ORDER BY 2, 3, 1")
        .arg(mappedAccount.arg(QStringLiteral("S.AC_CODE")));
}

QDateTime midnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

// A statement prepared once and run for many rows.
class Prepared
{
public:
    Prepared(const QSqlDatabase& db, const QString& sql) : query_(db)
    {
        if (!query_.prepare(sql))
            throw DbError(query_.lastError().text() + QStringLiteral("\n") + sql);
    }
    void run(const QVariantList& values)
    {
        // Values bind by position from 0, so the list must follow the order of the question marks
        // and supply one value for each.
        for (int i = 0; i < values.size(); ++i)
            query_.bindValue(i, values.at(i));
        if (!query_.exec())
            throw DbError(query_.lastError().text() + QStringLiteral("\n") + query_.lastQuery());
    }

private:
    QSqlQuery query_;
};

// One run over the requested companies. It holds the request by reference, so the request must
// outlive it, and it works inside the transaction opened by consolidate() without committing
// anything itself.
class Consolidation
{
public:
    // Balances add up through MERGE: 100 from one company and 50 from the next leave an opening
    // amount of 150, whether or not the row already existed. Matching on the account code alone is
    // enough because the target has a single financial year, code 1. The casts give the parameters
    // a type, which Firebird cannot infer for a bare placeholder in a select list.
    Consolidation(const ConsolidationRequest& request, const QSqlDatabase& target)
        : request_(request), target_(target),
          addBalance_(target, QStringLiteral(
              "MERGE INTO ACBALANCE B USING (SELECT CAST(? AS VARCHAR(8)) AS AC_CODE, "
              "CAST(? AS DOUBLE PRECISION) AS AMOUNT FROM RDB$DATABASE) S ON B.AC_CODE = S.AC_CODE "
              "WHEN MATCHED THEN UPDATE SET OP_AMOUNT = ROUND(COALESCE(B.OP_AMOUNT, 0) + S.AMOUNT, 4) "
              "WHEN NOT MATCHED THEN INSERT (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) "
              "VALUES (1, S.AC_CODE, S.AMOUNT, 0)")),
          addAccount_(target, QStringLiteral(
              "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, MAX_LIMIT, PREFIX, TAX_CODE, "
              "ACTIVEACC) VALUES (?, ?, ?, ?, ?, ?, ?, 1)")),
          addHeader_(target, QStringLiteral(
              "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, VOUCHER_NO, FIN_YR_CODE, TRAN_DATE, TRAN_TYPE, TRAN_TYPE_ID, "
              "USER_ID, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DISC_PERC, DISC_AMOUNT, "
              "DISC_FC_AMOUNT, TAX_AMOUNT, DR_CR, TRAN_STATUS, MODULECODE, EDITSTATUS, DEPTCODE, TAX_INCLUSIVE) "
              "VALUES (5, ?, ?, 1, CURRENT_TIMESTAMP, 'N', 0, ?, ?, '0', ?, 1, 0, 0, 0, 0, 0, 0, 'D', 'A', 'A', 'C', ?, "
              "'Y')")),
          addLine_(target, QStringLiteral(
              "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, TRAN_TYPE_ID, DEPTCODE, AC_CODE, DR_CR, AMOUNT, "
              "FC_AMOUNT, DISC_PERC, DISC_AMOUNT, DISC_FC_AMOUNT, TAX_CODE) VALUES (5, ?, ?, 0, ?, ?, ?, ?, ?, 0, 0, 0, "
              "'N/A')"))
    {
    }

    void run()
    {
        // The chart is read only after prepare(), which deletes party accounts and inserts the
        // control accounts; read earlier, the set would not match the table.
        prepare();
        for (const QString& code : chartCodes())
            chart_.insert(code);
        for (const ConsolidatedCompany& company : request_.companies) {
            if (request_.processing)
                request_.processing(company);
            ScopedConnection source({company.database, request_.administrator}, QStringLiteral("consolidated"));
            copyCompany(company, source.database());
        }
    }

private:
    QStringList chartCodes() const
    {
        QStringList codes;
        // Codes are trimmed here and in copyAccounts so that padding cannot make two equal codes
        // look different.
        QSqlQuery query = execute(target_, QStringLiteral("SELECT TRIM(AC_CODE) FROM ACMASTER"));
        while (query.next())
            codes << query.value(0).toString();
        return codes;
    }

    // What an earlier run left goes without posting work: its balances go too. Then the control
    // accounts, whose party rows make the accounts through the party trigger first.
    void prepare()
    {
        // The context variable belongs to the transaction, so it cannot outlast a run that fails
        // before the reset below.
        execute(target_, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE"));
        for (const char* table : {"TRANHEAD", "TRANDET", "BILLALLO", "UNALLOC", "TRANNO", "PARTYMAS", "DEPT", "ACBALANCE"})
            execute(target_, QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Only the two party groups are emptied. Accounts that an earlier run copied into other
        // groups stay, and the chart then lists them as already present.
        execute(target_, QStringLiteral("DELETE FROM ACMASTER WHERE PARENT_CODE IN ('1201', '2101')"));
        execute(target_, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL) FROM RDB$DATABASE"));
        writeCompanyAndYear();
        struct Control { const char* code; const char* name; const char* parent; };
        for (const Control& control : {Control{ReceivablesControl, "ACCOUNTS RECEIVABLES", "1201"},
                                       Control{PayablesControl, "ACCOUNTS PAYABLES", "2101"}}) {
            const QVariantList row{QString::fromLatin1(control.code), QString::fromLatin1(control.name),
                                   QString::fromLatin1(control.parent)};
            execute(target_, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, ?, ?)"), row);
            // The insert into PARTYMAS may already have made this account through the trigger, so
            // an existing row is updated and a plain insert is avoided.
            execute(target_, QStringLiteral(
                "UPDATE OR INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, MAX_LIMIT, ACTIVEACC, "
                "TAX_CODE) VALUES (?, ?, ?, 'Y', 'N', 1, 'N/A') MATCHING (AC_CODE)"), row);
        }
    }

    // The consolidation is a company of its own with one financial year, the session's, so that
    // signing the program over to it finds its company, year and periods as in any company.
    void writeCompanyAndYear()
    {
        for (const char* table : {"PERIODS", "FINYEAR", "COMPANY"})
            execute(target_, QStringLiteral("DELETE FROM ") + QLatin1String(table));
        execute(target_, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, COMPANY_NAME, BC_CODE, MULTIPLE_CURRENCY, "
                                        "TAX_INCLUSIVE) VALUES (?, ?, ?, 'Y', 'N')"),
                {QString::fromLatin1(ConsolidatedCompanyCode), QString::fromLatin1(ConsolidatedCompanyName),
                 request_.baseCurrency});
        // Periods are whole calendar months from the first day of the starting month. A year from
        // 1 April 2024 to 31 March 2025 gives 12 periods, the last beginning on 1 March 2025.
        const QDate first(request_.yearStart.year(), request_.yearStart.month(), 1);
        int periods = 0;
        for (QDate month = first; month <= request_.yearEnd; month = month.addMonths(1))
            execute(target_, QStringLiteral("INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) "
                                            "VALUES (1, ?, ?, ?, 0)"),
                    {++periods, midnight(month), midnight(month.addMonths(1).addDays(-1))});
        // Twelve periods from April 2024 add 11 months and give March 2025. The lower bound of 1
        // keeps the result at the first month when the loop wrote no period.
        const QDate last = first.addMonths(std::max(periods, 1) - 1);
        execute(target_, QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, "
                                        "PERIODS, STATUS) VALUES (1, ?, ?, ?, ?, ?, 'O')"),
                {first.month(), first.year(), last.month(), last.year(), periods});
    }

    // Brings one company into the target. Year codes belong to each database, so the same year may
    // be 3 in one company and 7 in another; the start date finds it. Missing accounts are added
    // before the balances and lines that use them, and the department before the vouchers that
    // carry its code.
    void copyCompany(const ConsolidatedCompany& company, const QSqlDatabase& source)
    {
        // The company's own year is the one whose period begins where the session's year begins.
        const int year = selectValue(source, QStringLiteral("SELECT FIRST 1 FIN_YR_CODE FROM PERIODS WHERE "
                                                            "CAST(START_DATE AS DATE) = ? ORDER BY FIN_YR_CODE"),
                                     {request_.yearStart}).toInt();
        const int decimals = selectValue(source, QStringLiteral("SELECT BASE_DECIMALS() FROM RDB$DATABASE")).toInt();
        execute(target_, QStringLiteral("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES (?, ?)"),
                {company.code, company.name.left(50)});
        copyAccounts(source);
        QSqlQuery opening = execute(source, openingQuery(), {year, year, decimals, year, midnight(request_.yearStart)});
        while (opening.next())
            addBalance_.run({opening.value(0).toString().trimmed(), opening.value(1).toDouble()});
        copyMovements(company, source, decimals);
    }

    // Accounts of ordinary groups that the chart lacks; party accounts stay on the control
    // accounts, and the chart keeps its own groups.
    void copyAccounts(const QSqlDatabase& source)
    {
        QSqlQuery accounts = execute(source, QStringLiteral(
            "SELECT TRIM(M.AC_CODE), M.AC_NAME, M.PARENT_CODE, M.BILL_ALLOCATION, M.MAX_LIMIT, M.PREFIX, M.TAX_CODE "
            "FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
            "WHERE TRIM(COALESCE(L3.SUBGROUP_TYPE, '')) NOT IN ('', 'R', 'P')"));
        while (accounts.next()) {
            const QString code = accounts.value(0).toString();
            // The first company to bring a code decides the account's name, group and settings;
            // later companies only add amounts to it. Recording the code below prevents a second
            // insert.
            if (chart_.contains(code))
                continue;
            addAccount_.run({code, accounts.value(1), accounts.value(2), accounts.value(3), accounts.value(4),
                             accounts.value(5), accounts.value(6)});
            chart_.insert(code);
        }
    }

    // One journal per month that moved: a header that posts nothing and one line per account.
    void copyMovements(const ConsolidatedCompany& company, const QSqlDatabase& source, int decimals)
    {
        // The end bound is exclusive and one day after the year's end, so a voucher on the last
        // day counts whatever its time: for 31 March 2025 it is 1 April 2025 at 00:00.
        QSqlQuery movements = execute(source, movementQuery(), {decimals, midnight(request_.yearStart),
                                                                midnight(request_.yearEnd.addDays(1))});
        // No real month gives -1, so the first row opens a journal, and a company without
        // movements gets none.
        int month = -1;
        int serial = 0;
        while (movements.next()) {
            // Year times 12 plus month differs for each month: December 2024 gives 24300 and
            // January 2025 gives 24301.
            const int thisMonth = movements.value(1).toInt() * 12 + movements.value(2).toInt();
            if (thisMonth != month) {
                month = thisMonth;
                serial = 0;
                ++tranNo_;
                const QDate first(movements.value(1).toInt(), movements.value(2).toInt(), 1);
                addHeader_.run({tranNo_, tranNo_, request_.userId, midnight(first.addMonths(1).addDays(-1)),
                                request_.baseCurrency, company.code});
            }
            // The sign becomes the side: -250.5 is written as a credit of 250.5. Both amount
            // columns take the same figure because the header is in base currency at rate 1.
            const double net = movements.value(3).toDouble();
            addLine_.run({tranNo_, ++serial, company.code, movements.value(0).toString().trimmed(),
                          net >= 0 ? QStringLiteral("D") : QStringLiteral("C"), std::abs(net), std::abs(net)});
        }
    }

    const ConsolidationRequest& request_;
    QSqlDatabase target_;
    Prepared addBalance_;
    Prepared addAccount_;
    Prepared addHeader_;
    Prepared addLine_;
    QSet<QString> chart_;
    int tranNo_ = 0;  // numbering runs on across companies; the run starts from none
};

} // namespace

DatabaseName consolidationDatabase(const QString& databaseFolder, const QDate& yearStart)
{
    // A year starting in April 2024 gives CXD0424.FDB, so another run for the same year finds the
    // same file.
    return DatabaseName::parse(databaseFolder).inFolder(QStringLiteral("CXD") + yearStart.toString(QStringLiteral("MMyy")) +
                                                        QStringLiteral(".FDB"));
}

DatabaseName listedCompanyDatabase(const QString& companyCode, const QString& ownFolder, const QString& installationFolder)
{
    const QString folder = ownFolder.trimmed().isEmpty() ? installationFolder : ownFolder.trimmed();
    return companyDatabase(folder, CompanyFile::Accounts, companyCode);
}

QList<ConsolidatedCompany> listedCompanies(ClientDataSet& list, const QString& installationFolder)
{
    QList<ConsolidatedCompany> companies;
    // A list without the folder column is accepted: the empty folder then sends every company to
    // the installation's folder.
    const bool ownFolders = list.FindField(QStringLiteral("IBDBFILE_PATH")) != nullptr;
    for (list.First(); !list.Eof(); list.Next()) {
        const QString code = list.FieldByName(QStringLiteral("COMPANY_CODE")).AsString().trimmed();
        const QString folder = ownFolders ? list.FieldByName(QStringLiteral("IBDBFILE_PATH")).AsString() : QString();
        companies.append({code, list.FieldByName(QStringLiteral("COMPANY_NAME")).AsString().trimmed(),
                          listedCompanyDatabase(code, folder, installationFolder)});
    }
    // Companies with equal names keep their list order. The comparison is QString's own and
    // therefore case-sensitive.
    std::stable_sort(companies.begin(), companies.end(),
                     [](const ConsolidatedCompany& a, const ConsolidatedCompany& b) { return a.name < b.name; });
    return companies;
}

void consolidate(const ConsolidationRequest& request)
{
    if (!databaseExists(request.target, request.administrator)) {
        ScriptAssembly script;
        script.appendFiles(request.scriptsFolder, consolidationScriptNames(request.edition));
        QStringList errors;
        // A failure leaves as one DbError whose text starts with the thrown message and continues
        // with the lines collected in errors.
        try {
            createDatabaseFromScripts({request.target, request.administrator, script, request.tool}, errors);
        } catch (const DbError& error) {
            errors.prepend(error.message());
            throw DbError(errors.join(QLatin1Char('\n')));
        }
        setForcedWrites(request.target, request.administrator, true);
    }
    ScopedConnection target({request.target, request.administrator}, QStringLiteral("consolidation"));
    // Declared after the connection, the transaction object is destroyed before it. An exception
    // from the run skips commit(). The Consolidation object is a temporary, so its prepared
    // statements are gone before the commit.
    Transaction run(target.database());
    Consolidation(request, target.database()).run();
    run.commit();
}

} // namespace company
