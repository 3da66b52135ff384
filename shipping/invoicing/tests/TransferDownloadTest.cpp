// The download of transferred vouchers in the program's main window on a scratch company: the
// screen opens from its form number, "Update" writes new vouchers and replaces one of the same
// type, number and year in place, refused vouchers are listed with their reasons while the
// others are written, a damaged file writes nothing, and a company that does not receive
// transfers says so.
#include "TransferFixture.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "shipping/invoicing/S_TransDwnload.h"
#include "testkit/LedgerCheck.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Adds the download screen to the shared fixture, which signs in, makes this company the receiver
// and writes the transfer file.
class TransferDownloadTest : public TransferFixture
{
protected:
    // A test that expects messages passes a list to receive them; without one, any message is a
    // failure. The screen loads the file as it opens, so the file must be written before this call
    // unless its absence is the point.
    TS_TransDwnloadForm* open(QStringList* shown = nullptr)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 401, "Download Transactions");
        if (shown)
            *shown = opened.messages;
        else
            EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TS_TransDwnloadForm*>(opened.screen);
    }
    QStringList update(TS_TransDwnloadForm* screen)
    {
        return session.runAsUserAction([screen] { screen->cxbtnProcess->click(); });
    }
    // Walks the log dataset from the first record and leaves its cursor at the end. The log is not
    // emptied between updates, so a second run's lines follow those of the first.
    static QStringList logOf(TS_TransDwnloadForm* screen)
    {
        QStringList lines;
        for (screen->cdsTransErrLog.First(); !screen->cdsTransErrLog.Eof(); screen->cdsTransErrLog.Next())
            lines << screen->cdsTransErrLog.FieldByName("Description").AsString();
        return lines;
    }
    // Counts vouchers of every type and year, so an unwanted extra one shows up wherever it was
    // written.
    int vouchers() { return value("SELECT COUNT(*) FROM TRANHEAD").toInt(); }

    // A voucher entered here before: cash against two sales lines.
    int writeLocalVoucher(int voucherNo)
    {
        // The header's debit of 100 equals two credit lines of 50, so the books balance before the
        // import. Salesman is left null and the lines carry serials 1 and 2 with the narration
        // "local", so that anything wrongly copied or left over can be told apart later.
        const QSqlDatabase db = session.database();
        platform::db::Transaction save(db);
        // TRAN_NO comes from the database generator, the source a new imported voucher is also
        // expected to use, so the two numbers can be compared.
        const int tranNo = platform::db::selectValue(db, "SELECT GEN_ID(TRANNO, 1) FROM RDB$DATABASE").toInt();
        platform::db::execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, "
                                  "CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, TRAN_STATUS, TERMSKEY, SALESMAN_CODE) "
                                  "VALUES (1, ?, 1, ?, '2023-04-01', '12020001', ?, 1, 100, 100, 'D', 'A', NULL, NULL)",
                              {tranNo, voucherNo, baseCurrency});
        for (const int serial : {1, 2})
            platform::db::execute(db, "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, FC_AMOUNT, AMOUNT, DR_CR, "
                                      "NARRATION) VALUES (1, ?, ?, '41010001', 50, 50, 'C', 'local')",
                                  {tranNo, serial});
        // Header and lines are committed together.
        save.commit();
        return tranNo;
    }
};

// Voucher 501 exists here and must be replaced under its own TRAN_NO; 502 does not and must be
// added. The file is imported twice, so the second run replaces both and the total stays at two.
TEST_F(TransferDownloadTest, UpdateWritesNewVouchersAndReplacesAnExistingOneInPlace)
{
    const int localTranNo = writeLocalVoucher(501);
    // The counters of the file's types and year: none for sales invoices, one behind for cash memos.
    platform::db::execute(session.database(), "DELETE FROM TRANNO WHERE FIN_YR_CODE = 1 AND TRAN_CODE IN (1, 21)");
    // The cash memo counter stands at 40 and must rise to 502. The counter for type 1 was deleted
    // and must be created at 501.
    platform::db::execute(session.database(), "INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (1, 21, 0, 40)");
    FileVoucher replacing = balancedVoucher(501, 250);
    // The lines still add up to 250, as 200 and 50. Serials 7 and 8 differ from the local 1 and 2,
    // so a local line that survived the replacement would show.
    replacing.lines = {{"41010001", 200, "C", 7}, {"41010001", 50, "C", 8}};
    writeFile({replacing, balancedVoucher(502, 80, 21)});

    TS_TransDwnloadForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Download Transactions");
    EXPECT_EQ(screen->pcMain->tabText(0), "Download       ");
    EXPECT_EQ(screen->pcMain->tabText(1), "Details   ");
    EXPECT_EQ(screen->cdsTranHead.RecordCount(), 2) << "the Details tab lists the file's vouchers";
    EXPECT_EQ(screen->cxbtnProcess->text(), "Update");

    for (int run = 1; run <= 2; ++run) {
        const QStringList shown = update(screen);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // Each run adds four lines, two for each voucher, so run 1 is checked from position 0 and
        // run 2 from position 4.
        EXPECT_EQ(logOf(screen).mid((run - 1) * 4),
                  QStringList({"Updating Transactions..501", "... Updated  501", "Updating Transactions..502",
                               "... Updated  502"}))
            << "run " << run;
        EXPECT_EQ(screen->cxbtnProcess->text(), "Update");
        EXPECT_TRUE(screen->cxbtnCancel->isEnabled());

        EXPECT_EQ(tranNo(1, 501).toInt(), localTranNo) << "the local voucher keeps its TRAN_NO";
        EXPECT_EQ(value("SELECT CAST(FC_AMOUNT AS INTEGER) || ' ' || TRAN_TYPE || ' ' || REF_DOC_NO || ' ' || NARRATION FROM TRANHEAD "
                        "WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {localTranNo}).toString(),
                  "250 N R501 Transferred 501");
        EXPECT_EQ(value("SELECT LIST(SERIAL_NO || ':' || CAST(FC_AMOUNT AS INTEGER) || ':' || JOB_NO || ':' || COALESCE(NARRATION, '-'), ' ') "
                        "FROM (SELECT * FROM TRANDET WHERE TRAN_CODE = 1 AND TRAN_NO = ? ORDER BY SERIAL_NO)",
                        {localTranNo}).toString(),
                  "7:200:J-1:- 8:50:J-1:-")
            << "the lines are the file's, without the columns the import does not take";
        // The file does carry a salesman, a due date and a department for this voucher, so nulls
        // here prove that the import passes them over.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 1 AND TRAN_NO = ? AND SALESMAN_CODE IS NULL "
                        "AND DUE_DATE IS NULL AND DEPTCODE IS NULL", {localTranNo}).toInt(),
                  1) << "columns outside the copied ones keep their values (null here)";
        const QVariant newTranNo = tranNo(21, 502);
        ASSERT_FALSE(newTranNo.isNull());
        EXPECT_GT(newTranNo.toInt(), localTranNo) << "a new voucher draws TRAN_NO from the generator";
        // The fixture numbers the sender's vouchers from 9001, which makes 9002 the second voucher
        // in the file.
        EXPECT_NE(newTranNo.toInt(), 9002) << "not the sender's TRAN_NO";
        // Voucher numbers are taken over; the counters are raised to them, a missing one made.
        for (const auto& [code, number] : {std::pair{1, 501}, std::pair{21, 502}})
            EXPECT_EQ(value("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = ? AND FIN_YR_CODE = 1", {code}).toInt(), number)
                << code;
        EXPECT_EQ(vouchers(), 2);
    }
    // Voucher 502 was written once in each run, first as new and then as a replacement.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 21").toInt(), 2) << "each write is logged";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Seven vouchers, six of them refused for different reasons, with the good one last so that it is
// reached only if no refusal stops the run. The header account of 601 is rejected before its
// update starts and gives one log line; the other six give two each, 13 in all.
TEST_F(TransferDownloadTest, RefusedVouchersAreListedWithTheirReasonsWhileTheOthersAreWritten)
{
    // Voucher 604 is dated 15 March 2023 to fall in this period; the other vouchers must not, or
    // they would be refused for the wrong reason.
    platform::db::execute(session.database(), "UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1 AND PERIOD = 3");
    FileVoucher noAccount = balancedVoucher(601, 10);
    noAccount.acCode = "99999999";
    FileVoucher noLineAccount = balancedVoucher(602, 10);
    noLineAccount.lines[0].acCode = "41019999";
    FileVoucher unbalanced = balancedVoucher(603, 100);
    // The header stays at 100 while its only line drops to 90, which gives the difference of 10 in
    // the message.
    unbalanced.lines[0].amount = 90;
    FileVoucher closed = balancedVoucher(604, 10);
    closed.date = QDate(2023, 3, 15);
    FileVoucher noPeriod = balancedVoucher(605, 10);
    // The year code and the date are changed together, so that the voucher belongs to a year for
    // which no period exists.
    noPeriod.finYrCode = 3;
    noPeriod.date = QDate(2025, 2, 1);
    FileVoucher purchase = balancedVoucher(606, 10, 2);
    writeFile({noAccount, noLineAccount, unbalanced, closed, noPeriod, purchase, balancedVoucher(607, 30)});

    TS_TransDwnloadForm* screen = open();
    ASSERT_NE(screen, nullptr);
    const QStringList shown = update(screen);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const QStringList log = logOf(screen);
    ASSERT_EQ(log.size(), 13) << log.join('\n').toStdString();
    EXPECT_EQ(log[0], "A/c Code not found. 99999999");
    EXPECT_EQ(log.mid(1, 2), QStringList({"Updating Transactions..602", ".....Download failed 602: A/c Code not found. 41019999"}));
    // Only the beginning is compared, up to the decimal point, which leaves the number of decimals
    // open.
    EXPECT_TRUE(log[4].startsWith(".....Download failed 603: the voucher does not balance in the base currency (difference 10."))
        << log[4].toStdString();
    EXPECT_EQ(log[6], ".....Download failed 604: Period is Closed, Can't create/alter transaction.");
    EXPECT_EQ(log[8], ".....Download failed 605: Cannot locate period.");
    EXPECT_EQ(log[10], ".....Download failed 606: transaction code 2 is not a sales voucher");
    EXPECT_EQ(log.mid(11), QStringList({"Updating Transactions..607", "... Updated  607"}));
    EXPECT_EQ(vouchers(), 1);
    EXPECT_FALSE(tranNo(1, 607).isNull());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Cutting the packet to two thirds of its bytes leaves it without its end. The load must fail as a
// whole: voucher 701 may not be imported just because it comes first.
TEST_F(TransferDownloadTest, ATruncatedFileIsRefusedWithItsLineAndWritesNothing)
{
    const QByteArray whole = transferPacket({balancedVoucher(701, 10), balancedVoucher(702, 20)}, baseCurrency);
    writeTransferFile(session.shareFolder(), whole.left(whole.size() * 2 / 3));

    QStringList shown;
    TS_TransDwnloadForm* screen = open(&shown);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("TransData.cds") && shown[0].contains("line")) << shown[0].toStdString();
    // The dataset may be closed or open but empty; either way no part of the file is offered for
    // import.
    EXPECT_FALSE(screen->cdsTranHead.Active() && screen->cdsTranHead.RecordCount() > 0);

    // Update must report the same refusal as opening did, and not run quietly over an empty list.
    EXPECT_EQ(update(screen), shown) << "Update shows why the file was refused";
    EXPECT_TRUE(logOf(screen).isEmpty());
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(screen->cxbtnProcess->text(), "Update");
    EXPECT_TRUE(screen->cxbtnCancel->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// One screen stays open while the file and the settings change beneath it, so each Update has to
// look at both again and not rely on what it found when it opened.
TEST_F(TransferDownloadTest, AMissingFileOrAnotherCompanyWritesNothingAndSaysWhy)
{
    QStringList shown;
    TS_TransDwnloadForm* screen = open(&shown);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(shown.size(), 1) << "loading the missing file fails as the screen opens";
    EXPECT_EQ(update(screen), QStringList{"File does not exist."});

    // With the file now in place, the messages that follow can come only from the receiver
    // setting.
    writeFile({balancedVoucher(801, 10)});
    setReceiver("OTHER");
    EXPECT_EQ(update(screen), QStringList{"Transfers are received by company OTHER, not by TST."});
    // An empty setting is reported as no receiver at all, not as a company with an empty code.
    setReceiver("");
    EXPECT_EQ(update(screen),
              QStringList{"No company receives transfers: set TRANSFER_COMPANY in the installation's settings."});
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(screen->cxbtnProcess->text(), "Update");
    EXPECT_TRUE(screen->cxbtnCancel->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
