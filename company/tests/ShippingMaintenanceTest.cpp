// The shipping data maintenance, opened from the system maintenance launcher of the real main
// window: the merge of duplicate customers and the cost-of-sales recalculation.
#include "app/DataVerificationForm.h"
#include "app/MainForm.h"
#include "company/SPBalUpdate.h"
#include "company/ShippingMaintenance.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace company::tests {
namespace {

using platform::db::execute;
using platform::db::selectValue;
using testkit::ProgramSession;

// Holds the session and the way to the screen but no setup of its own. Each derived fixture checks
// the sign-in and inserts its data, and the tests add theirs before they open the screen.
class ShippingMaintenance : public ::testing::Test
{
protected:
    void run(const QString& sql, const QVariantList& params = {}) const { execute(db(), sql, params); }
    QVariant value(const QString& sql, const QVariantList& params = {}) const
    {
        return selectValue(db(), sql, params);
    }
    QSqlDatabase db() const { return program.database(); }

    // Through the Tools menu, the launcher and its "Shipping Data Verification" button.
    TSPBalUpdateForm* openScreen()
    {
        // Callers must check the result for null, which comes back when the launcher or the final
        // page is not of the expected type. The checks in here are non-fatal ones because the
        // fatal macros cannot be used in a function that returns a value.
        TMainForm& main = program.main();
        program.runAsUserAction([&main] { main.toolsAction("System Maintenance...")->trigger(); });
        // The page is looked up after the action has run, because opening a screen changes the
        // current tab. The same holds for the index read after the button click below.
        auto* launcher = qobject_cast<TDataVerificationForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
        if (!launcher)
            return nullptr;
        const QStringList shown = program.runAsUserAction([launcher] { launcher->btnShipping->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        const int index = main.cxPgMain->currentIndex();
        EXPECT_EQ(main.page(index)->Hint, "TSPBalUpdateForm");
        EXPECT_EQ(main.cxPgMain->tabText(index), "Shipping Data Verification");
        return qobject_cast<TSPBalUpdateForm*>(main.page(index)->screen.data());
    }

    // Returns the messages shown during the click, so an empty list means the button worked
    // silently.
    QStringList click(QPushButton* button)
    {
        return program.runAsUserAction([button] { button->click(); });
    }

    ProgramSession program;
};

// --- The merge of duplicate customers -----------------------------------------------------------

class CustomerMerge : public ShippingMaintenance
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.signedIn());
        // Only 7 and 12 carry exactly the same name. 13 differs in case and 14 in a trailing
        // blank, which SQL comparison commonly ignores, so an ordinary equality test could wrongly
        // fold 14 into 7.
        const std::vector<std::pair<int, QString>> customers = {
            {7, "ACME"}, {12, "ACME"}, {13, "Acme"}, {14, "ACME "}};
        for (const auto& [customer, name] : customers)
            run("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (?, ?)", {customer, name});
        run("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE) VALUES (1, 'SI-1', 'SI', '2023-03-01')");
        // One row mixes the cases: 12 twice as a duplicate to be moved, 13 as a customer to be
        // kept, and 99 as a key without a customer.
        run("INSERT INTO S_SEADET (JOB_KEY, SLNO, SHIPPER_KEY, CONS_KEY, NOTIFY_KEY, ORIGIN_CONSKEY) "
            "VALUES (1, 1, 13, 12, 99, 12)");
        run("INSERT INTO S_SEADET (JOB_KEY, SLNO, CONS_KEY, EXTRA_NOTIFIES_KEY) VALUES (1, 2, 12, 14)");
        run("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, NOTIFY_KEY) VALUES (2, 'AI-1', 'AI', '2023-03-02', 12)");
        run("INSERT INTO S_AIRDET (JOB_KEY, SLNO, SHIPPER_KEY) VALUES (2, 1, 12)");
        run("INSERT INTO S_MISCHDR (JOB_KEY, JOB_NO, JOB_TYPE) VALUES (3, 'MI-1', 'MI')");
        run("INSERT INTO S_MISCDET (JOB_KEY, SLNO, CONS_KEY) VALUES (3, 1, 12)");
        run("INSERT INTO S_DELIVERY (JOB_KEY, SLNO, SHIPCUSTKEY) VALUES (1, 1, 12)");
        run("INSERT INTO S_QUOTEHDR (QUOTE_KEY, SHIPCUSTKEY, SHIPPERKEY) VALUES (1, 12, 13)");
        // This document has status 'C' and still refers to customer 12, so its key has to move
        // like the others.
        run("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, TRAN_CODE, FIN_YR_CODE, ADDR_TO, ADDR_KEY, TRAN_STATUS) "
            "VALUES (1, 1, 1, 1, 'O', 12, 'C')");
    }

    // Table and column names cannot be bound as parameters, so they are put into the text. The
    // condition has to pick a single row for the result to be meaningful.
    QVariant key(const QString& table, const QString& column, const QString& where) const
    {
        return value(QString("SELECT %1 FROM %2 WHERE %3").arg(column, table, where));
    }
};

// Customer 12 is folded into 7, the lower key of the pair. The test checks chosen columns by
// value, then the customers left, then every key column found in the schema, and finally runs the
// merge again.
TEST_F(CustomerMerge, EveryReferenceMovesToTheLowestKeyOfTheSameExactNameAndTheDuplicatesGo)
{
    TSPBalUpdateForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pages->tabText(1), "Fix duplicates");
    EXPECT_EQ(click(screen->btnProcess), QStringList());
    // The count is of customers removed, here just 12, and not of the references moved.
    EXPECT_EQ(screen->lblStatus->text(), "1 Records Deleted");
    EXPECT_TRUE(screen->btnProcess->isEnabled());

    // Names one stored reference and the key it must hold after the merge: 12 becomes 7, while 13,
    // 14 and 99 stay as they were.
    struct Reference
    {
        const char* table;
        const char* column;
        const char* where;
        int expected;
    };
    const std::vector<Reference> references = {
        {"S_SEADET", "CONS_KEY", "SLNO = 1", 7},       {"S_SEADET", "CONS_KEY", "SLNO = 2", 7},
        {"S_SEADET", "SHIPPER_KEY", "SLNO = 1", 13},   // "Acme" is another name
        {"S_SEADET", "NOTIFY_KEY", "SLNO = 1", 99},    // no such customer: left as it is
        {"S_SEADET", "ORIGIN_CONSKEY", "SLNO = 1", 7}, {"S_SEADET", "EXTRA_NOTIFIES_KEY", "SLNO = 2", 14},
        {"S_AIRHDR", "NOTIFY_KEY", "JOB_KEY = 2", 7},  {"S_AIRDET", "SHIPPER_KEY", "JOB_KEY = 2", 7},
        {"S_MISCDET", "CONS_KEY", "JOB_KEY = 3", 7},   {"S_DELIVERY", "SHIPCUSTKEY", "JOB_KEY = 1", 7},
        {"S_QUOTEHDR", "SHIPCUSTKEY", "QUOTE_KEY = 1", 7}, {"S_QUOTEHDR", "SHIPPERKEY", "QUOTE_KEY = 1", 13},
        {"S_INVHDR", "ADDR_KEY", "INV_KEY = 1", 7},
    };
    for (const Reference& r : references) {
        // The trace names the column in a failure message, since all rows share the same
        // expectation line.
        SCOPED_TRACE(std::string(r.table) + "." + r.column + " " + r.where);
        EXPECT_EQ(key(r.table, r.column, r.where).toInt(), r.expected);
    }
    EXPECT_EQ(value("SELECT LIST(SHIPCUSTKEY) FROM (SELECT SHIPCUSTKEY FROM S_SHIPCUSTOMER ORDER BY 1)").toString(),
              "7,13,14");
    // No column of the schema that holds a customer key is left on a deleted key.
    for (const CustomerKeyColumn& column : customerKeyColumns(db())) {
        SCOPED_TRACE((column.table + "." + column.column).toStdString());
        // This covers key columns that the list above does not name, so a column later added to
        // the schema is checked as well once the search finds it.
        EXPECT_EQ(value(QString("SELECT COUNT(*) FROM %1 WHERE %2 = 12").arg(column.table, column.column))
                      .toInt(),
                  0);
    }

    // After the first run no two customers share an exact name, so the second run has nothing to
    // delete.
    EXPECT_EQ(click(screen->btnProcess), QStringList());
    EXPECT_EQ(screen->lblStatus->text(), "0 Records Deleted") << "a second run finds nothing to change";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(CustomerMerge, TheKeyColumnsAreFoundInTheSchemaSeaFirstThenAir)
{
    const std::vector<CustomerKeyColumn> columns = customerKeyColumns(db());
    QStringList found;
    for (const CustomerKeyColumn& column : columns)
        found << column.table + "." + column.column;
    // The list is a required minimum. Further columns may be found without failing the test.
    for (const char* expected : {"S_SEADET.SHIPPER_KEY", "S_SEADET.CONS_KEY", "S_SEADET.NOTIFY_KEY", "S_AIRHDR.SHIPPER_KEY",
                                 "S_AIRHDR.CONS_KEY", "S_AIRHDR.NOTIFY_KEY", "S_AIRDET.CONS_KEY", "S_MISCDET.NOTIFY_KEY",
                                 "S_DELIVERY.SHIPCUSTKEY", "S_QUOTEHDR.SHIPCUSTKEY", "S_QUOTEHDR.SHIPPERKEY",
                                 "S_INVHDR.ADDR_KEY"})
        EXPECT_TRUE(found.contains(expected)) << expected;
    // This column is the customer's own key and not a reference to it. Changing 12 to 7 here would
    // give two customers the same key.
    EXPECT_FALSE(found.contains("S_SHIPCUSTOMER.SHIPCUSTKEY"));
    // Sea tables, then air tables, then the rest.
    std::vector<int> families;
    // Each table gets a rank: 0 for sea, 1 for air, 2 for the rest. Ranks such as 0, 0, 1, 2 pass
    // and 0, 2, 1 fails, while the order within one family is left open.
    for (const CustomerKeyColumn& column : columns)
        families.push_back(column.table.startsWith("S_SEA") ? 0 : column.table.startsWith("S_AIR") ? 1 : 2);
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
}

// The merge must be all or nothing. The sea and air tables come before the miscellaneous one, so
// they have already been changed when the error strikes and must be rolled back.
TEST_F(CustomerMerge, AFailureOnTheWayChangesNothing)
{
    run("CREATE EXCEPTION MISC_LOCKED 'miscellaneous houses are locked'");
    // The trigger rejects each update of a miscellaneous house row, and the setup has such a row
    // on customer 12, so the merge is bound to run into it.
    run("CREATE TRIGGER MISC_LOCK FOR S_MISCDET BEFORE UPDATE AS BEGIN EXCEPTION MISC_LOCKED; END");
    TSPBalUpdateForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    const QStringList shown = click(screen->btnProcess);
    EXPECT_EQ(screen->lblStatus->text(), "Process completed with errors!");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("miscellaneous houses are locked")) << shown[0].toStdString();
    EXPECT_TRUE(screen->btnProcess->isEnabled());
    // The key is 12 again and not 7, which shows that the earlier updates were undone together
    // with the failed one.
    EXPECT_EQ(key("S_SEADET", "CONS_KEY", "SLNO = 1").toInt(), 12) << "the sea houses moved before are back";
    EXPECT_EQ(key("S_AIRHDR", "NOTIFY_KEY", "JOB_KEY = 2").toInt(), 12);
    // All four customers are still there, so nothing was deleted either.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SHIPCUSTOMER").toInt(), 4);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// --- The cost-of-sales recalculation ------------------------------------------------------------

const QString Customer = QStringLiteral("99120001");
const QString Sales = QStringLiteral("99410001");
const QString Cost = QStringLiteral("99510001");
const QString Control = QStringLiteral("99130001");
// Stands in the voucher lines before a recalculation and must be gone after it, which is how the
// tests tell an untouched voucher from a rebuilt one.
const QString Stale = QStringLiteral("99110001");

// Sets up the accounts and settings from which the sales, cost and control lines are posted. Each
// test then adds the vouchers it needs.
class CostRecalculation : public ShippingMaintenance
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.signedIn());
        for (const QString& account : {Customer, Sales, Cost, Control, Stale})
            run("INSERT INTO ACMASTER (AC_CODE, AC_NAME, BILL_ALLOCATION) VALUES (?, ?, 'N')", {account, account});
        run("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('SEAX', 'SEA FREIGHT')");
        // The existing row for this year and job type is removed first, so the accounts can come
        // from the test's own row alone.
        run("DELETE FROM S_JOBNO WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'SI'");
        run("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, DEPTCODE, AC_CODE, COSAC_CODE) "
            "VALUES (1, 'SI', 1, 'SEAX', ?, ?)",
            {Sales, Cost});
        // The settings are reduced to a single row that turns cost posting on and names the
        // control account expected among the rebuilt lines.
        run("DELETE FROM S_SETUP");
        run("INSERT INTO S_SETUP (CHARGES_SALES_LINK, COS_POSTING, ACR_AC_CODE) VALUES ('N', 'Y', ?)", {Control});
        run("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (901, 'FREIGHT')");
        // Must be read before a test adds vouchers, because both the invoice and the ledger header
        // take their currency from it.
        base = value("SELECT BC_CODE FROM COMPANY").toString();
        // February is closed.
        run("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1 AND PERIOD = 2");
    }

    // A sea job whose house costs 30, invoiced for 100 (a line costing 30) by voucher no (TRAN_NO 900 + no) of the
    // type, whose voucher still carries a stale line in place of its sales and costs.
    void invoice(int no, const char* isoDate, int tranCode = 1, double rate = 1) const
    {
        // The number serves as job key, invoice key and voucher number at once, so each call in a
        // test needs a different one. For example, 7 gives job SI-7, invoice key 7 and transaction
        // 907.
        const QDate date = QDate::fromString(QLatin1String(isoDate), Qt::ISODate);
        run("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, FIN_YR_CODE, DEPTCODE) "
            "VALUES (?, ?, 'SI', ?, 'O', 1, 'SEAX')",
            {no, QString("SI-%1").arg(no), date});
        run("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (?, 1, 'BL')", {no});
        run("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT) VALUES (?, 1, 1, 901, 30)", {no});
        // The given rate goes into the invoice alone. The ledger header below keeps a rate of 1,
        // so a rate of 0 spoils just the source of the recalculation.
        run("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, FIN_YR_CODE, JOB_TYPE, JOB_NO, "
            "HOUSE_KEY, CURR_CODE, EXCH_RATE, AMOUNT, TRAN_STATUS) VALUES (?, ?, ?, ?, ?, 1, 'SI', ?, 1, ?, ?, 100, 'A')",
            {no, no, date, tranCode, 900 + no, QString("SI-%1").arg(no), base, rate});
        run("INSERT INTO S_INVDET (INV_KEY, SL_KEY, TOTAL, CHARGEKEY, TAX_CODE, BUYAMOUNT) VALUES (?, 1, 100, 901, '', 30)",
            {no});
        // A credit note (code 11) has its customer side in credit and its line in debit, and the
        // other codes have it the other way round. Both amounts are 100, so the voucher balances
        // before it is recalculated.
        const QString side = tranCode == 11 ? "C" : "D";
        const QString other = tranCode == 11 ? "D" : "C";
        run("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES (?, ?, 1, ?, ?, ?, ?, 1, 100, 100, ?, 'A', 'N')",
            {tranCode, 900 + no, no, date, Customer, base, side});
        run("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (?, ?, 1, ?, ?, 100, 100, 0, 0, 0)",
            {tranCode, 900 + no, Stale, other});
    }

    // The voucher's lines were rebuilt from its invoice: sales, cost and job control, no stale line.
    bool recalculated(int no) const
    {
        // The accounts are sorted before they are joined, so the result does not depend on the
        // order in which the lines were written. The transaction number is enough to find them
        // because the numbers differ within a test.
        const QString lines = value("SELECT LIST(AC_CODE) FROM (SELECT AC_CODE FROM TRANDET WHERE TRAN_NO = ? "
                                    "ORDER BY AC_CODE)",
                                    {900 + no})
                                  .toString();
        // False means the stale line is still the single line. Anything else counts as
        // recalculated but must then pass the exact check below, so a half-built or empty voucher
        // fails the test.
        if (lines == Stale)
            return false;
        // The three accounts are listed in ascending order to match the sorted query: 99130001,
        // 99410001, 99510001.
        EXPECT_EQ(lines, QStringList({Control, Sales, Cost}).join(',')) << "voucher " << no;
        return true;
    }

    // The option is chosen before the number is entered, because the number box is disabled while
    // a period is selected.
    void selectVoucher(TSPBalUpdateForm& screen, const QString& number)
    {
        screen.rbSelectedVoucher->setChecked(true);
        screen.edVoucherNo->setText(number);
    }

    QString base;
};

// Runs the same range twice, first with a voucher the database refuses and then with that voucher
// corrected, to show that the range is handled as one unit.
TEST_F(CostRecalculation, APeriodRecalculatesItsOpenVouchersInOneGoAndSkipsClosedOnes)
{
    invoice(7, "2023-01-10");
    invoice(8, "2023-02-10");  // closed period
    invoice(9, "2023-03-10");  // after the range
    invoice(10, "2023-01-20", 1, 0);  // no rate: the database refuses it
    invoice(11, "2023-01-15", 11);  // a credit note
    TSPBalUpdateForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pages->tabText(0), "Data Verification");

    // The open periods of the year, the last selected, its dates in the range.
    EXPECT_EQ(screen->cmbPeriod->count(), 11);
    // With February closed, eleven of the twelve months are offered, and March directly follows
    // January.
    EXPECT_EQ(screen->cmbPeriod->itemText(0), "January 2023");
    EXPECT_EQ(screen->cmbPeriod->itemText(1), "March 2023");
    EXPECT_EQ(screen->cmbPeriod->currentText(), "December 2023");
    EXPECT_EQ(screen->dtpFrom->date(), QDate(2023, 12, 1));
    EXPECT_EQ(screen->dtpTo->date(), QDate(2023, 12, 31));
    EXPECT_EQ(screen->cmbTransaction->currentText(), "Invoice");
    EXPECT_TRUE(screen->cmbPeriod->isEnabled());
    EXPECT_FALSE(screen->edVoucherNo->isEnabled());

    // Choosing a month moves the dates with it. The end is then set by hand to 28 February, so
    // voucher 8 of 10 February lies within the dates and can be left out only for its closed
    // period.
    screen->cmbPeriod->setCurrentIndex(0);
    EXPECT_EQ(screen->dtpFrom->date(), QDate(2023, 1, 1));
    screen->dtpTo->setDate(QDate(2023, 2, 28));

    // One voucher the database refuses: the whole range stays as it was.
    const QStringList refused = click(screen->btnExecute);
    ASSERT_EQ(refused.size(), 1);
    // Voucher 7 is valid by itself and stays stale only because voucher 10, with its rate of 0, is
    // in the same run.
    EXPECT_FALSE(recalculated(7)) << "rolled back with the refused one";
    // With a rate of 1 the refused invoice becomes valid, and the same click can now go through
    // for the whole range.
    run("UPDATE S_INVHDR SET EXCH_RATE = 1 WHERE INV_KEY = 10");

    EXPECT_EQ(click(screen->btnExecute), QStringList()) << "no message at the end";
    EXPECT_TRUE(recalculated(7));
    EXPECT_TRUE(recalculated(10));
    EXPECT_FALSE(recalculated(8)) << "closed period";
    EXPECT_FALSE(recalculated(9)) << "outside the range";
    // Voucher 11 is dated 15 January, inside the range and in an open period, but it is a credit
    // note and the transaction box stands on Invoice.
    EXPECT_FALSE(recalculated(11)) << "another transaction";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Goes through the refusals first and the two successful updates last, all on one open screen,
// then checks the ledger lines behind the messages.
TEST_F(CostRecalculation, ASelectedVoucherIsCheckedThenRecalculated)
{
    invoice(8, "2023-02-10");
    invoice(9, "2023-03-10");
    invoice(12, "2023-03-12", 11);
    invoice(13, "2023-03-13");
    // Only the shipping document is cancelled. The ledger header of voucher 13 keeps status 'A',
    // so the "not found" answer has to come from the document.
    run("UPDATE S_INVHDR SET TRAN_STATUS = 'C' WHERE INV_KEY = 13");
    // A voucher of that number without a shipping document.
    run("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
        "CONV_RATE, FC_AMOUNT, AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES (10, 990, 1, 14, '2023-03-14', ?, ?, 1, 0, 0, "
        "'D', 'A', 'N')",
        {Customer, base});
    TSPBalUpdateForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);

    // One entry to try and the full list of messages it must produce. An empty list means the
    // entry is ignored without a word.
    struct Case
    {
        int transaction;  // index in the transaction box
        QString number;
        QStringList shown;
    };
    // The box offers Invoice, Cash Memo, Credit Note and Debit Note as 0 to 3. Numbers are looked
    // up within the chosen type: 9 exists as an invoice but not as a credit note, and 12 is
    // missing as a cash memo but is updated as a credit note.
    const std::vector<Case> cases = {
        {0, "abc", {}},
        {0, "-3", {}},
        {0, "99", {"Invoice not found!"}},
        {2, "9", {"Credit Note not found!"}},
        {1, "12", {"Cash Memo not found!"}},
        {0, "13", {"Invoice not found!"}},      // its document is cancelled
        {3, "14", {"Debit Note not found!"}},   // a voucher without a document
        {0, "8", {"Period of this invoice is already closed!"}},
        {0, "9", {"Cost of sales for Invoice 9 updated"}},
        {2, "12", {"Cost of sales for Credit Note 12 updated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        screen->cmbTransaction->setCurrentIndex(c.transaction);
        selectVoucher(*screen, c.number);
        // The period box is locked while a single voucher is selected, the reverse of the state in
        // which the screen opens.
        EXPECT_FALSE(screen->cmbPeriod->isEnabled());
        EXPECT_EQ(click(screen->btnExecute), c.shown);
    }
    // Voucher 8 was found but its period is closed, so its stale line must still be there after
    // the message.
    EXPECT_FALSE(recalculated(8));
    EXPECT_TRUE(recalculated(9));
    EXPECT_TRUE(recalculated(12));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
} // namespace company::tests
