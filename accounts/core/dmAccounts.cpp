/*
 * Sets up the accounting data module and runs its session and its master saves. The constructor
 * gives the sets their statements and handlers, registers the first module as the program's
 * currency lookup and subscribes to the session. SessionOpened then takes the company's values,
 * forgets what was remembered and closes the lookups, so that they are read again for the company
 * now open. Saves go through SaveMasterSets, which writes in one transaction and afterwards
 * rereads the sets and the lookups that depend on them.
 */
#include "accounts/core/dmAccounts.h"

#include "accounts/core/ChartSets.h"
#include "accounts/core/JobSets.h"
#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/PostDatedSets.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SessionEvents.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::Field;

namespace {

// The module dmAccounts returns: the first one built while none is registered. When it is
// destroyed this becomes null again, and another module still alive does not take its place.
TdmAccounts* instance = nullptr;

void lookupOf(ClientDataSet& lookup, const QString& select)
{
    UseAccountsConnection(lookup, select);
    lookup.SetReadOnly(true);
}

// Only the first refused row's text is given; the fixed sentence covers a set that recorded no
// error.
QString refusalText(const ClientDataSet& set)
{
    const auto& errors = set.LastApplyErrors();
    return errors.empty() ? QStringLiteral("The changes could not be saved.") : errors.front().Message();
}

} // namespace

TdmAccounts::TdmAccounts(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsCountry, QStringLiteral("select COUNTRY_CODE, COUNTRY_NAME, NATIONALITY, CURRENCY_CODE, "
                                                    "LANGUAGE from COUNTRY order by COUNTRY_CODE"));

    UseAccountsConnection(cdsTags, QStringLiteral("select TAG_ID, TAG_DESCRIPTION from TAGS order by TAG_DESCRIPTION"));
    cdsTags.OnNewRecord = [this](ClientDataSet& ds) { cdsTagsNewRecord(ds); };

    UseAccountsConnection(cdsTerms, QStringLiteral("select TERMSKEY, TERMSDESC, TERMSTYPE, ENDOFMONTH, NOOFDAYS "
                                                  "from TERMS order by TERMSKEY"));
    cdsTerms.OnNewRecord = [this](ClientDataSet& ds) { cdsTermsNewRecord(ds); };
    // The handlers belong to the fields, so both fields are declared here, ahead of the set's
    // opening.
    cdsTerms.AddField(QStringLiteral("TERMSTYPE")).OnChange = [this](Field& f) { cdsTermsTERMSTYPEChange(f); };
    cdsTerms.AddField(QStringLiteral("ENDOFMONTH")).OnChange = [this](Field& f) { cdsTermsENDOFMONTHChange(f); };
    setUpVoucherCounters();
    setUpVoucherLookups();
    setUpListLookups();
    setUpVoucherHeader();
    setUpVoucherLines();
    setUpTaxPosting();
    for (ClientDataSet* master : {&cdsCountry, &cdsTags, &cdsTerms})
        KeepReconcileErrors(*master);

    lookupOf(cdsCurrencyL, QStringLiteral("select CURRENCY_CODE, CURRENCY_NAME, PREFIX, SUFFIX, CONV_FACTOR, DECIMALS, "
                                          "TAX_ENABLED from CURRENCY order by CURRENCY_CODE"));
    lookupOf(cdsTagsL, QStringLiteral("select TAG_ID, TAG_DESCRIPTION from TAGS order by TAG_DESCRIPTION"));
    lookupOf(cdsTermsL, QStringLiteral("select TERMSKEY, TERMSDESC, TERMSTYPE, ENDOFMONTH, NOOFDAYS "
                                       "from TERMS order by TERMSDESC"));

    if (!instance) {
        instance = this;
        SetCurrencyLookup(this);
    }
    // The callback holds this module's address, so the key is kept for the destructor to
    // unsubscribe with.
    sessionKey_ = SubscribeSession([this](const SessionValues& values) { SessionOpened(values); });
}

void TdmAccounts::setUpVoucherLookups()
{
    // The left joins keep an account whose group chain is broken; its group columns are then null.
    lookupOf(cdsAcmasterL,
             QStringLiteral("SELECT M.AC_CODE, M.AC_NAME, M.PARENT_CODE, M.BILL_ALLOCATION, M.MAX_LIMIT, M.PREFIX, "
                            "M.ACTIVEACC, M.TAX_CODE, L3.L3_CODE, L3.L3_NAME, M.CURRENCY_CODE, L3.SUBGROUP_TYPE, "
                            "L3.ALPHA_CODES, L2.L2_CODE, L1.L1_CODE, L1.PL_BS, L1.DR_CR FROM ACMASTER M "
                            "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                            "LEFT JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                            "LEFT JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE ORDER BY M.AC_CODE"));
    lookupOf(cdsTaxL, QStringLiteral("SELECT TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT FROM TAX "
                                     "ORDER BY TAX_CODE"));
    lookupOf(cdsDefAcMasL, QStringLiteral("SELECT * FROM DEFA_AC"));
    lookupOf(cdsCCentreL, QStringLiteral("SELECT CCKEY, CCCODE, CCDESC, CTYPE FROM CCENTRE ORDER BY CCCODE"));
    // STATUS1 and STATUS2 get no value here, so they must be set before the lookup can list jobs.
    // Giving both the same status lists that status alone.
    lookupOf(fdqJobDeptL, QStringLiteral("SELECT JOB_NO, DEPTCODE, JOB_DESCRIPTION, CONTCODE, JOB_DATE, STATUS, "
                                         "PERCENT_COMPLETED FROM JOB_DEPT WHERE STATUS = :STATUS1 OR STATUS = :STATUS2 "
                                         "ORDER BY DEPTCODE, JOB_NO"));
}

void TdmAccounts::SessionOpened(const SessionValues& values)
{
    // Checked before any member changes, so a refused company leaves the module's values as they
    // were.
    if (values.period.baseCurrency.isEmpty())
        throw InitError(QStringLiteral("The company has no base currency."));
    if (!values.yearChanged)
        userId_ = values.userId;
    period_ = values.period;
    TrStDate = period_.trStDate;
    TrEnDate = period_.trEnDate;
    SetAC_BaseCurrencyDecimals(values.baseCurrencyDecimals);
    // What was remembered belongs to the company or year that was open before. The currency
    // list opens with the session: amounts in words and formats read it from the first print.
    CurrenciesChanged();
    cdsCurrencyL.Close();
    cdsCurrencyL.Open();
    columns_.clear();
    for (ClientDataSet* lookup : sessionLookups())
        lookup->Close();
    SetFormDisplayFormats(*this);
}

// The same format goes to the member and to two global formats, so code reading the globals
// follows the base currency as well.
void TdmAccounts::SetAC_BaseCurrencyDecimals(int value)
{
    baseCurrencyDecimals_ = value;
    baseAmountFormat_ = GetPlainFormat(value);
    gvBaseAmountFormat = baseAmountFormat_;
    gvAmountFormat = baseAmountFormat_;
}

void TdmAccounts::cdsACRaiseErrorMessage(ClientDataSet&, const platform::db::ReconcileError& error,
                                         platform::db::UpdateKind, platform::db::ReconcileAction&)
{
    SetAC_ErrorMessage(error.Message());
}

void TdmAccounts::KeepReconcileErrors(ClientDataSet& set)
{
    // This replaces a reconcile handler the set already had. The handler captures the module, so a
    // set bound here must not apply changes after the module is gone.
    set.OnReconcileError = [this](ClientDataSet& ds, const platform::db::ReconcileError& error,
                                  platform::db::UpdateKind kind, platform::db::ReconcileAction& action) {
        cdsACRaiseErrorMessage(ds, error, kind, action);
    };
}

TdmAccounts::~TdmAccounts()
{
    // Unsubscribing comes first, so that no session event reaches a module being taken down.
    UnsubscribeSession(sessionKey_);
    // Destroying a module that was never registered must leave the registered one and its currency
    // lookup in place.
    if (instance == this) {
        SetCurrencyLookup(nullptr);
        instance = nullptr;
    }
}

void TdmAccounts::SaveMasterSet(ClientDataSet& set, const std::vector<ClientDataSet*>& lookups)
{
    SaveMasterSets({&set}, lookups);
}

// The list must not be empty, and its sets must share one connection, since the transaction is
// opened on that of the first. With two sets, a refusal in the second also undoes the rows already
// written for the first.
void TdmAccounts::SaveMasterSets(const std::vector<ClientDataSet*>& sets, const std::vector<ClientDataSet*>& lookups)
{
    {
        platform::db::Transaction transaction(sets.front()->Connection());
        platform::db::UpdateBatch batch;
        // The throw leaves the block before either commit, which is what rolls the database back
        // and keeps the changes pending.
        for (ClientDataSet* set : sets)
            if (batch.Apply(*set, 0) > 0)
                throw EZnException(refusalText(*set));
        transaction.commit();
        // The batch is settled only after the database has committed; the other way round, a
        // failed commit would leave the sets treating unsaved rows as saved.
        batch.Commit();
    }
    // From here on the changes are stored, so an error while rereading does not mean that the save
    // failed.
    for (ClientDataSet* set : sets)
        set->Refresh();
    // A lookup that was closed before the save is open after it.
    for (ClientDataSet* lookup : lookups) {
        lookup->Close();
        lookup->Open();
        // Decimals are remembered by code: without this, a currency changed from 2 to 3 decimals
        // would still be answered with 2.
        if (lookup == &cdsCurrencyL)
            forgetDecimals();
    }
}

void TdmAccounts::OpenWhenClosed(ClientDataSet& lookup)
{
    if (!lookup.Active())
        lookup.Open();
}

void TdmAccounts::cdsTagsNewRecord(ClientDataSet& dataSet)
{
    // The number is drawn when the row is started, not when it is posted or saved.
    dataSet.FieldByName(QStringLiteral("TAG_ID")).SetValue(GetGenId(QStringLiteral("TAG_ID")));
}

void TdmAccounts::cdsTermsNewRecord(ClientDataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("TERMSKEY")).SetValue(GetGenId(QStringLiteral("TERMSKEY")));
    // This also fires the field's change handler, which does nothing for 0.
    dataSet.FieldByName(QStringLiteral("TERMSTYPE")).SetValue(0);
}

// This handler and the one of ENDOFMONTH set each other's field without looping. Setting TERMSTYPE
// to 1 writes "N", on which the other handler does not act; setting ENDOFMONTH to "Y" writes 0,
// which this one ignores.
void TdmAccounts::cdsTermsTERMSTYPEChange(Field& field)
{
    if (field.AsInteger() == 1)
        field.DataSet().FieldByName(QStringLiteral("ENDOFMONTH")).SetValue(QStringLiteral("N"));
}

void TdmAccounts::cdsTermsENDOFMONTHChange(Field& field)
{
    if (field.AsString() == QLatin1String("Y"))
        field.DataSet().FieldByName(QStringLiteral("TERMSTYPE")).SetValue(0);
}

// The reference is good only while the registered module lives; a call after its destruction
// throws just as one before its creation does.
TdmAccounts& dmAccounts()
{
    if (!instance)
        throw std::logic_error("The accounting data module was not created.");
    return *instance;
}
