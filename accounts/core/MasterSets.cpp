/*
 * Sets up the editable sets and read-only lookups of the small masters, and puts their shared
 * rules into event handlers, so that each screen using a set gets the same checks. Code
 * protection, currency rates and voucher types are wired by separate steps of the constructor.
 * Rate changes flow from the rate list up to the currency row, whether typed or taken through
 * TakeServiceRate. Voucher types are the exception in saving: their handler writes to the database
 * at each post. The free functions work on the database directly, and Masters ties one instance to
 * the current accounting module.
 */
#include "accounts/core/MasterSets.h"

#include <cmath>

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>

#include <functional>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

const QString UsedDelete = QStringLiteral("Cannot Delete! \rAlready some transaction exists.");
const QString UsedEdit = QStringLiteral("Cannot Edit! \rAlready some transaction exists.");

// Trimmed so that padding blanks neither make two equal codes differ nor make a blank code look
// filled.
QString text(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString().trimmed();
}

void lookupOf(ClientDataSet& lookup, const QString& select)
{
    UseAccountsConnection(lookup, select);
    lookup.SetReadOnly(true);
}

// A code that records name keeps its code and its row. A row inserted and not yet written has no
// code of before, so it may be typed freely until it is first posted.
void protectUsedCode(ClientDataSet& set, const char* field, std::function<bool(const QString&)> used)
{
    set.BeforePost = [field, used](ClientDataSet& rows) {
        if (rows.State() != DataSetState::Edit)
            return;
        // OldValue is the code before this edit. Changing D1 to D2 asks whether D1 is used and
        // refuses if so; changing only the name leaves the codes equal, and the usage query is not
        // run.
        const QString before = rows.FieldByName(QLatin1String(field)).OldValue().toString().trimmed();
        if (!before.isEmpty() && before != text(rows, field) && used(before))
            throw EZnException(UsedEdit);
    };
    // Deletion has no earlier code to compare, so the code now in the row is the one tested.
    set.BeforeDelete = [field, used](ClientDataSet& rows) {
        if (used(text(rows, field)))
            throw EZnException(UsedDelete);
    };
}

} // namespace

TMasterSets::TMasterSets(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsDept, QStringLiteral("select DEPTCODE, DEPTNAME, PREFIX, JOB_NO, SUFFIX from DEPT "
                                                 "order by DEPTCODE"));
    lookupOf(cdsDeptL, QStringLiteral("select DEPTCODE, DEPTNAME from DEPT order by DEPTCODE"));
    UseAccountsConnection(cdsArea, QStringLiteral("select AREA_CODE, AREA_NAME from AREA order by AREA_CODE"));
    lookupOf(cdsAreaMasL, QStringLiteral("select AREA_CODE, AREA_NAME from AREA order by AREA_NAME"));
    UseAccountsConnection(cdsSalesMan, QStringLiteral("select SALESMAN_CODE, SALESMAN_NAME, DEPTCODE, ISACTIVE, "
                                                     "MODIFIEDON from SALESMAN order by SALESMAN_CODE"));
    UseAccountsConnection(cdsSalesmanCustomer, QStringLiteral("select SALESMAN_CODE, CUST_CODE from SALESMANCUSTOMER "
                                                             "where SALESMAN_CODE = :SALESMAN_CODE order by CUST_CODE"));
    // Neither column identifies a row alone, since a salesman has many customers; both together
    // are the key for writing.
    cdsSalesmanCustomer.SetKeyFields(QStringLiteral("SALESMAN_CODE;CUST_CODE"));
    cdsSalesmanCustomer.SetMasterSource(&cdsSalesMan, QStringLiteral("SALESMAN_CODE"));
    lookupOf(cdsSalesmanL, QStringLiteral("select SALESMAN_CODE, SALESMAN_NAME from SALESMAN order by SALESMAN_NAME"));
    // An account counts as a customer through the SUBGROUP_TYPE of its parent, not through a mark
    // of its own. The inner join drops accounts whose PARENT_CODE has no ACLEVEL3 row.
    lookupOf(cdsCustomerL, QStringLiteral("select M.AC_CODE, M.AC_NAME from ACMASTER M join ACLEVEL3 L3 "
                                          "on L3.L3_CODE = M.PARENT_CODE where L3.SUBGROUP_TYPE = 'R' "
                                          "order by M.AC_NAME"));
    UseAccountsConnection(cdsTAX, QStringLiteral("select TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT "
                                                "from TAX order by TAX_CODE"));
    UseAccountsConnection(fdqBranch, QStringLiteral("select BRANCH_CODE, BRANCH_NAME, ADDRESS, REGNO1, QTN_REFNO, "
                                                   "SO_REFNO, DO_REFNO, INV_REFNO, LOCCODE from BRANCH "
                                                   "order by BRANCH_NAME"));
    lookupOf(fdqBranchL, QStringLiteral("select BRANCH_CODE, BRANCH_NAME from BRANCH order by BRANCH_NAME"));
    setUpCodeRules();
    setUpCurrencies();
    setUpVoucherTypes();
    // The lookups are left out because they are read-only and have no updates to be refused. A new
    // editable set has to be added to this list to be treated like the others.
    for (ClientDataSet* set : {&cdsDept, &cdsArea, &cdsSalesMan, &cdsSalesmanCustomer, &cdsTAX, &fdqBranch,
                               &cdsCurrency, &cdsCurrencyDet, &cdsTranCtrl, &cdsRptTemplate})
        dmAccounts().KeepReconcileErrors(*set);
}

void TMasterSets::setUpCodeRules()
{
    protectUsedCode(cdsDept, "DEPTCODE", [](const QString& code) { return dmAccounts().ValidateDept(code); });
    protectUsedCode(cdsArea, "AREA_CODE", [](const QString& code) { return dmAccounts().ValidateAreaCode(code); });
    protectUsedCode(cdsSalesMan, "SALESMAN_CODE",
                    [](const QString& code) { return dmAccounts().ValidateSalesMan(code); });
    // Assigning BeforePost replaces the handler that protectUsedCode has just installed, so that
    // one is kept and called from the new one. This must therefore stay after the protectUsedCode
    // call for salesmen.
    const platform::db::DataSetEvent salesmanCodeRule = cdsSalesMan.BeforePost;
    cdsSalesMan.BeforePost = [salesmanCodeRule](ClientDataSet& salesmen) {
        // Runs first, so a refused change of code raises before the modification time is touched.
        salesmanCodeRule(salesmen);
        salesmen.FieldByName(QStringLiteral("MODIFIEDON")).SetValue(QDateTime::currentDateTime());
    };
    cdsSalesMan.OnNewRecord = [](ClientDataSet& salesmen) {
        salesmen.FieldByName(QStringLiteral("ISACTIVE")).SetValue(QStringLiteral("Y"));
    };
    cdsTAX.BeforeDelete = [](ClientDataSet& taxes) {
        const QString code = text(taxes, "TAX_CODE");
        // Counts voucher lines in the database at the moment of deletion; one line is enough to
        // refuse.
        if (platform::db::selectValue(taxes.Connection(), QStringLiteral("select count(*) from TRANDET where TAX_CODE = ?"),
                                      {code}).toInt() > 0)
            throw EZnException(QStringLiteral("Cannot Delete! Tax Code '") + code + QStringLiteral("' is in use"));
    };
}

void TMasterSets::setUpCurrencies()
{
    UseAccountsConnection(cdsCurrency, QStringLiteral("select CURRENCY_CODE, CURRENCY_NAME, PREFIX, SUFFIX, CONV_FACTOR, "
                                                     "DECIMALS, TAX_ENABLED from CURRENCY order by CURRENCY_CODE"));
    // The NDATE order matters: rateFollowsList takes the last row of this list as the currency's
    // rate.
    UseAccountsConnection(cdsCurrencyDet, QStringLiteral("select CURRENCY_CODE, NDATE, CONV_FACTOR from CURRDET "
                                                        "order by CURRENCY_CODE, NDATE"));
    cdsCurrencyDet.SetKeyFields(QStringLiteral("CURRENCY_CODE;NDATE"));
    cdsCurrencyDet.SetMasterSource(&cdsCurrency, QStringLiteral("CURRENCY_CODE"));
    cdsCurrency.OnNewRecord = [](ClientDataSet& currencies) {
        currencies.FieldByName(QStringLiteral("CONV_FACTOR")).SetValue(1.0);
        currencies.FieldByName(QStringLiteral("DECIMALS")).SetValue(dmAccounts().AC_BaseCurrencyDecimals());
    };
    cdsCurrency.BeforeDelete = [](ClientDataSet& currencies) {
        if (dmAccounts().ValidateCurrency(text(currencies, "CURRENCY_CODE")))
            throw EZnException(UsedDelete);
    };
    cdsCurrencyDet.OnNewRecord = [](ClientDataSet& rates) {
        // Dates are stored at midnight, the same form in which TakeServiceRate searches for its
        // row. This default uses the working date, while the service rate uses the computer's
        // date.
        rates.FieldByName(QStringLiteral("NDATE")).SetValue(QDateTime(gvWorkDate, QTime(0, 0)));
    };
    // Puts the currency row into edit before its rate list changes. A currency already being
    // edited or inserted is left in that state, and an empty currency set has no row to edit.
    const auto currencyInEdit = [this](ClientDataSet&) {
        if (cdsCurrency.State() == DataSetState::Browse && !cdsCurrency.IsEmpty())
            cdsCurrency.Edit();
    };
    cdsCurrencyDet.BeforeInsert = currencyInEdit;
    cdsCurrencyDet.BeforeEdit = currencyInEdit;
    cdsCurrencyDet.BeforeDelete = currencyInEdit;
    cdsCurrencyDet.AfterPost = [this](ClientDataSet&) { rateFollowsList(); };
    cdsCurrencyDet.AfterDelete = [this](ClientDataSet&) { rateFollowsList(); };
}

// Copies the last rate of the list into the currency, which stays in edit for the user to post.
// With rates 3.65 and then 3.70, deleting the second brings back 3.65; deleting the remaining one
// leaves 3.65, as an empty list changes nothing.
void TMasterSets::rateFollowsList()
{
    const int rows = cdsCurrencyDet.ViewCount();
    if (rows == 0)
        return;
    const QVariant last = cdsCurrencyDet.ValueAt(rows - 1, cdsCurrencyDet.FieldByName(QStringLiteral("CONV_FACTOR")));
    // The currency may have been posted since the rate row went into edit, so its state is tested
    // again here.
    if (cdsCurrency.State() == DataSetState::Browse)
        cdsCurrency.Edit();
    cdsCurrency.FieldByName(QStringLiteral("CONV_FACTOR")).SetValue(last);
}

void TMasterSets::TakeServiceRate(double rate)
{
    // Must come before any row is touched. Without it a NaN would fail the test above 0 and be
    // stored as 1, and an infinite rate would pass as it is.
    if (!std::isfinite(rate))
        throw std::runtime_error("The currency-rate service answered no rate.");
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // Editing the row already there keeps one rate per currency and day, which the key of
    // CURRENCY_CODE and NDATE calls for.
    if (cdsCurrencyDet.Locate(QStringLiteral("NDATE"), today)) {
        cdsCurrencyDet.Edit();
    } else {
        cdsCurrencyDet.Append();
        cdsCurrencyDet.FieldByName(QStringLiteral("NDATE")).SetValue(today);
    }
    cdsCurrencyDet.FieldByName(QStringLiteral("CONV_FACTOR")).SetValue(rate > 0 ? rate : 1.0);
    // Posting fires AfterPost, through which rateFollowsList brings the rate into the currency
    // row. Nothing is written to the database here.
    cdsCurrencyDet.Post();
}

void TMasterSets::setUpVoucherTypes()
{
    UseAccountsConnection(cdsTranCtrl, QStringLiteral("select * from TRANCTRL where TRAN_CODE <> 0 "
                                                     "order by TRAN_CODE, MENUORDER"));
    // This handler and the next keep one rule from both sides: a voucher type that shows the job
    // also shows the department. Hiding the department hides the job; showing the job shows a
    // hidden department. They set each other's field but cannot loop, because each reacts only to
    // the value the other never sets.
    cdsTranCtrl.AddField(QStringLiteral("SHOWDEPT")).OnChange = [](platform::db::Field& field) {
        if (field.AsString() == QLatin1String("N"))
            field.DataSet().FieldByName(QStringLiteral("SHOWJOB")).SetValue(QStringLiteral("N"));
    };
    cdsTranCtrl.AddField(QStringLiteral("SHOWJOB")).OnChange = [](platform::db::Field& field) {
        platform::db::Field& dept = field.DataSet().FieldByName(QStringLiteral("SHOWDEPT"));
        if (field.AsString() == QLatin1String("Y") && dept.AsString() == QLatin1String("N"))
            dept.SetValue(QStringLiteral("Y"));
    };
    cdsTranCtrl.AfterPost = [](ClientDataSet& types) {
        // The menu switch and the voucher type row belong together, so both are written under one
        // transaction. A refusal throws before the commit, and the menus do not change alone.
        platform::db::Transaction transaction(types.Connection());
        ShowVoucherTypeMenus(types.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                             types.FieldByName(QStringLiteral("ENABLED")).AsInteger() != 0);
        // The result is the number of refused rows. The first refusal's own text is shown, with a
        // general text when none was recorded.
        if (types.ApplyUpdates(0) > 0)
            throw EZnException(types.LastApplyErrors().empty() ? QStringLiteral("The changes could not be saved.")
                                                              : types.LastApplyErrors().front().Message());
        transaction.commit();
    };

    UseAccountsConnection(cdsRptTemplate, QStringLiteral("select RPTID, PKGCODE, TRAN_CODE, VCHRTMNAME, VCHRPTDESC, "
                                                        "VCHRPTDEFAULT, VCHRTMTYPE, SORTORDER from RPTTEMPLATES "
                                                        "order by VCHRPTDESC"));
    cdsRptTemplate.OnNewRecord = [](ClientDataSet& templates) {
        // The coalesce makes an empty table count as 0, so the first template gets 1; with 41 as
        // the highest, the next gets 42.
        const int highest = platform::db::selectValue(templates.Connection(),
                                                      QStringLiteral("select coalesce(max(RPTID), 0) from RPTTEMPLATES"))
                                .toInt();
        templates.FieldByName(QStringLiteral("RPTID")).SetValue(highest + 1);
        templates.FieldByName(QStringLiteral("VCHRPTDEFAULT")).SetValue(1);
        // For a package without a template type the value is null, and the field stays empty.
        templates.FieldByName(QStringLiteral("VCHRTMTYPE")).SetValue(TemplateTypeOfPackage(gvPkgCode));
    };
}

void RecreateSalesmanCustomers()
{
    const QSqlDatabase db = AccountsConnection();
    platform::db::Transaction transaction(db);
    // The old lists go first and the new ones are built from the invoices. Both steps share the
    // transaction, so a failed insert does not leave the table empty.
    platform::db::execute(db, QStringLiteral("delete from SALESMANCUSTOMER"));
    // The highest number is sought among all invoices of the customer, whatever their status. If
    // invoice 10 is active and invoice 12 is not, 12 is the last one, and the customer gets no
    // salesman rather than that of invoice 10. Invoices with a blank salesman give no row either.
    platform::db::execute(
        db, QStringLiteral("insert into SALESMANCUSTOMER (SALESMAN_CODE, CUST_CODE) "
                           "select H.SALESMAN_CODE, H.AC_CODE from TRANHEAD H "
                           "where H.TRAN_CODE = 1 and H.TRAN_STATUS = 'A' "
                           "and coalesce(trim(H.AC_CODE), '') <> '' and coalesce(trim(H.SALESMAN_CODE), '') <> '' "
                           "and H.TRAN_NO = (select max(L.TRAN_NO) from TRANHEAD L "
                           "where L.TRAN_CODE = 1 and L.AC_CODE = H.AC_CODE)"));
    // Sets that are already open are not read again here; they show the new lists after their next
    // opening.
    transaction.commit();
}

void ShowVoucherTypeMenus(int tranCode, bool enabled)
{
    // The last two digits of FORMNO carry the voucher type: form 20000105 leaves 5 and follows
    // type 5. Codes of 100 and above match no form. No transaction is opened here, so a caller
    // that needs one opens it first, as the AfterPost handler of cdsTranCtrl does.
    platform::db::execute(AccountsConnection(),
                          QStringLiteral("update MODULES set SHOWITEM = ? where PKGCODE = ? and FORMNO > 20000000 "
                                         "and mod(FORMNO, 100) = ?"),
                          {enabled ? 1 : 0, QStringLiteral("AC"), tranCode});
}

QVariant TemplateTypeOfPackage(const QString& package)
{
    static const QHash<QString, int> types = {{QStringLiteral("AC"), 100}, {QStringLiteral("IV"), 200},
                                             {QStringLiteral("RE"), 300}, {QStringLiteral("SP"), 400}};
    const auto found = types.constFind(package);
    // The code must match exactly, including case. An empty QVariant, unlike a 0, can go straight
    // into a field as null.
    return found == types.constEnd() ? QVariant() : QVariant(*found);
}

TMasterSets& Masters()
{
    // A child of the run's module: it goes with the module, and a new module gets new sets.
    static QPointer<TMasterSets> sets;
    TdmAccounts& module = dmAccounts();
    // Two cases need new sets: the old ones were deleted with their module, or they still belong
    // to a module that is no longer the current one.
    if (!sets || sets->parent() != &module)
        sets = new TMasterSets(&module);
    return *sets;
}
