/*
 * Computes the profit rows by letting the row set resolve codes into names and work out the profit
 * itself. The constructor adds the lookup and calculated fields once; each Open then refills the
 * four name sets before running the profit statement for the range. The row set belongs to the
 * caller, while the name sets belong to this object and are what the lookup fields read.
 */
#include "shipping/reports/ShippingProfitSet.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/Field.h"
#include "platform/money/Money.h"
#include "shipping/reports/ShippingAnalysisRows.h"
#include "shipping/reports/ShippingProfitRows.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Runs at every Open, so the set is closed before its statement changes, and the connection is
// asked for anew each time.
void openNames(ClientDataSet& names, const QString& sql)
{
    names.Close();
    names.SetConnection(AccountsConnection());
    names.SetReadOnly(true);
    names.SetCommandText(sql);
    names.Open();
}

} // namespace

ShippingProfitSet::ShippingProfitSet(ClientDataSet& rows) : rows_(rows)
{
    struct Name { const char* field; int size; const char* key; ClientDataSet& names; const char* nameKey; };
    // Each entry ties a code in the rows to its name set. A row with DEPTCODE 3 finds the
    // department whose DEPTCODE is 3 and shows its DEPTNAME. SMAN is the one key whose name
    // differs in the name set, where it is SALESMAN_CODE.
    for (const Name& n : {Name{"DEPTNAME", 50, "DEPTCODE", departments_, "DEPTCODE"},
                          Name{"JOB_DESC", 50, "JOB_TYPE", jobTypes_, "JOB_TYPE"},
                          Name{"AC_NAME", 100, "AC_CODE", parties_, "AC_CODE"},
                          Name{"SALESMAN_NAME", 30, "SMAN", salesmen_, "SALESMAN_CODE"}})
        rows_.AddLookupField(QLatin1String(n.field), FieldType::String, n.size, QLatin1String(n.key), n.names,
                             QLatin1String(n.nameKey), QLatin1String(n.field));
    rows_.AddCalcField(QStringLiteral("profit"), FieldType::Currency);
    rows_.OnCalcFields = [](ClientDataSet& r) {
        // The difference is taken in Money, not in doubles: income 500.00 less expense 620.00
        // gives a profit of -120.00.
        const Money income = Money::fromDouble(r.FieldByName(QStringLiteral("INV_AMOUNT")).AsFloat());
        const Money expense = Money::fromDouble(r.FieldByName(QStringLiteral("EXP_AMOUNT")).AsFloat());
        r.FieldByName(QStringLiteral("profit")).SetValue((income - expense).toDouble());
    };
}

void ShippingProfitSet::Open(const QDate& from, const QDate& to)
{
    // The rows close first, so none are open while the name sets they look into are refilled.
    rows_.Close();
    openNames(departments_, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT"));
    openNames(jobTypes_, ShippingJobTypesSql());
    openNames(parties_, QStringLiteral("SELECT AC_CODE, AC_NAME FROM ACMASTER"));
    openNames(salesmen_, QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN"));
    OpenShippingRows(rows_, ShippingProfitSql(), from, to);
}
