// The transfer import without its screen, on the program's accounts connection: the rights of the
// voucher type, a stop in the middle of a voucher's lines, an empty discount amount that ends the
// import, and the faults of a file that the reader refuses before anything is written; a voucher
// typed by hand after a transfer takes the number after the transferred ones.
#include "InvoiceScreenFixture.h"
#include "TransferFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "platform/db/DataSetErrors.h"
#include "shipping/invoicing/TransferImport.h"
#include "testkit/LedgerCheck.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Both helpers serve one run: fileVouchers gives the vouchers to import and importer builds the
// import around the callbacks under test. The import's messages collect in log, which starts empty
// for each test because gtest makes a new fixture object every time.
class TransferImportTest : public TransferFixture
{
protected:
    std::vector<TransferVoucher> fileVouchers(const std::vector<FileVoucher>& vouchers)
    {
        // The vouchers go out to the share's file and come back through the reader, so the import
        // works on what the reader makes of a file and not on hand-built TransferVoucher values.
        writeFile(vouchers);
        return TransferVouchersOf(ReadTransferPacket(TransferFileName(TransferFolder(session.shareFolder()))));
    }
    // By default nothing stops the run and every transaction code may be written, so a test passes
    // just the callback it is about. The message callback captures this fixture, so the import
    // must not outlive it.
    TransferImport importer(TransferImport::StopAsked stop = [] { return false; },
                            TransferImport::MayWrite mayWrite = [](int) { return true; })
    {
        return TransferImport(AccountsConnection(), [this](const QString& text) { log << text; }, std::move(stop),
                              std::move(mayWrite));
    }

    QStringList log;
};

TEST_F(TransferImportTest, AVoucherTypeTheUserMayNotAddAndEditIsRefusedAndTheOthersGoOn)
{
    // The refused type comes first on purpose: 902 can be written only if the run goes on after
    // refusing 901.
    const auto vouchers = fileVouchers({balancedVoucher(901, 10, 11), balancedVoucher(902, 20, 1)});
    const TransferImport::Result result = importer([] { return false; }, [](int tranCode) { return tranCode != 11; }).Run(vouchers);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.refused, 1);
    // Entry 1 is the second message. value() gives an empty string when the log is shorter, so a
    // missing message fails the comparison instead of breaking the test run.
    EXPECT_EQ(log.value(1), ".....Download failed 901: you may not add and edit vouchers of transaction code 11");
    EXPECT_TRUE(tranNo(11, 901).isNull());
    EXPECT_FALSE(tranNo(1, 902).isNull());
    EXPECT_EQ(SalesVoucherFormNo(11), 21200011) << "the rights of the credit-note screen";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(TransferImportTest, AStopDuringAVouchersLinesLeavesThatVoucherUnwritten)
{
    FileVoucher second = balancedVoucher(912, 30);
    // The lines add up to the header's 30 (10 + 20), so the voucher is in balance and the stop is
    // the one reason for it to stay unwritten.
    second.lines = {{"41010001", 10, "C", 1}, {"41010001", 20, "C", 2}};
    const auto vouchers = fileVouchers({balancedVoucher(911, 10), second});
    int asked = 0;
    // Asked before each voucher and each line: voucher 911, its line, voucher 912, its first line,
    // and then the stop before its second line.
    const TransferImport::Result result = importer([&asked] { return ++asked == 5; }).Run(vouchers);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.written, 1);
    // Voucher 912 is announced but has no "Updated" message, because the stop came before it was
    // finished.
    EXPECT_EQ(log, QStringList({"Updating Transactions..911", "... Updated  911", "Updating Transactions..912"}));
    EXPECT_TRUE(tranNo(1, 912).isNull());
    // The one row is voucher 911's line. A count of 2 would mean that the first line of 912 had
    // stayed behind without its voucher.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(TransferImportTest, AnEmptyDiscountAmountEndsTheImportAndKeepsWhatWasWritten)
{
    FileVoucher empty = balancedVoucher(922, 10);
    // A null QVariant replaces the default 0.0, so this line carries no discount amounts at all,
    // which is not the same as a discount of zero.
    empty.lines[0].discount = QVariant();
    // The faulty voucher stands between two good ones: 921 shows that earlier work stays, 923 that
    // nothing after the fault is tried.
    const auto vouchers = fileVouchers({balancedVoucher(921, 10), empty, balancedVoucher(923, 10)});
    TransferImport import = importer();
    // A refused voucher is counted in the Result and passed over, but this fault leaves Run as an
    // exception. There is no Result to look at, so the checks below ask the database.
    EXPECT_THROW(import.Run(vouchers), EZnException);
    EXPECT_FALSE(tranNo(1, 921).isNull());
    EXPECT_TRUE(tranNo(1, 922).isNull());
    EXPECT_TRUE(tranNo(1, 923).isNull());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(TransferImportTest, TheReaderRefusesAFileThatLacksWhatTheImportNeedsAndNamesTheFault)
{
    const QByteArray good = transferPacket({balancedVoucher(931, 10)}, baseCurrency);
    struct Case
    {
        QByteArray from, to;
        const char* fault;
    };
    // Each case turns one piece of the good packet into a fault and names a part of the message
    // expected for it. The "Voucher 1" in the fourth case is the position in the file, since the
    // voucher's own number is 931.
    const Case cases[] = {
        {"attrname=\"NARRATION2\"", "attrname=\"NARRATION3\"", "declare no field NARRATION2"},
        {"attrname=\"VOUCHER_NO\" fieldtype=\"i4\"", "attrname=\"VOUCHER_NO\" fieldtype=\"string\" WIDTH=\"9\"",
         "field VOUCHER_NO of the voucher headers is not a whole number"},
        {"qryTranDet", "qryLines", "hold no nested table qryTranDet"},
        {" TRAN_CODE=\"1\"", "", "Voucher 1 has no TRAN_CODE"},
        {"FC_AMOUNT=\"10\"", "FC_AMOUNT=\"ten\"", "Line "},
    };
    for (const Case& c : cases) {
        QByteArray text = good;
        // If the packet's text changed and a case no longer matched it, replace would do nothing
        // and the good file would be read. This check names the stale text instead of reporting a
        // fault that was accepted.
        ASSERT_TRUE(text.contains(c.from)) << c.from.constData();
        writeTransferFile(session.shareFolder(), text.replace(c.from, c.to));
        try {
            ReadTransferPacket(TransferFileName(TransferFolder(session.shareFolder())));
            ADD_FAILURE() << "accepted: " << c.fault;
        } catch (const platform::db::DataSetError& error) {
            // Only a DataSetError is caught here; an exception of another type leaves the loop and
            // fails the test.
            EXPECT_TRUE(error.message().contains(QLatin1String(c.fault))) << error.message().toStdString();
        }
    }
}

// The invoice screen's company with its job, receiving a transfer of invoices and cash memos.
using TransferThenTypedVoucher = InvoiceScreenFixture;

TEST_F(TransferThenTypedVoucher, AVoucherTypedAfterATransferDrawsTheNumberAfterTheTransferredOnes)
{
    const QString currency = value("SELECT BC_CODE FROM COMPANY").toString();
    // Both counters are removed first, so that type 1 starts at a known 3 and type 21 has no row
    // at all.
    exec("DELETE FROM TRANNO WHERE FIN_YR_CODE = 1 AND TRAN_CODE IN (1, 21)");
    exec("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (1, 1, 0, 3)");
    // Invoices 7 and then 5 (a lower number must not take the counter back), a cash memo 2 of a
    // type without a counter row.
    writeTransferFile(session.shareFolder(),
                      transferPacket({balancedVoucher(7, 10.005), balancedVoucher(5, 10.01), balancedVoucher(2, 36.76, 21)},
                                     currency));
    const std::vector<TransferVoucher> vouchers =
        TransferVouchersOf(ReadTransferPacket(TransferFileName(TransferFolder(session.shareFolder()))));
    QStringList log;
    const TransferImport::Result result =
        TransferImport(AccountsConnection(), [&log](const QString& text) { log << text; }, [] { return false; },
                       [](int) { return true; })
            .Run(vouchers);
    ASSERT_EQ(result.written, 3) << log.join('|').toStdString();
    // Voucher 7 moves the counter from 3 to 7, and voucher 5, written after it, leaves it at 7.
    EXPECT_EQ(counter(1).toInt(), 7);
    // The import has made the missing row for type 21 and set it to the number of its one voucher.
    EXPECT_EQ(counter(21).toInt(), 2);

    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    hdr("SALESAC_CODE").SetValue(Sales);
    hdr("EXCH_RATE").SetValue(1);
    addLine(1, 10.005);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    // The ordered inner select hands LIST the numbers in ascending order: 5 and 7 from the
    // transfer, then 8 for the typed invoice.
    EXPECT_EQ(value("SELECT LIST(VOUCHER_NO, ' ') FROM (SELECT VOUCHER_NO FROM TRANHEAD WHERE TRAN_CODE = 1 "
                    "AND FIN_YR_CODE = 1 ORDER BY VOUCHER_NO)").toString(),
              "5 7 8");
    // The typed invoice has the same number in its S_INVHDR row as in TRANHEAD.
    EXPECT_EQ(value("SELECT VOUCHER_NO FROM S_INVHDR WHERE TRAN_CODE = 1").toInt(), 8);
    EXPECT_EQ(counter(1).toInt(), 8);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
