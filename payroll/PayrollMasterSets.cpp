/*
 * Sets up the payroll's master data sets and the rules that go with them. The constructor gives
 * each set its query on the accounts connection and hangs handlers on it: new rows get a generated
 * key and defaults, and some deletions are refused while another table uses the key. After that
 * the sets work by these handlers, by the link from work site to its jobs and by lookup fields,
 * without further calls here. MovePayment changes only the data set's rows, while SetJobSite
 * writes to the database directly. PayrollMasters hands out one shared instance tied to the
 * accounts module.
 */
#include "payroll/PayrollMasterSets.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

#include <QPointer>

using platform::db::ClientDataSet;

namespace {

const QString UsedDelete = QStringLiteral("Cannot Delete! \rAlready some transaction exists.");

// Refuses deleting a row whose key another table names.
void refuseUsed(ClientDataSet& set, const QString& keyField, const QString& usingTable)
{
    // The using table must name its column as this set names its key, since keyField serves for
    // both. Table and column go into the SQL text, so they must be fixed names from the code; the
    // key itself is bound. A valid result means a row was found, and the throw comes before the
    // row is deleted.
    set.BeforeDelete = [keyField, usingTable](ClientDataSet& rows) {
        const QVariant key = rows.FieldByName(keyField).Value();
        if (platform::db::selectValue(AccountsConnection(),
                                      QStringLiteral("select first 1 1 from %1 where %2 = ?").arg(usingTable, keyField),
                                      {key})
                .isValid())
            throw EZnException(UsedDelete);
    };
}

// Replaces the set's OnNewRecord, so further defaults must be passed in here rather than assigned
// to the event afterwards. The key is set before the defaults run because a default may read it,
// as the display order of a pay component does. The number is drawn when the row is begun, so an
// abandoned row leaves a gap.
void numbered(ClientDataSet& set, const QString& keyField, const QString& generator,
              std::function<void(ClientDataSet&)> defaults = {})
{
    set.OnNewRecord = [keyField, generator, defaults](ClientDataSet& rows) {
        rows.FieldByName(keyField).SetValue(GetGenId(generator));
        if (defaults)
            defaults(rows);
    };
}

} // namespace

TPayrollMasterSets::TPayrollMasterSets(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsPositions,
                          QStringLiteral("select POSITIONID, POSITIONDESC from E_POSITIONS order by POSITIONDESC"));
    numbered(cdsPositions, QStringLiteral("POSITIONID"), QStringLiteral("E_POSITIONKEY"));
    refuseUsed(cdsPositions, QStringLiteral("POSITIONID"), QStringLiteral("E_EMPMAS"));

    UseAccountsConnection(cdsEPayments, QStringLiteral("select PAYMENTID, PAYMENTDESC, PAYMENTCODE, AC_CODE, PAYTYPE, "
                                                       "BASICPAY, DISPLAY_ORDER from E_PAYMENTS "
                                                       "order by DISPLAY_ORDER, PAYMENTID"));
    // cdsEPaymentsNewRecord: placed last in the display order, posting to the salary account
    numbered(cdsEPayments, QStringLiteral("PAYMENTID"), QStringLiteral("E_PAYMENTKEY"), [](ClientDataSet& payment) {
        payment.FieldByName(QStringLiteral("DISPLAY_ORDER")).SetValue(payment.FieldByName(QStringLiteral("PAYMENTID")).Value());
        payment.FieldByName(QStringLiteral("BASICPAY")).SetValue(0);
        payment.FieldByName(QStringLiteral("PAYTYPE")).SetValue(QStringLiteral("1"));
        // Read again for each new component, so a salary account changed in the settings counts
        // from the next one on.
        payment.FieldByName(QStringLiteral("AC_CODE"))
            .SetValue(platform::db::selectValue(AccountsConnection(),
                                                QStringLiteral("select first 1 SALARY_AC_CODE from E_SETTINGS")));
    });
    refuseUsed(cdsEPayments, QStringLiteral("PAYMENTID"), QStringLiteral("E_EMPPAY"));
    // A component moved shows at its new place at once.
    cdsEPayments.SetIndexFieldNames(QStringLiteral("DISPLAY_ORDER;PAYMENTID"));
    // The DR_CR test binds to the 'P' accounts only; 'B' accounts are offered on either side. The
    // inner joins climb from the account through its three parent levels, so an account whose
    // chain does not reach the first level is not listed.
    UseAccountsConnection(cdsPaymentAccountsL,
                          QStringLiteral("select M.AC_CODE, M.AC_NAME from ACMASTER M "
                                         "join ACLEVEL3 L3 on L3.L3_CODE = M.PARENT_CODE "
                                         "join ACLEVEL2 L2 on L2.L2_CODE = L3.PARENT_CODE "
                                         "join ACLEVE1 L1 on L1.L1_CODE = L2.PARENT_CODE "
                                         "where (L1.PL_BS = 'P' and L1.DR_CR = 'D') or L1.PL_BS = 'B' "
                                         "order by M.AC_NAME"));
    cdsPaymentAccountsL.SetReadOnly(true);

    UseAccountsConnection(cdsDocuments, QStringLiteral("select DOC_CODE, DOC_NAME from E_DOCUMENTS order by DOC_NAME"));
    refuseUsed(cdsDocuments, QStringLiteral("DOC_CODE"), QStringLiteral("E_EMPDOCS"));

    UseAccountsConnection(cdsWorkLocation,
                          QStringLiteral("select LOC_ID, LOC_NAME, ISACTIVE from E_WORKLOCATION order by LOC_NAME"));
    numbered(cdsWorkLocation, QStringLiteral("LOC_ID"), QStringLiteral("E_LOC_ID"),
             [](ClientDataSet& location) { location.FieldByName(QStringLiteral("ISACTIVE")).SetValue(1); });

    UseAccountsConnection(cdsWorkSite,
                          QStringLiteral("select SITE_ID, SITE_NAME, ISACTIVE, LOC_ID from E_WORKSITE order by SITE_NAME"));
    numbered(cdsWorkSite, QStringLiteral("SITE_ID"), QStringLiteral("E_SITE_ID"),
             [](ClientDataSet& site) { site.FieldByName(QStringLiteral("ISACTIVE")).SetValue(1); });
    UseAccountsConnection(cdsLocationL,
                          QStringLiteral("select LOC_ID, LOC_NAME from E_WORKLOCATION order by LOC_NAME"));
    cdsLocationL.SetReadOnly(true);
    UseAccountsConnection(cdsSiteJobs, QStringLiteral("select JOB_NO, JOB_DESCRIPTION, DEPTCODE, SITE_ID from JOB_DEPT "
                                                      "where SITE_ID = :SITE_ID order by JOB_NO"));
    cdsSiteJobs.SetReadOnly(true);
    // The current work site's SITE_ID fills the query's parameter, so the jobs follow the site the
    // user is on. The set is read-only; jobs change their site through SetJobSite.
    cdsSiteJobs.SetMasterSource(&cdsWorkSite, QStringLiteral("SITE_ID"));

    setUpLeaveRecords();

    UseAccountsConnection(cdsLeaveMas,
                          QStringLiteral("select LEAVE_ID, LEAVE_NAME, PAID_LEAVE from E_LEAVEMAS order by LEAVE_NAME"));
    numbered(cdsLeaveMas, QStringLiteral("LEAVE_ID"), QStringLiteral("E_LEAVE_ID"),
             [](ClientDataSet& leave) { leave.FieldByName(QStringLiteral("PAID_LEAVE")).SetValue(0); });
}

void TPayrollMasterSets::MovePayment(int step)
{
    ClientDataSet& payments = cdsEPayments;
    // Settles an edit still open before the cursor starts to move.
    payments.CheckBrowseMode();
    if (payments.IsEmpty())
        return;
    const QString order = QStringLiteral("DISPLAY_ORDER");
    const QVariant id = payments.FieldByName(QStringLiteral("PAYMENTID")).Value();
    // Components of the company's first data have no order of their own: they take their id,
    // the place they are listed at, so that a move has orders to swap.
    QVariantList unordered;
    // The ids are gathered first and the orders written in a second loop, because the set is
    // indexed by DISPLAY_ORDER: a row posted with a new order changes its place, and a walk that
    // wrote as it went could skip rows or meet them twice.
    for (payments.First(); !payments.Eof(); payments.Next())
        if (payments.FieldByName(order).IsNull())
            unordered << payments.FieldByName(QStringLiteral("PAYMENTID")).Value();
    for (const QVariant& each : unordered) {
        payments.Locate(QStringLiteral("PAYMENTID"), each);
        payments.Edit();
        payments.FieldByName(order).SetValue(each);
        payments.Post();
    }
    // The loops above leave the cursor elsewhere; both the own order and the neighbour are read
    // from the component being moved.
    payments.Locate(QStringLiteral("PAYMENTID"), id);
    const QVariant ownOrder = payments.FieldByName(order).Value();
    if (payments.MoveBy(step) == 0) {
        payments.Edit();  // at the end of the list: nothing moves, the edit goes on
        return;
    }
    // The cursor is now on the neighbour. If the component has order 2 and the one below it 3, a
    // step of +1 writes 2 to the neighbour and then 3 to the component. Both values are read
    // before the first write, as that write overwrites the neighbour's.
    const QVariant otherOrder = payments.FieldByName(order).Value();
    payments.Edit();
    payments.FieldByName(order).SetValue(ownOrder);
    payments.Post();
    // Posting may have moved the neighbour in the index, so the component is found again by its
    // id, not by stepping back.
    payments.Locate(QStringLiteral("PAYMENTID"), id);
    payments.Edit();
    payments.FieldByName(order).SetValue(otherOrder);
    payments.Post();
    payments.Locate(QStringLiteral("PAYMENTID"), id);
    payments.Edit();
}

// Leave records name the employee and leave type by key only. The two read-only lists set up here
// serve to choose from and also supply the texts shown in the records.
void TPayrollMasterSets::setUpLeaveRecords()
{
    UseAccountsConnection(cdsLeaveTrans, QStringLiteral("select TRAN_ID, AC_CODE, LEAVE_ID, FROM_DATE, TO_DATE, "
                                                        "NARRATION, POSTED from E_LEAVETRANS order by TRAN_ID"));
    numbered(cdsLeaveTrans, QStringLiteral("TRAN_ID"), QStringLiteral("E_LEAVETRAN_ID"), [](ClientDataSet& leave) {
        leave.FieldByName(QStringLiteral("FROM_DATE")).SetValue(gvWorkDate);
        leave.FieldByName(QStringLiteral("TO_DATE")).SetValue(gvWorkDate);
        leave.FieldByName(QStringLiteral("POSTED")).SetValue(0);
    });
    UseAccountsConnection(cdsActiveEmployeesL,
                          QStringLiteral("select E.AC_CODE, E.EMPNAME, E.ID, D.DEPTNAME from E_EMPMAS E "
                                         "left join DEPT D on D.DEPTCODE = E.DEPTCODE where E.ISACTIVE = 1 "
                                         "order by E.EMPNAME"));
    cdsActiveEmployeesL.SetReadOnly(true);
    UseAccountsConnection(cdsLeaveMasL, QStringLiteral("select LEAVE_ID, LEAVE_NAME from E_LEAVEMAS order by LEAVE_NAME"));
    cdsLeaveMasL.SetReadOnly(true);
    using platform::db::FieldType;
    const QString employee = QStringLiteral("AC_CODE");
    // The lookup fields are not columns of E_LEAVETRANS: each takes its text from the list row
    // whose key matches the record's AC_CODE or LEAVE_ID.
    cdsLeaveTrans.AddLookupField(QStringLiteral("EMPNAME"), FieldType::String, 100, employee, cdsActiveEmployeesL,
                                 employee, QStringLiteral("EMPNAME"));
    cdsLeaveTrans.AddLookupField(QStringLiteral("ID"), FieldType::String, 15, employee, cdsActiveEmployeesL, employee,
                                 QStringLiteral("ID"));
    cdsLeaveTrans.AddLookupField(QStringLiteral("DEPTNAME"), FieldType::String, 50, employee, cdsActiveEmployeesL,
                                 employee, QStringLiteral("DEPTNAME"));
    cdsLeaveTrans.AddLookupField(QStringLiteral("LEAVE_NAME"), FieldType::String, 20, QStringLiteral("LEAVE_ID"),
                                 cdsLeaveMasL, QStringLiteral("LEAVE_ID"), QStringLiteral("LEAVE_NAME"));
}

void TPayrollMasterSets::SetJobSite(const QString& deptCode, const QString& jobNo, int siteId)
{
    // The row is found by department and job number together. Site 0 is stored as 0, not as null.
    platform::db::execute(SecondConnection(),
                          QStringLiteral("update JOB_DEPT set SITE_ID = ? where DEPTCODE = ? and JOB_NO = ?"),
                          {siteId, deptCode, jobNo});
    // The update went past the data set, so the list must be read again to show the job added or
    // gone.
    cdsSiteJobs.Refresh();
}

TPayrollMasterSets& PayrollMasters()
{
    // A child of the run's module: it goes with the module, and a new module gets new sets.
    static QPointer<TPayrollMasterSets> sets;
    TdmAccounts& module = dmAccounts();
    // The QPointer turns null when the module deletes its child, and the parent test catches a new
    // module while the old sets still exist. Callers should ask again each time rather than keep
    // the reference beyond the module's life.
    if (!sets || sets->parent() != &module)
        sets = new TPayrollMasterSets(&module);
    return *sets;
}
