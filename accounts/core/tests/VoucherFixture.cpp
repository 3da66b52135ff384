/*
 * Drives the module's voucher sets for the tests: set-up fixes the shared session globals and
 * opens the company, then a test begins or opens a voucher, adds lines, and saves or cancels. Both
 * ways into a voucher set gvTranCode, load the control row of the type and open the sets, in that
 * order. The globals outlive a test, so tear-down puts the tax settings and gvOEControl back.
 */
#include "VoucherFixture.h"

#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "platform/ui/Messages.h"

using namespace platform::db;

void VoucherFixture::SetUp()
{
    AccountsFixture::SetUp();
    // A fixed work date keeps expected dates independent of the day of the run; the header tests
    // rely on it lying in period 3 of year 2.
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
    // The amount goes in last, so whatever its change works out already finds the account, side
    // and tax code.
    lineField("FC_AMOUNT").SetValue(amount);
    lines().Post();
}

bool VoucherFixture::saveVoucher()
{
    const VoucherSaveResult result = module->SaveVoucher(QStringLiteral("Test"));
    // Showing the reason does not decide the outcome: the caller gets the saved flag as it came
    // back.
    if (!result.error.isEmpty())
        ui::ShowError(result.error);
    return result.saved;
}

bool VoucherFixture::cancelVoucher()
{
    const VoucherSaveResult result = module->CancelVoucher(QStringLiteral("Test"));
    if (!result.error.isEmpty())
        ui::ShowError(result.error);
    return result.saved;
}

QStringList VoucherFixture::generatedLines() const
{
    QStringList found;
    // The set's own filter hides the generated lines, so it is swapped for one that shows only
    // them and put back afterwards. The current row is not restored.
    const QString filter = lines().Filter();
    lines().SetFilter(QStringLiteral("TRAN_TYPE_ID = 99"));
    for (lines().First(); !lines().Eof(); lines().Next())
        found << QStringLiteral("%1 %2 %3").arg(lineField("AC_CODE").AsString(), lineField("DR_CR").AsString(),
                                                 QString::number(lineField("FC_AMOUNT").AsFloat()));
    lines().SetFilter(filter);
    // Sorting makes the texts comparable whatever order the lines were generated in.
    found.sort();
    return found;
}

void VoucherFixture::writeTaxCode(const QString& code, double percent, const QVariant& salesAccount) const
{
    exec("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT) VALUES (?, ?, ?, ?, ?, 'N')",
         {code, code, percent, InputTax, salesAccount});
}
