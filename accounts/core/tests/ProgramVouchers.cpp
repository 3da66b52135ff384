#include "ProgramVouchers.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace programvouchers {

void writeParties(const QSqlDatabase& db)
{
    using platform::db::execute;
    execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010001', 'GULF TRADERS', '1201')"));
    execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('21010001', 'OCEAN LINES', '2101')"));
}

int save(int code, const QString& account, const QDateTime& when, const std::vector<Line>& lines, const QString& salesman)
{
    TdmAccounts& dm = dmAccounts();
    // The rights the voucher screen's opening gives the administrator.
    gvCanAdd = gvCanEdit = true;
    gvTranCode = code;
    dm.GetTranControlDefaults(code);
    dm.OpenVoucher(code, 0);
    dm.cdsTranHdrTrans.Append();
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(account);
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("VOUCHER_DATE")).SetValue(when);
    if (!salesman.isEmpty())
        dm.cdsTranHdrTrans.FieldByName(QStringLiteral("SALESMAN_CODE")).SetValue(salesman);
    for (const Line& l : lines) {
        dm.cdsTranDetTrans.Append();
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(QLatin1String(l.account));
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("DR_CR")).SetValue(QLatin1String(l.side));
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(l.amount);
        if (*l.dept)
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("DEPTCODE")).SetValue(QLatin1String(l.dept));
        if (*l.job)
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("JOB_NO")).SetValue(QLatin1String(l.job));
        dm.cdsTranDetTrans.Post();
    }
    const VoucherSaveResult saved = dm.SaveVoucher(QStringLiteral("Test"));
    EXPECT_TRUE(saved.saved) << saved.error.toStdString();
    return saved.tranNo;
}

void cancel(int code, int tranNo)
{
    TdmAccounts& dm = dmAccounts();
    dm.OpenVoucher(code, tranNo);
    const VoucherSaveResult cancelled = dm.CancelVoucher(QStringLiteral("Test"));
    EXPECT_TRUE(cancelled.saved) << cancelled.error.toStdString();
}

} // namespace programvouchers
