/*
 * Finds or starts a payroll journal in the accounting module's shared voucher sets and makes its
 * lines match a wanted list. OpenPayrollJournal must come first, because FillJournalLines reads
 * the transaction number and the record status from the header it leaves posted. Nothing here
 * writes the sets to the database: that is left to the module's save, after which CloseVoucherSets
 * closes them. The sets and the transaction code are global to the module, so one journal is
 * worked on at a time.
 */
#include "payroll/PayrollVoucherLines.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QScopeGuard>

#include <optional>
#include <set>

namespace payroll {

namespace {

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DetachHandler;
using platform::db::FieldEvent;

// The field rules' refusals of an employee line, for all of them at once.
void checkEmployeeLines(const std::vector<JournalLine>& wanted, int tranNo, bool saved)
{
    // Each query below reads the exceptions among all employees, and this set picks out those the
    // journal uses. That keeps the number of queries at three at most, whether there are ten lines
    // or thousands. Values read are trimmed before the lookup, while the wanted codes are compared
    // as they stand.
    std::set<QString> employees;
    for (const JournalLine& line : wanted)
        if (line.employee)
            employees.insert(line.acCode);
    if (employees.empty())
        return;
    const QSqlDatabase db = AccountsConnection();
    QSqlQuery missing = platform::db::execute(
        db, QStringLiteral("select E.AC_CODE from E_EMPMAS E where not exists "
                           "(select 1 from ACMASTER A where A.AC_CODE = E.AC_CODE)"));
    while (missing.next())
        if (employees.count(missing.value(0).toString().trimmed()))
            throw EZnException(QStringLiteral("A/c Code does not exist."));
    QSqlQuery restricted = platform::db::execute(
        db, QStringLiteral("select P.AC_CODE from PARTYMAS P join E_EMPMAS E on E.AC_CODE = P.AC_CODE "
                           "where P.CRESTRICT = 'Y'"));
    while (restricted.next())
        if (employees.count(restricted.value(0).toString().trimmed()))
            throw EZnException(QStringLiteral("Cannot make transactions for this account."));
    // The lines of a saved journal are rewritten in place: none of them may carry allocations.
    if (saved && platform::db::selectValue(db,
                                           QStringLiteral("select first 1 1 from BILLALLO where (TRAN_CODE = 19 and "
                                                          "TRAN_NO = ?) or (ALLOC_TRAN_CODE = 19 and ALLOC_TRAN_NO = ?)"),
                                           {tranNo, tranNo})
                     .isValid())
        throw EZnException(QStringLiteral("This Voucher is already allocated! Before changing the party you should "
                                          "unallocate that amount from previous party."));
}

// The field rules that look a line up in the database, off while an employee line is written.
class WithoutLineLookups
{
public:
    // Takes the OnValidate handlers of four fields away for as long as the object lives. The
    // checks they would make must already have been made by checkEmployeeLines, so this is meant
    // for employee lines only.
    explicit WithoutLineLookups(ClientDataSet& lines)
        : account_(lines.FieldByName(QStringLiteral("AC_CODE")).OnValidate),
          side_(lines.FieldByName(QStringLiteral("DR_CR")).OnValidate),
          dept_(lines.FieldByName(QStringLiteral("DEPTCODE")).OnValidate),
          amount_(lines.FieldByName(QStringLiteral("FC_AMOUNT")).OnValidate)
    {
    }

private:
    DetachHandler<FieldEvent> account_;
    DetachHandler<FieldEvent> side_;
    DetachHandler<FieldEvent> dept_;
    DetachHandler<FieldEvent> amount_;
};

} // namespace

int PayrollJournalTranNo(int finYrCode, int voucherNo)
{
    // An unnumbered voucher gives 0 without a query. A number that is not found gives 0 too, since
    // an invalid QVariant converts to 0, so callers need to test for one value only.
    if (voucherNo <= 0)
        return 0;
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("select first 1 TRAN_NO from TRANHEAD where TRAN_CODE = 19 "
                                                    "and FIN_YR_CODE = ? and VOUCHER_NO = ?"),
                                     {finYrCode, voucherNo})
        .toInt();
}

void OpenPayrollJournal(int finYrCode, int voucherNo, const QDate& voucherDate, const QString& narration,
                        const QString& refDocNo, const QString& drCr)
{
    TdmAccounts& dm = dmAccounts();
    // The module is switched to transaction code 19 and type "N" before the voucher is opened and
    // before fields are set, as its state is shared with whatever voucher was worked on last.
    gvTranCode = 19;
    dm.GetTranControlDefaults(19);
    dm.SetAC_ActiveTranCode(19);
    dm.SetAC_ActiveTranType(QStringLiteral("N"));
    dm.OpenVoucher(19, PayrollJournalTranNo(finYrCode, voucherNo));
    ClientDataSet& h = dm.cdsTranHdrTrans;
    // An empty header means that the year has no such journal, so one is started. An existing
    // journal keeps its date, reference, currency and side; only its narration is replaced below.
    if (h.IsEmpty()) {
        h.Append();
        h.FieldByName(QStringLiteral("FIN_YR_CODE")).SetValue(finYrCode);
        h.FieldByName(QStringLiteral("VOUCHER_DATE")).SetValue(QDateTime(voucherDate, QTime(0, 0)));
        h.FieldByName(QStringLiteral("AC_CODE")).SetValue(QStringLiteral("0"));
        h.FieldByName(QStringLiteral("CURRENCY_CODE")).SetValue(dm.AC_BaseCurrency());
        // The header is in the base currency, hence the rate of 1.
        h.FieldByName(QStringLiteral("CONV_RATE")).SetValue(1);
        h.FieldByName(QStringLiteral("TRAN_TYPE")).SetValue(QStringLiteral("N"));
        if (!drCr.isEmpty())
            h.FieldByName(QStringLiteral("DR_CR")).SetValue(drCr);
        if (!refDocNo.isEmpty())
            h.FieldByName(QStringLiteral("REF_DOC_NO")).SetValue(refDocNo);
    } else {
        h.Edit();
    }
    h.FieldByName(QStringLiteral("NARRATION")).SetValue(narration);
    h.Post();
}

void CloseVoucherSets()
{
    TdmAccounts& dm = dmAccounts();
    // The header set is closed last, so that no line set stays open without its header.
    for (ClientDataSet* set : {&dm.cdsAddlNarrTrans, &dm.cdsTranDetDTrans, &dm.cdsTranDetTrans, &dm.cdsTranHdrTrans})
        set->Close();
}

void FillJournalLines(const std::vector<JournalLine>& wanted)
{
    TdmAccounts& dm = dmAccounts();
    ClientDataSet& lines = dm.cdsTranDetTrans;
    const ClientDataSet& header = dm.cdsTranHdrTrans;
    // Runs before the first line is touched, so a refusal here leaves the lines as they were. A
    // header still marked as inserted has never been saved, and the allocation check is skipped
    // for it.
    checkEmployeeLines(wanted, header.FieldByName(QStringLiteral("TRAN_NO")).AsInteger(),
                       header.RecordStatus() != platform::db::UpdateStatus::Inserted);
    {
        // Both handlers are off until the end of this block, or the totals would be worked out
        // again after every posted or deleted line.
        DetachHandler<DataSetEvent> noTotalsPerLine(lines.AfterPost);
        DetachHandler<DataSetEvent> noTotalsPerDelete(lines.AfterDelete);
        // The generated lines are shown while the lines are written, so that a new line's serial
        // is found without filtering the set again for each line; they are skipped here and
        // rebuilt by the save.
        const bool filtered = lines.Filtered();
        lines.SetFiltered(false);
        // Puts the filter back even when a field rule throws in the middle of the loop.
        const auto refilter = qScopeGuard([&lines, filtered] { lines.SetFiltered(filtered); });
        const auto nextUserLine = [&lines] {
            while (!lines.Eof() && lines.FieldByName(QStringLiteral("TRAN_TYPE_ID")).AsInteger() == 99)
                lines.Next();
        };
        lines.First();
        nextUserLine();
        for (const JournalLine& line : wanted) {
            // Lives for one pass of the loop, so the handlers are back before the next line, which
            // may need the field rules in full.
            std::optional<WithoutLineLookups> checkedAtOnce;
            if (line.employee)
                checkedAtOnce.emplace(lines);
            // With three user lines in the set and five wanted, three are edited and two appended;
            // with five in the set and three wanted, the loop further down deletes the last two.
            if (lines.Eof())
                lines.Append();
            else
                lines.Edit();
            lines.FieldByName(QStringLiteral("AC_CODE")).SetValue(line.acCode);
            // An empty department is stored as null, not as an empty string.
            lines.FieldByName(QStringLiteral("DEPTCODE"))
                .SetValue(line.deptCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(line.deptCode));
            lines.FieldByName(QStringLiteral("DR_CR")).SetValue(line.drCr);
            lines.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(line.amount.toDouble());
            lines.FieldByName(QStringLiteral("NARRATION")).SetValue(line.narration);
            lines.Post();
            lines.Next();
            nextUserLine();
        }
        // Delete brings the following row under the cursor, so only the skipped generated lines
        // need Next. An empty wanted list removes all user lines.
        while (!lines.Eof()) {
            if (lines.FieldByName(QStringLiteral("TRAN_TYPE_ID")).AsInteger() == 99)
                lines.Next();
            else
                lines.Delete();
        }
    }
    // Called directly, once, after the block has given the handlers back; it brings the header
    // totals in line with all the changes above.
    dm.cdsTranDetTransAfterPost(lines);
}

} // namespace payroll
