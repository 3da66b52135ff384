// Random shipping documents of every kind, posted as the invoice screen posts them and re-posted
// by the database: both give the same voucher, it balances in the base currency, it stands for
// the document's total, and the party's balance moves by that total.
#include "InvoicePostingFixture.h"

#include "app/shared/Session.h"
#include "platform/money/Rounding.h"
#include "testkit/LedgerCheck.h"

#include <random>

namespace {

constexpr int Documents = 300;

} // namespace

// Draws every choice from one generator, so adding, removing or reordering a draw changes all the
// documents that follow.
class InvoicePostingProperty : public InvoicePostingFixture
{
protected:
    // The fixed seed repeats the same documents on each run with the same standard library, so a
    // failing document number can be found again.
    std::mt19937 random{43};

    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }
    // A random amount of that many decimals from 0 up to the limit.
    double amount(double limit, int decimals)
    {
        // Draws a whole number of the smallest units and divides: a limit of 4.75 with 4 decimals
        // picks from 0 to 47500 and gives 0 to 4.75.
        const int scale = int(std::pow(10, decimals));
        return pick(0, int(limit * scale)) / double(scale);
    }
    bool chance(int percent) { return pick(1, 100) <= percent; }
};

TEST_F(InvoicePostingProperty, TheScreenAndTheDatabasePostTheSameBalancedVoucher)
{
    const int codes[] = {1, 21, 10, 11};
    const int charges[] = {0, 2, 3, 5};
    const QString taxCodes[] = {QString(), QStringLiteral("VAT"), QStringLiteral("VAT5"), QStringLiteral("CV")};
    for (int n = 0; n < Documents; ++n) {
        const int code = codes[pick(0, 3)];
        const bool tax = chance(50);
        // The settings vary per document and are reloaded before it is entered. The tax switch is
        // set in the database and in gvTaxEnabled alike, as the two postings compared below each
        // read their own.
        exec("UPDATE S_SETUP SET CHARGES_SALES_LINK = ?, COS_POSTING = ?", {chance(70) ? "Y" : "N", chance(60) ? "Y" : "N"});
        exec("UPDATE CURRENCY SET TAX_ENABLED = ? WHERE CURRENCY_CODE = 'AED'", {tax ? "Y" : "N"});
        shipping->LoadShippingSetup();
        gvTaxEnabled = tax;
        const bool foreign = chance(50);
        // Foreign rates run from 0.25 to 5 and are never 0; the base currency has rate 1.
        const double rate = foreign ? 0.25 + amount(4.75, 4) : 1;
        newDoc(code, chance(50) ? QStringLiteral("SI") : QStringLiteral("AE"), foreign ? QStringLiteral("USD") : QStringLiteral("AED"),
               rate);
        SCOPED_TRACE(QStringLiteral("document %1: code %2, rate %3").arg(n).arg(code).arg(rate).toStdString());
        if (code == 21 && chance(50)) {
            hdr("CASH_TYPE").SetValue(QStringLiteral("B"));
            hdr("CHEQUE_NO").SetValue(QStringLiteral("CHQ-%1-LONG-NUMBER").arg(n));
            hdr("BANK").SetValue(QStringLiteral("NBD"));
        }
        for (int lines = pick(1, 8); lines > 0; --lines)
            addItem(pick(1, 5), amount(500, 2), charges[pick(0, 3)], taxCodes[pick(0, 3)], chance(50) ? amount(800, 4) : 0);
        // The totals are needed here already, because the discount is limited to half of AMOUNT:
        // an amount of 300 allows up to 150.
        shipping->UpdateTotal();
        if (chance(30))
            hdr("DISCOUNT").SetValue(RoundN(2, amount(hdr("AMOUNT").AsFloat() / 2, 2)));
        // Read before the save, so that the difference afterwards belongs to this document alone.
        const double before = partyBalance();
        save();

        const std::vector<QVariantMap> lines = voucherLines();
        const QVariantMap header = voucherHeader();
        ASSERT_FALSE(header.isEmpty());
        EXPECT_NEAR(ledgerSum(), 0, 1e-9) << "balanced in the base currency";
        const double total = hdr("TOTAL_AMOUNT").AsFloat();
        EXPECT_NEAR(header["FC_AMOUNT"].toDouble() - header["DISC_FC_AMOUNT"].toDouble(), total, 1e-9)
            << "the voucher stands for the document's total";
        const double moved = partyBalance() - before;
        // Code 11 moves the balance the opposite way: a total of 80.10 at rate 2.5 moves it by
        // -200.25, and by 200.25 for the other codes.
        EXPECT_NEAR(moved, (code == 11 ? -1 : 1) * RoundN(2, total * rate), 1e-9) << "the party's balance moves by the total";

        // Lines and header were read before this call, so the comparisons set the first posting
        // against the database's own.
        recalc();
        EXPECT_EQ(voucherLines(), lines) << "the database re-posts the same lines";
        EXPECT_EQ(voucherHeader(), header) << "and the same header";
        // Stops at the first failing document, since later ones post to the same accounts and
        // would only add noise.
        if (HasFailure())
            break;
    }
    // The documents reached every kind of line.
    for (const auto& [what, sql] : std::vector<std::pair<const char*, const char*>>{
             {"tax", "SELECT COUNT(*) FROM TRANDET WHERE TRAN_TYPE_ID = 99"},
             {"cost", "SELECT COUNT(*) FROM TRANDET WHERE RECONCILED = 'A'"},
             {"discount", "SELECT COUNT(*) FROM TRANDET WHERE AC_CODE = '52040006'"},
             {"rounding", "SELECT COUNT(*) FROM TRANDET WHERE AC_CODE = '33010001'"},
             {"cheque", "SELECT COUNT(*) FROM TRANDET WHERE CHEQUE_NO > ''"}})
        EXPECT_GT(value(sql).toInt(), 0) << what;
    // Runs after the loop even when that stopped early, on the database holding all the documents
    // posted so far.
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}
