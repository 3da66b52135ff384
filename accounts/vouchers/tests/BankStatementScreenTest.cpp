// Bank statement sheets in the program's main window on a scratch company, opened from their
// accounts menu form number, for a bank kept in a three-decimal currency: two sheets made, a
// statement file imported, matched by hand and by cheque, printed and the second sheet deleted;
// the matching rules one by one; the file import's rules; Undo of a reset; and two workstations
// saving new sheets at once.
#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/vouchers/BankReconEx.h"
#include "app/base/SearchEx.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/money/Rounding.h"
#include "platform/report/ReportSettings.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"
#include "testkit/TestCredentials.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <thread>

// Shown texts in failure messages as text.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(" | ").toStdString() << ']';
}

namespace {

using platform::db::ClientDataSet;

const QString Bank = QStringLiteral("12030003");  // in the base currency, BHD of three decimals
const QString Sales = QStringLiteral("41010001");
const QString Expense = QStringLiteral("52010001");

// The helpers play the user: a button is clicked or a handler called as a user action, and the
// texts it showed come back for comparison. An empty list means that nothing was shown.
class BankStatementScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        // The expected amounts, such as 1234.567 and 10.005, need a base currency of three
        // decimals. With another one the tests would fail in ways hard to read, so the setup stops
        // here instead.
        ASSERT_EQ(value("SELECT C.CURRENCY_CODE || '/' || C.DECIMALS FROM CURRENCY C JOIN COMPANY CO "
                        "ON CO.BC_CODE = C.CURRENCY_CODE").toString(),
                  "BHD/3");
        // Fixes the working date, from which a bank's first sheet takes its month. The tests
        // expect 1 to 31 January 2023 whatever day they run on.
        gvWorkDate = QDate(2023, 1, 15);
    }

    QSqlDatabase db() const { return session.database(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) const
    {
        return platform::db::selectValue(db(), sql, params);
    }
    void exec(const QString& sql, const QVariantList& params = {}) const { platform::db::execute(db(), sql, params); }

    // A receipt (3) or payment (4) on the bank, its one line on the other account; in the base
    // currency unless told.
    int writeVoucher(int code, const QDate& date, double amount, const QString& cheque = {},
                     const QString& bank = Bank, const QString& currency = "BHD", double rate = 1)
    {
        const int no = ++lastTranNo_;
        // A receipt debits the bank and credits Sales; a payment credits the bank and debits
        // Expense. The line below always takes the side opposite to the header.
        const QString side = code == 3 ? "D" : "C";
        const QString other = code == 3 ? Sales : Expense;
        // The base amount is rounded to three decimals while the voucher's own amount is kept:
        // 1234.56 at 0.377 is 465.42912 and is stored as 465.429.
        const double base = RoundN(3, amount * rate);
        platform::db::Transaction save(db());
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
             "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, "
             "NARRATION, RECONCILED) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 'A', 'N', ?, 'N')",
             {code, no, no, date, date, bank, currency, rate, amount, base, side, QStringLiteral("Voucher %1").arg(no)});
        // The cheque number goes on the detail line, not the header, and a voucher without one
        // gets NULL. Voucher and line are committed together.
        exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
             "DISC_AMOUNT, TRAN_TYPE_ID, CHEQUE_NO) VALUES (?, ?, 1, ?, ?, ?, ?, 0, 0, 0, ?)",
             {code, no, other, code == 3 ? "C" : "D", amount, base, cheque.isEmpty() ? QVariant() : QVariant(cheque)});
        save.commit();
        return no;
    }

    TBankReconExForm* open()
    {
        // The number 418 leads to the statement sheets. A form of another class makes the cast
        // return nullptr, which callers check.
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 418, QStringLiteral("Bank Reconciliation"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TBankReconExForm*>(opened.screen);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // For steps that have no button of their own, such as menu handlers, grid double-clicks and
    // typing into a dataset.
    QStringList act(const std::function<void()>& action) { return session.runAsUserAction(action); }

    // "&New", the bank chosen, the bank's openings typed, "&Save".
    QStringList newSheet(TBankReconExForm* screen, double opening = 0, double bookOpening = 0, const QString& bank = Bank)
    {
        // An opening of zero means that the field is left as the screen filled it, not that zero
        // is typed. On a bank's later sheets a typed opening gives way to the closing of the sheet
        // before, as the test with 555 shows.
        QStringList shown = click(screen->btnNew);
        shown += act([&] {
            ClientDataSet& h = screen->sets.fdqBankStHdr;
            h.FieldByName("AC_CODE").SetValue(bank);

            if (opening != 0)
                h.FieldByName("OP_BALANCE").SetValue(opening);
            if (bookOpening != 0)
                h.FieldByName("BOP_BALANCE").SetValue(bookOpening);
        });
        shown += click(screen->btnSave);
        return shown;
    }
    // Statement lines typed into the grid of a sheet being edited.
    void addLine(TBankReconExForm* screen, const QDate& date, const QString& text, double debit, double credit,
                 const QString& cheque = {})
    {
        // The Add button starts the record and Post ends it, so the sheet must be in edit already.
        // An amount of zero is not written, which leaves that side as the new record had it.
        EXPECT_TRUE(act([&] {
                        screen->btnAdd1->click();
                        ClientDataSet& d = screen->sets.fdqBankStDet;
                        d.FieldByName("TRAN_DATE").SetValue(date);
                        d.FieldByName("PARTICULARS").SetValue(text);
                        if (!cheque.isEmpty())
                            d.FieldByName("CHEQUE_NO").SetValue(cheque);
                        if (debit > 0)
                            d.FieldByName("DEBIT").SetValue(debit);
                        if (credit > 0)
                            d.FieldByName("CREDIT").SetValue(credit);
                        d.Post();
                    }).isEmpty());
    }
    // The open item rows whose particulars (bank) or voucher numbers (book) are given.
    static std::vector<int> bankRows(TBankReconExForm* screen, const QStringList& particulars)
    {
        // The numbers are positions in the current view and hold until the list changes. Each
        // match takes rows away, so the tests look them up again for each one. Whole texts are
        // compared, so "DEPOSIT" does not also pick "DEPOSIT 2".
        std::vector<int> rows;
        const ClientDataSet& items = screen->match.cdsBankOpenItems;
        for (int row = 0; row < items.ViewCount(); ++row)
            if (particulars.contains(items.ValueAt(row, items.FieldByName("particulars")).toString()))
                rows.push_back(row);
        return rows;
    }
    static std::vector<int> bookRows(TBankReconExForm* screen, const QList<int>& tranNos)
    {
        // The same for the books, by voucher number. An empty result is also how the tests see
        // that a voucher is no longer open.
        std::vector<int> rows;
        const ClientDataSet& items = screen->match.cdsBookOpenItems;
        for (int row = 0; row < items.ViewCount(); ++row)
            if (tranNos.contains(items.ValueAt(row, items.FieldByName("tran_no")).toInt()))
                rows.push_back(row);
        return rows;
    }
    // Ticks the rows in the two grids and presses the match button; what it showed.
    QStringList reconcile(TBankReconExForm* screen, const std::vector<int>& bank, const std::vector<int>& book)
    {
        // The row numbers come from the datasets and are used on the grids, which works as long as
        // the grids show the rows in the order of the dataset view.
        for (int row : bank)
            screen->grdBankOpen->setRowChecked(row, true);
        for (int row : book)
            screen->grdBookOpen->setRowChecked(row, true);
        return click(screen->btnRec);
    }
    // "Open" answered with the file, then the column letters, the starting row and "Import".
    QStringList importFile(TBankReconExForm* screen, const QString& file, const QStringList& letters, int startRow)
    {
        QStringList shown = click(screen->btnImport);
        // The handler must be in place before Open is clicked, because the click does not return
        // until the file dialog closes. The dialog's title is what the click then reports as
        // shown.
        session.answers().handleModal([file](QDialog& dialog) {
            auto& chooser = dynamic_cast<QFileDialog&>(dialog);
            chooser.selectFile(file);
            dialog.accept();
        });
        EXPECT_EQ(click(screen->btnOpen), QStringList{"Open"});
        // The seven boxes stand for date, particulars, cheque, debit, credit, amount and side. A
        // shorter list clears the remaining boxes, so nothing is left over from an earlier import.
        for (int i = 0; i < 7; ++i)
            screen->cmb[size_t(i)]->setEditText(i < letters.size() ? letters[i] : QString());
        // Rows count from 1: a start of 3 skips the title and the header of the January file.
        screen->edtStartRow->setValue(startRow);
        shown += click(screen->btnImportEx);
        return shown;
    }
    QString writeCsv(const QString& name, const QStringList& rows)
    {
        // The path lies in the fixture's temporary directory, which is removed with the fixture.
        // The file is closed when the QFile goes out of scope, before the import reads it.
        const QString path = files_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rows.join("\r\n").toUtf8());
        return path;
    }
    QString sheetLines(TBankReconExForm* screen) const
    {
        QStringList out;
        ClientDataSet& d = screen->sets.fdqBankStDet;
        // One text per line: day and month, particulars, debit/credit, and the two flags run
        // together. "20.01 BOTH 7.000/0.000 NF" is an unmatched line (N) carried from an earlier
        // sheet (F). A missing amount reads as 0.000.
        for (int row = 0; row < d.ViewCount(); ++row) {
            const auto v = [&](const char* f) { return d.ValueAt(row, d.FieldByName(f)); };
            out << QStringLiteral("%1 %2 %3/%4 %5%6")
                       .arg(v("TRAN_DATE").toDate().toString("dd.MM"), v("PARTICULARS").toString(),
                            QString::number(v("DEBIT").toDouble(), 'f', 3), QString::number(v("CREDIT").toDouble(), 'f', 3),
                            v("RECONCILED").toString(), v("EX").toString());
        }
        return out.join('|');
    }
    int count(const QString& sql, const QVariantList& params = {}) const { return value(sql, params).toInt(); }

    testkit::ProgramSession session;
    QTemporaryDir files_;

private:
    int lastTranNo_ = 9000;
};

// Runs a bank through two sheets in a row. What January leaves unmatched has to turn up in
// February, what it matched must not, and deleting February has to leave January as it was and
// open again.
TEST_F(BankStatementScreenTest, TwoSheetsAreImportedMatchedPrintedAndTheSecondDeleted)
{
    // Three receipts of 100 stand against one deposit of 300 on the statement. The voucher of
    // February is there to be kept out of the first sheet and picked up by the second.
    const int r1 = writeVoucher(3, QDate(2023, 1, 4), 100);
    const int r2 = writeVoucher(3, QDate(2023, 1, 4), 100);
    const int r3 = writeVoucher(3, QDate(2023, 1, 5), 100);
    const int r4 = writeVoucher(3, QDate(2023, 1, 9), 10.005);
    const int p1 = writeVoucher(4, QDate(2023, 1, 11), 1234.567, "123");
    writeVoucher(4, QDate(2023, 1, 25), 250, "0123");
    const int r5 = writeVoucher(3, QDate(2023, 2, 3), 50);

    TBankReconExForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(newSheet(screen, 1000, 1000), QStringList{});
    const ClientDataSet& h = screen->sets.fdqBankStHdr;
    EXPECT_EQ(h.FieldByName("SHEET_NO").AsInteger(), 1);
    EXPECT_EQ(h.FieldByName("FROM_DATE").AsDate(), QDate(2023, 1, 1));
    EXPECT_EQ(h.FieldByName("TO_DATE").AsDate(), QDate(2023, 1, 31));
    EXPECT_EQ(screen->lblCurrency[0]->text(), value("SELECT CURRENCY_NAME FROM CURRENCY WHERE CURRENCY_CODE = 'BHD'").toString());

    // A title row and a header row, a continuation line without a date, a row after the period,
    // one before it, and a row with both amounts.
    const QString file = writeCsv("january.csv", {"Statement of January,,,,", "Date,Particulars,Cheque,Debit,Credit",
                                                  "05/01/2023,DEPOSIT,,,300", ",continued text of the deposit,,,",
                                                  "10/01/2023,DEPOSIT 2,,,10.005", "12/01/2023,CHQ 123,123,1234.567,",
                                                  "15/01/2023,CHARGES,,5,", "16/01/2023,CHARGES REVERSED,,,5",
                                                  "20/01/2023,BOTH,,7,8", "05/02/2023,LATER,,9,",
                                                  "28/12/2022,OLD ITEM,,,20"});
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    // Nine rows follow the header. The continuation line without a date and the one dated after
    // the period fall out, which leaves 7; the row from December stays, and the row with both
    // amounts keeps its debit alone.
    EXPECT_EQ(importFile(screen, file, {"A", "B", "C", "D", "E"}, 3), QStringList{"7 records imported"});
    EXPECT_EQ(sheetLines(screen), "05.01 DEPOSIT 0.000/300.000 N|10.01 DEPOSIT 2 0.000/10.005 N|"
                                  "12.01 CHQ 123 1234.567/0.000 N|15.01 CHARGES 5.000/0.000 N|"
                                  "16.01 CHARGES REVERSED 0.000/5.000 N|20.01 BOTH 7.000/0.000 N|"
                                  "28.12 OLD ITEM 0.000/20.000 N");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTDET WHERE ID = ?", {screen->sets.SheetId()}), 7) << "the import saved";
    // The line before the period does not count: 1000 + 300 + 10.005 - 1234.567 - 5 + 5 - 7.
    EXPECT_DOUBLE_EQ(h.FieldByName("CL_BALANCE").AsFloat(), 68.438);

    ASSERT_TRUE(click(screen->btnReconcile).isEmpty());
    // Seven vouchers were written, and the receipt of 3 February lies outside the sheet, which
    // leaves 6.
    EXPECT_EQ(screen->match.cdsBookOpenItems.ViewCount(), 6);
    // The cheque matches by itself; "0123" is not "123".
    ASSERT_TRUE(click(screen->btnAutoReconcile).isEmpty());
    EXPECT_TRUE(bookRows(screen, {p1}).empty());
    // One bank line against three book lines, then one against one, then two bank lines that
    // cancel each other with nothing from the books.
    EXPECT_TRUE(reconcile(screen, bankRows(screen, {"DEPOSIT"}), bookRows(screen, {r1, r2, r3})).isEmpty());
    EXPECT_TRUE(reconcile(screen, bankRows(screen, {"DEPOSIT 2"}), bookRows(screen, {r4})).isEmpty());
    EXPECT_TRUE(reconcile(screen, bankRows(screen, {"CHARGES", "CHARGES REVERSED"}), {}).isEmpty());
    const int id1 = screen->sets.SheetId();
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTALLOC WHERE ID = ? AND SLNO = 2", {id1}), 3) << "300 against three";
    // Matches of bank lines among themselves are kept in BANKSTALLOC2, apart from those with the
    // books: here one row for the charge and one for its reversal.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTALLOC2 WHERE ID = ? AND ALLOC_TYPE = 1", {id1}), 2);
    // DEPOSIT, DEPOSIT 2, CHQ 123, CHARGES and its reversal are matched. BOTH and OLD ITEM stay
    // open and will be carried to the next sheet.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTDET WHERE ID = ? AND RECONCILED = 'Y'", {id1}), 5);
    // One log line for each save that stored something: the new sheet, the import, the matches.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -10 AND VOUCHER_NO = 1"), 3);

    screen->reports.rptBankRecon.device = report::devices::Pdf;
    ASSERT_TRUE(click(screen->btnPrint).isEmpty());
    const QString pdf = testkit::runTool("pdftotext", {"-layout", screen->reports.rptBankRecon.fileName, "-"}).out;
    EXPECT_TRUE(pdf.contains("BANK RECONCILIATION")) << pdf.toStdString();
    // Finds the first printed line with the caption and reduces its blanks, so that the amount at
    // the end of the line can be compared whatever the column widths are. A missing caption gives
    // an empty text and fails the check.
    const auto line = [&pdf](const QString& caption) {
        for (const QString& l : pdf.split('\n'))
            if (l.contains(caption))
                return l.simplified();
        return QString();
    };
    // Bank 68.438, bank open items 7 - 20, book open items the unpresented 250.
    EXPECT_TRUE(line("Bank Balance as on 31/01/2023").endsWith("68.438")) << pdf.toStdString();
    EXPECT_TRUE(line("Bank Open Items").endsWith("-13.000")) << pdf.toStdString();
    EXPECT_TRUE(line("Book Open Items").endsWith("-250.000")) << pdf.toStdString();
    // The books: 1000 + 300 + 10.005 - 1234.567 - 250 = -174.562. The bank side comes to 68.438 -
    // 13 - 250 = -194.562, so the difference is -20: the item from December is open but never
    // counted in the closing balance.
    EXPECT_TRUE(line("TB Balance as on").endsWith("-174.562")) << pdf.toStdString();
    EXPECT_TRUE(line("erence").endsWith("-20.000")) << pdf.toStdString();  // "ff" may come as one glyph
    EXPECT_FALSE(pdf.contains("Remove List"));

    // The second sheet follows the first: the next month, its closings as openings, its open
    // lines carried.
    ASSERT_EQ(newSheet(screen, 555, 555), QStringList{});
    EXPECT_EQ(h.FieldByName("SHEET_NO").AsInteger(), 2);
    EXPECT_EQ(h.FieldByName("FROM_DATE").AsDate(), QDate(2023, 2, 1));
    // The 555 typed for both openings gives way to the closings of the first sheet. The book
    // balance of -174.562 is kept as an amount of 174.562 with the side "C".
    EXPECT_DOUBLE_EQ(h.FieldByName("OP_BALANCE").AsFloat(), 68.438);
    EXPECT_DOUBLE_EQ(h.FieldByName("BOP_BALANCE").AsFloat(), 174.562);
    EXPECT_EQ(h.FieldByName("BOP_DR_CR").AsString(), "C");
    EXPECT_EQ(sheetLines(screen), "20.01 BOTH 7.000/0.000 NF|28.12 OLD ITEM 0.000/20.000 NF");
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    addLine(screen, QDate(2023, 2, 6), "DEPOSIT FEB", 0, 50);
    ASSERT_TRUE(click(screen->btnReconcile).isEmpty());
    // Matched in the first sheet, gone from the second.
    EXPECT_EQ(screen->match.cdsBookOpenItems.ViewCount(), 2);
    // The two open book items are the unpresented payment of 250 and this receipt of February,
    // which the new deposit of 50 matches.
    EXPECT_TRUE(reconcile(screen, bankRows(screen, {"DEPOSIT FEB"}), bookRows(screen, {r5})).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int id2 = screen->sets.SheetId();

    // Flags set by an earlier version of the program; deleting the sheet clears its own.
    exec("UPDATE TRANHEAD SET RECONCILED = 'Y' WHERE TRAN_NO > 9000");
    // Closes the first sheet by hand, so that the delete below can be seen to set it back to "A".
    exec("UPDATE BANKSTHDR SET TRAN_STATUS = 'C' WHERE ID = ?", {id1});
    session.answers().answer(ui::MsgButton::Yes);
    ASSERT_EQ(click(screen->btnDelete), QStringList{"Are you sure to delete this entry ?"});
    EXPECT_EQ(screen->sets.SheetId(), id1);
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM BANKSTHDR WHERE ID = ?", {id1}).toString(), "A");
    for (const char* table : {"BANKSTHDR", "BANKSTDET", "BOOKSTDET", "BANKSTALLOC", "BANKSTALLOC2"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table), {id2}), 0) << table;
    // r5 was matched in the deleted sheet and loses its flag; r1 was matched in the first sheet
    // and keeps it, although both flags were set by the same statement.
    EXPECT_EQ(value("SELECT RECONCILED FROM TRANHEAD WHERE TRAN_NO = ?", {r5}).toString(), "N");
    EXPECT_EQ(value("SELECT RECONCILED FROM TRANHEAD WHERE TRAN_NO = ?", {r1}).toString(), "Y");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Goes through the refusals of the match button, then through the three ways a match can end:
// removed from the list, undone before the save, and reset with the save.
TEST_F(BankStatementScreenTest, MatchingRefusesWhatDoesNotAgreeAndTakesBookLinesOffTheList)
{
    const int receipt = writeVoucher(3, QDate(2023, 1, 3), 90);
    const int payment = writeVoucher(4, QDate(2023, 1, 4), 90);
    const int chq = writeVoucher(4, QDate(2023, 1, 6), 50, "0123");
    const int old = writeVoucher(4, QDate(2023, 1, 2), 1234.567);
    TBankReconExForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(newSheet(screen).isEmpty());
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    addLine(screen, QDate(2023, 1, 3), "IN", 0, 100);
    addLine(screen, QDate(2023, 1, 4), "OUT", 100, 0);
    addLine(screen, QDate(2023, 1, 6), "CHEQUE", 50, 0, "123");
    ASSERT_TRUE(click(screen->btnReconcile).isEmpty());

    // One attempt: the bank lines and vouchers to tick, and the one message expected for them.
    struct Case {
        QStringList bank;
        QList<int> book;
        QString shown;
    };
    // Money into the bank counts as positive: 100 in against 90 received is 10, and 100 out
    // against 90 paid is -10. In the third case both sides come to zero, yet two against two is
    // refused, so the number of rows is judged before the amounts.
    for (const Case& c : std::vector<Case>{
             {{"IN"}, {receipt}, "Amount not matching!  Difference: 10"},
             {{"OUT"}, {payment}, "Amount not matching!  Difference: -10"},
             {{"IN", "OUT"}, {receipt, payment}, "Multiple items should not be selected in both sides when reconciling"},
             {{"IN", "CHEQUE"}, {}, "Amount not matching"},
         }) {
        SCOPED_TRACE(c.shown.toStdString());
        // The cases share the same grids, so each one holds only if the refusal before it left no
        // ticks behind. A leftover pair from the first case would turn the second into two against
        // two.
        EXPECT_EQ(reconcile(screen, bankRows(screen, c.bank), bookRows(screen, c.book)), QStringList{c.shown});
        EXPECT_EQ(screen->sets.fdqBankStAlloc.ViewCount() + screen->sets.fdqBankStAlloc2.ViewCount(), 0);
    }
    // "123" on the statement, "0123" in the books: not the same cheque.
    ASSERT_TRUE(click(screen->btnAutoReconcile).isEmpty());
    EXPECT_EQ(screen->sets.fdqBankStAlloc.ViewCount(), 0);

    // "Remove from list" on the account's first sheet: matched with line -99, never open again.
    screen->grdBookOpen->setRowChecked(bookRows(screen, {old}).front(), true);
    ASSERT_TRUE(act([screen] { screen->MenuItem2Click(); }).isEmpty());
    EXPECT_TRUE(bookRows(screen, {old}).empty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int id = screen->sets.SheetId();
    // A voucher taken off the list is matched against a line of the sheet itself, numbered -99, so
    // it is stored like other matches. The sheet then holds four lines while the grid shows the
    // three that were typed.
    EXPECT_EQ(value("SELECT PARTICULARS FROM BANKSTDET WHERE ID = ? AND SLNO = -99", {id}).toString(), "Remove List");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTALLOC WHERE ID = ? AND SLNO = -99 AND TRAN_NO = ?", {id, old}), 1);
    EXPECT_EQ(screen->cxGrid1->view()->model()->rowCount(), 3) << "the grid never shows line -99";
    // Edit and Reconcile build the open items again from what was stored, so the voucher is off
    // the list for good and not just on screen.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    ASSERT_TRUE(click(screen->btnReconcile).isEmpty());
    EXPECT_TRUE(bookRows(screen, {old}).empty());
    EXPECT_EQ(bookRows(screen, {receipt, payment, chq}).size(), 3u);

    // "Reset" and a deleted line's matches wait for the save: Undo brings them back.
    EXPECT_TRUE(reconcile(screen, bankRows(screen, {"CHEQUE"}), bookRows(screen, {chq})).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    session.answers().answer(ui::MsgButton::Yes);
    // The single text is the question that was answered with Yes; the matches themselves are not
    // touched in the tables yet.
    ASSERT_TRUE(act([screen] { screen->Reset1Click(); }).size() == 1);
    ASSERT_TRUE(click(screen->btnUndo).isEmpty());
    // Two matches are back: the cheque's and the one with line -99. The two lines flagged "Y" are
    // those same two.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTALLOC WHERE ID = ?", {id}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTDET WHERE ID = ? AND RECONCILED = 'Y'", {id}), 2);
    // Sets the voucher's flag by hand, so that the reset can be seen to clear it.
    exec("UPDATE TRANHEAD SET RECONCILED = 'Y' WHERE TRAN_NO = ?", {chq});
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    session.answers().answer(ui::MsgButton::Yes);
    ASSERT_TRUE(act([screen] { screen->Reset1Click(); }).size() == 1);
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    // Once saved, the reset takes all matches of the sheet, the one with line -99 included. The
    // line itself stays and is the one still flagged "Y".
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTALLOC WHERE ID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTDET WHERE ID = ? AND RECONCILED = 'Y'", {id}), 1) << "line -99 stays";
    EXPECT_EQ(value("SELECT RECONCILED FROM TRANHEAD WHERE TRAN_NO = ?", {chq}).toString(), "N");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(BankStatementScreenTest, AWorkbookImportsByTheUsersColumnsAndABadAmountStopsItWhole)
{
    TBankReconExForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(newSheet(screen).isEmpty());
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());

    // Date, particulars, amount and side; "d" is not "D".
    ClientDataSet table;
    // The order of the fields decides the columns of the workbook: the date is A, the text B, the
    // amount C and the side D.
    table.AddField("TDATE", platform::db::FieldType::Date);
    table.AddField("TEXT", platform::db::FieldType::String, 40);
    table.AddField("AMOUNT", platform::db::FieldType::Float);
    table.AddField("DC", platform::db::FieldType::String, 2);
    table.CreateDataSet();
    // The line with "d" is imported, but its amount goes to neither side, so it shows 0.000/0.000
    // and the count is still 3.
    for (const auto& [date, text, amount, side] : std::vector<std::tuple<QDate, QString, double, QString>>{
             {QDate(2023, 1, 7), "CHARGES", 25, "D"}, {QDate(2023, 1, 8), "LOWER", 12.5, "d"},
             {QDate(2023, 1, 9), "INTEREST", 10.005, "C"}}) {
        table.Append();
        table.FieldByName("TDATE").SetValue(date);
        table.FieldByName("TEXT").SetValue(text);
        table.FieldByName("AMOUNT").SetValue(amount);
        table.FieldByName("DC").SetValue(side);
        table.Post();
    }
    const QString workbook = files_.filePath("statement.xlsx");
    writeExchangeWorkbook(table, workbook);
    // Debit and credit are left empty, and the last two boxes name one amount column and its side.
    // The workbook has a heading row, so the data starts in row 2.
    EXPECT_EQ(importFile(screen, workbook, {"A", "B", "", "", "", "C", "D"}, 2), QStringList{"3 records imported"});
    EXPECT_EQ(sheetLines(screen), "07.01 CHARGES 25.000/0.000 N|08.01 LOWER 0.000/0.000 N|09.01 INTEREST 0.000/10.005 N");

    // A cell that is not a number: nothing of the file is taken, and the message says where.
    const QString bad = writeCsv("bad.csv", {"11/01/2023,FIRST,,1,", "12/01/2023,SECOND,,abc,"});
    EXPECT_EQ(importFile(screen, bad, {"A", "B", "C", "D", "E"}, 1),
              QStringList{"Row 2, column D: \"abc\" is not a number. Nothing was imported."});
    // Still the three lines of the workbook: the first row of the bad file was in order, but it
    // was not taken either.
    EXPECT_EQ(screen->sets.fdqBankStDet.ViewCount(), 3);

    // The letters come back the next time the screen opens.
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    ASSERT_TRUE(screen->close());
    TBankReconExForm* again = open();
    ASSERT_NE(again, nullptr);
    // These are the letters of the import that was refused, not those of the workbook before it,
    // so the letters are kept even when nothing is imported.
    EXPECT_EQ(again->ColumnLetters(), (bankst::ColumnMap{"A", "B", "C", "D", "E", "", ""}));
    // Typed without an import: closing the screen is enough to keep the letter.
    again->cmb[5]->setEditText("F");
    ASSERT_TRUE(again->close());
    TBankReconExForm* last = open();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ColumnLetters()[5], "F");

    // The export writes the statement lines as a workbook.
    const QString exported = files_.filePath("export.xlsx");
    // Prepared before the click for the same reason as with Open: the file dialog runs inside it.
    session.answers().handleModal([exported](QDialog& dialog) {
        auto& chooser = dynamic_cast<QFileDialog&>(dialog);
        chooser.selectFile(exported);
        dialog.accept();
    });
    ASSERT_EQ(click(last->btnExport), QStringList{"Save As"});
    const xlsx::Workbook book = xlsx::readWorkbook(exported);
    ASSERT_FALSE(book.sheets.empty());
    // Rows and columns count from 0 here. Row 0 is the heading, so row 3 is the third statement
    // line and column 1 its particulars.
    EXPECT_EQ(book.sheets.front().value(3, 1).toString(), "INTEREST");
}

// Works across two sheets of one bank: what is matched later on the first sheet must leave the
// second when that is refreshed, and each change has to wait for the save.
TEST_F(BankStatementScreenTest, RefreshCarriesAgainUndoDropsItAndDeletingTheOnlySheetShowsTheLastOfAll)
{
    const int receipt = writeVoucher(3, QDate(2023, 1, 10), 1234.567);
    TBankReconExForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(newSheet(screen), QStringList{});
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    addLine(screen, QDate(2023, 1, 10), "RECEIPT", 0, 1234.567);
    addLine(screen, QDate(2023, 1, 20), "CHARGE", 10.005, 0);
    addLine(screen, QDate(2023, 1, 21), "REVERSAL", 0, 10.005);
    ASSERT_TRUE(click(screen->btnReconcile).isEmpty());
    EXPECT_TRUE(reconcile(screen, bankRows(screen, {"RECEIPT"}), bookRows(screen, {receipt})).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int first = screen->sets.SheetId();
    ASSERT_EQ(newSheet(screen), QStringList{});
    const int second = screen->sets.SheetId();
    // The receipt was matched and stays behind; the charge and its reversal were left open, so
    // both come over with the mark F.
    EXPECT_EQ(sheetLines(screen), "20.01 CHARGE 10.005/0.000 NF|21.01 REVERSAL 0.000/10.005 NF");

    // On the first sheet the charge and its reversal cancel out; the second sheet's "Refresh"
    // drops the lines it carried, and Undo brings them back.
    ASSERT_TRUE(click(screen->btnFirst).isEmpty());
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    ASSERT_TRUE(click(screen->btnReconcile).isEmpty());
    EXPECT_TRUE(reconcile(screen, bankRows(screen, {"CHARGE", "REVERSAL"}), {}).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    ASSERT_TRUE(click(screen->btnNext).isEmpty());
    EXPECT_EQ(screen->sets.SheetId(), second);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    ASSERT_TRUE(click(screen->btnRefresh).isEmpty());
    // Both carried lines have been matched on the first sheet meanwhile, so Refresh finds nothing
    // to carry and the sheet is empty.
    EXPECT_EQ(sheetLines(screen), "");
    ASSERT_TRUE(click(screen->btnUndo).isEmpty());
    // Refresh changed the screen alone. The two carried lines are still stored, and they go with
    // the second attempt, which ends in Save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTDET WHERE ID = ? AND EX = 'F'", {second}), 2);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    ASSERT_TRUE(click(screen->btnRefresh).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTDET WHERE ID = ?", {second}), 0);

    // The screen stays open while a sheet is being edited.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    // close() is called directly and not as a user action, so the text it shows is read from the
    // session's messages.
    EXPECT_FALSE(screen->close());
    EXPECT_EQ(session.messages().last(), "Use Undo button to discard changes and\nSave button to save changes");
    ASSERT_TRUE(click(screen->btnUndo).isEmpty());

    // Un-allocate on the first sheet: the receipt's match goes at the save, its flag cleared.
    ASSERT_TRUE(click(screen->btnFirst).isEmpty());
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    exec("UPDATE TRANHEAD SET RECONCILED = 'Y' WHERE TRAN_NO = ?", {receipt});
    // The double-click handler works on the current record, so the cursor has to be on the receipt
    // before it is called.
    ASSERT_TRUE(screen->sets.fdqBankStDet.Locate("PARTICULARS", "RECEIPT"));
    ASSERT_TRUE(act([screen] { screen->cxGrid1DBTableView1DblClick(); }).isEmpty());
    // isVisibleTo asks whether the panel would show if the screen did, so the check does not
    // depend on the main window being on display.
    EXPECT_TRUE(screen->pnlMatched->isVisibleTo(screen));
    EXPECT_EQ(screen->cdsMatched.RecordCount(), 1);
    session.answers().answer(ui::MsgButton::Yes);
    ASSERT_EQ(click(screen->btnUnallocate1), QStringList{"Do you want to Un-allocate this reconciled entry?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTALLOC WHERE ID = ?", {first}), 1) << "until the save";
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BANKSTALLOC WHERE ID = ?", {first}), 0);
    EXPECT_EQ(value("SELECT RECONCILED FROM BANKSTDET WHERE ID = ? AND PARTICULARS = 'RECEIPT'", {first}).toString(), "N");
    EXPECT_EQ(value("SELECT RECONCILED FROM TRANHEAD WHERE TRAN_NO = ?", {receipt}).toString(), "N");

    // A closed sheet is not deleted; the only sheet of another bank goes, and the last sheet of
    // all is shown.
    exec("UPDATE BANKSTHDR SET TRAN_STATUS = 'C' WHERE ID = ?", {first});
    // The status was changed in the table after the screen had loaded the sheet, and the delete is
    // still refused, without a question first: it is the stored status that counts.
    ASSERT_EQ(click(screen->btnDelete), QStringList{"Cannot delete closed Bank reconciliation!"});
    ASSERT_EQ(newSheet(screen, 0, 0, QStringLiteral("12030001")), QStringList{});
    EXPECT_EQ(screen->sets.SheetNo(), 3) << "numbers run across the accounts";
    session.answers().answer(ui::MsgButton::Yes);
    ASSERT_EQ(click(screen->btnDelete), QStringList{"Are you sure to delete this entry ?"});
    // The other bank has no sheet left, so the screen falls back to the sheet with the highest
    // number of all, the second one of the first bank.
    EXPECT_EQ(screen->sets.SheetId(), second);

    // "Search" lists the year's sheets and goes to the one picked.
    QStringList listed;
    // Runs inside the search dialog while the click on Find waits. It notes the rows first, then
    // puts the cursor on sheet 1 and presses OK, which is how the screen learns where to go.
    session.answers().handleModal([&listed](QDialog& dialog) {
        auto& search = dynamic_cast<TSearchExForm&>(dialog);
        ClientDataSet* rows = search.cxgrdSearch->dataSet();
        for (int row = 0; row < rows->ViewCount(); ++row)
            listed << rows->ValueAt(row, rows->FieldByName("Sheet_No")).toString() + " " +
                          rows->ValueAt(row, rows->FieldByName("STATUS")).toString();
        ASSERT_TRUE(rows->Locate("Sheet_No", 1));
        search.btnOk->click();
    });
    click(screen->btnFind);
    EXPECT_EQ(listed, (QStringList{"1 Closed", "2 Active"}));
    EXPECT_EQ(screen->sets.SheetId(), first);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// A dollar bank with one voucher in dollars and one in dinars. The first must show its own amount,
// the second has to be converted, and both are rounded to the two decimals of the bank's currency.
TEST_F(BankStatementScreenTest, AForeignBanksBookLinesAreInItsOwnCurrency)
{
    // Today's factor differs from the rate the voucher was made at.
    const QString UsdBank = QStringLiteral("12030002");
    if (count("SELECT COUNT(*) FROM CURRENCY WHERE CURRENCY_CODE = 'USD'") == 0)
        exec("INSERT INTO CURRENCY (CURRENCY_CODE, CURRENCY_NAME, CONV_FACTOR, DECIMALS) VALUES ('USD', 'US DOLLAR', 0.38, 2)");
    else
        exec("UPDATE CURRENCY SET CONV_FACTOR = 0.38, DECIMALS = 2 WHERE CURRENCY_CODE = 'USD'");
    exec("UPDATE ACMASTER SET CURRENCY_CODE = 'USD' WHERE AC_CODE = ?", {UsdBank});
    // The base amount stored is 465.429. Converted back at today's 0.38 it would give 1224.81, so
    // the 1234.56 expected below can only come from the voucher's own amount.
    const int dollars = writeVoucher(3, QDate(2023, 1, 5), 1234.56, {}, UsdBank, "USD", 0.377);
    const int dinars = writeVoucher(4, QDate(2023, 1, 6), 10.005, {}, UsdBank);

    TBankReconExForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(newSheet(screen, 0, 0, UsdBank), QStringList{});
    EXPECT_EQ(screen->sets.CurDecimals(), 2);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    ASSERT_TRUE(click(screen->btnReconcile).isEmpty());
    const ClientDataSet& book = screen->sets.fdqBookStDet;
    // Locate moves the cursor and needs a dataset that is not const, hence the cast.
    ASSERT_TRUE(const_cast<ClientDataSet&>(book).Locate("TRAN_NO", dollars));
    EXPECT_DOUBLE_EQ(book.FieldByName("DEBIT").AsFloat(), 1234.56) << "the voucher's own dollars";
    ASSERT_TRUE(const_cast<ClientDataSet&>(book).Locate("TRAN_NO", dinars));
    // 10.005 / 0.38 = 26.3289, rounded to two decimals.
    EXPECT_DOUBLE_EQ(book.FieldByName("CREDIT").AsFloat(), 26.33) << "10.005 dinars at today's factor";
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    // The closing book balance is kept in dollars too: 1234.56 - 26.33 = 1208.23, with both
    // openings at zero.
    EXPECT_DOUBLE_EQ(value("SELECT BCL_BALANCE FROM BANKSTHDR WHERE ID = ?", {screen->sets.SheetId()}).toDouble(), 1208.23);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(BankStatementScreenTest, EachPageFitsALaptopDisplay)
{
    session.main().resize(1280, 800);
    session.main().show();
    TBankReconExForm* screen = open();
    ASSERT_NE(screen, nullptr);
    for (int page = 0; page < screen->pages->count(); ++page) {
        SCOPED_TRACE(page);
        screen->pages->setCurrentIndex(page);
        // Lets the pending layout work for the new page run, since the scroll ranges read below
        // would otherwise belong to the page before.
        QApplication::processEvents();
        // The widget inside a QScrollArea has the viewport as its parent, and the scroll area is
        // one step further up.
        auto* scroller = qobject_cast<QScrollArea*>(screen->parentWidget()->parentWidget());
        ASSERT_NE(scroller, nullptr);
        // A maximum of 0 means there is nothing to scroll, so the page fits whole in that
        // direction.
        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
        // Set to a directory, the variable makes the test save a picture of each page there;
        // without it nothing is written.
        if (qEnvironmentVariableIsSet("BANKSTATEMENT_SHOTS"))
            session.main().grab().save(QStringLiteral("%1/page%2.png").arg(qEnvironmentVariable("BANKSTATEMENT_SHOTS")).arg(page));
    }
    // The window must not have grown to make room, which would have made the checks above pass for
    // the wrong reason.
    EXPECT_EQ(session.main().size(), QSize(1280, 800));
}

TEST_F(BankStatementScreenTest, TwoWorkstationsSavingNewSheetsAtOnceGetTwoNumbers)
{
    TBankReconExForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(act([&] { screen->sets.fdqBankStHdr.FieldByName("AC_CODE").SetValue(Bank); }).isEmpty());
    // The number is proposed when the sheet is begun, before anything is stored. It is not
    // reserved, which is what the other workstation makes use of.
    EXPECT_EQ(screen->sets.fdqBankStHdr.FieldByName("SHEET_NO").AsInteger(), 1);

    // The other workstation stores its sheet with the same number and holds its transaction
    // while this one saves.
    const platform::db::ConnectionSettings settings{platform::db::DatabaseName::embedded(db().databaseName()),
                                                    testkit::testCredentials()};
    // Lets the main thread wait until the other one has its row inserted but not committed, so the
    // two saves overlap on every run.
    std::promise<void> holding;
    // The thread opens a connection of its own, since Qt allows a database connection to be used
    // only in the thread that created it.
    std::thread other([&] {
        platform::db::ScopedConnection connection(settings, "other-workstation");
        try {
            platform::db::Transaction save(connection.database());
            platform::db::execute(connection.database(),
                                  "INSERT INTO BANKSTHDR (ID, SHEET_NO, FROM_DATE, TO_DATE, AC_CODE, TRAN_STATUS) "
                                  "VALUES (GEN_ID(BANKRECON_ID, 1), 1, '2023-06-01', '2023-06-30', '12030001', 'A')");
            holding.set_value();
            // Keeps the transaction open for 700 ms after the signal, so the Save clicked
            // meanwhile runs into the uncommitted sheet number 1.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            save.commit();
        } catch (...) {
            holding.set_value();
        }
    });
    holding.get_future().wait();
    const QStringList shown = click(screen->btnSave);
    // Joined before the checks, because a thread that is still joinable when destroyed ends the
    // whole program.
    other.join();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The screen gave up the proposed number 1 for the next free one, without a message to the
    // user.
    EXPECT_EQ(screen->sets.fdqBankStHdr.FieldByName("SHEET_NO").AsInteger(), 2);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SHEET_NO) FROM BANKSTHDR"), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
