/*
 * Holds the employee register for editing: the employees, four detail sets (pay, documents, work
 * periods, photo) and the read-only lookups. Scrolling the employees calls LoadDetails, which
 * reads the details by AC_CODE, and edits stay in the sets until Save. Save writes the employee,
 * the details and the matching chart account in one transaction, and DeleteCurrent removes them
 * likewise. Both refuse to start while another transaction is open on the shared accounts
 * connection, and both reread the sets afterwards. Undo drops what has not been saved.
 */
#include "payroll/EmployeeSets.h"

#include "accounts/core/AccountDeletion.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/AccountCodes.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTime>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// In bytes, 2,097,152; a file of exactly this size is still accepted.
constexpr qint64 PhotoLimit = 2 * 1024 * 1024;
const QString UsedDelete = QStringLiteral("Cannot Delete! \rAlready some transaction exists.");

// Trimming makes codes padded with blanks compare equal and lets a value of blanks only count as
// empty.
QString text(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString().trimmed();
}

void lookupOf(ClientDataSet& lookup, const QString& select)
{
    UseAccountsConnection(lookup, select);
    lookup.SetReadOnly(true);
}

// Zero errors are tolerated: one refused row raises an exception. Save depends on this, because
// the exception leaves its transaction block before the commit.
void applyOrRefuse(ClientDataSet& set)
{
    if (set.ApplyUpdates(0) == 0)
        return;
    // The reason the database gave goes with the message, so that the entry can be corrected.
    const auto& errors = set.LastApplyErrors();
    const QString unable = QStringLiteral("Error: Unable to save");
    throw EZnException(errors.empty() ? unable : unable + QLatin1Char('\n') + errors.front().Message());
}

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

} // namespace

TEmployeeSets::TEmployeeSets(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(
        cdsEmployee,
        QStringLiteral("select AC_CODE, ID, EMPNAME, SALUTATION, GENDER, ADDRESS1, ADDRESS2, ADDRESS3, COUNTRY_CODE, "
                       "TELEPHONE, MOBILE, EMAIL, DEPTCODE, POSITIONID, DOB, DOJ, PASSPORTNO, PAC_CODE, BANKACNO, "
                       "PRINT_PAYSLIP, SALESMAN_CODE, USERID, HAS_TIMESHEET, ISACTIVE, BREAK1_FROMTIME, "
                       "BREAK1_TOTIME, BREAK2_FROMTIME, BREAK2_TOTIME, START_TIME, END_TIME, OT_PERCENT, SITE_ID, "
                       "LOC_ID from E_EMPMAS order by EMPNAME"));
    // Defaults for a new employee. The paying account is the first cash or bank account by code,
    // picked by the same rule as cdsCashBankL, so the lookup can show it.
    cdsEmployee.OnNewRecord = [](ClientDataSet& employee) {
        // cdsEmployeeNewRecord
        const auto set = [&employee](const char* field, const QVariant& value) {
            employee.FieldByName(QLatin1String(field)).SetValue(value);
        };
        set("ISACTIVE", 1);
        set("SALUTATION", QStringLiteral("Mr."));
        set("GENDER", QStringLiteral("M"));
        set("PRINT_PAYSLIP", 1);
        // The joining date defaults to the first of the current month: a record added on 17 May
        // gets 1 May.
        const QDate today = QDate::currentDate();
        set("DOJ", QDate(today.year(), today.month(), 1));
        set("PAC_CODE", platform::db::selectValue(
                            AccountsConnection(),
                            QStringLiteral("select first 1 M.AC_CODE from ACMASTER M join ACLEVEL3 L on "
                                           "L.L3_CODE = M.PARENT_CODE where L.SUBGROUP_TYPE in ('C', 'B') "
                                           "order by M.AC_CODE")));
        set("HAS_TIMESHEET", 0);
        set("OT_PERCENT", 1.25);
    };
    // This is what links the details to the employees: each move to another row reloads them for
    // that row's code.
    cdsEmployee.AfterScroll = [this](ClientDataSet&) { LoadDetails(); };

    detailOf(cdsEmployeePay,
             QStringLiteral("select AC_CODE, PAYMENTID, AMOUNT, DAILY_RATE, HOURLY_RATE, SALARY_AC_CODE from E_EMPPAY "
                            "where AC_CODE = :AC_CODE"),
             QStringLiteral("AC_CODE;PAYMENTID"));
    // cdsEmployeePayPAYMENTIDValidate: a fixed component once per employee, its account as the
    // line's default salary account.
    cdsEmployeePay.AddField(QStringLiteral("PAYMENTID")).OnValidate = [this](platform::db::Field& field) {
        // A cleared payment needs no check, and its salary account stays as it was.
        if (field.IsNull())
            return;
        const int id = field.AsInteger();
        // The lookup holds only payment types 1 and 2, so a miss means another kind of component.
        // Locate also moves the lookup to the found row, from which the account is read next.
        if (!cdsPaymentsL.Locate(QStringLiteral("PAYMENTID"), id))
            throw EZnException(QStringLiteral("Only a payment or a deduction can be a fixed component."));
        const QVariant account = cdsPaymentsL.FieldByName(QStringLiteral("AC_CODE")).Value();
        const int current = cdsEmployeePay.CurrentViewRow();
        const platform::db::Field& ids = cdsEmployeePay.FieldByName(QStringLiteral("PAYMENTID"));
        // The row being validated is skipped, since it would otherwise count as its own duplicate.
        // All checks come before the account is set, so a refused payment leaves SALARY_AC_CODE
        // unchanged.
        for (int row = 0; row < cdsEmployeePay.ViewCount(); ++row)
            if (row != current && cdsEmployeePay.ValueAt(row, ids).toInt() == id)
                throw EZnException(QStringLiteral("This payment is already in the employee's list."));
        cdsEmployeePay.FieldByName(QStringLiteral("SALARY_AC_CODE")).SetValue(account);
    };
    detailOf(cdsEmpDocs,
             QStringLiteral("select AC_CODE, SERIAL_NO, DOC_CODE, DOC_NO, EXPIRY_DATE, ISACTIVE from E_EMPDOCS "
                            "where AC_CODE = :AC_CODE order by SERIAL_NO"),
             QStringLiteral("AC_CODE;SERIAL_NO"));
    // Numbers a new document one above the highest in the set, unsaved rows included: 1, 2 and 5
    // give 6, and an empty set gives 1. Counting the rows instead could repeat a number after a
    // deletion.
    cdsEmpDocs.OnNewRecord = [](ClientDataSet& docs) {
        int last = 0;
        const platform::db::Field& serial = docs.FieldByName(QStringLiteral("SERIAL_NO"));
        for (int row = 0; row < docs.ViewCount(); ++row)
            last = std::max(last, docs.ValueAt(row, serial).toInt());
        docs.FieldByName(QStringLiteral("SERIAL_NO")).SetValue(last + 1);
        docs.FieldByName(QStringLiteral("ISACTIVE")).SetValue(1);
    };
    detailOf(cdsEmpWork,
             QStringLiteral("select AC_CODE, SLNO, FROMDATE, TODATE, WORKTIME from E_EMPWORK where AC_CODE = :AC_CODE "
                            "order by SLNO"),
             QStringLiteral("AC_CODE;SLNO"));
    // Same numbering as for the documents, here in SLNO, which with AC_CODE forms the key.
    cdsEmpWork.OnNewRecord = [](ClientDataSet& work) {
        int last = 0;
        const platform::db::Field& slno = work.FieldByName(QStringLiteral("SLNO"));
        for (int row = 0; row < work.ViewCount(); ++row)
            last = std::max(last, work.ValueAt(row, slno).toInt());
        work.FieldByName(QStringLiteral("SLNO")).SetValue(last + 1);
        work.FieldByName(QStringLiteral("WORKTIME")).SetValue(QTime(8, 0));
    };
    cdsEmpWork.AddField(QStringLiteral("WORKTIME")).SetDisplayFormat(QStringLiteral("hh:nn"));
    // The key is the employee code alone, so there is at most one photo per employee; TakePhoto
    // relies on it.
    detailOf(cdsEmpPhoto, QStringLiteral("select AC_CODE, EMPIMAGE from E_EMPPHOTO where AC_CODE = :AC_CODE"),
             QStringLiteral("AC_CODE"));

    lookupOf(cdsCountryL, QStringLiteral("select COUNTRY_CODE, COUNTRY_NAME from COUNTRY order by COUNTRY_NAME"));
    // The PAYTYPE filter is also a rule: the check on PAYMENTID accepts only what this lookup
    // contains.
    lookupOf(cdsPaymentsL, QStringLiteral("select PAYMENTID, PAYMENTDESC, AC_CODE, PAYTYPE from E_PAYMENTS "
                                          "where PAYTYPE in ('1', '2') order by PAYMENTDESC"));
    lookupOf(cdsPositionsL, QStringLiteral("select POSITIONID, POSITIONDESC from E_POSITIONS order by POSITIONDESC"));
    lookupOf(cdsCashBankL, QStringLiteral("select M.AC_CODE, M.AC_NAME from ACMASTER M join ACLEVEL3 L on "
                                          "L.L3_CODE = M.PARENT_CODE where L.SUBGROUP_TYPE in ('C', 'B') "
                                          "order by M.AC_CODE"));
    lookupOf(cdsSiteL, QStringLiteral("select SITE_ID, SITE_NAME from E_WORKSITE order by SITE_NAME"));
    lookupOf(cdsLocationL, QStringLiteral("select LOC_ID, LOC_NAME from E_WORKLOCATION order by LOC_NAME"));
    lookupOf(cdsDeptL, QStringLiteral("select DEPTCODE, DEPTNAME from DEPT order by DEPTNAME"));
    lookupOf(cdsSalesmanL, QStringLiteral("select SALESMAN_CODE, SALESMAN_NAME from SALESMAN order by SALESMAN_NAME"));
    lookupOf(cdsUsersL, QStringLiteral("select USERID, USERNAME from USERS order by USERNAME"));
    lookupOf(cdsDocTypesL, QStringLiteral("select DOC_CODE, DOC_NAME from E_DOCUMENTS order by DOC_NAME"));
}

// Prepares a set whose select takes :AC_CODE. The parameter gets an empty code for now;
// LoadDetails puts in the employee's code and opens the set.
void TEmployeeSets::detailOf(ClientDataSet& set, const QString& select, const QString& keys)
{
    UseAccountsConnection(set, select);
    set.SetKeyFields(keys);
    set.SetParam(QStringLiteral("AC_CODE"), QString());
}

// The groups of subgroup type 'E' in the chart's third level, under which employee accounts are
// placed. Only the first character of ALPHA_CODES is kept, so "EMP" gives "E"; an empty column
// gives an empty text.
std::vector<EmployeeGroup> TEmployeeSets::EmployeeGroups()
{
    std::vector<EmployeeGroup> groups;
    QSqlQuery query = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("select L3_CODE, L3_NAME, ALPHA_CODES from ACLEVEL3 where SUBGROUP_TYPE = 'E' order by L3_CODE"));
    while (query.next())
        groups.push_back({query.value(0).toString().trimmed(), query.value(1).toString().trimmed(),
                          query.value(2).toString().trimmed().left(1)});
    return groups;
}

// Lookups are opened first, so that they are ready when employee and detail rows arrive.
// LoadDetails is called outright, so the details do not depend on the opening itself raising a
// scroll event.
void TEmployeeSets::Open()
{
    for (ClientDataSet* lookup : {&cdsCountryL, &cdsPaymentsL, &cdsPositionsL, &cdsCashBankL, &cdsSiteL,
                                  &cdsLocationL, &cdsDeptL, &cdsSalesmanL, &cdsUsersL, &cdsDocTypesL})
        ReopenDataSet(*lookup);
    ReopenDataSet(cdsEmployee);
    LoadDetails();
}

void TEmployeeSets::Close()
{
    for (ClientDataSet* set : {&cdsEmployee, &cdsEmployeePay, &cdsEmpDocs, &cdsEmpWork, &cdsEmpPhoto, &cdsCountryL,
                               &cdsPaymentsL, &cdsPositionsL, &cdsCashBankL, &cdsSiteL, &cdsLocationL, &cdsDeptL,
                               &cdsSalesmanL, &cdsUsersL, &cdsDocTypesL})
        CloseDataSet(*set);
}

void TEmployeeSets::LoadDetails()
{
    // An employee being inserted has no saved details, and its code may still be half typed, so
    // the details are read for an empty code.
    const QString code = cdsEmployee.Active() && cdsEmployee.State() != DataSetState::Insert
                             ? text(cdsEmployee, "AC_CODE")
                             : QString();
    for (ClientDataSet* detail : {&cdsEmployeePay, &cdsEmpDocs, &cdsEmpWork, &cdsEmpPhoto}) {
        // Each set is judged by itself: it is left alone only if it is open, already belongs to
        // this employee and has unsaved changes. For any other code it is closed and read again,
        // whatever it holds, so save or undo before moving on.
        if (detail->Active() && detail->Param(QStringLiteral("AC_CODE")).toString() == code &&
            detail->ChangeCount() > 0)
            continue;  // pending edits of this employee stay
        detail->Close();
        detail->SetParam(QStringLiteral("AC_CODE"), code);
        detail->Open();
    }
}

QString TEmployeeSets::NextNumericCode(const QString& groupCode)
{
    return GetNextNumericAccountCode(groupCode);
}

QString TEmployeeSets::NextAlphaCode(const QString& groupCode, QChar letter)
{
    // Compared after upper-casing, so 'b' is taken as 'B', while digits and accented letters are
    // refused.
    const QChar upper = letter.toUpper();
    if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
        throw EZnException(QStringLiteral("The first letter should be an alphabet !!"));
    // A database error is passed on as the same exception type as the other refusals here, with
    // its message kept.
    try {
        return GetNextAlphaAccountCode(QString(upper), groupCode);
    } catch (const platform::db::DbError& error) {
        throw EZnException(error.message());
    }
}

void TEmployeeSets::AppendDetail(ClientDataSet& detail)
{
    // The code is checked before Append, so a refusal leaves no empty row behind. It must be
    // filled in by hand, because the sets are linked by a query parameter that does not supply it
    // to new rows.
    const QString code = text(cdsEmployee, "AC_CODE");
    if (code.isEmpty())
        throw InitError(QStringLiteral("Employee A/c code cannot be empty."));
    detail.Append();
    detail.FieldByName(QStringLiteral("AC_CODE")).SetValue(code);
}

void TEmployeeSets::TakePhoto(const QString& fileName)
{
    const QFileInfo info(fileName);
    // Checked before reading, so an oversized file is never loaded into memory. A missing file has
    // size 0, passes this test and is refused when it is opened.
    if (info.size() > PhotoLimit)
        throw EZnException(QStringLiteral("Filesize more than %1 MB not allowed as attachment").arg(PhotoLimit / (1024 * 1024)));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EZnException(QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // The existing photo row is edited and not joined by a second one, as the key allows one per
    // employee. The picture stays in the set until Save.
    if (cdsEmpPhoto.IsEmpty())
        AppendDetail(cdsEmpPhoto);
    else
        cdsEmpPhoto.Edit();
    cdsEmpPhoto.FieldByName(QStringLiteral("EMPIMAGE")).SetValue(bytes);
    cdsEmpPhoto.Post();
}

void TEmployeeSets::Save(const QString& groupCode)
{
    const QSqlDatabase db = AccountsConnection();
    // A save must be its own: joining one still open elsewhere would commit or lose with it.
    if (HasOpenTransaction(db))
        throw EZnException(QStringLiteral("Another save is still in progress. Please save again when it has ended."));
    ClientDataSet* details[] = {&cdsEmployeePay, &cdsEmpDocs, &cdsEmpWork, &cdsEmpPhoto};
    // Posts a row still being typed, so that it is part of what is applied below.
    for (ClientDataSet* detail : details)
        detail->CheckBrowseMode();
    const QString code = text(cdsEmployee, "AC_CODE");
    // Rows added before the code was known belong to the employee all the same.
    for (ClientDataSet* detail : details)
        for (detail->First(); !detail->Eof(); detail->Next())
            if (text(*detail, "AC_CODE") != code) {
                detail->Edit();
                detail->FieldByName(QStringLiteral("AC_CODE")).SetValue(code);
                detail->Post();
            }
    // Taken before the updates are applied, as applying can change the row's status.
    const bool isNew = cdsEmployee.RecordStatus() == platform::db::UpdateStatus::Inserted;
    {
        // Every step up to the commit stands or falls together; an exception from any of them
        // leaves the block without committing.
        platform::db::Transaction transaction(db);
        // A new employee's code must be free in the chart: an account of that code, another
        // user's employee saved meanwhile or any other account, is never taken over.
        if (isNew && platform::db::selectValue(db, QStringLiteral("select 1 from ACMASTER where AC_CODE = ?"), {code})
                         .isValid())
            throw EZnException(QStringLiteral("The code %1 is already used by another account. Nothing was saved.")
                                   .arg(code));
        // The employee goes first, so that no detail row is written ahead of the employee it
        // names. The details follow in the order of the array above.
        applyOrRefuse(cdsEmployee);
        for (ClientDataSet* detail : details)
            applyOrRefuse(*detail);
        // Runs on the same connection and so inside this transaction: an employee is not saved
        // without its account.
        writeAccount(groupCode);
        transaction.commit();
    }
    cdsEmployee.Refresh();
    // Setting another code than the current one makes the test in LoadDetails fail, so that all
    // four sets are read again from the database.
    for (ClientDataSet* detail : details)
        detail->SetParam(QStringLiteral("AC_CODE"), QString());
    LoadDetails();
    // The shared account list must show the new or renamed account.
    ReopenDataSet(dmAccounts().cdsAcmasterL);
}

void TEmployeeSets::writeAccount(const QString& groupCode)
{
    const QSqlDatabase db = AccountsConnection();
    const QString code = text(cdsEmployee, "AC_CODE");
    const QString name = text(cdsEmployee, "EMPNAME");
    // The account's title holds seven characters; a longer title is cut to fit, not refused.
    const QString prefix = text(cdsEmployee, "SALUTATION").left(7);
    // For an existing account only name, title and time of change are updated. Its group stays, so
    // groupCode matters for new accounts alone.
    const bool exists =
        platform::db::selectValue(db, QStringLiteral("select count(*) from ACMASTER where AC_CODE = ?"), {code}).toInt() > 0;
    if (exists) {
        platform::db::execute(db, QStringLiteral("update ACMASTER set AC_NAME = ?, PREFIX = ?, MODIFIEDON = CURRENT_TIMESTAMP "
                                                 "where AC_CODE = ?"),
                              {name, prefix, code});
        return;
    }
    // Only a new account needs a group. The exception passes through Save before its commit, so
    // the employee rows already applied are not kept either.
    if (groupCode.isEmpty())
        throw InitError(QStringLiteral("Employee type not defined in Chart of Accounts Level 3"));
    platform::db::execute(db, QStringLiteral("insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, PREFIX, ACTIVEACC, "
                                             "BILL_ALLOCATION, MODIFIEDON) values (?, ?, ?, ?, 1, 'N', CURRENT_TIMESTAMP)"),
                          {code, name, groupCode, prefix});
}

void TEmployeeSets::DeleteCurrent()
{
    if (cdsEmployee.IsEmpty())
        return;
    const QString code = text(cdsEmployee, "AC_CODE");
    const QSqlDatabase db = AccountsConnection();
    if (HasOpenTransaction(db))
        throw EZnException(QStringLiteral("Another save is still in progress. Please save again when it has ended."));
    // RDB$DATABASE is Firebird's one-row table, so the query gives one row if any of the four
    // tables names the employee and none otherwise; a valid value therefore means history. The
    // code is bound four times, once for each question mark.
    const bool history =
        platform::db::selectValue(
            db,
            QStringLiteral("select 1 from RDB$DATABASE where exists (select 1 from E_PAYDET where AC_CODE = ?) "
                           "or exists (select 1 from E_PAYSLIP where AC_CODE = ?) "
                           "or exists (select 1 from E_PAYTRANS where AC_CODE = ?) "
                           "or exists (select 1 from E_LOANHDR where EMP_AC_CODE = ?)"),
            {code, code, code, code})
            .isValid();
    if (history)
        throw EZnException(UsedDelete);
    {
        platform::db::Transaction transaction(db);
        // The employee row goes last, after the rows that carry its code. A table name cannot be a
        // bound parameter, so it comes from this fixed list, while the code is bound.
        for (const char* table : {"E_EMPDOCS", "E_EMPWORK", "E_EMPPAY", "E_EMPPHOTO", "E_EMPMAS"})
            platform::db::execute(db, QStringLiteral("delete from %1 where AC_CODE = ?").arg(QLatin1String(table)), {code});
        // The account goes too, unless vouchers or other records name it (refused then, with
        // everything above rolled back).
        DeleteAccountOwnRows(code);
        platform::db::execute(db, QStringLiteral("delete from ACMASTER where AC_CODE = ?"), {code});
        transaction.commit();
    }
    // Done after the commit, so that the deleted employee and account also leave the screen sets.
    cdsEmployee.Refresh();
    LoadDetails();
    ReopenDataSet(dmAccounts().cdsAcmasterL);
}

void TEmployeeSets::Undo()
{
    // The employees come last: cancelling there can move the current row and so call LoadDetails,
    // which by then finds no pending detail changes to keep.
    for (ClientDataSet* set : {&cdsEmployeePay, &cdsEmpDocs, &cdsEmpWork, &cdsEmpPhoto, &cdsEmployee}) {
        if (!set->Active())
            continue;
        // Two steps are needed: Cancel gives up the row being typed, and CancelUpdates takes back
        // rows already posted to the set but not saved.
        if (editing(*set))
            set->Cancel();
        if (set->ChangeCount() > 0)
            set->CancelUpdates();
    }
    // With the change counts back at zero, the details are read again for whichever employee is
    // now current.
    LoadDetails();
}
