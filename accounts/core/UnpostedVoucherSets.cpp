/*
 * Sets up a voucher header with its lines and narrations, and supplies the steps their event
 * handlers share. The two detail sets follow the header through TRAN_CODE and TRAN_NO, so the
 * header is opened before them. Around a new line, carryFromCurrentLine leaves the serial number
 * and narration in the data module and setNewLineDefaults writes them into the record. For an
 * edited line, beginLineEdit keeps the old amount and side there instead.
 */
#include "accounts/core/UnpostedVoucherSets.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;
using namespace voucher_rules;

namespace unposted_vouchers {

namespace {

// Serves both as the header's key and as the link to its lines and narrations, so the order of the
// two names matters to all three sets.
const QString voucherKey = QStringLiteral("TRAN_CODE;TRAN_NO");

void setValue(ClientDataSet& dataSet, const char* name, const QVariant& value)
{
    field(dataSet, name).SetValue(value);
}

} // namespace

void defineHeader(ClientDataSet& header, const QString& sql, const QString& table)
{
    UseAccountsConnection(header, sql);
    header.SetUpdateTable(table);
    header.SetKeyFields(voucherKey);
    header.AddField(QStringLiteral("TRAN_CODE")).SetRequired(true);
    header.AddField(QStringLiteral("TRAN_NO")).SetRequired(true);
}

Field& defineLines(TdmAccounts& dm, ClientDataSet& lines, const QString& table, ClientDataSet& header)
{
    UseAccountsConnection(lines, QStringLiteral("SELECT * FROM %1 WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO")
                                     .arg(table));
    lines.SetUpdateTable(table);
    lines.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    lines.SetMasterSource(&header, voucherKey);
    lines.SetIndexFieldNames(QStringLiteral("SERIAL_NO"));
    for (const char* key : {"TRAN_CODE", "TRAN_NO", "SERIAL_NO"})
        lines.AddField(QLatin1String(key)).SetRequired(true);
    // The field is handed back so that the caller can attach its own rules to it.
    Field& amount = lines.AddField(QStringLiteral("FC_AMOUNT"));
    lines.AddLookupField(QStringLiteral("acname"), FieldType::String, 100, QStringLiteral("AC_CODE"), dm.cdsAcmasterL,
                         QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    return amount;
}

void defineNarrations(ClientDataSet& narrations, const QString& table, ClientDataSet& header,
                      const platform::db::DataSetEvent& changing)
{
    UseAccountsConnection(narrations,
                          QStringLiteral("SELECT * FROM %1 WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO").arg(table));
    narrations.SetUpdateTable(table);
    narrations.SetKeyFields(voucherKey);
    narrations.SetMasterSource(&header, voucherKey);
    // One handler guards all three ways of altering the narration, so a caller need not tell them
    // apart.
    for (platform::db::DataSetEvent* event : {&narrations.BeforeInsert, &narrations.BeforeEdit, &narrations.BeforeDelete})
        *event = changing;
}

void reopen(TdmAccounts& dm, ClientDataSet& header, ClientDataSet& lines, ClientDataSet& narrations,
            const std::vector<std::pair<QString, QVariant>>& parameters)
{
    TdmAccounts::OpenWhenClosed(dm.cdsAcmasterL);
    // The details are closed before their header and opened after it, so neither is open without
    // the header they follow. The parameters are set in between, while the header is closed, so
    // that its query runs with the new values.
    for (ClientDataSet* set : {&narrations, &lines, &header})
        set->Close();
    for (const auto& [name, value] : parameters)
        header.SetParam(name, value);
    for (ClientDataSet* set : {&header, &lines, &narrations})
        set->Open();
}

void requireAddRight()
{
    if (!gvCanAdd)
        throw UMAccessError(QStringLiteral("New access denied."));
}

void requireHeaderEdit(TdmAccounts& dm, const ClientDataSet& header)
{
    if (!gvCanEdit)
        throw UMAccessError(QStringLiteral("Edit access denied."));
    // The date tested is the one the header holds before the edit, so a voucher in a closed period
    // cannot be moved out of it.
    dm.CheckPeriodOpen(field(header, "VOUCHER_DATE").AsDate());
}

void requireDeleteRight()
{
    if (!gvCanDelete)
        throw UMAccessError(QStringLiteral("Delete access denied."));
}

QDateTime newVoucherDate(const TdmAccounts& dm)
{
    // For a year ending 31 December, a working date of 5 January following gives 31 December. The
    // time is set to midnight.
    const QDate date = gvWorkDate > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate;
    return QDateTime(date, QTime(0, 0));
}

void numberNewHeader(TdmAccounts& dm, ClientDataSet& header, int tranCode)
{
    const int year = dm.AC_ActiveFinYrCode();
    setValue(header, "TRAN_CODE", tranCode);
    setValue(header, "TRAN_NO", GetGenId(QStringLiteral("TRANNO")));
    setValue(header, "FIN_YR_CODE", year);
    setValue(header, "VOUCHER_NO", dm.PreviewVoucherNo(tranCode));
}

void setNewHeaderAmounts(TdmAccounts& dm, ClientDataSet& header)
{
    setValue(header, "CURRENCY_CODE", dm.AC_BaseCurrency());
    setValue(header, "CONV_RATE", 1);
    setValue(header, "AMOUNT", 0);
    setValue(header, "FC_AMOUNT", 0);
    setValue(header, "TRAN_STATUS", QStringLiteral("A"));
    setValue(header, "USER_ID", gvUserID);
    if (dm.cdsTranCtrlDef.Active())
        setValue(header, "DR_CR", field(dm.cdsTranCtrlDef, "DR_CR_H").AsString());
}

void showHeaderTotals(ClientDataSet& header, bool foreign, const char* totalFc)
{
    // A foreign amount of 100 at rate 3.67 gives 100 in totalFc and 367 in total. A base-currency
    // amount of 100 gives 100 in total and 0 in totalFc.
    const Money fc = money(header, "FC_AMOUNT");
    if (foreign) {
        setValue(header, totalFc, fc.toDouble());
        setValue(header, "total", (fc * field(header, "CONV_RATE").AsFloat()).toDouble());
    } else {
        setValue(header, "total", fc.toDouble());
        setValue(header, totalFc, 0.0);
    }
}

bool carryFromCurrentLine(TdmAccounts& dm, ClientDataSet& lines)
{
    dm.PrevAcCode.clear();
    dm.SetTranDetSNo(lines);
    if (lines.Bof()) {
        dm.PrevJobNo.clear();
        dm.PrevNarration.clear();
        return false;
    }
    // A line without a narration does not clear the one remembered, so an earlier text carries on
    // to the new line.
    if (!field(lines, "NARRATION").IsNull())
        dm.PrevNarration = field(lines, "NARRATION").AsString();
    return true;
}

void setNewLineDefaults(TdmAccounts& dm, ClientDataSet& lines)
{
    setValue(lines, "SERIAL_NO", dm.VarTranDetSNo);
    setValue(lines, "AMOUNT", 0);
    setValue(lines, "FC_AMOUNT", 0);
    if (dm.cdsTranCtrlDef.Active())
        setValue(lines, "DR_CR", field(dm.cdsTranCtrlDef, "DR_CR_D").AsString());
    setValue(lines, "NARRATION", dm.PrevNarration);
    // A new line has contributed nothing yet, so no earlier amount or side may be left from a line
    // edited before it.
    dm.PrevTranDetNet = 0;
    dm.PrevTranDetDrCr.clear();
}

void beginLineEdit(TdmAccounts& dm, ClientDataSet& header, ClientDataSet& lines)
{
    dm.TranDetInsFlag = false;
    editIfBrowsing(header);
    // These are the values before the user's changes, so they must be read before the line takes
    // new ones.
    dm.PrevTranDetNet = field(lines, "FC_AMOUNT").AsFloat();
    dm.PrevTranDetDrCr = field(lines, "DR_CR").AsString();
}

} // namespace unposted_vouchers
