/*
 * Holds the data sets behind the settings form and the rules for saving them. Open loads the sets,
 * some of them shared with the accounts and login modules, and narrows the voucher types and
 * counters to the edition; Close takes those filters off again. Edits to years, periods, control
 * accounts and keys stay pending until their Save method writes them in one transaction, while
 * side-menu edits and group assignments reach the database at once. Periods are the detail rows of
 * the current financial year, so moving in the years also changes which periods the methods work
 * on. Setup() hands out the one shared object, owned by the accounts module.
 */
#include "accounts/core/SetupSets.h"

#include "accounts/core/MasterSets.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/AdministratorGroups.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/FormHost.h"
#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/MailSecret.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// Trimmed, so a field holding only blanks counts as empty in the checks that use it.
QString text(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString().trimmed();
}

// Writes the pending rows of the sets, in order, in one transaction; a refused row rolls all
// back, leaves every change pending and raises the database's text.
void writeSets(const std::vector<ClientDataSet*>& sets)
{
    // The list must not be empty, and its sets must share one connection: the transaction is
    // opened on that of the first set. Leaving by the exception skips the commit.
    platform::db::Transaction transaction(sets.front()->Connection());
    for (ClientDataSet* set : sets)
        if (set->ApplyUpdates(0) > 0)
            throw EZnException(set->LastApplyErrors().empty() ? QStringLiteral("The changes could not be saved.")
                                                              : set->LastApplyErrors().front().Message());
    transaction.commit();
}

// Moves a row still being edited into the set's pending changes, so that a following writeSets
// includes it. A closed set, or one that is just browsing, is left alone, which lets callers use
// this without checking first.
void postPending(ClientDataSet& set)
{
    if (set.Active() && set.State() != DataSetState::Browse)
        set.Post();
}

// Decides by the name alone, in any letter case and at any position: "Cloud_Secret" matches,
// "CLOUD_KEY" does not.
bool isSecretKey(const QString& keyName)
{
    return keyName.contains(QLatin1String("SECRET"), Qt::CaseInsensitive);
}

} // namespace

// The filter picks types by the package flags of the edition and drops those without an accounts
// name. An edition not in the table gives an empty string, which Open takes as "no filter", so
// every voucher type is then shown.
QString VoucherTypeFilterOfEdition(const QString& edition)
{
    static const QHash<QString, QString> filters{
        {"ZENTUA", "ISACTRAN=1 AND TRAN_NAME_AC <>''"},
        {"ZENTUI", "(ISACTRAN=1 OR ISIVTRAN=1) AND TRAN_NAME_AC <>''"},
        {"ZENTUIP", "(ISACTRAN=1 OR ISIVTRAN=1) AND TRAN_NAME_AC <>''"},
        {"ZENTUIS", "(ISACTRAN=1 OR ISIVTRAN=1) AND TRAN_NAME_AC <>''"},
        {"ZENTUR", "(ISACTRAN=1 OR ISRETRAN=1) AND TRAN_NAME_AC <>''"},
        {"ZENTUS", "(ISACTRAN=1 OR ISSPTRAN=1) AND TRAN_NAME_AC <>''"},
        {"ZENTUSP", "(ISACTRAN=1 OR ISSPTRAN=1) AND TRAN_NAME_AC <>''"},
        {"ZENTURP", "(ISACTRAN=1 OR ISIVTRAN=1 OR ISRETRAN=1) AND TRAN_NAME_AC <>''"},
    };
    return filters.value(edition);
}

// Unlisted editions fall back to "AC". ZENTURP starts in "RE" although its voucher types include
// the ISIVTRAN ones as well.
QString StartupPackageOfEdition(const QString& edition)
{
    if (edition == QLatin1String("ZENTUI") || edition == QLatin1String("ZENTUIP") || edition == QLatin1String("ZENTUIS"))
        return QStringLiteral("IV");
    if (edition == QLatin1String("ZENTUR") || edition == QLatin1String("ZENTURP"))
        return QStringLiteral("RE");
    return QStringLiteral("AC");
}

// Gives one entry per calendar month, both end months included. April 2023 to March 2024 gives
// first = 1 April 2023 and last = 31 March 2024, so twelve periods, with February ending on the
// 29th. An end month before the start month gives an empty list, which ExtendLastYear relies on to
// refuse the date.
std::vector<PeriodDates> MonthlyPeriods(int startMonth, int startYear, int endMonth, int endYear)
{
    std::vector<PeriodDates> periods;
    const QDate first(startYear, startMonth, 1);
    // First of the end month, plus a month, less a day: the month's last day without a table of
    // month lengths or leap years.
    const QDate last = QDate(endYear, endMonth, 1).addMonths(1).addDays(-1);
    for (QDate start = first; start <= last; start = start.addMonths(1))
        periods.push_back({start, start.addMonths(1).addDays(-1)});
    return periods;
}

// Swaps which of two menu entries is visible: "S" shows 416 and hides 418, "E" does the reverse,
// and other values leave the menu as it is. Both updates share one transaction, so a failure
// cannot leave both entries shown or both hidden.
void ShowBankReconciliationOfType(const QString& type)
{
    int shown = 0;
    int hidden = 0;
    if (type == QLatin1String("S")) {
        shown = 416;
        hidden = 418;
    } else if (type == QLatin1String("E")) {
        shown = 418;
        hidden = 416;
    } else {
        return;
    }
    const QSqlDatabase db = AccountsConnection();
    platform::db::Transaction transaction(db);
    const QString sql = QStringLiteral("update MODULES set SHOWITEM = ? where PKGCODE = 'AC' and FORMNO = ?");
    platform::db::execute(db, sql, {1, shown});
    platform::db::execute(db, sql, {0, hidden});
    transaction.commit();
}

// The three values are stored per company code and belong together: package, form number and
// caption describe the same start form, so they have to be changed as a set.
void SetStartupVoucherType(int formNo, const QString& tranName)
{
    RegWriteStringEx(QStringLiteral("StartupPkg"), gvCompanyCode, StartupPackageOfEdition(gvEditionCode));
    RegWriteStringEx(QStringLiteral("StartupTag"), gvCompanyCode, QString::number(formNo));
    RegWriteStringEx(QStringLiteral("StartupCaption"), gvCompanyCode, tranName);
}

// Sets up queries, keys and event handlers; the sets are opened later, by Open and ShowGroups.
TSetupSets::TSetupSets(QObject* parent) : QObject(parent)
{
    // Read-only because each row is joined with the group's name; AddGroups and DeleteGroups
    // change CODEFIL3 by direct statements and then reload this set.
    UseAccountsConnection(cdsCodeFil3, QStringLiteral("select C.TRAN_CODE, C.CTYPE, C.AC_CODE, L3.L3_NAME from CODEFIL3 C "
                                                      "left join ACLEVEL3 L3 on L3.L3_CODE = C.AC_CODE "
                                                      "where C.TRAN_CODE = :TRAN_CODE and C.CTYPE = :CTYPE "
                                                      "order by C.AC_CODE"));
    cdsCodeFil3.SetReadOnly(true);
    UseAccountsConnection(cdsLevel3L, QStringLiteral("select L3_CODE, L3_NAME from ACLEVEL3 order by L3_CODE"));
    cdsLevel3L.SetReadOnly(true);

    UseAccountsConnection(cdsDefaAc, QStringLiteral("select * from DEFA_AC"));
    cdsDefaAc.SetUpdateTable(QStringLiteral("DEFA_AC"));
    // No key fields are named for this table, so a row to be updated is found by comparing all its
    // columns.
    cdsDefaAc.SetUpdateMode(platform::db::UpdateMode::WhereAll);

    UseAccountsConnection(cdsFinYear, QStringLiteral("select * from FINYEAR order by FIN_YR_CODE"));
    cdsFinYear.SetUpdateTable(QStringLiteral("FINYEAR"));
    cdsFinYear.SetKeyFields(QStringLiteral("FIN_YR_CODE"));
    cdsFinYear.AddCalcField(QStringLiteral("yearstr"), platform::db::FieldType::String, 30);
    cdsFinYear.OnCalcFields = [](ClientDataSet& years) {
        const auto number = [&years](const char* field) { return years.FieldByName(QLatin1String(field)).AsInteger(); };
        years.FieldByName(QStringLiteral("yearstr"))
            .SetValue(FinancialYearText(number("START_MONTH"), number("START_YEAR"), number("END_MONTH"), number("END_YEAR")));
    };

    UseAccountsConnection(cdsPeriods, QStringLiteral("select * from PERIODS where FIN_YR_CODE = :FIN_YR_CODE order by PERIOD"));
    cdsPeriods.SetUpdateTable(QStringLiteral("PERIODS"));
    cdsPeriods.SetKeyFields(QStringLiteral("FIN_YR_CODE;PERIOD"));
    // The year's code feeds the query parameter, so the set holds the periods of the current year
    // and no others.
    cdsPeriods.SetMasterSource(&cdsFinYear, QStringLiteral("FIN_YR_CODE"));
    cdsPeriods.AddCalcField(QStringLiteral("periodstr"), platform::db::FieldType::String, 30);
    cdsPeriods.OnCalcFields = [](ClientDataSet& periods) {
        const QDate start = periods.FieldByName(QStringLiteral("START_DATE")).AsDateTime().date();
        // The English locale is fixed so that month names do not vary with the user's system: 1
        // April 2024 reads "2024 - April". A row without a start date gets an empty text.
        periods.FieldByName(QStringLiteral("periodstr"))
            .SetValue(start.isValid() ? QLocale(QLocale::English).toString(start, QStringLiteral("yyyy - MMMM")) : QString());
    };
    // Changing a period changes its year: the year's status follows its periods at the save.
    cdsPeriods.AfterEdit = [this](ClientDataSet&) {
        // The state is checked first so that a year already being edited is not put into edit a
        // second time.
        if (cdsFinYear.State() == DataSetState::Browse)
            cdsFinYear.Edit();
    };

    UseAccountsConnection(cdsSideMenu, QStringLiteral("select PKGCODE, FORMNO, FORMDESCRIPTION, MENUGROUP, MENUORDER, "
                                                      "MENUGROUPORDER from MODULES where SHOWITEM = 1 "
                                                      "order by PKGCODE, MENUGROUP, MENUORDER, FORMDESCRIPTION"));
    cdsSideMenu.SetUpdateTable(QStringLiteral("MODULES"));
    cdsSideMenu.SetKeyFields(QStringLiteral("PKGCODE;FORMNO"));
    // Typing an existing group's name also takes over that group's position. A name not found in
    // cdsMenuGroups leaves MENUGROUPORDER unchanged; PutInNewGroup sets it for new groups.
    cdsSideMenu.AddField(QStringLiteral("MENUGROUP")).OnChange = [this](platform::db::Field& group) {
        const QVariant order = cdsMenuGroups.Lookup(QStringLiteral("MENUGROUP"), {group.AsString().trimmed()},
                                                    QStringLiteral("MENUGROUPORDER"));
        if (!order.isNull())
            group.DataSet().FieldByName(QStringLiteral("MENUGROUPORDER")).SetValue(order);
    };
    // Every posted row is written straight away, so this page needs no separate save. The menu is
    // rebuilt after the commit; if the database refuses the row, writeSets throws and the old menu
    // stays.
    cdsSideMenu.AfterPost = [this](ClientDataSet& menu) {
        writeSets({&menu});
        rebuildSideMenu();
    };
    // One row per group, hidden entries included. Null and empty group names fall together, and
    // where entries of a group differ in MENUGROUPORDER the highest counts.
    UseAccountsConnection(cdsMenuGroups, QStringLiteral("select coalesce(MENUGROUP, '') as MENUGROUP, "
                                                        "max(MENUGROUPORDER) as MENUGROUPORDER from MODULES "
                                                        "group by 1 order by 2, 1"));
    cdsMenuGroups.SetReadOnly(true);

    UseAccountsConnection(cdsKeyPairs, QStringLiteral("select ID, KEY_NAME, KEY_VALUE from KEYPAIRS order by ID"));
    cdsKeyPairs.SetUpdateTable(QStringLiteral("KEYPAIRS"));
    cdsKeyPairs.SetKeyFields(QStringLiteral("ID"));
    // The ID is drawn when the row is started, because it is the key by which the row is later
    // written.
    cdsKeyPairs.OnNewRecord = [](ClientDataSet& keys) {
        keys.FieldByName(QStringLiteral("ID")).SetValue(GetNextGenId(keys.Connection(), QStringLiteral("GEN_KEYPAIRS")));
    };
    // A secret is sealed as it is entered; a value that is already sealed stays as it is.
    cdsKeyPairs.BeforePost = [](ClientDataSet& keys) {
        platform::db::Field& value = keys.FieldByName(QStringLiteral("KEY_VALUE"));
        if (isSecretKey(text(keys, "KEY_NAME")) && !value.AsString().isEmpty() && !OpenMailPassword(value.AsString()))
            value.SetValue(SealMailPassword(value.AsString()));
    };
}

// The order matters: the filtered voucher types decide which counters are offered, and the years
// must be open before the periods that depend on them.
void TSetupSets::Open()
{
    ClientDataSet& types = Masters().cdsTranCtrl;
    ReopenDataSet(types);
    const QString filter = VoucherTypeFilterOfEdition(gvEditionCode);
    if (!filter.isEmpty()) {
        types.SetFilter(filter);
        types.SetFiltered(true);
    }
    // Counters of voucher types the edition does not offer stay out of sight.
    QStringList offered;
    // Collects codes from the filtered view, so the edition's filter has to be active before this
    // loop.
    for (int row = 0; row < types.ViewCount(); ++row)
        offered << QString::number(types.ValueAt(row, types.FieldByName(QStringLiteral("TRAN_CODE"))).toInt());
    TdmAccounts& dm = dmAccounts();
    dm.cdsTranNo.Close();
    dm.cdsTranNo.SetParam(QStringLiteral("FIN_YR_CODE"), dm.AC_ActiveFinYrCode());
    // With types 1, 2 and 5 offered the filter ends in "AND TRAN_CODE IN (1,2,5)". With none
    // offered the IN part is left out, as an empty list would not be a valid expression, and just
    // the range 1 to 99 applies.
    dm.cdsTranNo.SetFilter(QStringLiteral("TRAN_CODE > 0 AND TRAN_CODE < 100 ") +
                           (offered.isEmpty() ? QString() : QStringLiteral("AND TRAN_CODE IN (") + offered.join(',') + ')'));
    dm.cdsTranNo.SetFiltered(true);
    dm.cdsTranNo.Open();
    ReopenDataSet(dm.cdsTranCtrlL);
    for (ClientDataSet* set : {&cdsDefaAc, &cdsLevel3L, &cdsFinYear, &cdsSideMenu, &cdsMenuGroups})
        ReopenDataSet(*set);
    ReopenDataSet(dm.cdsAcmasterL);
    ReopenDataSet(cdsPeriods);
    // Starts on the year with the highest code, and the periods follow it.
    cdsFinYear.Last();
    // Other users get no key pairs loaded at all; the set simply stays closed for them.
    if (gvUserID == QLatin1String(DatabaseAdministratorUser))
        ReopenDataSet(cdsKeyPairs);

    ClientDataSet& company = LoginDataMod->cdsCompany;
    TdmAccounts::OpenWhenClosed(company);
    // A blank reports folder is given a default here, so opening the settings can itself change
    // the company row.
    if (!company.IsEmpty() && text(company, "REPORTS_FOLDER").isEmpty()) {
        company.Edit();
        company.FieldByName(QStringLiteral("REPORTS_FOLDER")).SetValue(QStringLiteral("Reports"));
        company.Post();
    }
}

// Posts a side-menu row still in edit, which its AfterPost then writes. Open edits in the other
// sets are not posted here, so they must be saved beforehand.
void TSetupSets::Close()
{
    postPending(cdsSideMenu);
    ClientDataSet& types = Masters().cdsTranCtrl;
    // The voucher types and counters belong to other modules; a filter left on would hide rows
    // from their next user.
    types.SetFiltered(false);
    types.SetFilter({});
    types.Close();
    TdmAccounts& dm = dmAccounts();
    dm.cdsTranNo.SetFiltered(false);
    dm.cdsTranNo.SetFilter({});
    dm.cdsTranNo.Close();
    for (ClientDataSet* set : {&cdsCodeFil3, &cdsDefaAc, &cdsFinYear, &cdsPeriods, &cdsSideMenu, &cdsMenuGroups,
                               &cdsKeyPairs, &cdsLevel3L})
        set->Close();
}

// The set is closed first because new parameters take effect when the query is opened again.
void TSetupSets::ShowGroups(int tranCode, const QString& ctype)
{
    cdsCodeFil3.Close();
    cdsCodeFil3.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    cdsCodeFil3.SetParam(QStringLiteral("CTYPE"), ctype);
    cdsCodeFil3.Open();
}

// Groups already assigned are skipped, so adding all groups again does not fail on existing rows.
// The check runs before the first insert, so groupCodes should name each code once.
void TSetupSets::AddGroups(int tranCode, const QString& ctype, const QStringList& groupCodes)
{
    QStringList missing;
    for (const QString& code : groupCodes)
        if (!dmAccounts().Found(QStringLiteral("CODEFIL3"), {{"TRAN_CODE", tranCode}, {"CTYPE", ctype}, {"AC_CODE", code}}))
            missing << code;
    changeGroups(tranCode, ctype, missing,
                 QStringLiteral("insert into CODEFIL3 (TRAN_CODE, CTYPE, AC_CODE) values (?, ?, ?)"),
                 QStringLiteral("Addition to CODEFIL3 failed."));
}

void TSetupSets::DeleteGroups(int tranCode, const QString& ctype, const QStringList& groupCodes)
{
    changeGroups(tranCode, ctype, groupCodes,
                 QStringLiteral("delete from CODEFIL3 where TRAN_CODE = ? and CTYPE = ? and AC_CODE = ?"),
                 QStringLiteral("Deletion from CODEFIL3 failed."));
}

// For groups A, B and C with B failing, A stays changed, B is rolled back and C is not tried. The
// statement must take its parameters in the order type, ctype, group.
void TSetupSets::changeGroups(int tranCode, const QString& ctype, const QStringList& groupCodes, const QString& statement,
                              const QString& failure)
{
    // Each group is its own change: the groups before a failing one stay done.
    const QSqlDatabase db = AccountsConnection();
    for (const QString& code : groupCodes) {
        try {
            platform::db::Transaction transaction(db);
            platform::db::execute(db, statement, {tranCode, ctype, code});
            transaction.commit();
        } catch (const std::exception&) {
            // Reloads before raising the error, so the grid shows the groups that did go through.
            // The caller's short text replaces the database's message.
            ShowGroups(tranCode, ctype);
            throw EZnException(failure);
        }
    }
    ShowGroups(tranCode, ctype);
}

// Changes the periods of the current year in memory; SaveYears writes them and CancelYears takes
// them back.
void TSetupSets::LockAllPeriods(bool locked)
{
    if (cdsFinYear.IsEmpty())
        return;
    cdsPeriods.DisableControls();
    for (cdsPeriods.First(); !cdsPeriods.Eof(); cdsPeriods.Next()) {
        cdsPeriods.Edit();
        cdsPeriods.FieldByName(QStringLiteral("CLOSED")).SetValue(locked ? 1 : 0);
        cdsPeriods.Post();
    }
    cdsPeriods.First();
    cdsPeriods.EnableControls();
    // Editing a period already puts the year into edit through AfterEdit; this covers a year that
    // has no periods.
    if (cdsFinYear.State() == DataSetState::Browse)
        cdsFinYear.Edit();
    cdsFinYear.FieldByName(QStringLiteral("STATUS")).SetValue(locked ? QStringLiteral("C") : QStringLiteral("O"));
}

// Works out the year's status from its periods instead of trusting the field: "C" if all are
// closed, otherwise "O". Eleven closed months out of twelve give "O".
void TSetupSets::SaveYears()
{
    postPending(cdsPeriods);
    // A year without periods starts as not locked, since the loop would otherwise leave it closed
    // with nothing to check.
    bool allLocked = !cdsPeriods.IsEmpty();
    // The loop moves through the rows, so the user's place is remembered and restored.
    const platform::db::Bookmark here = cdsPeriods.GetBookmark();
    cdsPeriods.DisableControls();
    for (cdsPeriods.First(); !cdsPeriods.Eof(); cdsPeriods.Next())
        allLocked = allLocked && cdsPeriods.FieldByName(QStringLiteral("CLOSED")).AsInteger() == 1;
    if (cdsPeriods.BookmarkValid(here))
        cdsPeriods.GotoBookmark(here);
    cdsPeriods.EnableControls();
    if (!cdsFinYear.IsEmpty()) {
        if (cdsFinYear.State() == DataSetState::Browse)
            cdsFinYear.Edit();
        cdsFinYear.FieldByName(QStringLiteral("STATUS")).SetValue(allLocked ? QStringLiteral("C") : QStringLiteral("O"));
        cdsFinYear.Post();
    }
    // Removed periods go before the rows that take their numbers again.
    writeSets({&cdsPeriods, &cdsFinYear});
    // The code is kept because the refresh may move the current row; locating it brings back the
    // same year and its periods.
    const int year = cdsFinYear.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger();
    cdsFinYear.Refresh();
    cdsFinYear.Locate(QStringLiteral("FIN_YR_CODE"), year);
    // The login module keeps its own list of years, which would otherwise still show the old
    // status and end.
    ReopenDataSet(LoginDataMod->cdsFinYr);
}

// For each set the row in edit is dropped first, then the changes already posted but not yet
// written. Both steps are needed to undo LockAllPeriods or ExtendLastYear, which leave work in
// both forms.
void TSetupSets::CancelYears()
{
    if (cdsPeriods.State() != DataSetState::Browse)
        cdsPeriods.Cancel();
    if (cdsPeriods.ChangeCount() > 0)
        cdsPeriods.CancelUpdates();
    if (cdsFinYear.State() != DataSetState::Browse)
        cdsFinYear.Cancel();
    if (cdsFinYear.ChangeCount() > 0)
        cdsFinYear.CancelUpdates();
}

// Returns the first day of the earliest month the last year may end in. A latest voucher of 19
// July 2024 gives 1 July 2024; without vouchers it is the year's first month. It also moves the
// years to the last row.
QDate TSetupSets::EarliestYearEnd()
{
    cdsFinYear.Last();
    const QDate latest = platform::db::selectValue(AccountsConnection(),
                                                   QStringLiteral("select max(VOUCHER_DATE) from TRANHEAD where FIN_YR_CODE = ?"),
                                                   {cdsFinYear.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger()})
                             .toDate();
    if (latest.isValid())
        return QDate(latest.year(), latest.month(), 1);
    return QDate(cdsFinYear.FieldByName(QStringLiteral("START_YEAR")).AsInteger(),
                 cdsFinYear.FieldByName(QStringLiteral("START_MONTH")).AsInteger(), 1);
}

// Rebuilds all periods of the last year up to the given month, leaving the result pending for
// SaveYears. The one end date refused here is one before the year's first month; the limit set by
// existing vouchers comes from EarliestYearEnd.
void TSetupSets::ExtendLastYear(int endMonth, int endYear)
{
    cdsFinYear.Last();
    const int year = cdsFinYear.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger();
    const std::vector<PeriodDates> periods =
        MonthlyPeriods(cdsFinYear.FieldByName(QStringLiteral("START_MONTH")).AsInteger(),
                       cdsFinYear.FieldByName(QStringLiteral("START_YEAR")).AsInteger(), endMonth, endYear);
    // Checked before any period is deleted, so a refused date leaves the year untouched.
    if (periods.empty())
        throw EZnException(QStringLiteral("Invalid date! Transaction Exists after the end date"));
    // A period that was locked stays locked: extending a year must not reopen closed months.
    QHash<QDate, int> locked;
    cdsPeriods.DisableControls();
    // Deleting shifts the remaining rows, so the loop takes the first one until none is left.
    while (!cdsPeriods.IsEmpty()) {
        cdsPeriods.First();
        locked.insert(cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDateTime().date(),
                      cdsPeriods.FieldByName(QStringLiteral("CLOSED")).AsInteger());
        cdsPeriods.Delete();
    }
    int number = 0;
    for (const PeriodDates& period : periods) {
        cdsPeriods.Append();
        cdsPeriods.FieldByName(QStringLiteral("FIN_YR_CODE")).SetValue(year);
        cdsPeriods.FieldByName(QStringLiteral("PERIOD")).SetValue(++number);
        cdsPeriods.FieldByName(QStringLiteral("START_DATE")).SetValue(QDateTime(period.start, QTime(0, 0)));
        cdsPeriods.FieldByName(QStringLiteral("END_DATE")).SetValue(QDateTime(period.end, QTime(0, 0)));
        // Matched by start date, not by number. Twelve closed months extended by three keep 1 in
        // periods 1 to 12, while 13 to 15 get 0, and SaveYears then marks the year "O".
        cdsPeriods.FieldByName(QStringLiteral("CLOSED")).SetValue(locked.value(period.start, 0));
        cdsPeriods.Post();
    }
    cdsPeriods.First();
    cdsPeriods.EnableControls();
    // Puts the year into edit if needed, so that its new end and number of periods are saved along
    // with the rows.
    if (cdsFinYear.State() == DataSetState::Browse)
        cdsFinYear.Edit();
    cdsFinYear.FieldByName(QStringLiteral("END_MONTH")).SetValue(endMonth);
    cdsFinYear.FieldByName(QStringLiteral("END_YEAR")).SetValue(endYear);
    cdsFinYear.FieldByName(QStringLiteral("PERIODS")).SetValue(number);
}

// After the write the set is read again, and so is the lookup in the accounts module that is built
// on these defaults.
void TSetupSets::SaveDefaults()
{
    postPending(cdsDefaAc);
    writeSets({&cdsDefaAc});
    cdsDefaAc.Refresh();
    ReopenDataSet(dmAccounts().cdsDefAcMasL);
}

// Posting comes first because BeforePost seals the secrets at that moment, ahead of the write.
void TSetupSets::SaveKeys()
{
    postPending(cdsKeyPairs);
    writeSets({&cdsKeyPairs});
    cdsKeyPairs.Refresh();
}

// Brings the running program in line with the company row: the global switches and PDF options are
// read afresh from COMPANY, then the bank reconciliation entry is chosen from the reopened set.
void TSetupSets::SaveCompany()
{
    ClientDataSet& company = LoginDataMod->cdsCompany;
    postPending(company);
    ReopenDataSet(company);
    QSqlQuery row = platform::db::execute(AccountsConnection(), QStringLiteral("select first 1 * from COMPANY"));
    if (row.next()) {
        ReadCompanySwitches(row.record());
        ReadCompanyPdfOptions(row.record());
    }
    ShowBankReconciliationOfType(text(company, "BANKRECON_TYPE"));
}

// Adds step to the entry's order number, so a negative step moves it up. Neighbours keep their
// numbers: an entry at 3 moved by -1 becomes 2, and if another already has 2, the description
// decides between them. Post saves the row and rebuilds the menu.
void TSetupSets::MoveMenuEntry(int step)
{
    if (cdsSideMenu.IsEmpty())
        return;
    const QVariantList key{cdsSideMenu.FieldByName(QStringLiteral("PKGCODE")).Value(),
                           cdsSideMenu.FieldByName(QStringLiteral("FORMNO")).Value()};
    cdsSideMenu.Edit();
    platform::db::Field& order = cdsSideMenu.FieldByName(QStringLiteral("MENUORDER"));
    order.SetValue(order.AsInteger() + step);
    cdsSideMenu.Post();
    cdsSideMenu.Locate(QStringLiteral("PKGCODE;FORMNO"), key);
}

// Places the current entry in the named group behind all existing groups; a blank name or an empty
// menu does nothing.
void TSetupSets::PutInNewGroup(const QString& groupName)
{
    if (groupName.trimmed().isEmpty() || cdsSideMenu.IsEmpty())
        return;
    const int highest =
        platform::db::selectValue(AccountsConnection(), QStringLiteral("select coalesce(max(MENUGROUPORDER), 0) from MODULES"))
            .toInt();
    cdsSideMenu.Edit();
    cdsSideMenu.FieldByName(QStringLiteral("MENUGROUP")).SetValue(groupName.trimmed());
    // Must come after MENUGROUP: setting the name fires OnChange, which may fill in a known
    // group's order, and this value has to win. With a highest order of 7 the group gets 8, and
    // the first group of all gets 1.
    cdsSideMenu.FieldByName(QStringLiteral("MENUGROUPORDER")).SetValue(highest + 1);
    cdsSideMenu.Post();
    // Reloaded so that OnChange finds the new group when the next entry is put into it.
    ReopenDataSet(cdsMenuGroups);
}

// Does nothing when there is no host window, so the sets can also be used without one.
void TSetupSets::rebuildSideMenu()
{
    if (FormHost* host = Host())
        host->RebuildSideMenu();
}

// The object is a child of the accounts module and is deleted with it. The QPointer then turns
// null, so the next call builds a new one instead of returning a dangling reference; a changed
// module is caught by comparing the parent.
TSetupSets& Setup()
{
    static QPointer<TSetupSets> sets;
    TdmAccounts& module = dmAccounts();
    if (!sets || sets->parent() != &module)
        sets = new TSetupSets(&module);
    return *sets;
}
