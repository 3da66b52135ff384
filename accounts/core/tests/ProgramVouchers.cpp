/*
 * Writes and cancels vouchers through the accounting module's own sets, so that a whole-program
 * test gets rows made by the real save. A save sets the global rights, code and tax switches
 * first, then opens an empty voucher, fills the header, posts the lines one by one and calls
 * SaveVoucher. The number it returns is what a later cancel needs to open the voucher again. The
 * tax switches are put back after the save; the rights and the voucher code stay as set.
 */
#include "ProgramVouchers.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace programvouchers {

// The account codes are fixed and each row is inserted plainly, so this suits a company that does
// not have these parties yet.
void writeParties(const QSqlDatabase& db)
{
    using platform::db::execute;
    execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010001', 'GULF TRADERS', '1201')"));
    execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('21010001', 'OCEAN LINES', '2101')"));
}

int save(int code, const QString& account, const QDateTime& when, const std::vector<Line>& lines, const QString& salesman,
         const Foreign& foreign)
{
    TdmAccounts& dm = dmAccounts();
    // The rights the voucher screen's opening gives the administrator.
    gvCanAdd = gvCanEdit = true;
    // One line with a tax code is enough to make the whole voucher taxed. The test looks at the
    // first character, so an empty string means no tax and a null pointer is not allowed.
    gvTranCode = code;
    // Tax as a company that charges it exclusive of the amounts.
    const bool taxed = std::any_of(lines.begin(), lines.end(), [](const Line& l) { return *l.tax != 0; });
    const bool wasTaxEnabled = std::exchange(gvTaxEnabled, taxed);
    const QString wasInclusive = std::exchange(gvTaxInclusive, QStringLiteral("N"));
    dm.GetTranControlDefaults(code);
    dm.OpenVoucher(code, 0);
    dm.cdsTranHdrTrans.Append();
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(account);
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("VOUCHER_DATE")).SetValue(when);
    if (!salesman.isEmpty())
        dm.cdsTranHdrTrans.FieldByName(QStringLiteral("SALESMAN_CODE")).SetValue(salesman);
    // With an empty currency the rate is ignored and the header keeps the currency it was given on
    // Append.
    if (!foreign.currency.isEmpty()) {
        dm.cdsTranHdrTrans.FieldByName(QStringLiteral("CURRENCY_CODE")).SetValue(foreign.currency);
        dm.cdsTranHdrTrans.FieldByName(QStringLiteral("CONV_RATE")).SetValue(foreign.rate);
    }
    if (taxed)
        dm.cdsTranHdrTrans.FieldByName(QStringLiteral("TAX_INCLUSIVE")).SetValue(QStringLiteral("N"));
    for (const Line& l : lines) {
        dm.cdsTranDetTrans.Append();
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(QLatin1String(l.account));
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("DR_CR")).SetValue(QLatin1String(l.side));
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(l.amount);
        // Department, job and tax code are assigned just when given; otherwise the line keeps its
        // own defaults.
        if (*l.dept)
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("DEPTCODE")).SetValue(QLatin1String(l.dept));
        if (*l.job)
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("JOB_NO")).SetValue(QLatin1String(l.job));
        if (*l.tax)
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("TAX_CODE")).SetValue(QLatin1String(l.tax));
        dm.cdsTranDetTrans.Post();
    }
    const VoucherSaveResult saved = dm.SaveVoucher(QStringLiteral("Test"));
    gvTaxEnabled = wasTaxEnabled;
    gvTaxInclusive = wasInclusive;
    // EXPECT is used because ASSERT needs a function that returns void. The caller therefore goes
    // on after a failed save and still receives tranNo.
    EXPECT_TRUE(saved.saved) << saved.error.toStdString();
    return saved.tranNo;
}

// Takes the number returned by save. It sets neither the rights nor gvTranCode, so it runs with
// those already in force.
void cancel(int code, int tranNo)
{
    TdmAccounts& dm = dmAccounts();
    dm.OpenVoucher(code, tranNo);
    const VoucherSaveResult cancelled = dm.CancelVoucher(QStringLiteral("Test"));
    EXPECT_TRUE(cancelled.saved) << cancelled.error.toStdString();
}

} // namespace programvouchers
