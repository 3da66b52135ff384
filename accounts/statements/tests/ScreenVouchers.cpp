/*
 * Saves test vouchers through the accounting module's own data sets and prepares a company with
 * one customer. A voucher is built as a header row and its detail rows in the shared dmAccounts
 * sets, then saved in one call, so each call replaces the voucher and the global type that the one
 * before left there.
 */
#include "ScreenVouchers.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

void saveVoucher(int code, const QString& account, const QDate& date, const std::vector<Line>& lines, int* tranNo)
{
    TdmAccounts& dm = dmAccounts();
    // The rights the voucher screen's opening gives the administrator.
    gvCanAdd = gvCanEdit = true;
    gvTranCode = code;
    // The type's defaults are loaded and an empty voucher opened before any row is appended.
    dm.GetTranControlDefaults(code);
    dm.OpenVoucher(code, 0);
    dm.cdsTranHdrTrans.Append();
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(account);
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("VOUCHER_DATE")).SetValue(date.startOfDay());
    for (const Line& l : lines) {
        dm.cdsTranDetTrans.Append();
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(l.account);
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("DR_CR")).SetValue(QLatin1String(l.side));
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("TAX_CODE")).SetValue(QLatin1String(l.taxCode));
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(l.amount);
        dm.cdsTranDetTrans.Post();
    }
    const VoucherSaveResult saved = dm.SaveVoucher(QStringLiteral("Test"));
    // On failure this returns at once, so tranNo keeps its old value.
    ASSERT_TRUE(saved.saved) << saved.error.toStdString();
    if (tranNo)
        *tranNo = dm.cdsTranHdrTrans.FieldByName(QStringLiteral("TRAN_NO")).AsInteger();
}

testkit::ProgramOptions CompanyWithCustomer(const QString& regNo)
{
    testkit::ProgramOptions options;
    options.moreRows = [regNo](const QSqlDatabase& db) {
        platform::db::execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, REGNO1) "
                                                 "VALUES ('12010001', 'GULF TRADERS', '1201', ?)"),
                              {regNo.isEmpty() ? QVariant() : QVariant(regNo)});
    };
    return options;
}
