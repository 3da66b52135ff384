// The shipping customers: their sets and rules, the checks and the one-transaction save of the
// customer screen, the accounts customer made from a shipping customer ("Booking Party"), and
// the customers taken over from the accounts' customer list.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/ChartCodes.h"
#include "accounts/core/ChartRules.h"
#include "accounts/core/PartySets.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/AccountCodes.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QSqlQuery>
#include <QSqlRecord>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// Trims, so that a field holding only blanks counts as empty in the checks below.
QString text(const ClientDataSet& set, const QString& field)
{
    return set.FieldByName(field).AsString().trimmed();
}

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

// The mandatory-field switches of the setup, in the order the checks list them.
struct MandatoryField {
    // Column of S_SETUP; the field is mandatory when it holds 'Y'.
    const char* setupSwitch;
    // Column of cdsCustomer that may then not be blank.
    const char* field;
    const char* message;
};
// CustomerErrors builds its select from this table and reads the result by the same index, so one
// entry supplies both the column and its check. A new entry needs a switch column of that name in
// S_SETUP.
constexpr MandatoryField mandatoryFields[] = {
    {"CONS_CONTACTPERSON_MANDATORY", "CONTACT_PERSON", "Contact person name not entered"},
    {"CONS_ADDRESS1_MANDATORY", "ADDRESS1", "Address Line 1 not entered"},
    {"CONS_ADDRESS2_MANDATORY", "ADDRESS2", "Address Line 2 not entered"},
    {"CONS_ADDRESS3_MANDATORY", "ADDRESS3", "Address Line 3 not entered"},
    {"CONS_CITY_MANDATORY", "CITY", "City not entered"},
    {"CONS_STATE_MANDATORY", "STATE", "State not entered"},
    {"CONS_COUNTRY_MANDATORY", "COUNTRY", "Country not entered"},
    {"CONS_POSTALCODE_MANDATORY", "POSTAL_CODE", "Postal Code not entered"},
    {"CONS_TELEPHONE_MANDATORY", "TELEPHONE1", "Telephone not entered"},
    {"CONS_EMAIL_MANDATORY", "EMAIL", "Email not entered"},
};

// The fields a shipping customer and an accounts party share.
const char* const partyFields[] = {"CONTACT_PERSON", "ADDRESS1", "ADDRESS2", "ADDRESS3", "CITY", "STATE",
                                   "COUNTRY", "TELEPHONE1", "TELEPHONE2", "FACSIMILE"};

// Reports the first error of the last apply only, with a general text when the set recorded none.
QString refusal(const ClientDataSet& set)
{
    const auto& errors = set.LastApplyErrors();
    return errors.empty() ? QStringLiteral("The database refused the change.") : errors.front().Message();
}

} // namespace

void TdmShipping::setUpCustomerSets()
{
    UseAccountsConnection(cdsCustomer, QStringLiteral("select * from S_SHIPCUSTOMER order by CUSTNAME"));
    cdsCustomer.SetUpdateTable(QStringLiteral("S_SHIPCUSTOMER"));
    cdsCustomer.SetKeyFields(QStringLiteral("SHIPCUSTKEY"));
    cdsCustomer.SetIndexFieldNames(QStringLiteral("CUSTNAME"));
    const std::pair<const char*, const char*> labels[] = {
        {"CUSTNAME", "Customer Name"}, {"CONTACT_PERSON", "Contact Person"}, {"ADDRESS1", "Address (1)"},
        {"ADDRESS2", "Address (2)"},   {"ADDRESS3", "Address (3)"},         {"CITY", "City"},
        {"STATE", "State"},            {"COUNTRY", "Country"},              {"POSTAL_CODE", "Postal Code"},
        {"TELEPHONE1", "Tel (1)"},     {"TELEPHONE2", "Tel (2)"},           {"FACSIMILE", "Fax"},
        {"COUNTRY_CODE", "Country Code"}};
    for (const auto& [field, label] : labels)
        cdsCustomer.AddField(QLatin1String(field)).SetDisplayLabel(QLatin1String(label));
    for (const char* hidden : {"SHIPCUSTKEY", "ACTIVE_TAG", "IMP_EXP_TAG"})
        cdsCustomer.AddField(QLatin1String(hidden)).SetVisible(false);
    // Calculated from the key: customer 125 gets "~125". This is the code under which the
    // customer's row in ACREMARKS is stored and found. The width of 8 leaves seven characters for
    // the key after the tilde.
    cdsCustomer.AddCalcField(QStringLiteral("ac_code"), platform::db::FieldType::String, 8).SetVisible(false);
    cdsCustomer.OnCalcFields = [](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("ac_code"))
            .SetValue(QStringLiteral("~") + ds.FieldByName(QStringLiteral("SHIPCUSTKEY")).AsString());
    };
    // The key is drawn when the row is appended, not when it is saved, so an abandoned entry
    // leaves a gap in the numbers.
    cdsCustomer.OnNewRecord = [](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("SHIPCUSTKEY")).SetValue(GetGenId(QStringLiteral("S_SHIPCUSTKEY")));
        ds.FieldByName(QStringLiteral("IMP_EXP_TAG")).SetValue(QStringLiteral("A"));
        ds.FieldByName(QStringLiteral("ACTIVE_TAG")).SetValue(QStringLiteral("A"));
    };
    // Stored names carry no outer blanks, which the exact lookup by name and the Locate after a
    // save rely on.
    cdsCustomer.BeforePost = [](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("CUSTNAME")).SetValue(text(ds, QStringLiteral("CUSTNAME")));
    };

    UseAccountsConnection(cdsAcRemarks, QStringLiteral("select * from ACREMARKS where AC_CODE = :ac_code"));
    cdsAcRemarks.SetUpdateTable(QStringLiteral("ACREMARKS"));
    cdsAcRemarks.SetKeyFields(QStringLiteral("AC_CODE"));
    // Ties the remarks to the current customer: its ac_code supplies the :ac_code parameter of the
    // select.
    cdsAcRemarks.SetMasterSource(&cdsCustomer, QStringLiteral("ac_code"), QStringLiteral("AC_CODE"));
    cdsAcRemarks.OnNewRecord = [this](ClientDataSet& ds) {
        ds.FieldByName(QStringLiteral("AC_CODE")).SetValue(cdsCustomer.FieldByName(QStringLiteral("ac_code")).Value());
    };
    for (ClientDataSet* set : {&cdsCustomer, &cdsAcRemarks})
        dmAccounts().KeepReconcileErrors(*set);
}

// Checks the current customer and returns an empty text when nothing is missing. Otherwise the
// messages are numbered in the order found: with a blank name and a blank mandatory city, the
// lines are "1. Customer name not entered", "2. City not entered" and the closing request to fix
// them.
QString TdmShipping::CustomerErrors()
{
    QStringList missing;
    // Required whatever the setup says.
    if (text(cdsCustomer, QStringLiteral("CUSTNAME")).isEmpty())
        missing << QStringLiteral("Customer name not entered");
    QStringList switches;
    for (const MandatoryField& check : mandatoryFields)
        switches << QLatin1String(check.setupSwitch);
    // Fetches the switches in one row, in the order of mandatoryFields, so that column i belongs
    // to entry i.
    QSqlQuery setup = platform::db::execute(
        cdsCustomer.Connection(), QStringLiteral("select first 1 %1 from S_SETUP").arg(switches.join(QStringLiteral(", "))));
    // Without a setup row only the name is checked.
    const bool hasSetup = setup.next();
    for (int i = 0; hasSetup && i < int(std::size(mandatoryFields)); ++i)
        if (setup.value(i).toString().trimmed() == QLatin1String("Y") &&
            text(cdsCustomer, QLatin1String(mandatoryFields[i].field)).isEmpty())
            missing << QLatin1String(mandatoryFields[i].message);
    if (missing.isEmpty())
        return {};
    QStringList lines;
    for (int i = 0; i < missing.size(); ++i)
        lines << QString::number(i + 1) + QStringLiteral(". ") + missing[i];
    lines << QStringLiteral("Please fix the above error(s), then save");
    return lines.join(QLatin1Char('\n'));
}

// Posts the open edits, writes remarks and customer in one transaction, and then rereads the
// lists. CustomerErrors is not called here, so a caller that wants its checks must run it first. A
// refusal by the database leaves as EZnException, before either commit.
void TdmShipping::SaveCustomer(bool bookingParty)
{
    if (editing(cdsCustomer))
        cdsCustomer.Post();
    // An alternate address without a name is not kept.
    if (editing(cdsAcRemarks)) {
        if (text(cdsAcRemarks, QStringLiteral("AC_NAME11")).isEmpty())
            cdsAcRemarks.Cancel();
        else
            cdsAcRemarks.Post();
    }
    // Taken before the refresh, which may move the set to another row; both Locate calls below
    // need it.
    const QString name = text(cdsCustomer, QStringLiteral("CUSTNAME"));
    {
        platform::db::Transaction transaction(cdsCustomer.Connection());
        platform::db::UpdateBatch batch;
        // A result above zero means that rows were refused; a single one is enough to abandon the
        // whole save.
        if (batch.Apply(cdsAcRemarks, 0) > 0)
            throw EZnException(refusal(cdsAcRemarks));
        if (batch.Apply(cdsCustomer, 0) > 0)
            throw EZnException(refusal(cdsCustomer));
        // Runs inside this transaction, so the account and the customer are stored together or not
        // at all. Its result is not looked at: when it adds nothing, for instance because the
        // account name is taken, the customer is still saved.
        if (bookingParty)
            InsertCustomer();
        // The database commits first: if that throws, batch.Commit is not reached and the change
        // logs are not settled for rows that were never stored.
        transaction.commit();
        batch.Commit();
    }
    cdsCustomer.Refresh();
    cdsCustomer.Locate(QStringLiteral("CUSTNAME"), name);
    // The lookup list holds its own copy of the customers and is reopened to take in the change.
    // This happens after the commit, so an exception from here on does not undo the save.
    ClientDataSet& consignees = dmShippingLkp().qryConsigneeL;
    consignees.Close();
    consignees.Open();
    consignees.Locate(QStringLiteral("CUSTNAME"), name);
}

// Makes a debtor account from the current customer and returns its code, or an empty text when
// nothing was added. The name is put in upper case, so "Acme Ltd" becomes the account "ACME LTD".
// The method opens no transaction of its own; the caller must hold one on the same connection.
QString TdmShipping::InsertCustomer()
{
    const QString name = text(cdsCustomer, QStringLiteral("CUSTNAME")).toUpper();
    TPartySets parties(QStringLiteral("D"));
    const QString debtorGroup = parties.DefaultSubGroup();
    const QSqlDatabase db = cdsCustomer.Connection();
    // A party row of that name without its account would be left half made: neither is added.
    if (name.isEmpty() || debtorGroup.isEmpty() || chart::AccountNameTaken(name) ||
        !platform::db::selectValue(db, QStringLiteral("select first 1 1 from PARTYMAS where AC_NAME = ?"), {name}).isNull())
        return {};
    parties.OpenSubGroup(debtorGroup);
    // Sub-groups with codes typed by hand take the alphabetic code here as well: a shipping
    // customer carries no account code to type.
    const QString code = parties.CodeMode() == QString(chart::NumericCodes) ? chart::NextNumericAccountCode(debtorGroup)
                                                                            : GetNextAlphaAccountCode(name, debtorGroup);
    // Unlike the quiet return above, this throws, so SaveCustomer does not commit and the customer
    // is not stored either.
    if (code.isEmpty())
        throw EZnException(QStringLiteral("No account code could be given to ") + name);
    ClientDataSet& party = parties.cdsParty;
    party.Append();
    party.FieldByName(QStringLiteral("AC_CODE")).SetValue(code);
    party.FieldByName(QStringLiteral("AC_NAME")).SetValue(name);
    party.FieldByName(QStringLiteral("PARENT_CODE")).SetValue(debtorGroup);
    // Only the shared fields are carried over; the customer's POSTAL_CODE and EMAIL are not among
    // them.
    for (const char* field : partyFields)
        party.FieldByName(QLatin1String(field)).SetValue(cdsCustomer.FieldByName(QLatin1String(field)).Value());
    party.Post();
    platform::db::UpdateBatch batch;
    parties.WritePartyRows(batch, true);
    // The caller's transaction decides; the batch only keeps the party set's change log.
    batch.Commit();
    return code;
}

// Adds a customer for each account name in sub-groups of type 'R' that is not yet in cdsCustomer,
// and returns how many were added. The left join also brings accounts without a PARTYMAS row;
// their contact and address fields arrive null.
int TdmShipping::AppendCustomersFromAccounts()
{
    const QSqlDatabase db = cdsCustomer.Connection();
    QSqlQuery accounts = platform::db::execute(
        db, QStringLiteral("select A.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.CITY, P.STATE, "
                           "P.COUNTRY, P.TELEPHONE1, P.TELEPHONE2, P.FACSIMILE from ACMASTER A "
                           "join ACLEVEL3 L on L.L3_CODE = A.PARENT_CODE and L.SUBGROUP_TYPE = 'R' "
                           "left join PARTYMAS P on P.AC_CODE = A.AC_CODE order by A.AC_NAME"));
    // Names are compared trimmed but with case: "Acme" and "ACME" count as two customers.
    QSet<QString> names;
    for (cdsCustomer.First(); !cdsCustomer.Eof(); cdsCustomer.Next())
        names.insert(text(cdsCustomer, QStringLiteral("CUSTNAME")));
    int appended = 0;
    // Bound controls would otherwise follow the set through each appended row. Both the normal
    // path and the catch block must enable them again.
    cdsCustomer.DisableControls();
    try {
        while (accounts.next()) {
            const QString name = accounts.value(0).toString().trimmed();
            if (name.isEmpty() || names.contains(name))
                continue;
            // Two accounts of the same name thus add one customer, from the first row read.
            names.insert(name);
            cdsCustomer.Append();
            cdsCustomer.FieldByName(QStringLiteral("CUSTNAME")).SetValue(name);
            // Column 0 is the name, so field i comes from column i + 1: CONTACT_PERSON (0) from
            // column 1, FACSIMILE (9) from column 10. The select and partyFields must keep the
            // same order.
            for (int i = 0; i < int(std::size(partyFields)); ++i)
                cdsCustomer.FieldByName(QLatin1String(partyFields[i])).SetValue(accounts.value(i + 1));
            cdsCustomer.Post();
            ++appended;
        }
        platform::db::Transaction transaction(db);
        platform::db::UpdateBatch batch;
        // The rows go in together: one refusal throws before the commit, and none of them is
        // stored.
        if (batch.Apply(cdsCustomer, 0) > 0)
            throw EZnException(refusal(cdsCustomer));
        transaction.commit();
        batch.Commit();
    } catch (...) {
        cdsCustomer.EnableControls();
        throw;
    }
    cdsCustomer.EnableControls();
    cdsCustomer.First();
    return appended;
}

// Cuts at commas and trims each piece; the first three are put in upper case, the fourth is kept
// as typed. "Dock Road, Leith, Scotland, eh6" gives "DOCK ROAD", "LEITH", "SCOTLAND" and "eh6".
// Missing pieces come back empty, and those after the fourth are dropped.
TdmShipping::CustomerAddress TdmShipping::SplitCustomerAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const auto part = [&parts](int i) { return i < parts.size() ? parts[i].trimmed() : QString(); };
    return {part(0).toUpper(), part(1).toUpper(), part(2).toUpper(), part(3)};
}
