// The accounting data module's stepping from voucher to voucher, its questions about voucher
// numbers, the voucher counters of the setup screen with their guard, and the voucher-type row
// the voucher rules read.
#include "accounts/core/dmAccounts.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "accounts/core/AccountsQuery.h"
#include "platform/ui/Messages.h"

#include <stdexcept>

using platform::db::ClientDataSet;
using accounts_query::exists;

namespace {

// A maximum or minimum over no rows is null: 0.
int intValue(const QString& sql, const QVariantList& params)
{
    return accounts_query::value(sql, params).toInt();
}

} // namespace

void TdmAccounts::setUpVoucherCounters()
{
    // The year is selected along with the counter because cdsTranNoBeforePost reads it from the
    // row being posted. Only types with codes below 100 are listed.
    UseAccountsConnection(cdsTranNo, QStringLiteral("SELECT FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO FROM TRANNO "
                                                    "WHERE FIN_YR_CODE = :FIN_YR_CODE AND TRAN_CODE < 100 "
                                                    "ORDER BY TRAN_CODE"));
    cdsTranNo.SetUpdateTable(QStringLiteral("TRANNO"));
    cdsTranNo.SetKeyFields(QStringLiteral("FIN_YR_CODE;TRAN_CODE"));
    // The old value of every column goes into the update's condition. If a voucher save raised
    // VR_NO after this screen read it, the update finds no matching row, instead of overwriting
    // the newer counter.
    cdsTranNo.SetUpdateMode(platform::db::UpdateMode::WhereAll);
    cdsTranNo.AddField(QStringLiteral("TRAN_CODE")).SetRequired(true);
    cdsTranNo.AddCalcField(QStringLiteral("tranname"), platform::db::FieldType::String, 40);
    cdsTranNo.BeforePost = [this](ClientDataSet& ds) { cdsTranNoBeforePost(ds); };
    cdsTranNo.AfterCancel = [this](ClientDataSet& ds) { cdsTranNoAfterCancel(ds); };
    cdsTranNo.BeforeDelete = [this](ClientDataSet& ds) { cdsTranNoBeforeDelete(ds); };
    cdsTranNo.OnCalcFields = [this](ClientDataSet& ds) { cdsTranNoCalcFields(ds); };

    UseAccountsConnection(cdsTranCtrlL, QStringLiteral("SELECT * FROM TRANCTRL WHERE TRAN_CODE > 0 "
                                                       "ORDER BY MENUORDER, TRAN_CODE"));
    cdsTranCtrlL.SetReadOnly(true);
    UseAccountsConnection(cdsTranCtrlDef, QStringLiteral("SELECT * FROM TRANCTRL WHERE TRAN_CODE = :TCODE"));
    cdsTranCtrlDef.SetReadOnly(true);
}

void TdmAccounts::GetTranControlDefaults()
{
    GetTranControlDefaults(AC_ActiveTranCode);
}

void TdmAccounts::GetTranControlDefaults(int trnCode)
{
    cdsTranCtrlDef.Close();
    cdsTranCtrlDef.SetParam(QStringLiteral("TCODE"), trnCode);
    cdsTranCtrlDef.Open();
}

// Finds the nearest used number on one side of vchNo, within one voucher type and the active
// financial year. Gaps are stepped over: with 3, 5 and 9 stored, going back from 5 gives 3 and
// going on from 5 gives 9. Going on from 9 gives 0, since MIN over no rows is null, so callers
// must read 0 as no neighbour.
int TdmAccounts::neighbourVoucher(int tranCode, int vchNo, const QString& tblName, const QString& fldName, bool before)
{
    const QString table = tblName.trimmed().toUpper();
    const QString column = fldName.trimmed().toUpper();
    const QStringList& columns = columnsOf(table);
    // Table and column names cannot be bound as parameters, so they are put into the SQL text.
    // Only a table that holds the asked column and both filter columns gets that far; anything
    // else throws before a query is built.
    if (!columns.contains(column) || !columns.contains(QStringLiteral("TRAN_CODE")) ||
        !columns.contains(QStringLiteral("FIN_YR_CODE")))
        throw std::invalid_argument("Vouchers are not numbered in " + tblName.toStdString() + "." + fldName.toStdString());
    const QString sql = before ? QStringLiteral("SELECT MAX(%1) FROM %2 WHERE TRAN_CODE = ? AND %1 < ? AND FIN_YR_CODE = ?")
                               : QStringLiteral("SELECT MIN(%1) FROM %2 WHERE TRAN_CODE = ? AND %1 > ? AND FIN_YR_CODE = ?");
    return intValue(sql.arg(column, table), {tranCode, vchNo, AC_ActiveFinYrCode()});
}

int TdmAccounts::PriorVoucher(int tranCode, int vchNo, const QString& tblName, const QString& fldName)
{
    return neighbourVoucher(tranCode, vchNo, tblName, fldName, true);
}

int TdmAccounts::NextVoucher(int tranCode, int vchNo, const QString& tblName, const QString& fldName)
{
    return neighbourVoucher(tranCode, vchNo, tblName, fldName, false);
}

// Takes the year as an argument, unlike the stepping above, because the counter check passes the
// year of the row being posted. A type without vouchers in that year gives 0.
int TdmAccounts::GetMaxVchNo(int tranCode, int finYrCode)
{
    return intValue(QStringLiteral("SELECT MAX(VOUCHER_NO) FROM TRANHEAD WHERE TRAN_CODE = ? AND FIN_YR_CODE = ?"),
                    {tranCode, finYrCode});
}

// Vouchers of every year and status count, cancelled ones included; FIRST 1 lets the database stop
// at the first hit.
bool TdmAccounts::IsTranHeadEmpty(int tranCode)
{
    return !exists(QStringLiteral("SELECT FIRST 1 1 FROM TRANHEAD WHERE TRAN_CODE = ?"), {tranCode});
}

bool TdmAccounts::IsTranHeadEmpty(int tranCode, int voucherNo)
{
    return !exists(QStringLiteral("SELECT FIRST 1 1 FROM TRANHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = ?"),
                 {tranCode, voucherNo});
}

bool TdmAccounts::IsPDHeadEmpty(int tranCode, int voucherNo)
{
    return !exists(QStringLiteral("SELECT FIRST 1 1 FROM PDHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = ?"),
                 {tranCode, voucherNo});
}

bool TdmAccounts::IsPJvHeadEmpty(int tranCode, int voucherNo)
{
    return !exists(QStringLiteral("SELECT FIRST 1 1 FROM PJHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = ?"),
                 {tranCode, voucherNo});
}

// Asks before a counter falls below the highest voucher number stored for its type and year. With
// 120 as the highest, 125 passes unasked. 100 brings up the question: Yes makes it 120, No puts
// back the value the row had before the edit, and Ignore lets 100 stand.
void TdmAccounts::cdsTranNoBeforePost(ClientDataSet& dataSet)
{
    platform::db::Field& counter = dataSet.FieldByName(QStringLiteral("VR_NO"));
    // The set holds one year's counters: each is checked against the vouchers of its own year.
    const int highest = GetMaxVchNo(dataSet.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                                    dataSet.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger());
    if (counter.AsInteger() >= highest)
        return;
    const ui::MsgButton choice =
        ui::MessageDlg(QStringLiteral("The current running Voucher no is ") + QString::number(highest) +
                           QStringLiteral(" !!") + QStringLiteral("\n\r") + QStringLiteral("Do you want to use this number?"),
                       ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No | ui::MsgButton::Ignore);
    if (choice == ui::MsgButton::Yes)
        counter.SetValue(highest);
    else if (choice == ui::MsgButton::No)
        counter.SetValue(counter.OldValue());
}

// Drops the unapplied changes of all counter rows, not only those of the row being cancelled.
void TdmAccounts::cdsTranNoAfterCancel(ClientDataSet& dataSet)
{
    dataSet.CancelUpdates();
}

void TdmAccounts::cdsTranNoBeforeDelete(ClientDataSet&)
{
    platform::db::Abort();
}

// Works out the shown name of a counter's voucher type: the accounting name first, then the name
// column of the running edition, then 40 dashes, the full width of the field. A type without a
// TRANCTRL row gets an empty name. The lookup moves the cursor of cdsTranCtrlL, so code using that
// set must not count on its position across a recalculation.
void TdmAccounts::cdsTranNoCalcFields(ClientDataSet& dataSet)
{
    OpenWhenClosed(cdsTranCtrlL);
    QString name;
    if (cdsTranCtrlL.Locate(QStringLiteral("TRAN_CODE"), dataSet.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger())) {
        const auto column = [this](const char* field) { return cdsTranCtrlL.FieldByName(QLatin1String(field)).AsString(); };
        name = column("TRAN_NAME_AC");
        if (name.isEmpty()) {
            if (gvEditionCode == QLatin1String("ZENTUA") || gvEditionCode == QLatin1String("ZENTUI") ||
                gvEditionCode == QLatin1String("ZENTUIP"))
                name = column("TRAN_NAME_IV");
            else if (gvEditionCode == QLatin1String("ZENTUR") || gvEditionCode == QLatin1String("ZENTURP"))
                name = column("TRAN_NAME_RE");
            else if (gvEditionCode == QLatin1String("ZENTUS") || gvEditionCode == QLatin1String("ZENTUSP"))
                name = column("TRAN_NAME_SP");
            // Also reached under an edition that none of the branches lists.
            if (name.isEmpty())
                name = QString(40, QLatin1Char('-'));
        }
    }
    dataSet.FieldByName(QStringLiteral("tranname")).SetValue(name);
}
