/*
 * Wires five client data sets to the accounts connection: each gets its query, and where needed
 * the handlers that fill, compute or refuse values. The constructor does this wiring and reads no
 * rows. OpenBudget and OpenUnalloc then set their parameters and read; the other three sets are
 * left for their users to open. A session subscription re-reads the period lookup while it is
 * open, and LedgerLists hands out one instance tied to the current accounting module.
 */
#include "accounts/core/LedgerListSets.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionEvents.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <QPointer>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

platform::db::Field& field(ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

} // namespace

TLedgerListSets::TLedgerListSets(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsPaymentMethod, QStringLiteral("select PM_ID, PM_DESC, PM_AC_CODE, PM_TYPE, TAX_CODE "
                                                          "from PAYMENT_METHOD order by PM_DESC"));
    cdsPaymentMethod.OnNewRecord = [](ClientDataSet& methods) {
        field(methods, "PM_ID").SetValue(GetGenId(QStringLiteral("PM_ID")));
    };

    UseAccountsConnection(cdsCCentre, QStringLiteral("select CCKEY, CCCODE, CCDESC, CTYPE from CCENTRE order by CCCODE"));
    cdsCCentre.OnNewRecord = [](ClientDataSet& centres) {
        field(centres, "CCKEY").SetValue(GetGenId(QStringLiteral("CCKEY")));
        field(centres, "CTYPE").SetValue(QStringLiteral("I"));
    };
    cdsCCentre.BeforeDelete = [](ClientDataSet& centres) {
        // Asks TRANDET itself and stops at the first line found. A null answer means no line
        // carries the key, and the delete goes on.
        if (!platform::db::selectValue(centres.Connection(), QStringLiteral("select first 1 1 from TRANDET where CCKEY = ?"),
                                      {field(centres, "CCKEY").Value()})
                 .isNull())
            throw EZnException(QStringLiteral("Cannot Delete! \rAlready some transaction exists."));
    };

    // The active year's rows: those of a period of the year, in the calendar year it starts in.
    UseAccountsConnection(cdsBudget, QStringLiteral(
        "select * from BUDGET where AC_CODE = :AC_CODE and exists (select 1 from PERIODS P "
        "where P.FIN_YR_CODE = :FIN_YR_CODE and P.PERIOD = BUDGET.PERIOD "
        "and extract(year from P.START_DATE) = BUDGET.CYEAR) order by AC_CODE, PERIOD"));
    cdsBudget.SetUpdateTable(QStringLiteral("BUDGET"));
    cdsBudget.SetParam(QStringLiteral("AC_CODE"), QString());
    cdsBudget.SetParam(QStringLiteral("FIN_YR_CODE"), 0);
    // Reads currentAccount_ when the row is made, so it follows the latest OpenBudget. PERIOD and
    // CYEAR are not filled here; a row whose pair fits no period of the active year is missing
    // from the next read.
    cdsBudget.OnNewRecord = [this](ClientDataSet& budget) { field(budget, "AC_CODE").SetValue(currentAccount_); };

    setUpPeriods();
    setUpUnalloc();
    for (ClientDataSet* set : {&cdsPaymentMethod, &cdsCCentre, &cdsBudget})
        dmAccounts().KeepReconcileErrors(*set);
    // The session values themselves are not used. A closed lookup is left closed, since its next
    // opening reads the rows anyway.
    sessionKey_ = SubscribeSession([this](const SessionValues&) {
        if (cdsPeriodsL.Active())
            ReopenDataSet(cdsPeriodsL);
    });
}

TLedgerListSets::~TLedgerListSets()
{
    // The subscribed handler holds this object's address, so it must be withdrawn before the sets
    // are destroyed.
    UnsubscribeSession(sessionKey_);
}

void TLedgerListSets::setUpPeriods()
{
    UseAccountsConnection(cdsPeriodsL, QStringLiteral(
        "select FIN_YR_CODE, PERIOD, cast(START_DATE as date) as START_DATE, cast(END_DATE as date) as END_DATE, "
        "CLOSED, JOB_CLOSED, extract(year from START_DATE) as CYEAR from PERIODS order by PERIOD, FIN_YR_CODE"));
    cdsPeriodsL.AddCalcField(QStringLiteral("PeriodStr"), FieldType::String, 30);
    cdsPeriodsL.OnCalcFields = [](ClientDataSet& periods) {
        // A row without a valid start date keeps PeriodStr unset. The C locale gives English month
        // names whatever the user's language.
        const QDate start = field(periods, "START_DATE").Value().toDate();
        if (start.isValid())
            field(periods, "PeriodStr").SetValue(QLocale::c().toString(start, QStringLiteral("yyyy - MM (MMMM)")));
    };
    cdsPeriodsL.BeforeInsert = [](ClientDataSet&) { platform::db::Abort(); };
}

void TLedgerListSets::setUpUnalloc()
{
    UseAccountsConnection(cdsUnallocL, QStringLiteral(
        "select * from UNALLOC where AC_CODE = :AC_CODE and TRAN_CODE = :TRAN_CODE and TRAN_NO = :TRAN_NO "
        "and SERIAL_NO = :SERIAL_NO"));
    cdsUnallocL.SetReadOnly(true);
    cdsUnallocL.AddCalcField(QStringLiteral("appliedfc_amount"), FieldType::Float);
    cdsUnallocL.OnCalcFields = [](ClientDataSet& items) {
        // With FC_AMOUNT 500 and BAL_FC_AMOUNT 120 the applied part is 380.
        field(items, "appliedfc_amount").SetValue(field(items, "FC_AMOUNT").AsFloat() - field(items, "BAL_FC_AMOUNT").AsFloat());
    };
}

void TLedgerListSets::OpenBudget(const QString& acCode)
{
    // Set together with the query parameter, so new rows get the same account as the rows being
    // shown.
    currentAccount_ = acCode;
    cdsBudget.Close();
    cdsBudget.SetParam(QStringLiteral("AC_CODE"), acCode);
    // The year is taken at each call, and the session handler does not reload budgets, so a change
    // of year shows after the next call. A period starting 1 January 2025 brings the rows of that
    // period with CYEAR 2025.
    cdsBudget.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    cdsBudget.Open();
}

void TLedgerListSets::OpenUnalloc(const QString& acCode, int tranCode, int tranNo, int serialNo)
{
    cdsUnallocL.Close();
    cdsUnallocL.SetParam(QStringLiteral("ac_code"), acCode);
    cdsUnallocL.SetParam(QStringLiteral("tran_code"), tranCode);
    cdsUnallocL.SetParam(QStringLiteral("tran_no"), tranNo);
    cdsUnallocL.SetParam(QStringLiteral("serial_no"), serialNo);
    cdsUnallocL.Open();
}

TLedgerListSets& LedgerLists()
{
    // A child of the run's module: it goes with the module, and a new module gets new sets.
    static QPointer<TLedgerListSets> sets;
    TdmAccounts& module = dmAccounts();
    // The pointer turns null when the old module deletes its child; the parent test covers a new
    // module while the old one still lives. Callers should ask again rather than keep the
    // reference across a change of module.
    if (!sets || sets->parent() != &module)
        sets = new TLedgerListSets(&module);
    return *sets;
}
