#include "payroll/PayrollVoucherLines.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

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

void FillJournalLines(const std::vector<JournalLine>& wanted)
{
    TdmAccounts& dm = dmAccounts();
    ClientDataSet& lines = dm.cdsTranDetTrans;
    const ClientDataSet& header = dm.cdsTranHdrTrans;
    checkEmployeeLines(wanted, header.FieldByName(QStringLiteral("TRAN_NO")).AsInteger(),
                       header.RecordStatus() != platform::db::UpdateStatus::Inserted);
    {
        DetachHandler<DataSetEvent> noTotalsPerLine(lines.AfterPost);
        DetachHandler<DataSetEvent> noTotalsPerDelete(lines.AfterDelete);
        // The generated lines are shown while the lines are written, so that a new line's serial
        // is found without filtering the set again for each line; they are skipped here and
        // rebuilt by the save.
        const bool filtered = lines.Filtered();
        lines.SetFiltered(false);
        const auto refilter = qScopeGuard([&lines, filtered] { lines.SetFiltered(filtered); });
        const auto nextUserLine = [&lines] {
            while (!lines.Eof() && lines.FieldByName(QStringLiteral("TRAN_TYPE_ID")).AsInteger() == 99)
                lines.Next();
        };
        lines.First();
        nextUserLine();
        for (const JournalLine& line : wanted) {
            std::optional<WithoutLineLookups> checkedAtOnce;
            if (line.employee)
                checkedAtOnce.emplace(lines);
            if (lines.Eof())
                lines.Append();
            else
                lines.Edit();
            lines.FieldByName(QStringLiteral("AC_CODE")).SetValue(line.acCode);
            lines.FieldByName(QStringLiteral("DEPTCODE"))
                .SetValue(line.deptCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(line.deptCode));
            lines.FieldByName(QStringLiteral("DR_CR")).SetValue(line.drCr);
            lines.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(line.amount.toDouble());
            lines.FieldByName(QStringLiteral("NARRATION")).SetValue(line.narration);
            lines.Post();
            lines.Next();
            nextUserLine();
        }
        while (!lines.Eof()) {
            if (lines.FieldByName(QStringLiteral("TRAN_TYPE_ID")).AsInteger() == 99)
                lines.Next();
            else
                lines.Delete();
        }
    }
    dm.cdsTranDetTransAfterPost(lines);
}

} // namespace payroll
