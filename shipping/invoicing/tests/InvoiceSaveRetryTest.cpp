// The invoice screen's save meeting another workstation's save: a counter row that another
// connection holds makes the save wait, fail on the conflict and be made again, under the next
// number; a save that keeps meeting conflicts gives up after its tries with plain words, storing
// nothing and keeping the entry.
#include "InvoiceScreenFixture.h"

#include "accounts/core/VoucherSave.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/InvoiceSave.h"
#include "shipping/invoicing/S_InvBase.h"
#include "testkit/LedgerCheck.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class InvoiceSaveRetry : public InvoiceScreenFixture
{
protected:
    // A new invoice for the house: 10.01 US dollars at 3.6725.
    TS_InvBaseForm* raise()
    {
        TS_InvBaseForm* screen = open(1, true);
        if (!screen)
            return nullptr;
        hdr("SALESAC_CODE").SetValue(Sales);
        hdr("CURR_CODE").SetValue(QStringLiteral("USD"));
        hdr("EXCH_RATE").SetValue(3.6725);
        addLine(1, 10.01);
        return screen;
    }
    int documents() const { return value("SELECT COUNT(*) FROM S_INVHDR").toInt(); }
};

TEST_F(InvoiceSaveRetry, ASaveThatWaitedForAnotherWorkstationsNumberIsMadeAgainUnderTheNext)
{
    exec("DELETE FROM TRANNO WHERE TRAN_CODE = 1 AND FIN_YR_CODE = 1");
    exec("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (1, 1, 0, 0)");
    TS_InvBaseForm* screen = raise();
    ASSERT_NE(screen, nullptr);
    // The other workstation draws number 1 and commits a moment after this save has begun to
    // wait for the counter.
    std::atomic<bool> drawn{false};
    QString otherError;
    const QSqlDatabase mine = session.database();
    std::thread other([&] {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(mine.connectionName(), QStringLiteral("other-workstation"));
            if (db.open() && db.transaction()) {
                QSqlQuery draw(db);
                if (!draw.exec("UPDATE TRANNO SET VR_NO = VR_NO + 1 WHERE TRAN_CODE = 1 AND FIN_YR_CODE = 1"))
                    otherError = draw.lastError().text();
                drawn = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                db.commit();
            } else {
                otherError = db.lastError().text();
                drawn = true;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-workstation"));
    });
    while (!drawn)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QStringList shown = click(screen->btnSave);
    other.join();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_EQ(shown, QStringList());
    EXPECT_EQ(value("SELECT VOUCHER_NO FROM S_INVHDR").toInt(), 2);
    EXPECT_EQ(value("SELECT VOUCHER_NO FROM TRANHEAD WHERE TRAN_CODE = 1").toInt(), 2);
    EXPECT_EQ(counter(1).toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1").toInt(), 1) << "one log line, of the try that held";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceSaveRetry, ConflictsOnEveryTryRefuseInPlainWordsAndKeepTheEntry)
{
    // The voucher's header meets a conflict on the first tries: the generator counts the tries,
    // outside the transactions that are rolled back.
    exec("CREATE SEQUENCE TEST_TRIES");
    exec("CREATE EXCEPTION E_TEST_CONFLICT 'update conflicts with concurrent update'");
    const auto conflictUntil = [this](int tries) {
        exec(QStringLiteral("CREATE OR ALTER TRIGGER T_TEST_CONFLICT FOR TRANHEAD ACTIVE BEFORE INSERT POSITION 0 AS "
                            "BEGIN IF (GEN_ID(TEST_TRIES, 1) < %1) THEN EXCEPTION E_TEST_CONFLICT; END")
                 .arg(tries));
        exec("ALTER SEQUENCE TEST_TRIES RESTART WITH 0");
    };
    const auto tries = [this] { return value("SELECT GEN_ID(TEST_TRIES, 0) FROM RDB$DATABASE").toInt(); };
    TS_InvBaseForm* screen = raise();
    ASSERT_NE(screen, nullptr);
    const QVariant counterBefore = counter(1);

    conflictUntil(1000);
    EXPECT_EQ(click(screen->btnSave), QStringList({"Error: " + voucher_save::OtherUserSaving})) << "no engine text";
    EXPECT_EQ(tries(), InvoiceSaveAttempts);
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 1").toInt(), 0);
    EXPECT_EQ(counter(1), counterBefore) << "no number is used up";
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1").toInt(), 0);
    EXPECT_EQ(hdr("AC_CODE").AsString(), Customer) << "the entry stays";
    EXPECT_EQ(dmShipping().cdsInvDet.RecordCount(), 1);

    // Saved again while the other saves still meet it twice: the third try stores it, as number 1.
    conflictUntil(3);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(tries(), 3);
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(value("SELECT VOUCHER_NO FROM S_INVHDR").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
