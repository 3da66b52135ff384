// The accounting data module's checks of allocated vouchers: what may still change once an item
// of a voucher takes part in an allocation, and the cancelling of a voucher.
#include "accounts/core/dmAccounts.h"

#include "app/base/Exceptions.h"
#include "accounts/core/AccountsQuery.h"
#include "accounts/core/LedgerListSets.h"

#include <cmath>

using platform::db::ClientDataSet;
using accounts_query::exists;
using accounts_query::value;

namespace {

const QString cannotCancel = QStringLiteral("Cannot Cancel this transaction.\rSome amount is allocated.");

// Amounts compared to four decimals, as the balances keep them.
double rounded(double amount)
{
    // Takes away the binary noise of sums, so that equal amounts compare as equal: 12.34567
    // becomes 123456.7, rounds to 123457 and returns as 12.3457.
    return std::round(amount * 10000) / 10000;
}

// The allocations that name the item on either side.
const QString namingItem = QStringLiteral(" FROM BILLALLO WHERE (TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?) "
                                          "OR (ALLOC_TRAN_CODE = ? AND ALLOC_TRAN_NO = ? AND ALLOC_SERIAL_NO = ?)");

// The six values for namingItem: the same key twice, once for each side of its OR. The order must
// stay that of the placeholders.
QVariantList item(int tranCode, int tranNo, int serialNo)
{
    return {tranCode, tranNo, serialNo, tranCode, tranNo, serialNo};
}

} // namespace

// Decides where TranHdrCancel looks for allocations: for these codes at the header's own item, for
// the others at the lines.
bool TdmAccounts::IsInvoiceType(int tranCode)
{
    switch (tranCode) {
    case 1: case 2: case 10: case 11: case 13: case 14: case 15: case 17: case 21: case 22:
        return true;
    default:
        return false;
    }
}

// Looks at one side only, the vouchers that allocate against this one. Each allocation row gives a
// line of abbreviation, two spaces, number and line break, so a voucher that allocates twice is
// listed twice. A type without a TRANCTRL row still appears, with an empty abbreviation. The
// result is empty when nothing is allocated.
QString TdmAccounts::AllocatingVouchers(const QString& acCode, int tranCode, int tranNo, std::optional<int> serialNo)
{
    QVariantList params{acCode, tranCode, tranNo};
    // The serial number is bound last because its condition, when present, is the last one in the
    // statement. Without it, allocations to every item of the voucher count.
    if (serialNo)
        params.push_back(*serialNo);
    QSqlQuery query = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT T.TRAN_ABBREV, H.VOUCHER_NO FROM BILLALLO B "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO "
                       "LEFT JOIN TRANCTRL T ON T.TRAN_CODE = B.TRAN_CODE "
                       "WHERE B.AC_CODE = ? AND B.ALLOC_TRAN_CODE = ? AND B.ALLOC_TRAN_NO = ? ") +
            (serialNo ? QStringLiteral("AND B.ALLOC_SERIAL_NO = ? ") : QString()) +
            QStringLiteral("ORDER BY B.TRAN_CODE, H.VOUCHER_NO"),
        params);
    QString vouchers;
    while (query.next())
        vouchers += query.value(0).toString() + QStringLiteral("  ") + query.value(1).toString() + QStringLiteral("\r\n");
    return vouchers;
}

// Never returns true: an allocated voucher ends in the exception, which lists the vouchers to
// release, and false is the only normal result.
bool TdmAccounts::IsAllocated(const QString& acCode, int tranCode, int tranNo)
{
    const QString vouchers = AllocatingVouchers(acCode, tranCode, tranNo);
    if (!vouchers.isEmpty())
        throw EZnException(QStringLiteral("Cannot Edit !\rRemove Allocation and proceed.\r") + vouchers);
    return false;
}

// True when no allocation names the item, whether it is the allocating or the allocated one.
bool TdmAccounts::ValidToEditTrans(int tranCode, int tranNo, int serialNo)
{
    return !exists(QStringLiteral("SELECT FIRST 1 1") + namingItem, item(tranCode, tranNo, serialNo));
}

// The form for the header's item, whose serial number depends on the voucher type.
bool TdmAccounts::ValidToEditTrans(int tranCode, int tranNo)
{
    return ValidToEditTrans(tranCode, tranNo, HeaderSerial(tranCode));
}

// Lets an allocated item change as long as its new amount still covers what is applied on both
// sides together. With 100 and 50 applied, 150 passes and 149.99 does not. Without allocations the
// sum is 0, so any amount that is not negative passes.
bool TdmAccounts::ValidToEditTrans(int tranCode, int tranNo, int serialNo, FcAmount fcAmount)
{
    const double allocated =
        value(QStringLiteral("SELECT COALESCE(SUM(APPL_FC_AMOUNT), 0)") + namingItem, item(tranCode, tranNo, serialNo))
            .toDouble();
    return rounded(allocated) <= rounded(fcAmount.value);
}

bool TdmAccounts::ValidToEditTrans(int tranCode, int tranNo, FcAmount fcAmount)
{
    return ValidToEditTrans(tranCode, tranNo, HeaderSerial(tranCode), fcAmount);
}

// An unknown account counts as one without billwise allocation. The flag is trimmed because a
// fixed-width column comes back padded.
bool TdmAccounts::CheckBillwiseAlloc(const QString& acCode)
{
    const std::optional<QSqlRecord> account = FindRow(QStringLiteral("ACMASTER"), {{QStringLiteral("AC_CODE"), acCode}});
    return account && account->value(QStringLiteral("BILL_ALLOCATION")).toString().trimmed() == QLatin1String("Y");
}

// Narrower than ValidToEditTrans: only allocations made by this item count, not those made against
// it.
bool TdmAccounts::CheckAllocation(int tranCode, int tranNo, int serialNo)
{
    return exists(QStringLiteral("SELECT FIRST 1 1 FROM BILLALLO WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?"),
                  {tranCode, tranNo, serialNo});
}

bool TdmAccounts::CheckNetBalance(double newAmount, const QString& acCode, int tranCode, int tranNo, int serialNo)
{
    // A reference to the shared list, taken before OpenUnalloc but read only after it. No row for
    // the item means nothing limits the new amount.
    ClientDataSet& item = LedgerLists().cdsUnallocL;
    LedgerLists().OpenUnalloc(acCode, tranCode, tranNo, serialNo);
    return item.IsEmpty() ||
           rounded(item.FieldByName(QStringLiteral("appliedfc_amount")).AsFloat()) <= rounded(newAmount);
}

void TdmAccounts::ValidateNetAmount(ClientDataSet& header, ClientDataSet& line)
{
    // A header that is still being inserted, or not yet stored as an existing record, is let
    // through without the check.
    if (header.State() == platform::db::DataSetState::Insert ||
        header.RecordStatus() == platform::db::UpdateStatus::Inserted)
        return;
    const auto amount = [](const ClientDataSet& set, const char* field) {
        return set.FieldByName(QLatin1String(field)).AsFloat();
    };
    // The header's net amount moves by the change in this line, not by the whole line. A header of
    // 1000 less 50 discount gives 950; a line now at 200 that was 150 before (PrevTranDetNet) adds
    // 50, so 1000 is checked.
    const double newAmount = (amount(header, "FC_AMOUNT") - amount(header, "DISC_FC_AMOUNT")) +
                             (amount(line, "FC_AMOUNT") - amount(line, "DISC_FC_AMOUNT") - PrevTranDetNet);
    const int tranCode = header.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger();
    if (!CheckNetBalance(newAmount, header.FieldByName(QStringLiteral("AC_CODE")).AsString(), tranCode,
                         header.FieldByName(QStringLiteral("TRAN_NO")).AsInteger(), HeaderSerial(tranCode)))
        throw EZnException(QStringLiteral("Cannot accept this Amount, More amount has already been allocated"));
}

// The sense is inverted: finding the row gives false.
bool TdmAccounts::ValidateAlloc()
{
    return !exists(QStringLiteral("SELECT FIRST 1 1 FROM QUORIX WHERE PROGCODE = ?"), {QStringLiteral("99")});
}

// All checks come before the first change, so a refused cancel leaves the header as it was.
void TdmAccounts::TranHdrCancel(ClientDataSet& header)
{
    const int tranCode = header.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger();
    const int tranNo = header.FieldByName(QStringLiteral("TRAN_NO")).AsInteger();
    if (IsInvoiceType(tranCode)) {
        if (!ValidToEditTrans(tranCode, tranNo))
            throw EZnException(cannotCancel);
    } else {
        // In the other voucher types the lines are tested: one line named on either side of an
        // allocation is enough to refuse.
        const bool lineAllocated =
            exists(QStringLiteral("SELECT FIRST 1 1 FROM TRANDET D JOIN BILLALLO B ON "
                                  "(B.TRAN_CODE = D.TRAN_CODE AND B.TRAN_NO = D.TRAN_NO "
                                  "AND B.SERIAL_NO = D.SERIAL_NO) OR (B.ALLOC_TRAN_CODE = D.TRAN_CODE "
                                  "AND B.ALLOC_TRAN_NO = D.TRAN_NO AND B.ALLOC_SERIAL_NO = D.SERIAL_NO) "
                                  "WHERE D.TRAN_CODE = ? AND D.TRAN_NO = ?"),
                   {tranCode, tranNo});
        if (lineAllocated)
            throw EZnException(cannotCancel);
    }
    // A header already in edit or insert stays in that state, and Post then stores its pending
    // changes together with the new status.
    if (header.State() != platform::db::DataSetState::Edit && header.State() != platform::db::DataSetState::Insert)
        header.Edit();
    header.FieldByName(QStringLiteral("TRAN_STATUS")).SetValue(QStringLiteral("C"));
    header.Post();
    // Reached only when Post succeeded; after a failure the flag keeps its value.
    TranDetEditFlag = false;
}
