// The accounting data module's job services: department job numbers, highest-plus-one serials,
// the budgeted-cost test of voucher lines and the contract-job amounts.
#include "accounts/core/dmAccounts.h"

#include "accounts/core/AccountsQuery.h"
#include "accounts/core/JobNumbers.h"
#include "accounts/core/VoucherRules.h"
#include "app/shared/SqlParams.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

using platform::db::ClientDataSet;
using namespace voucher_rules;

// With save false the number is only previewed; with save true it is drawn, which needs an open
// transaction. jobNo is always overwritten and ends up empty when the counter is exhausted or the
// department is not found, so callers must test it.
void TdmAccounts::NewJobNo(const QString& deptCode, bool save, QString& jobNo)
{
    const job_numbers::Issued issued = job_numbers::Next(AccountsConnection(), deptCode, save);
    if (issued.exhausted)
        ui::MessageDlg(QStringLiteral("Max. Job No allowed is 999999, reset Job No"), ui::MsgType::Warning,
                       ui::MsgButton::Ok);
    jobNo = issued.jobNo;
}

int TdmAccounts::GetNextJobNo(const QSqlDatabase& connection, const QString& table, const QString& fieldName)
{
    // Table and field names cannot be bound as parameters and go into the statement as text, hence
    // the check before it is built.
    RequireIdentifier(table);
    RequireIdentifier(fieldName);
    try {
        const QVariant highest = platform::db::selectValue(
            connection, QStringLiteral("SELECT MAX(%1) FROM %2").arg(fieldName, table));
        // An empty table has no maximum and starts at 1; a highest value of 41 gives 42.
        return highest.isNull() ? 1 : highest.toInt() + 1;
    } catch (const platform::db::DbError& error) {
        ui::ShowError(error.message());
        return 1;
    }
}

// usedCost comes in as a starting amount and goes out as the job's whole used cost. With 100
// passed in, 50 on other lines and 250 in the ledger it becomes 400, which still passes against a
// budget of 400.
bool TdmAccounts::ValidateBudgetedCost(ClientDataSet& lines, int tranCode, double& budgetedCost, double& usedCost,
                                       const QString& jobNo, const QString&, int tranNo)
{
    Money used = Money::fromDouble(usedCost);
    // The other lines of the voucher on the job, read through a cursor of their own.
    ClientDataSet others;
    others.CloneCursor(lines);
    const int serial = field(lines, "SERIAL_NO").AsInteger();
    for (others.First(); !others.Eof(); others.Next()) {
        if (field(others, "SERIAL_NO").AsInteger() != serial && field(others, "JOB_NO").AsString() == jobNo)
            used += money(others, "AMOUNT");
    }
    // The buying side of the job's charges (exchange rate x rate x quantity) of the sea, air and
    // miscellaneous jobs that are not cancelled.
    const QVariant budget = accounts_query::value(
        QStringLiteral("SELECT SUM(BUYAMOUNT) FROM VI_S_JOBSCHG WHERE JOB_NO = ?"), {jobNo});
    // Without any charges the sum is null, and the caller's own budgetedCost stays in force.
    if (!budget.isNull())
        budgetedCost = budget.toDouble();
    // The voucher being entered is left out by its code and number, because its lines were already
    // counted from memory above; otherwise a saved voucher would count twice.
    used += Money::fromDouble(
        accounts_query::value(QStringLiteral("SELECT COALESCE(SUM(AMOUNT), 0) FROM VI_LEDGER WHERE JOB_NO = ? "
                                             "AND DR_CR = 'D' AND TRAN_CODE <> 1 "
                                             "AND (RECONCILED IS NULL OR RECONCILED <> 'A') "
                                             "AND NOT (TRAN_CODE = ? AND TRAN_NO = ?)"),
                              {jobNo, tranCode, tranNo})
            .toDouble());
    usedCost = used.toDouble();
    return used <= Money::fromDouble(budgetedCost);
}

// A job without payment applications gives 0.
double TdmAccounts::GetJobCC_PaymtAppAmount(const QString& jobNo)
{
    return Money::fromDouble(accounts_query::value(QStringLiteral("SELECT COALESCE(SUM(AMOUNT), 0) FROM PAYMTAPP "
                                                                  "WHERE JOB_NO = ?"),
                                                   {jobNo})
                                 .toDouble())
        .toDouble();
}

// Each line's foreign amount is converted at the rate of its own voucher head, so 100 at 3.75 adds
// 375. Only vouchers with status A count.
double TdmAccounts::GetJobCC_ReceiptAmount(const QString& jobNo)
{
    return Money::fromDouble(
               accounts_query::value(QStringLiteral("SELECT COALESCE(SUM(D.FC_AMOUNT * H.CONV_RATE), 0) FROM TRANDET D "
                                                    "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                                                    "WHERE D.TRAN_CODE = 3 AND H.TRAN_STATUS = 'A' AND D.JOB_NO = ?"),
                                     {jobNo})
                   .toDouble())
        .toDouble();
}
