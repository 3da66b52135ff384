/*
 * Gives the cheque tests their common steps: entering cheque vouchers, creating a post-dated
 * receipt and working the posting screen. Entry goes through the screen's buttons and the shared
 * datasets of dmAccounts, so the helpers change the very voucher that is on screen. The posting
 * helpers tick and read the rows of the screen's own run and press its button. The usual order is
 * to enter, close, open the posting screen, set its date, tick and post. Steps that press a button
 * hand back the messages shown or assert that there were none.
 */
#pragma once
// Post-dated cheque vouchers entered through their screen in the program's main window, on the
// receipt screens' scratch company (a customer and a supplier that keep bills, a bank), and the
// posting screen over them.
#include "ReceiptPaymentFixture.h"

#include "accounts/core/PostDatedSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/PDC.h"
#include "accounts/vouchers/PDPost.h"
#include "accounts/vouchers/PdcPosting.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"

#include <QPushButton>

#include <algorithm>
#include <tuple>
#include <vector>

class PostDatedChequeFixture : public ReceiptPaymentFixture
{
protected:
    // The working date inside the open year's working range, as the year switch leaves it, so
    // that the cheques dated on it fall due within the posting screen's range.
    void SetUp() override
    {
        ReceiptPaymentFixture::SetUp();
        // A working date after the year's end becomes that end, and one before its start becomes
        // the start.
        gvWorkDate = std::clamp(gvWorkDate, dmAccounts().AC_TrStDate(), dmAccounts().AC_TrEnDate());
    }
    // This and the two below return references to the live datasets, not copies: what a test sets
    // here is what the screen saves.
    static TPostDatedSets& pd() { return dmAccounts().PostDated(); }
    static platform::db::ClientDataSet& pdHeader() { return pd().cdsPdHdrTrans; }
    static platform::db::ClientDataSet& pdLine() { return pd().cdsPdDetTrans; }

    TPDCForm* openCheques(int formNo, const QString& caption)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo, caption);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        // Null for a refused form or a screen of another type, so callers check it before use.
        return qobject_cast<TPDCForm*>(opened.screen);
    }
    void begin(TPDCForm* screen, const QString& bank)
    {
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        // Wrapped in act so that messages raised by the change are caught and checked.
        ASSERT_TRUE(act([&] { set(pdHeader(), "AC_CODE", bank); }).isEmpty());
    }
    // The default date is evaluated at each call, so it follows gvWorkDate after SetUp has moved
    // it. The result joins the messages of the button and of the line's entry, in that order.
    QStringList addCheque(TPDCForm* screen, const QString& account, double amount, const QString& chequeNo,
                          const QString& narration = {}, const QDate& chequeDate = gvWorkDate,
                          const QString& dept = {})
    {
        QStringList shown = click(screen->cxbtnAdd);
        shown += act([&] {
            set(pdLine(), "AC_CODE", account);
            set(pdLine(), "CHEQUE_NO", chequeNo);
            set(pdLine(), "BANK", QStringLiteral("NBB"));
            set(pdLine(), "CHEQUE_DATE", QDateTime(chequeDate, QTime(0, 0)));
            set(pdLine(), "FC_AMOUNT", amount);
            // Skipped when empty, because a new line starts with the narration of the one before,
            // and writing an empty text would wipe it.
            if (!narration.isEmpty())
                set(pdLine(), "NARRATION", narration);
            if (!dept.isEmpty())
                set(pdLine(), "DEPTCODE", dept);
            pdLine().Post();
        });
        return shown;
    }
    // A receipt entered as post-dated through the voucher save: the customer's cheque into the
    // cheques-on-hand account, dated ten days before the working date; its TRAN_NO.
    int postDatedReceipt(double amount, const QString& chequeNo)
    {
        TdmAccounts& m = dmAccounts();
        // The type is set in the global and in the defaults before the datasets open. The 0 below
        // names no existing voucher; the Append starts the new one.
        gvTranCode = 3;
        m.GetTranControlDefaults(3);
        m.OpenVoucher(3, 0);
        m.cdsTranHdrTrans.Append();
        set(m.cdsTranHdrTrans, "AC_CODE", ChequesOnHand);
        set(m.cdsTranHdrTrans, "VOUCHER_DATE", QDateTime(gvWorkDate.addDays(-10), QTime(0, 0)));
        set(m.cdsTranHdrTrans, "TRAN_TYPE", QStringLiteral("P"));
        m.cdsTranDetTrans.Append();
        set(m.cdsTranDetTrans, "AC_CODE", Customer);
        set(m.cdsTranDetTrans, "FC_AMOUNT", amount);
        set(m.cdsTranDetTrans, "CHEQUE_NO", chequeNo);
        set(m.cdsTranDetTrans, "CHEQUE_DATE", QDateTime(gvWorkDate, QTime(0, 0)));
        m.cdsTranDetTrans.Post();
        const VoucherSaveResult saved = m.SaveVoucher(QStringLiteral("Test"));
        EXPECT_TRUE(saved.saved) << saved.error.toStdString();
        // The datasets are shared with the screens, so they are closed here, lines before header.
        for (platform::db::ClientDataSet* set : {&m.cdsAddlNarrTrans, &m.cdsTranDetDTrans, &m.cdsTranDetTrans,
                                                 &m.cdsTranHdrTrans})
            set->Close();
        return saved.tranNo;
    }
    TPDpostForm* openPosting(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        auto* screen = qobject_cast<TPDpostForm*>(opened.screen);
        if (screen)
            screen->FormShow();
        return screen;
    }
    // Ticks the due rows of those cheque numbers.
    static void tick(TPDpostForm* screen, const QStringList& chequeNos)
    {
        // Both lines of one cheque are ticked together, as the match is on the number. A number
        // that is not in the list is passed over silently.
        platform::db::ClientDataSet& due = screen->Run().cdsPDPosting;
        for (due.First(); !due.Eof(); due.Next())
            if (chequeNos.contains(due.FieldByName("CHEQUE_NO").AsString().trimmed())) {
                due.Edit();
                due.FieldByName("SelectItem").SetValue("Y");
                due.Post();
            }
    }
    QStringList post(TPDpostForm* screen)
    {
        // Queued before the click, because the question is asked during it. A successful run
        // returns one message, the question; a failure adds a second.
        session.answers().answer(ui::MsgButton::Yes);
        return click(screen->cxbtnPost);
    }
    static QStringList dueCheques(TPDpostForm* screen)
    {
        QStringList found;
        platform::db::ClientDataSet& due = screen->Run().cdsPDPosting;
        // Leaves the cursor at the end of the list.
        for (due.First(); !due.Eof(); due.Next())
            found << due.FieldByName("CHEQUE_NO").AsString().trimmed();
        return found;
    }
    // Saves one cheque voucher of the type through its screen and closes it.
    void enterCheques(int formNo, const QString& caption, const std::vector<std::tuple<QString, double, QString>>& cheques,
                      const QDate& chequeDate = gvWorkDate)
    {
        TPDCForm* screen = openCheques(formNo, caption);
        ASSERT_NE(screen, nullptr);
        begin(screen, Bank);
        ASSERT_TRUE(act([&] { set(pdHeader(), "NARRATION", QStringLiteral("Rent March")); }).isEmpty());
        for (const auto& [account, amount, chequeNo] : cheques)
            ASSERT_TRUE(addCheque(screen, account, amount, chequeNo, QStringLiteral("Rent March"), chequeDate).isEmpty());
        ASSERT_TRUE(click(screen->btnSave).isEmpty());
        // Frees the place for the posting screen.
        screen->close();
    }
    static int year() { return dmAccounts().AC_ActiveFinYrCode(); }
    // Also reads single numbers such as a TRAN_NO; a null value comes out as 0.
    int count(const QString& sql, const QVariantList& params = {}) const { return value(sql, params).toInt(); }
};
