// The tax transaction list over vouchers saved by the voucher save: the voucher list with its
// signs, the tax lines and their total against the tax accounts, the summary's kinds of row, a
// tax code holding a quote mark, and the captions of the summary.
#include "VoucherFixture.h"

#include "accounts/statements/TaxDetailData.h"
#include "accounts/statements/TaxRegister.h"
#include "app/shared/Session.h"
#include "platform/db/ClientDataSet.h"
#include "testkit/LedgerCheck.h"

namespace {

// The expense account is defined here, while the customer, bank, cash, sales and tax accounts used
// below come from the voucher fixture.
const QString Expense = QStringLiteral("52010001");

// An empty tax code means the line is entered without one, as in the invoice of 70.
struct Line {
    QString account;
    const char* side;
    double amount;
    QString taxCode{};
};

// Every test starts from the same ten March vouchers, saved in SetUp through the voucher fixture.
// The tests then run the list's statements on them through open() and compare the rows with the
// ledger or with fixed figures, so a voucher added here changes the expected lists further down.
class TaxDetailTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the tax code and the vouchers below are written to
        // the database it prepares.
        VoucherFixture::SetUp();
        gvTaxEnabled = true;
        gvTaxInclusive = QStringLiteral("N");
        // A code with an apostrophe would break a statement that pasted it in as text, so it
        // serves to show that the code is passed as a value.
        writeTaxCode(QStringLiteral("O'X"), 10);
        const QString vat = QStringLiteral("VAT");
        const QString quoted = QStringLiteral("O'X");
        struct Entry {
            int code;
            QString header;
            std::vector<Line> lines;
            QString currency{};
            double rate = 1;
            bool cancelled = false;
        };
        // The table has taxed and zero-rated sales, their returns, a cash sale, a purchase and its
        // return, a foreign invoice, a cancelled one and one without a tax code. The amounts 10.05
        // and 20.05 are chosen because 10% of them is 1.005 and 2.005, ties at two decimals.
        for (const Entry& e : std::vector<Entry>{
                 {1, Customer, {{Sales, "C", 10.05, vat}, {Sales, "C", 200, QStringLiteral("ZVAT")}}},
                 {1, Customer, {{Sales, "C", 30, vat}, {Sales, "C", 20.05, quoted}}},
                 {11, Customer, {{Sales, "D", 50, vat}}},
                 {21, Cash, {{Sales, "C", 20, vat}}},
                 {2, Bank, {{Expense, "D", 100, vat}}},
                 {10, Bank, {{Expense, "C", 40, vat}}},
                 {1, Customer, {{Sales, "C", 10.01, vat}}, QStringLiteral("USD"), 3.6725},
                 {1, Customer, {{Sales, "C", 999, vat}}, {}, 1, true},
                 {1, Customer, {{Sales, "C", 70}}},
             }) {
            beginVoucher(e.code);
            headerField("AC_CODE").SetValue(e.header);
            headerField("VOUCHER_DATE").SetValue(QDate(2024, 3, 10).startOfDay());
            if (!e.currency.isEmpty()) {
                headerField("CURRENCY_CODE").SetValue(e.currency);
                headerField("CONV_RATE").SetValue(e.rate);
            }
            for (const Line& l : e.lines)
                addLine(l.account, QLatin1String(l.side), l.amount, l.taxCode);
            // Read before the save, because the cancelled entry has to be opened again by this
            // number.
            const int tranNo = headerField("TRAN_NO").AsInteger();
            ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
            // The 999 is saved in full and then cancelled, so it must be missing from all the
            // figures checked below.
            if (e.cancelled) {
                openVoucher(e.code, tranNo);
                ASSERT_TRUE(cancelVoucher());
            }
        }
        // A journal with lines on both sides under an untaxed code.
        beginVoucher(5);
        // The journal has no header account; its debit and credit of 30 balance each other. Both
        // lines are under "N/A", so they show only when untaxed codes are not hidden.
        addLine(Sales, "C", 30, QStringLiteral("N/A"));
        addLine(Expense, "D", 30, QStringLiteral("N/A"));
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    }

    // Used repeatedly on one data set, so it is closed before it gets a new statement. The range
    // is the whole of March 2024, which holds all the vouchers.
    void open(platform::db::ClientDataSet& rows, const QString& sql, const QString& taxCode = {})
    {
        rows.Close();
        rows.SetConnection(db());
        rows.SetCommandText(sql);
        rows.SetParam(QStringLiteral("FROMDATE"), QDate(2024, 3, 1));
        rows.SetParam(QStringLiteral("TODATE"), QDate(2024, 3, 31));
        // TAX is set only when a code is given, since the statement has that parameter only when
        // the options name a code.
        if (!taxCode.isEmpty())
            rows.SetParam(QStringLiteral("TAX"), taxCode);
        rows.Open();
    }

    // Walks the whole set and leaves it at the end, so a caller that needs a record afterwards has
    // to move to it again.
    static double sum(platform::db::ClientDataSet& rows, const char* field)
    {
        double total = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            total += rows.FieldByName(QLatin1String(field)).AsFloat();
        return total;
    }

    // The tax accounts' ledger amounts of March, credit positive.
    double ledgerTax() const
    {
        // NET_AMOUNT is positive for a debit. The minus sign makes output tax positive and input
        // tax negative, the same sense as the list's TAX_AMOUNT.
        return -value("SELECT COALESCE(SUM(NET_AMOUNT), 0) FROM VI_LEDGER WHERE AC_CODE IN (?, ?) "
                      "AND VOUCHER_DATE BETWEEN '2024-03-01' AND '2024-03-31'",
                      {OutputTax, InputTax})
                    .toDouble();
    }
};

// The same tax is worked out in three ways, from the list, the ledger and the tax register. The
// tolerance covers only floating-point noise, so a difference of one cent in the rounding of a
// line fails the test.
TEST_F(TaxDetailTest, TheTaxLinesAddUpToTheTaxAccountsAndToTheTaxRegister)
{
    platform::db::ClientDataSet lines;
    TaxListOptions options;
    options.hideNA = false;
    open(lines, TaxLineListSql(options));
    EXPECT_NEAR(sum(lines, "TAX_AMOUNT"), ledgerTax(), 1e-9) << "foreign and tie-rounded lines to the cent";
    platform::db::ClientDataSet shipping;
    shipping.SetConnection(db());
    shipping.SetCommandText(ShippingRegisterSql());
    shipping.SetParam(QStringLiteral("FROMDATE"), QDate(2024, 3, 1));
    shipping.SetParam(QStringLiteral("TODATE"), QDate(2024, 3, 31));
    shipping.Open();
    double registerTax = 0;
    // The register gives its tax without regard to the side, so output tax is added and the rest
    // subtracted before it is compared with the signed list.
    for (shipping.First(); !shipping.Eof(); shipping.Next())
        registerTax += (shipping.FieldByName(QStringLiteral("TAX_TYPE")).AsString() == QLatin1String("Output Tax") ? 1 : -1) *
                       shipping.FieldByName(QStringLiteral("TAX_AMOUNT")).AsFloat();
    EXPECT_NEAR(sum(lines, "TAX_AMOUNT"), registerTax, 1e-9);
    shipping.Close();

    // The options narrow the lines; each side keeps its own codes.
    struct Case {
        TaxListOptions::Side side;
        bool hideNA, hideZVAT, hideZero;
        QStringList codes;
    };
    // Type 1 has three VAT lines, of 10.05, 30 and the foreign 10.01; the cancelled 999 would make
    // a fourth. The last two cases differ in the zero-rated line, which comes back once neither
    // option hides it.
    for (const Case& c : std::vector<Case>{
             {TaxListOptions::Side::Input, false, false, false, {"10 VAT", "2 VAT", "5 N/A", "5 N/A"}},
             {TaxListOptions::Side::Output, true, true, true, {"1 O'X", "1 VAT", "1 VAT", "1 VAT", "11 VAT", "21 VAT"}},
             {TaxListOptions::Side::Output, true, false, false,
              {"1 O'X", "1 VAT", "1 VAT", "1 VAT", "1 ZVAT", "11 VAT", "21 VAT"}},
         }) {
        TaxListOptions o;
        o.side = c.side;
        o.hideNA = c.hideNA;
        o.hideZVAT = c.hideZVAT;
        o.hideZeroTax = c.hideZero;
        open(lines, TaxLineListSql(o));
        QStringList codes;
        for (lines.First(); !lines.Eof(); lines.Next())
            codes << lines.FieldByName(QStringLiteral("TRAN_CODE")).AsString() + " " + lines.FieldByName(QStringLiteral("TAX_CODE")).AsString();
        // The sort is by text, so "10 VAT" comes before "2 VAT", and the expected lists are
        // written in that order.
        codes.sort();
        EXPECT_EQ(codes, c.codes);
    }
    lines.Close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(TaxDetailTest, TheSummaryHasItsThreeKindsOfRowAndTakesAQuotedCodeAsAValue)
{
    platform::db::ClientDataSet summary;
    TaxListOptions options;
    options.side = TaxListOptions::Side::Output;
    options.hideNA = false;
    open(summary, TaxSummarySql(options));
    QStringList rows;
    // Each record becomes one text of code, voucher type and amount. The code is not trimmed,
    // because " Taxable" really begins with a space.
    for (summary.First(); !summary.Eof(); summary.Next())
        rows << QStringLiteral("%1|%2|%3").arg(summary.FieldByName(QStringLiteral("TAX")).AsString(),
                                               summary.FieldByName(QStringLiteral("TRAN_ABBREV")).AsString().trimmed(),
                                               QString::number(summary.FieldByName(QStringLiteral("AMOUNT")).AsFloat(), 'f', 2));
    // Typed in whole cents (the line rules of this fixture do not round what is typed); the tax
    // of 10.05 and 20.05 at 10% is a tie, 36.76 is the foreign invoice's base.
    EXPECT_TRUE(rows.contains(" Taxable|INV|" + QString::number(10.05 + 30 + 20.05 + 36.76, 'f', 2)))
        << rows.join(' ').toStdString();
    // The invoice of 70 was entered without a code and still appears as "N/A". Like the zero-rated
    // 200, it has a row of its own and is not part of the taxable 96.86.
    EXPECT_TRUE(rows.contains("N/A|INV|70.00")) << "untaxed under its code";
    EXPECT_TRUE(rows.contains("ZVAT|INV|200.00"));
    EXPECT_TRUE(rows.contains("O'X|INV|2.01")) << "the tax of the quoted code, a tie rounded away from zero";

    options.taxCode = QStringLiteral("O'X");
    // The code goes both into the options, which add the condition to the statement, and into the
    // parameter, which supplies its value. One without the other would not match.
    open(summary, TaxSummarySql(options), options.taxCode);
    ASSERT_EQ(summary.RecordCount(), 1);
    EXPECT_EQ(summary.FieldByName(QStringLiteral("TAX")).AsString(), "O'X");
    summary.Close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(TaxDetailTest, TheVoucherListTurnsSalesRoundAndShowsTheNarrationBelowTheAccount)
{
    platform::db::ClientDataSet vouchers;
    // The calculated fields have to be there before the rows are opened, since amount2,
    // tax_amount2, total and narrationex are read from them below.
    AddVoucherTaxCalcFields(vouchers);
    TaxListOptions options;
    options.hideNA = false;
    open(vouchers, VoucherTaxListSql(options));
    QStringList listed;
    for (vouchers.First(); !vouchers.Eof(); vouchers.Next()) {
        // Reads the record the loop stands on, always at two decimals, so the texts do not depend
        // on how the amounts are stored.
        const auto money = [&vouchers](const char* f) { return QString::number(vouchers.FieldByName(QLatin1String(f)).AsFloat(), 'f', 2); };
        listed << QStringLiteral("%1 %2 %3 %4").arg(vouchers.FieldByName(QStringLiteral("TRAN_CODE")).AsString(), money("amount2"),
                                                    money("tax_amount2"), money("total"));
    }
    listed.sort();
    // A sale's amount is turned round, a purchase's kept; the tax is debit less credit.
    EXPECT_TRUE(listed.contains("2 100.00 10.00 110.00")) << listed.join(", ").toStdString();
    EXPECT_TRUE(listed.contains("1 -70.00 0.00 -70.00")) << "an untaxed invoice";
    // The cash sale of 20 at 10% has a tax of 2. Amount and tax are both credits and so both
    // negative, and the total is their sum, -22.
    EXPECT_TRUE(listed.contains("21 -20.00 -2.00 -22.00"));
    // The purchase's row is its tax line, whose narration only says it posts tax.
    ASSERT_TRUE(vouchers.Locate(QStringLiteral("TRAN_CODE"), 2));
    EXPECT_EQ(vouchers.FieldByName(QStringLiteral("NARRATION")).AsString().toUpper(), "TAX POSTING");
    // Such a narration tells the reader nothing, so narrationex holds the account name alone
    // instead of the name with the narration below it.
    EXPECT_EQ(vouchers.FieldByName(QStringLiteral("narrationex")).AsString(), vouchers.FieldByName(QStringLiteral("AC_NAME")).AsString().trimmed());
    // With untaxed vouchers hidden they are gone.
    options.hideZeroTax = true;
    open(vouchers, VoucherTaxListSql(options));
    EXPECT_FALSE(vouchers.Locate(QStringLiteral("AMOUNT"), 70.0));
    vouchers.Close();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// The captions are filled with spaces on the left to 16 characters: "VAT 5%" has 6 and gets 10
// spaces, while "Taxable Purchase" is exactly 16 and gets none.
TEST(TaxSummaryCaptions, NameTheRatesAndPadToSixteen)
{
    struct Case {
        const char* code;
        TaxListOptions::Side side;
        const char* caption;
    };
    // The side decides the caption only for " Taxable", as purchase or sales. A code without a
    // caption of its own, such as EXPT, is shown as it is.
    for (const Case& c : {Case{"VAT", TaxListOptions::Side::Both, "          VAT 5%"},
                          Case{"VAT5", TaxListOptions::Side::Both, "          VAT 5%"},
                          Case{"VAT10", TaxListOptions::Side::Both, "         VAT 10%"},
                          Case{"ZVAT", TaxListOptions::Side::Both, "          VAT 0%"},
                          Case{" Taxable", TaxListOptions::Side::Input, "Taxable Purchase"},
                          Case{" Taxable", TaxListOptions::Side::Output, "   Taxable Sales"},
                          Case{"EXPT", TaxListOptions::Side::Both, "            EXPT"}})
        EXPECT_EQ(TaxSummaryCaption(QLatin1String(c.code), c.side), QLatin1String(c.caption)) << c.code;
}

} // namespace
