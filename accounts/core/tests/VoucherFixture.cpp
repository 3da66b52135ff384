#include "VoucherFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/ui/Messages.h"

using namespace platform::db;

void VoucherFixture::SetUp()
{
    AccountsFixture::SetUp();
    gvWorkDate = QDate(2024, 3, 10);
    gvTaxEnabled = false;
    gvTaxInclusive = QStringLiteral("N");
    gvDeptMandatory = false;
    gvOEControl = false;
    gvUserID = QStringLiteral("ADMIN");
    openCompany();
}

void VoucherFixture::TearDown()
{
    gvTaxEnabled = false;
    gvTaxInclusive.clear();
    gvOEControl = false;
    AccountsFixture::TearDown();
}

Field& VoucherFixture::headerField(const char* name) const
{
    return header().FieldByName(QLatin1String(name));
}

Field& VoucherFixture::lineField(const char* name) const
{
    return lines().FieldByName(QLatin1String(name));
}

void VoucherFixture::beginVoucher(int tranCode)
{
    gvTranCode = tranCode;
    module->GetTranControlDefaults(tranCode);
    module->OpenVoucher(tranCode, 0);
    header().Append();
}

void VoucherFixture::openVoucher(int tranCode, int tranNo)
{
    gvTranCode = tranCode;
    module->GetTranControlDefaults(tranCode);
    module->OpenVoucher(tranCode, tranNo);
}

void VoucherFixture::addLine(const QString& account, const QString& side, double amount, const QString& taxCode)
{
    lines().Append();
    lineField("AC_CODE").SetValue(account);
    lineField("DR_CR").SetValue(side);
    if (!taxCode.isEmpty())
        lineField("TAX_CODE").SetValue(taxCode);
    lineField("FC_AMOUNT").SetValue(amount);
    lines().Post();
}

bool VoucherFixture::saveVoucher()
{
    try {
        if (gvTaxEnabled && headerField("TRAN_STATUS").AsString() != QLatin1String("C"))
            module->PostTaxEntry();
        header().CheckBrowseMode();
        const bool isNew = header().RecordStatus() == UpdateStatus::Inserted;
        const int code = headerField("TRAN_CODE").AsInteger();
        const int year = headerField("FIN_YR_CODE").AsInteger();
        Transaction save(AccountsConnection());
        UpdateBatch batch;
        if (isNew) {
            const int number = DrawNextNo(AccountsConnection(), QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                                          QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"),
                                          code, module->AC_ActiveCompCode(), year,
                                          {{QStringLiteral("TRAN_CODE"), code}, {QStringLiteral("FIN_YR_CODE"), year}});
            header().Edit();
            headerField("VOUCHER_NO").SetValue(number);
            header().Post();
        }
        LogTransaction(code, headerField("TRAN_NO").AsInteger(), headerField("VOUCHER_NO").AsInteger(),
                       isNew ? QStringLiteral("Insert") : QStringLiteral("Edit"), headerField("VOUCHER_DATE").AsDateTime(),
                       isNew ? QDateTime() : gvPrevVoucherDate, headerField("AC_CODE").AsString(),
                       isNew ? QString() : gvPrevHeaderAcCode, 0, 0, headerField("AMOUNT").AsFloat(),
                       isNew ? 0 : gvPrevFcAmount, QString());
        for (ClientDataSet* set : {&module->cdsTranHdrTrans, &module->cdsTranDetTrans, &module->cdsTranDetDTrans,
                                   &module->cdsAddlNarrTrans}) {
            if (batch.Apply(*set, 0) > 0)
                throw EZnException(set->LastApplyErrors().front().Message());
        }
        save.commit();
        batch.Commit();
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& error) {
        ui::ShowException(error);
        return false;
    }
}

QStringList VoucherFixture::generatedLines() const
{
    QStringList found;
    const QString filter = lines().Filter();
    lines().SetFilter(QStringLiteral("TRAN_TYPE_ID = 99"));
    for (lines().First(); !lines().Eof(); lines().Next())
        found << QStringLiteral("%1 %2 %3").arg(lineField("AC_CODE").AsString(), lineField("DR_CR").AsString(),
                                                 QString::number(lineField("FC_AMOUNT").AsFloat()));
    lines().SetFilter(filter);
    found.sort();
    return found;
}

void VoucherFixture::writeTaxCode(const QString& code, double percent, const QVariant& salesAccount) const
{
    exec("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT) VALUES (?, ?, ?, ?, ?, 'N')",
         {code, code, percent, InputTax, salesAccount});
}
