// The statement lines of outstanding and full statements, built without a window in the signed-in
// program: what the allocations up to the date leave open, the suppressed decimals, the balance
// brought forward, merged statements, post-dated cheques, the converted columns; and, for random
// invoices, receipts and allocations, an outstanding statement closing at the ledger's balance.
#include "StatementFixture.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"

#include <random>

namespace {

using platform::db::ClientDataSet;
using namespace statement_ledger;

// Each test writes its vouchers, builds a statement into the shared member built and reads the
// lines and closing balances from there. A further build replaces the result of the one before.
class StatementLedgerTest : public StatementFixture
{
protected:
    // One statement line. The balance is the running one without a sign, and the side tells debit
    // from credit.
    struct Shown {
        QString account;
        int tranCode;
        QString narration;
        double debit, credit, balance;
        QString side;
    };
    // Copies the lines out, so they can be compared after another build has refilled the data set.
    // The walk leaves the cursor at the end.
    std::vector<Shown> lines()
    {
        std::vector<Shown> out;
        ClientDataSet& l = built.cdsLedger;
        for (l.First(); !l.Eof(); l.Next())
            out.push_back({l.FieldByName("AC_CODE").AsString(), int(l.FieldByName("TRAN_CODE").AsInteger()),
                           l.FieldByName("NARRATION").AsString(), l.FieldByName("baldebit").AsFloat(),
                           l.FieldByName("balcredit").AsFloat(), l.FieldByName("balance").AsFloat(),
                           l.FieldByName("baldr_cr").AsString()});
        return out;
    }
    // Taken from the party row and not from the last line, and signed: a credit balance is
    // negative. This is the figure that can be compared with the ledger.
    double closing(const QString& account)
    {
        EXPECT_TRUE(built.fdqPartymas.Locate("AC_CODE", account));
        return built.fdqPartymas.FieldByName("amount").AsFloat();
    }
    void build(int mode, const QStringList& codes, const QDate& from, const QDate& to, const Options& o)
    {
        built.BuildStatementLedger(mode, codes, from, to, o);
    }

    TStatementLedger built;
};

// The first invoice is fully settled, the second keeps 1000 less 600 open, or 400, and the third
// 10.004 less 10, or 0.004.
TEST_F(StatementLedgerTest, OutstandingLinesAreWhatTheAllocationsUpToTheDateLeaveOpen)
{
    const int settled = invoice(Customer, 1000, day(10));
    allocate(receipt(Customer, 1000, day(11)), settled, Customer, 1000);
    const int part = invoice(Customer, 1000, day(12));
    allocate(receipt(Customer, 600, day(13)), part, Customer, 600);
    const int tiny = invoice(Customer, 10.004, day(14));
    allocate(receipt(Customer, 10, day(15)), tiny, Customer, 10);

    // Up to day 10 only the first invoice exists and its receipt of day 11 does not count yet, so
    // it is open in full. With 0.01 suppressed, the line of 0.004 goes but the closing balance
    // stays 400.004.
    const struct {
        const char* name;
        QDate to;
        double suppress;
        std::vector<std::pair<int, double>> expected;  // code, open debit (negative: credit)
    } cases[] = {
        {"settled and partly paid", gvWorkDate, 0, {{1, 400}, {1, 0.004}}},
        {"0.004 below the suppressed decimals", gvWorkDate, 0.01, {{1, 400}}},
        {"the receipt after the date", day(10), 0, {{1, 1000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = customers();
        o.suppress = c.suppress;
        build(Outstanding, {Customer}, {}, c.to, o);
        std::vector<std::pair<int, double>> shown;
        for (const Shown& l : lines())
            shown.push_back({l.tranCode, l.debit - l.credit});
        ASSERT_EQ(shown.size(), c.expected.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, c.expected[i].first);
            EXPECT_NEAR(shown[i].second, c.expected[i].second, 1e-9);
        }
        EXPECT_NEAR(closing(Customer), ledger(Customer, c.to), 1e-9) << "the balance counts the lines left out too";
    }
    // Built again because the last case ended at day 10 and left only its own line behind.
    build(Outstanding, {Customer}, {}, gvWorkDate, customers());
    EXPECT_NEAR(lines().back().balance, 400.004, 1e-9);
    EXPECT_EQ(lines().back().side, "D");
}

TEST_F(StatementLedgerTest, FullStatementsOpenWithTheBalanceBroughtForwardAndMergedOnesShareIt)
{
    // Days 1 to 3 lie before the From date used below and end up in the openings: 1000 less 1100
    // is -100 for Customer, and Third brings 300.
    invoice(Customer, 1000, day(1));
    receipt(Customer, 1100, day(2));
    invoice(Third, 300, day(3));
    invoice(Customer, 50, day(20));
    invoice(Third, 20.005, day(21));
    invoice(Second, 70, day(22));

    build(Full, {Customer, Second}, day(10), gvWorkDate, customers());
    std::vector<Shown> shown = lines();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].narration, OpeningNarration);
    EXPECT_EQ(shown[0].tranCode, 0);
    EXPECT_NEAR(shown[0].credit, 100, 1e-9) << "in the credit column";
    EXPECT_EQ(shown[0].side, "C");
    // The opening of -100 and the invoice of 50 give -50, shown as 50 without a sign; only the
    // closing figure below carries the minus.
    EXPECT_NEAR(shown[1].balance, 50, 1e-9);
    EXPECT_EQ(shown[2].account, Second) << "no opening line for an opening of 0";
    // The running balance starts again for each account when statements are not merged.
    EXPECT_NEAR(shown[2].balance, 70, 1e-9);
    EXPECT_NEAR(closing(Customer), -50, 1e-9);

    Options merged = customers();
    merged.merge = true;
    // The openings add up to -100 + 300 = 200, then 50 and 20.005 follow in date order: 250 and
    // 270.005.
    build(Full, {Customer, Third}, day(10), gvWorkDate, merged);
    shown = lines();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].narration, OpeningNarration);
    EXPECT_NEAR(shown[0].debit, 200, 1e-9) << "100 credit and 300 debit";
    for (const Shown& l : shown)
        EXPECT_EQ(l.account, "") << "the opening line without account sorts first";
    EXPECT_NEAR(shown[1].balance, 250, 1e-9);
    EXPECT_NEAR(shown[2].balance, 270.005, 1e-9) << "one running balance across both accounts";

    build(Outstanding, {Customer, Third}, {}, gvWorkDate, merged);
    shown = lines();
    EXPECT_NE(shown.front().narration, OpeningNarration) << "no opening line on an outstanding statement";
    // A merged outstanding statement puts its lines under the first account of the list, unlike
    // the full one above, whose lines carry no account.
    for (const Shown& l : shown)
        EXPECT_EQ(l.account, Customer);
    // -50 for Customer and 320.005 for Third, again 270.005.
    EXPECT_NEAR(shown.back().balance, ledger(Customer, gvWorkDate) + ledger(Third, gvWorkDate), 1e-9);
}

TEST_F(StatementLedgerTest, PostDatedChequesFollowTheLedgerUnlessHidden)
{
    // The cheque is not posted, so the ledger stands at 500 and only the statement's running
    // balance goes on to 500 less 200.
    invoice(Customer, 500, day(5));
    postDatedCheque(Customer, 200, QStringLiteral("100201"), day(40));
    build(Outstanding, {Customer}, {}, gvWorkDate, customers());
    std::vector<Shown> shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].tranCode, 8);
    // The cheque line joins the narration with the bank, the cheque number and the cheque date.
    EXPECT_EQ(shown[1].narration, "Rent March Chq: NBB  100201  " + day(40).toString("dd/MM/yyyy"));
    EXPECT_NEAR(shown[1].balance, 300, 1e-9) << "the section follows the ledger";

    Options hidden = customers();
    hidden.hidePdc = true;
    build(Outstanding, {Customer}, {}, gvWorkDate, hidden);
    EXPECT_EQ(lines().size(), 1u);
    Options bank = customers();
    // The account is the same customer; the account type in the options alone decides whether its
    // cheques are shown.
    bank.acType = QStringLiteral("B");
    build(Outstanding, {Customer}, {}, gvWorkDate, bank);
    EXPECT_EQ(lines().size(), 1u) << "only customers and suppliers show their cheques";
}

TEST_F(StatementLedgerTest, TheConvertedColumnsTakeTheChosenRateAndAZeroRateIsRefused)
{
    // Stored as 37.5 in base currency; its converted column has to give back the 10 that was
    // entered.
    invoice(Customer, 10, day(5), QStringLiteral("USD"), 3.75);
    invoice(Customer, 375, day(6));
    Options o = customers();
    o.layout = MultiCurrency;
    o.currency = QStringLiteral("USD");
    o.currencyRate = 3.75;
    build(Outstanding, {Customer}, {}, gvWorkDate, o);
    // The reference stays good through the rebuilds below, since each build refills the same
    // member.
    ClientDataSet& l = built.cdsLedger;
    ASSERT_EQ(l.RecordCount(), 2);
    l.First();
    EXPECT_NEAR(l.FieldByName("mbaldebit").AsFloat(), 10, 1e-9) << "its own amount in the chosen currency";
    l.Next();
    EXPECT_NEAR(l.FieldByName("mbaldebit").AsFloat(), 100, 1e-9) << "375 at 3.75";
    // The filter goes by the currency a voucher was entered in, so the 375 in base currency is
    // left out even though it can be converted.
    o.filterByCurrency = true;
    build(Outstanding, {Customer}, {}, gvWorkDate, o);
    ASSERT_EQ(l.RecordCount(), 1);
    EXPECT_EQ(l.FieldByName("CURRENCY_CODE").AsString().trimmed(), "USD");

    o.currencyRate = 0;
    // FAIL leaves the test when no exception came. Only the program's own exception type is
    // caught, so any other kind fails the test too.
    try {
        build(Outstanding, {Customer}, {}, gvWorkDate, o);
        FAIL() << "a rate of 0 ran";
    } catch (const EZnException& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), ZeroRate);
    }
}

// A voucher of code 0 stands for a document of an earlier year, named only in its reference. The
// statement has to show that document's type and number, so INV 123 comes back as INV in
// TRAN_ABBREV and 123 in VOUCHER_NO, with the reference emptied so it is not shown twice.
TEST_F(StatementLedgerTest, AnOpeningVoucherShowsTheDocumentItBringsForward)
{
    exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
         "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, "
         "REF_DOC_NO) VALUES (0, 951, ?, 1, ?, ?, ?, ?, 1, 250, 250, 0, 0, 'D', 'A', 'N', 'INV 123')",
         {gvFinYrCode, day(-1), day(-1), Customer, dmAccounts().AC_BaseCurrency()});
    invoice(Customer, 40, day(5));

    build(Outstanding, {Customer}, {}, gvWorkDate, customers());
    ClientDataSet& l = built.cdsLedger;
    ASSERT_EQ(l.RecordCount(), 2);
    l.First();
    EXPECT_EQ(l.FieldByName("TRAN_CODE").AsInteger(), 0);
    EXPECT_EQ(l.FieldByName("TRAN_ABBREV").AsString().trimmed(), "INV") << "the type of the document brought forward";
    EXPECT_EQ(l.FieldByName("VOUCHER_NO").AsInteger(), 123);
    EXPECT_TRUE(l.FieldByName("REF_DOC_NO").AsString().trimmed().isEmpty());
    EXPECT_NEAR(l.FieldByName("baldebit").AsFloat(), 250, 1e-9);
    // 250 brought forward and the invoice of 40.
    EXPECT_NEAR(closing(Customer), 290, 1e-9);

    // The voucher is dated day -1, just before this From date, so it counts in the opening line
    // and has no line of its own.
    build(Full, {Customer}, day(0), gvWorkDate, customers());
    const std::vector<Shown> shown = lines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].narration, OpeningNarration) << "the opening voucher is in the balance brought forward";
    EXPECT_NEAR(shown[0].debit, 250, 1e-9);
    EXPECT_NEAR(shown[1].balance, 290, 1e-9);
}

// Keeps its own record of what is still open on each invoice, so that no allocation exceeds it,
// and leaves the expected balances to the ledger query.
TEST_F(StatementLedgerTest, RandomInvoicesAndAllocationsCloseAtTheLedgersBalance)
{
    const unsigned seed = std::random_device{}();
    // A failure then names its seed, which can be put in place of the random one to repeat the
    // run.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const QString parties[] = {Customer, Second, Third};
    // Values with a third decimal and one as small as 0.004, where rounding differences would
    // show.
    const double amounts[] = {10.005, 10.01, 36.762, 1000, 0.004, 1234.567};
    std::vector<std::pair<int, double>> invoices[3];
    for (int i = 0; i < 14; ++i) {
        const int p = int(rng() % 3);
        const QDate date = day(int(rng() % 200));
        // Two draws in three make an invoice, and so does the third when the party has no invoice
        // to pay yet.
        if (rng() % 3 != 0 || invoices[p].empty()) {
            const double amount = amounts[rng() % std::size(amounts)];
            invoices[p].push_back({invoice(parties[p], amount, date), amount});
            continue;
        }
        // A reference to the stored pair, so the subtraction after the allocation lowers the open
        // amount for later draws.
        auto& [invoiceNo, open] = invoices[p][rng() % invoices[p].size()];
        // Pays all or half of what is open, rounded to the three decimals of the base currency:
        // 10.01 gives 10.01 or 5.005.
        const double paid = std::round(open * (rng() % 2 ? 1.0 : 0.5) * 1000) / 1000;
        // An invoice already paid in full can be drawn again and has nothing left to allocate.
        if (paid <= 0)
            continue;
        // The receipt's date is drawn independently of the invoice's, so it can be the earlier of
        // the two and stand on a statement without its invoice.
        allocate(receipt(parties[p], paid, date), invoiceNo, parties[p], paid);
        open -= paid;
    }
    // Voucher dates are spread over days 0 to 199, so day 100 cuts through the middle of them and
    // may part receipts from their invoices.
    for (const QDate& to : {day(100), gvWorkDate}) {
        build(Outstanding, {Customer, Second, Third}, {}, to, customers());
        for (const QString& party : parties) {
            SCOPED_TRACE(party.toStdString() + " to " + to.toString(Qt::ISODate).toStdString());
            EXPECT_NEAR(closing(party), ledger(party, to), 1e-9);
            // Summed from the lines themselves, because the closing figure checked above comes
            // from the party row and could agree while lines are missing.
            double open = 0;
            for (const Shown& l : lines())
                if (l.account == party)
                    open += l.debit - l.credit;
            EXPECT_NEAR(open, ledger(party, to), 1e-9) << "the open lines add up to the balance";
        }
    }
}

} // namespace
