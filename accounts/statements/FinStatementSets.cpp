/*
 * Turns a stored schedule into the rows that the two statements print. LoadScheduleLines gives the
 * lines without amounts; a caller finds lines and accounts through the lookups, puts the amounts
 * on them, and FillStatementSets copies both lists into the in-memory sets. DefineStatementSets
 * has to run on those sets before the first fill. Lines and accounts are tied together by the
 * level-3 code alone. Nothing is kept here between calls, as all data belongs to the caller.
 */
#include "accounts/statements/FinStatementSets.h"

#include "app/shared/Rounding.h"
#include "app/shared/SqlParams.h"
#include "app/shared/TextProcs.h"
#include "platform/db/ClientDataSet.h"

#include <QSqlQuery>

#include <algorithm>

using platform::db::ClientDataSet;
using platform::db::FieldType;

std::vector<StatementLine> LoadScheduleLines(const QSqlDatabase& db, int finSchKey)
{
    // The inner joins drop a line whose group or sub group does not exist, while the left join
    // keeps one whose code is not in ACLEVEL3, with an empty name. ORDER BY 4, 5 means the fourth
    // and fifth selected columns, the print orders with null taken as 0, and the reads below go by
    // position too, so a column inserted into the list must be followed up in both places.
    QSqlQuery query = ExecuteWithParams(
        db,
        QStringLiteral(
            "SELECT A.FINSCHKEY, A.SLNO, A.SUBSLNO, COALESCE(G.PRINTORDER, 0), COALESCE(S.PRINTORDER, 0), "
            "G.PL_BS_TYPE, S.PLGROUP, G.GROUPNAME, S.SUBGROUPNAME, A.PARENT_CODE, L3.L3_NAME "
            "FROM FINSCHACCT A "
            "JOIN FINSCHGROUP G ON G.FINSCHKEY = A.FINSCHKEY AND G.SLNO = A.SLNO "
            "JOIN FINSCHSUBGROUP S ON S.FINSCHKEY = A.FINSCHKEY AND S.SLNO = A.SLNO AND S.SUBSLNO = A.SUBSLNO "
            "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = A.PARENT_CODE "
            "WHERE A.FINSCHKEY = :FINSCHKEY "
            "ORDER BY 4, 5, A.PARENT_CODE, A.SLNO, A.SUBSLNO, A.SUBSUBSLNO"),
        {{QStringLiteral("FINSCHKEY"), finSchKey}});
    std::vector<StatementLine> lines;
    while (query.next()) {
        StatementLine line;
        line.finSchKey = query.value(0).toInt();
        line.slNo = query.value(1).toInt();
        line.subSlNo = query.value(2).toInt();
        line.printOrder1 = query.value(3).toInt();
        line.printOrder2 = query.value(4).toInt();
        line.plBsType = query.value(5).toString();
        line.plGroup = query.value(6).toString();
        line.groupName = query.value(7).toString();
        line.subGroupName = query.value(8).toString();
        line.parentCode = query.value(9).toString();
        line.l3Name = ProperCase(query.value(10).toString());
        lines.push_back(std::move(line));
    }
    return lines;
}

// When a schedule places the same level-3 group twice, the later lines are not reached, so amounts
// added through this pointer land on one line and count once. The pointer goes into the vector and
// is good only until the vector grows or is reordered.
StatementLine* FirstLineOf(std::vector<StatementLine>& lines, const QString& parentCode)
{
    for (StatementLine& line : lines)
        if (line.parentCode == parentCode)
            return &line;
    return nullptr;
}

// Returns null for an account not yet in the list. Appending one may move the elements, so
// pointers obtained earlier must be looked up again.
StatementAccount* FindAccount(std::vector<StatementAccount>& accounts, const QString& acCode)
{
    for (StatementAccount& account : accounts)
        if (account.acCode == acCode)
            return &account;
    return nullptr;
}

void SortAccounts(std::vector<StatementAccount>& accounts)
{
    // QString's own comparison goes by character code, so capitals sort before small letters:
    // "Zinc" comes before "bank". The code decides between accounts of the same name, which keeps
    // the order the same from run to run.
    std::stable_sort(accounts.begin(), accounts.end(), [](const StatementAccount& a, const StatementAccount& b) {
        if (a.parentCode != b.parentCode)
            return a.parentCode < b.parentCode;
        if (a.acName != b.acName)
            return a.acName < b.acName;
        return a.acCode < b.acCode;
    });
}

// RoundN works on a double, so the amount leaves Money for the rounding and is converted back
// afterwards.
Money RoundedMoney(Money amount, int decimals)
{
    return Money::fromDouble(RoundN(decimals, amount.toDouble()));
}

namespace {

// The same position in both lists means the same figure, and the amounts arrays in
// FillStatementSets follow this order as well. Reordering one of them alone would put figures
// under the wrong column without any error.
const char* const lineAmounts[] = {"curbal", "uptobal", "budgeted", "uptobudgeted", "variance", "varianceupto"};
const char* const accountAmounts[] = {"OPBAL", "uptototal", "budgeted", "uptobudgeted", "variance", "varianceupto"};

// Taking the array by reference with its size makes the compiler reject a list that does not have
// six names.
void addAmounts(ClientDataSet& set, const char* const (&names)[6])
{
    for (const char* name : names)
        set.AddField(QLatin1String(name), FieldType::Currency);
}

// A figure of nothing prints empty.
void setAmount(ClientDataSet& set, const char* name, Money value)
{
    // Zero is stored as null, so code that reads these fields has to take null as 0.
    set.FieldByName(QLatin1String(name)).SetValue(value.isZero() ? QVariant() : QVariant(value.toDouble()));
}

} // namespace

void DefineStatementSets(ClientDataSet& cdsPLBS, ClientDataSet& cdsDetails)
{
    for (const char* name : {"LINENO", "FINSCHKEY", "SLNO", "SUBSLNO", "PRINTORDER1", "PRINTORDER2"})
        cdsPLBS.AddField(QLatin1String(name), FieldType::Integer);
    cdsPLBS.AddField(QStringLiteral("PL_BS_TYPE"), FieldType::String, 1);
    cdsPLBS.AddField(QStringLiteral("PLGROUP"), FieldType::String, 1);
    cdsPLBS.AddField(QStringLiteral("GROUPNAME"), FieldType::String, 30);
    cdsPLBS.AddField(QStringLiteral("SUBGROUPNAME"), FieldType::String, 30);
    // Wide enough for "Total " and a full name: 6 + 30 = 36 characters.
    cdsPLBS.AddField(QStringLiteral("GROUPTOTAL"), FieldType::String, 40);
    cdsPLBS.AddField(QStringLiteral("SUBGROUPTOTAL"), FieldType::String, 40);
    cdsPLBS.AddField(QStringLiteral("PARENT_CODE"), FieldType::String, 4);
    cdsPLBS.AddField(QStringLiteral("L3_NAME"), FieldType::String, 100);
    cdsPLBS.AddField(QStringLiteral("OPBAL"), FieldType::Currency);
    cdsPLBS.AddField(QStringLiteral("clbal"), FieldType::Currency);
    addAmounts(cdsPLBS, lineAmounts);
    // Keeps the rows in the order of the vector they were filled from, which the report's group
    // breaks depend on.
    cdsPLBS.SetIndexFieldNames(QStringLiteral("LINENO"));

    cdsDetails.AddField(QStringLiteral("PARENT_CODE"), FieldType::String, 4);
    cdsDetails.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    cdsDetails.AddField(QStringLiteral("AC_NAME"), FieldType::String, 100);
    addAmounts(cdsDetails, accountAmounts);
    cdsDetails.SetIndexFieldNames(QStringLiteral("PARENT_CODE;AC_NAME;AC_CODE"));
    // Creating a set builds it from the fields and index defined so far, so this comes after all
    // of them.
    cdsPLBS.CreateDataSet();
    cdsDetails.CreateDataSet();
}

void FillStatementSets(ClientDataSet& cdsPLBS, const std::vector<StatementLine>& lines, ClientDataSet& cdsDetails,
                       const std::vector<StatementAccount>& accounts)
{
    // Replaces whatever the sets held. Controls stay disabled until both sets are complete, so
    // that attached views do not follow every appended row.
    cdsPLBS.DisableControls();
    cdsDetails.DisableControls();
    cdsPLBS.EmptyDataSet();
    cdsDetails.EmptyDataSet();
    int lineNo = 0;
    for (const StatementLine& line : lines) {
        cdsPLBS.Append();
        cdsPLBS.FieldByName(QStringLiteral("LINENO")).SetValue(++lineNo);
        cdsPLBS.FieldByName(QStringLiteral("FINSCHKEY")).SetValue(line.finSchKey);
        cdsPLBS.FieldByName(QStringLiteral("SLNO")).SetValue(line.slNo);
        cdsPLBS.FieldByName(QStringLiteral("SUBSLNO")).SetValue(line.subSlNo);
        cdsPLBS.FieldByName(QStringLiteral("PRINTORDER1")).SetValue(line.printOrder1);
        cdsPLBS.FieldByName(QStringLiteral("PRINTORDER2")).SetValue(line.printOrder2);
        cdsPLBS.FieldByName(QStringLiteral("PL_BS_TYPE")).SetValue(line.plBsType);
        cdsPLBS.FieldByName(QStringLiteral("PLGROUP")).SetValue(line.plGroup);
        cdsPLBS.FieldByName(QStringLiteral("GROUPNAME")).SetValue(line.groupName);
        cdsPLBS.FieldByName(QStringLiteral("SUBGROUPNAME")).SetValue(line.subGroupName);
        cdsPLBS.FieldByName(QStringLiteral("GROUPTOTAL")).SetValue(QStringLiteral("Total ") + line.groupName);
        cdsPLBS.FieldByName(QStringLiteral("SUBGROUPTOTAL")).SetValue(QStringLiteral("Total ") + line.subGroupName);
        cdsPLBS.FieldByName(QStringLiteral("PARENT_CODE")).SetValue(line.parentCode);
        cdsPLBS.FieldByName(QStringLiteral("L3_NAME")).SetValue(line.l3Name);
        // The line's one balance goes into OPBAL, clbal and curbal alike: the balance sheet prints
        // clbal and the profit and loss statement curbal.
        setAmount(cdsPLBS, "OPBAL", line.curbal);
        setAmount(cdsPLBS, "clbal", line.curbal);
        const Money amounts[] = {line.curbal, line.uptobal, line.budgeted, line.uptobudgeted, line.variance,
                                 line.varianceupto};
        for (int i = 0; i < 6; ++i)
            setAmount(cdsPLBS, lineAmounts[i], amounts[i]);
        cdsPLBS.Post();
    }
    for (const StatementAccount& account : accounts) {
        cdsDetails.Append();
        cdsDetails.FieldByName(QStringLiteral("PARENT_CODE")).SetValue(account.parentCode);
        cdsDetails.FieldByName(QStringLiteral("AC_CODE")).SetValue(account.acCode);
        cdsDetails.FieldByName(QStringLiteral("AC_NAME")).SetValue(account.acName);
        const Money amounts[] = {account.opbal, account.uptototal, account.budgeted, account.uptobudgeted,
                                 account.variance, account.varianceupto};
        for (int i = 0; i < 6; ++i)
            setAmount(cdsDetails, accountAmounts[i], amounts[i]);
        cdsDetails.Post();
    }
    // Appending leaves each set on its last row, so both go back to the first before the controls
    // come on again.
    cdsPLBS.First();
    cdsDetails.First();
    cdsPLBS.EnableControls();
    cdsDetails.EnableControls();
}

// A start date needs no shift by a day, because the first of a month stays the first in any year.
QDate PreviousYearStart(const QDate& from)
{
    return from.addYears(-1);
}

// Works from the day after the end, since month ends differ between years: 28 February 2025
// becomes 1 March 2025, then 1 March 2024, then 29 February 2024. Taking a year off directly would
// give 28 February 2024 and lose the leap day.
QDate PreviousYearEnd(const QDate& to)
{
    return to.addDays(1).addYears(-1).addDays(-1);
}
