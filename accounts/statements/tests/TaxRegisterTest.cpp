// The tax registers over vouchers entered and saved as the voucher screens save them: which lines
// each lists, with what signs, and that their tax adds up to what the tax accounts hold.
#include "VoucherFixture.h"

#include "accounts/statements/TaxRegister.h"
#include "accounts/statements/TradingTaxRegisters.h"
#include "app/shared/Session.h"
#include "platform/db/ClientDataSet.h"
#include "testkit/LedgerCheck.h"

#include <cmath>

namespace {

// Lines on Expense leave the shipping register's job type empty, while the journal line on
// CostOfSales is listed with COS there.
const QString Expense = QStringLiteral("52010001");
const QString CostOfSales = QStringLiteral("51010001");

// One voucher line as the tests write it; side is "C" or "D", and amount is entered unsigned, so
// any minus sign in a register comes from the register itself.
struct Line {
    QString account;
    const char* side;
    double amount;
    QString taxCode{};
};

// One voucher to enter. The tests fill it by position, so the members' order is part of every
// initializer: to reach cancelled, an entry has to spell out date, currency and rate first, and a
// new member is best added at the end.
struct Entry {
    int code;
    // Left empty for the journal vouchers (code 5), whose accounts are all in their lines; save()
    // then does not touch AC_CODE.
    QString header;
    std::vector<Line> lines;
    QDate date = QDate(2024, 3, 10);
    QString currency{};
    // Read only when currency is set; without a currency the header keeps whatever rate the new
    // voucher came with.
    double rate = 1;
    bool cancelled = false;
};

// A register row as "type code tax-code amount tax total job-type income".
QString rowText(const platform::db::ClientDataSet& rows)
{
    // Two decimals make the rows comparable as text to the cent; the finer comparison with the
    // ledger is done on the raw values by sum().
    const auto money = [&rows](const char* field) {
        return QString::number(rows.FieldByName(QLatin1String(field)).AsFloat(), 'f', 2);
    };
    const auto text = [&rows](const char* field) { return rows.FieldByName(QLatin1String(field)).AsString(); };
    // The last two places have no space between them, so an empty job type leaves a bare "N" or
    // "Y", and "COSN" reads as job type COS with income N.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7%8")
        .arg(text("TAX_TYPE"), text("TRAN_CODE"), text("TAX_CODE"), money("AMOUNT"), money("TAX_AMOUNT"), money("TOTAL"),
             text("IMPEXP"), text("ISINCOME"));
}

class TaxRegisterTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        VoucherFixture::SetUp();
        // Set after the base SetUp, so these are the values in force while vouchers are entered.
        // Tax is added on top of the line amount: 100 at 10% gives a tax of 10.00 and a total of
        // 110.00.
        gvTaxEnabled = true;
        gvTaxInclusive = QStringLiteral("N");
    }

    // Enters one voucher through the fixture, header first and then lines, and saves it. A failed
    // ASSERT here returns from this method alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void save(const Entry& e)
    {
        beginVoucher(e.code);
        if (!e.header.isEmpty())
            headerField("AC_CODE").SetValue(e.header);
        headerField("VOUCHER_DATE").SetValue(e.date.startOfDay());
        // A foreign line's tax is rounded before it is converted: 10.01 at 10% is 1.00, and times
        // 3.6725 that is 3.67. Converting first would give 36.76 and a tax of 3.68, which the
        // expected rows do not accept.
        if (!e.currency.isEmpty()) {
            headerField("CURRENCY_CODE").SetValue(e.currency);
            headerField("CONV_RATE").SetValue(e.rate);
        }
        for (const Line& l : e.lines)
            addLine(l.account, QLatin1String(l.side), l.amount, l.taxCode);
        // Taken while the new voucher is still the one in the header, because reopening it for
        // cancelling needs its number.
        const int tranNo = headerField("TRAN_NO").AsInteger();
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
        // Cancelling works on a saved voucher, so it is opened again by code and number. The 999
        // vouchers entered this way must appear in no register.
        if (e.cancelled) {
            openVoucher(e.code, tranNo);
            ASSERT_TRUE(cancelVoucher()) << answers.texts().join('|').toStdString();
        }
    }

    // Points a data set at a register's SQL and opens it for a range of dates. The text is set
    // before the parameters, which are named in it; a data set used twice is closed by the caller
    // in between.
    void open(platform::db::ClientDataSet& rows, const QString& sql, const QDate& from, const QDate& to)
    {
        rows.SetConnection(db());
        rows.SetCommandText(sql);
        rows.SetParam(QStringLiteral("FROMDATE"), from);
        rows.SetParam(QStringLiteral("TODATE"), to);
        rows.Open();
    }

    // What the output and input tax accounts hold from the range, credit positive.
    double ledgerTax(const QString& account, const QDate& from, const QDate& to) const
    {
        // NET_AMOUNT is positive for debits, hence the minus: a purchase tax of 10.00 on the input
        // account comes back as -10. COALESCE turns a range without rows into 0 instead of null,
        // and BETWEEN includes both end dates.
        return -value("SELECT COALESCE(SUM(NET_AMOUNT), 0) FROM VI_LEDGER WHERE AC_CODE = ? AND VOUCHER_DATE BETWEEN ? AND ?",
                      {account, from, to})
                    .toDouble();
    }

    // An invoice with a taxed and a zero-rated line, a purchase, a foreign invoice and a
    // cancelled one.
    void saveTaxedMarch()
    {
        const QString vat = QStringLiteral("VAT");
        // Leaves 1.01 + 3.67 = 4.68 on the output tax account and 10.00 on the input tax account;
        // the zero-rated line and the cancelled invoice add nothing. The totals checked by the
        // callers follow from these figures.
        for (const Entry& e : std::vector<Entry>{
                 {1, Customer, {{Sales, "C", 10.05, vat}, {Sales, "C", 200, QStringLiteral("ZVAT")}}},
                 {2, Bank, {{Expense, "D", 100, vat}}},
                 {1, Customer, {{Sales, "C", 10.01, vat}}, QDate(2024, 3, 12), QStringLiteral("USD"), 3.6725},
                 {1, Customer, {{Sales, "C", 999, vat}}, QDate(2024, 3, 11), {}, 1, true},
             })
            ASSERT_NO_FATAL_FAILURE(save(e));
    }

    // Adds one column over the rows of one tax type, unrounded. It walks the whole data set and
    // leaves the cursor at the end, so a caller has to reposition before reading a field.
    double sum(platform::db::ClientDataSet& rows, const char* field, const QString& type)
    {
        double total = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldByName(QStringLiteral("TAX_TYPE")).AsString() == type)
                total += rows.FieldByName(QLatin1String(field)).AsFloat();
        return total;
    }
};

TEST_F(TaxRegisterTest, ShippingRegisterListsTaxedLinesWithTheirSignsAndAddsUpToTheTaxAccounts)
{
    const QString vat = QStringLiteral("VAT");
    const std::vector<Entry> entries{
        // An invoice with two tax codes, one of them without tax; a tax of 1.005 at 10%.
        {1, Customer, {{Sales, "C", 10.05, vat}, {Sales, "C", 200, QStringLiteral("ZVAT")}}},
        {11, Customer, {{Sales, "D", 50, vat}}},
        {21, Cash, {{Sales, "C", 20, vat}}},
        {2, Bank, {{Expense, "D", 100, vat}}},
        {10, Bank, {{Expense, "C", 40, vat}}},
        {1, Customer, {{Sales, "C", 10.01, vat}}, QDate(2024, 3, 12), QStringLiteral("USD"), 3.6725},
        {1, Customer, {{Sales, "C", 999, vat}}, QDate(2024, 3, 11), {}, 1, true},
        // A line entered without a tax code takes "N/A": listed, without tax.
        {1, Customer, {{Sales, "C", 70}}},
        // Journal lines on income and cost-of-sales accounts: listed without tax, in April.
        {5, {}, {{Sales, "C", 30, QStringLiteral("N/A")}, {CostOfSales, "D", 12, QStringLiteral("N/A")}, {Bank, "D", 18}},
         QDate(2024, 4, 2)},
    };
    for (const Entry& e : entries)
        ASSERT_NO_FATAL_FAILURE(save(e));

    platform::db::ClientDataSet rows;
    // The range takes in April, so that the journal voucher of 2 April is listed too; the
    // comparison with the ledger further down is narrowed to March.
    open(rows, ShippingRegisterSql(), QDate(2024, 3, 1), QDate(2024, 4, 30));
    QStringList listed;
    for (rows.First(); !rows.Eof(); rows.Next())
        listed << rowText(rows);
    // The order of the rows is not under test, so they are sorted as text, which puts code 10
    // before code 2.
    listed.sort();
    // The type follows the kind of account and not the sign: the credit note (11) is output tax
    // with a minus, the debit note (10) input tax with a minus. The tie of 1.005 rounds up to
    // 1.01.
    EXPECT_EQ(listed.join('\n').toStdString(), QStringList({
                                                   "Input Tax 10 VAT -40.00 -4.00 36.00 N",
                                                   "Input Tax 2 VAT 100.00 10.00 110.00 N",
                                                   "Input Tax 5 N/A 12.00 0.00 12.00 COSN",
                                                   "Output Tax 1 N/A 70.00 0.00 70.00 Y",
                                                   "Output Tax 1 VAT 10.05 1.01 11.06 Y",
                                                   "Output Tax 1 VAT 36.76 3.67 40.43 Y",
                                                   "Output Tax 1 ZVAT 200.00 0.00 200.00 Y",
                                                   "Output Tax 11 VAT -50.00 -5.00 45.00 Y",
                                                   "Output Tax 21 VAT 20.00 2.00 22.00 Y",
                                                   "Output Tax 5 N/A 30.00 0.00 30.00 INCY",
                                               })
                                                   .join('\n')
                                                   .toStdString());
    // Locate moves the cursor to the cash sale, and the next line reads from there, so a miss has
    // to end the test. That voucher's header is the cash account, and the register names a general
    // cash customer instead.
    ASSERT_TRUE(rows.Locate(QStringLiteral("TRAN_CODE"), 21));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("ACCOUNT1")).AsString().toStdString(), "CASH CUSTOMER");
    rows.Close();

    // Within March the register's tax is the tax accounts' to the cent, foreign and tie-rounded
    // lines included. A credit note's tax is on the input account and a debit note's on the output
    // account, so the two agree as output less input tax.
    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 31);
    open(rows, ShippingRegisterSql(), from, to);
    // In numbers, the register has output 1.01 + 3.67 - 5.00 + 2.00 = 1.68 and input 10.00 - 4.00
    // = 6.00, so -4.32. The ledger has 10.68 on the output account and -15.00 on the input
    // account, again -4.32.
    EXPECT_NEAR(sum(rows, "TAX_AMOUNT", QStringLiteral("Output Tax")) - sum(rows, "TAX_AMOUNT", QStringLiteral("Input Tax")),
                ledgerTax(OutputTax, from, to) + ledgerTax(InputTax, from, to), 1e-9);
    rows.Close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(TaxRegisterTest, AccountsRegisterTakesEveryLedgerRowOfTheTaxAccounts)
{
    ASSERT_NO_FATAL_FAILURE(saveTaxedMarch());

    platform::db::ClientDataSet rows;
    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 31);
    open(rows, AccountsRegisterSql(), from, to);
    QStringList listed;
    double total = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // The taxable amount is worked back from the posted tax, not taken from the line: 1.01 at
        // 10% gives 10.10 although 10.05 was entered, and 3.67 gives 36.70 against a sale of
        // 36.76.
        listed << QStringLiteral("%1 %2 %3 %4").arg(rows.FieldByName(QStringLiteral("TRAN_CODE")).AsString(),
                                                    QString::number(rows.FieldByName(QStringLiteral("AMOUNT")).AsFloat(), 'f', 2),
                                                    QString::number(rows.FieldByName(QStringLiteral("TAXABLE_AMOUNT")).AsFloat(), 'f', 2),
                                                    QString::number(rows.FieldByName(QStringLiteral("TOTAL")).AsFloat(), 'f', 2));
        total += rows.FieldByName(QStringLiteral("TOTAL")).AsFloat();
    }
    listed.sort();
    // The invoice's taxable amount is its sales lines, the zero-rated one included.
    EXPECT_EQ(listed, QStringList({"1 210.05 10.10 -1.01", "1 36.76 36.70 -3.67", "2 100.00 -100.00 10.00"}));
    // TOTAL is debit positive, the reverse of ledgerTax(), so both accounts are negated: -1.01 -
    // 3.67 + 10.00 = 5.32.
    EXPECT_NEAR(total, -ledgerTax(OutputTax, from, to) - ledgerTax(InputTax, from, to), 1e-9);
    rows.Close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(TaxRegisterTest, InventoryRegisterListsTheTaxAccountsByCodeAndTheUntaxedVouchers)
{
    ASSERT_NO_FATAL_FAILURE(saveTaxedMarch());
    // These come on top of the March vouchers to cover rows without tax; 70.005 is one more tie,
    // listed as 70.01.
    for (const Entry& e : std::vector<Entry>{
             // No tax: listed with its amount only, under its first tax code.
             {1, Customer, {{Sales, "C", 70.005, QStringLiteral("ZVAT")}}},
             {2, Bank, {{Expense, "D", 45}}},
             // A journal line on the output tax account without a tax code of its own: the tax
             // group's accounts are listed under "N/A".
             {5, {}, {{OutputTax, "D", 3, QStringLiteral("N/A")}, {Bank, "C", 3}}},
         })
        ASSERT_NO_FATAL_FAILURE(save(e));

    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 31);
    // Both forms of the SQL must give the same rows for these vouchers, so one expected list
    // serves both. Each pass has its own data set, and the trace tells which form failed.
    for (const bool itemDetails : {false, true}) {
        SCOPED_TRACE(itemDetails);
        platform::db::ClientDataSet rows;
        open(rows, InventoryRegisterSql(itemDetails), from, to);
        QStringList listed;
        double total = 0;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const auto money = [&rows](const char* f) { return QString::number(rows.FieldByName(QLatin1String(f)).AsFloat(), 'f', 2); };
            listed << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(rows.FieldByName(QStringLiteral("TRAN_CODE")).AsString(),
                                                              rows.FieldByName(QStringLiteral("TAX_CODE")).AsString(), money("AMOUNT"),
                                                              money("TAXABLE_AMOUNT"), money("NON_TAXABLE"), money("TOTAL"));
            total += rows.FieldByName(QStringLiteral("TOTAL")).AsFloat();
        }
        listed.sort();
        // The non-taxable part is the amount less the taxable amount worked back from the tax, so
        // rounding shows up in it: 210.05 - 10.10 = 199.95, and 36.76 - 36.70 = 0.06 on an invoice
        // that is taxed in full.
        EXPECT_EQ(listed.join('\n').toStdString(), QStringList({"1 VAT 210.05 10.10 199.95 -1.01", "1 VAT 36.76 36.70 0.06 -3.67",
                                                                "1 ZVAT 70.01 0.00 70.01 0.00", "2 N/A 45.00 0.00 45.00 0.00",
                                                                "2 VAT 100.00 100.00 0.00 10.00", "5 N/A 0.00 0.00 0.00 3.00"})
                                                        .join('\n')
                                                        .toStdString());
        // The journal's debit of 3.00 on the output tax account counts here as well: -1.01 - 3.67
        // + 10.00 + 3.00 = 8.32.
        EXPECT_NEAR(total, -ledgerTax(OutputTax, from, to) - ledgerTax(InputTax, from, to), 1e-9);
        rows.Close();
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(TaxRegisterTest, GstRegisterSplitsTheTaxByTheStateOfTheBranch)
{
    // The first two digits of a registration number give the state. Branch B1 and the customer are
    // both in 29, so that tax splits into CGST and SGST; the bank's party record is in 27, so the
    // purchase goes to IGST.
    exec("INSERT INTO BRANCH (BRANCH_CODE, BRANCH_NAME, REGNO1) VALUES ('B1', 'Main', '29AAACB1234')");
    exec("INSERT INTO BRANCH (BRANCH_CODE, BRANCH_NAME, REGNO1) VALUES ('B2', 'North', '07AAACB9999')");
    // UPDATE OR INSERT works whether or not the account already has a party row. With both address
    // lines filled, the register shows the second as place of delivery; the bank has just the
    // first, and that one is shown.
    exec("UPDATE OR INSERT INTO PARTYMAS (AC_CODE, REGNO1, ADDRESS1, ADDRESS2) VALUES (?, '29BBBCC5555', 'MG Road', "
         "'Bangalore') MATCHING (AC_CODE)", {Customer});
    exec("UPDATE OR INSERT INTO PARTYMAS (AC_CODE, REGNO1, ADDRESS1) VALUES (?, '27ZZZ', 'Fort') MATCHING (AC_CODE)", {Bank});
    // A second rate on the same two tax accounts as VAT, which makes the mixed invoice post a
    // single tax line.
    exec("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE) VALUES ('GST5', 'GST 5%', 5, ?, ?)",
         {InputTax, OutputTax});
    const QString vat = QStringLiteral("VAT");
    const QString gst = QStringLiteral("GST5");
    const std::vector<Entry> entries{
        {1, Customer, {{Sales, "C", 10.05, vat}, {Sales, "C", 20, gst}}},
        {2, Bank, {{Expense, "D", 100, vat}}},
        {1, Customer, {{Sales, "C", 70, QStringLiteral("ZVAT")}}},
        {1, Customer, {{Sales, "C", 500, vat}}, QDate(2024, 3, 11), {}, 1, true},
    };
    for (const Entry& e : entries)
        ASSERT_NO_FATAL_FAILURE(save(e));
    // Marks everything saved so far as B1. This has to run before the next voucher is saved, since
    // that one is then found by its empty branch and given to B2.
    exec("UPDATE TRANHEAD SET BRANCH_CODE = 'B1'");
    // A voucher of the other branch is not this branch's.
    ASSERT_NO_FATAL_FAILURE(save({1, Customer, {{Sales, "C", 40, vat}}}));
    exec("UPDATE TRANHEAD SET BRANCH_CODE = 'B2' WHERE BRANCH_CODE IS NULL");

    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 31);
    // The register is built in two steps: the codes found here decide the columns that
    // SetGstRegister() lays out. GST5 becomes TAX1 and VAT becomes TAX2, while the zero-rated ZVAT
    // gets no column.
    const GstRegister gst1 = BuildGstRegister(db(), from, to, QStringLiteral("B1"), QStringLiteral("GST No."));
    EXPECT_EQ(gst1.codes, QStringList({"GST5", "VAT"}));
    EXPECT_EQ(gst1.branchRegNo.toStdString(), "29AAACB1234");
    platform::db::ClientDataSet rows;
    rows.SetConnection(db());
    SetGstRegister(rows, gst1, from, to, QStringLiteral("B1"));
    rows.Open();
    QStringList listed;
    double tax = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Shows null as "-", to keep a tax that does not apply apart from one that is 0.000. Three
        // decimals are needed because half of 2.01 is 1.005.
        const auto cell = [&rows](const char* f) {
            const platform::db::Field& field = rows.FieldByName(QLatin1String(f));
            return field.IsNull() ? QStringLiteral("-") : field.DataType() == platform::db::FieldType::Float
                                                              ? QString::number(field.AsFloat(), 'f', 3)
                                                              : field.AsString();
        };
        listed << QStringList{cell("TAXDESC"), cell("TRAN_CODE"), cell("STATE_CODE"), cell("GST_NO"), cell("PLACE_OF_DELIVERY"),
                              cell("NET_AMOUNT"), cell("TAX_AMOUNT"), cell("CGST"), cell("SGST"), cell("IGST"), cell("TAX1"),
                              cell("TAX2")}
                      .join(' ');
        // ATAX_AMOUNT carries the ledger's sign: output tax of 1.01 + 1.00 is negative and input
        // tax of 10.00 positive, which makes 7.99. ledgerTax() knows no branches, so the other
        // branch's 4.00 is taken off below.
        tax += rows.FieldByName(QStringLiteral("ATAX_AMOUNT")).AsFloat();
    }
    // VAT and GST5 share the output tax account, so the invoice posts one tax line for both,
    // named by its first code: the register shows the whole tax under VAT.
    EXPECT_EQ(listed.join('\n').toStdString(),
              QStringList({"Input Tax 2 27 27ZZZ Fort 100.000 10.000 - - 10.000 0.000 10.000",
                           "Output Tax 1 29 29BBBCC5555 Bangalore 30.050 2.010 1.005 1.005 0.000 0.000 2.010",
                           "Output Tax 1 - 29BBBCC5555 Bangalore 70.000 0.000 - - - 0.000 0.000"})
                  .join('\n')
                  .toStdString());
    // The tax accounts less the other branch's 4.00, output tax negative.
    EXPECT_NEAR(tax, -(ledgerTax(OutputTax, from, to) - 4) - ledgerTax(InputTax, from, to), 1e-9);
    rows.Close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST(TaxRegisterKinds, ThePackagesChooseTheRegister)
{
    struct Case {
        const char* modules;
        const char* currency;
        TaxRegisterKind kind;
        bool returnWorkbook;
    };
    // ACSPIV contains both SP and IV and still gets the shipping register, and lower case is
    // accepted. Of the two IV cases without SP, the one in AED gets Inventory and the one in INR
    // gets Gst; ACPY, with neither, falls to Accounts.
    for (const Case& c : std::vector<Case>{{"ACSPIV", "AED", TaxRegisterKind::Shipping, true},
                                           {"acsp", "INR", TaxRegisterKind::Shipping, true},
                                           {"ACIV", "AED", TaxRegisterKind::Inventory, true},
                                           {"ACIVPY", "INR", TaxRegisterKind::Gst, false},
                                           {"ACPY", "INR", TaxRegisterKind::Accounts, true}}) {
        SCOPED_TRACE(c.modules);
        EXPECT_EQ(ChooseTaxRegister(QLatin1String(c.modules), QLatin1String(c.currency)), c.kind);
        EXPECT_EQ(HasReturnWorkbook(c.kind), c.returnWorkbook);
    }
}

TEST_F(TaxRegisterTest, TheInventoryTablesAreNotPartOfThisSchema)
{
    // The check has to answer false on a schema without those tables instead of failing. The
    // inventory register is run on this same schema above, so its SQL must manage without them.
    EXPECT_FALSE(InventoryTablesPresent(db()));
}

} // namespace
