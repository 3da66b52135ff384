#pragma once
// Post-dated cheque vouchers entered through their screen in the program's main window, on the
// receipt screens' scratch company (a customer and a supplier that keep bills, a bank).
#include "ReceiptPaymentFixture.h"

#include "accounts/core/PostDatedSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/PDC.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"

#include <QPushButton>

class PostDatedChequeFixture : public ReceiptPaymentFixture
{
protected:
    static TPostDatedSets& pd() { return dmAccounts().PostDated(); }
    static platform::db::ClientDataSet& pdHeader() { return pd().cdsPdHdrTrans; }
    static platform::db::ClientDataSet& pdLine() { return pd().cdsPdDetTrans; }

    TPDCForm* openCheques(int formNo, const QString& caption)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo, caption);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TPDCForm*>(opened.screen);
    }
    void begin(TPDCForm* screen, const QString& bank)
    {
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        ASSERT_TRUE(act([&] { set(pdHeader(), "AC_CODE", bank); }).isEmpty());
    }
    QStringList addCheque(TPDCForm* screen, const QString& account, double amount, const QString& chequeNo,
                          const QString& narration = {}, const QDate& chequeDate = gvWorkDate)
    {
        QStringList shown = click(screen->cxbtnAdd);
        shown += act([&] {
            set(pdLine(), "AC_CODE", account);
            set(pdLine(), "CHEQUE_NO", chequeNo);
            set(pdLine(), "BANK", QStringLiteral("NBB"));
            set(pdLine(), "CHEQUE_DATE", QDateTime(chequeDate, QTime(0, 0)));
            set(pdLine(), "FC_AMOUNT", amount);
            if (!narration.isEmpty())
                set(pdLine(), "NARRATION", narration);
            pdLine().Post();
        });
        return shown;
    }
    static int year() { return dmAccounts().AC_ActiveFinYrCode(); }
    int count(const QString& sql, const QVariantList& params = {}) const { return value(sql, params).toInt(); }
};
