// Random invoices, purchases, debit and credit notes of one to eight lines, with tax codes
// inclusive or not, a header discount or none, in the base currency or in US dollars at random
// rates, saved through the invoice's rules and the module's save: every saved voucher's lines
// balance its header in the base currency, the party's balance moves by the header amount less
// its discount, and the ledger check holds.
#include "VoucherFixture.h"

#include "accounts/vouchers/InvoiceRules.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"
#include "testkit/LedgerCheck.h"

#include <memory>
#include <random>

namespace {

constexpr int Invoices = 80;
const QString Supplier = QStringLiteral("21010001");

class InvoicePropertyTest : public VoucherFixture
{
protected:
    void TearDown() override
    {
        rules.reset();
        VoucherFixture::TearDown();
    }
    double amount()
    {
        static const double awkward[] = {10.005, 10.01, 0.01, 104.5, 999.99};
        if (std::uniform_int_distribution<int>(0, 2)(random_) == 0)
            return awkward[std::uniform_int_distribution<size_t>(0, std::size(awkward) - 1)(random_)];
        return std::uniform_int_distribution<int>(1, 500000)(random_) / 100.0;
    }
    bool chance(int percent) { return std::uniform_int_distribution<int>(1, 100)(random_) <= percent; }
    template <class T>
    const T& pick(const std::vector<T>& from)
    {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    }
    double partyBalance(const QString& party) const
    {
        return value("SELECT COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE WHERE AC_CODE = ?", {party}).toDouble();
    }

    // The ledger amount of a row: its foreign amount less discount at the header's rate, rounded to
    // the base decimals, debit positive.
    static Money ledgerAmount(const QSqlQuery& row, double rate)
    {
        const double base = RoundN(2, (row.value(1).toDouble() - row.value(2).toDouble()) * rate);
        return Money::fromDouble(row.value(0).toString() == QLatin1String("D") ? base : -base);
    }
    // The saved voucher's header ledger amount (debit positive); its lines must take it back to 0.
    Money headerLedgerAmount(int tranCode, int tranNo, ::testing::AssertionResult& balanced) const
    {
        QSqlQuery h = platform::db::execute(db(), "SELECT DR_CR, FC_AMOUNT, DISC_FC_AMOUNT, CONV_RATE FROM TRANHEAD "
                                                  "WHERE TRAN_CODE = ? AND TRAN_NO = ?",
                                            {tranCode, tranNo});
        if (!h.next()) {
            balanced = ::testing::AssertionFailure() << "voucher " << tranNo << " not saved";
            return {};
        }
        const double rate = h.value(3).toDouble();
        const Money header = ledgerAmount(h, rate);
        Money lines;
        for (QSqlQuery l = platform::db::execute(db(), "SELECT DR_CR, FC_AMOUNT, COALESCE(DISC_FC_AMOUNT, 0) FROM TRANDET "
                                                       "WHERE TRAN_CODE = ? AND TRAN_NO = ?",
                                                 {tranCode, tranNo});
             l.next();)
            lines += ledgerAmount(l, rate);
        balanced = (header + lines).isZero() ? ::testing::AssertionSuccess()
                                              : ::testing::AssertionFailure() << "voucher " << tranNo << " header "
                                                                              << header.toString().toStdString()
                                                                              << ", lines " << lines.toString().toStdString();
        return header;
    }

    std::unique_ptr<invoice::TInvoiceRules> rules;
    std::mt19937 random_{20241218};
};

TEST_F(InvoicePropertyTest, RandomInvoicesBalanceTheirHeadersAndMoveThePartyByTheirAmount)
{
    gvTaxEnabled = true;
    writeTaxCode(QStringLiteral("VAT5"), 5);
    writeTaxCode(QStringLiteral("VAT10"), 10);
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'Supplier', '2101')", {Supplier});
    exec("UPDATE CURRENCY SET CONV_FACTOR = 3.6725 WHERE CURRENCY_CODE = 'USD'");
    module->CurrenciesChanged();
    module->cdsAcmasterL.Close();
    const std::vector<int> types = {1, 2, 10, 11};
    const std::vector<QString> taxCodes = {QStringLiteral("N/A"), QStringLiteral("VAT5"), QStringLiteral("VAT10")};
    const std::vector<QString> accounts = {Sales, QStringLiteral("52010001"), QStringLiteral("41010002")};
    for (int n = 0; n < Invoices; ++n) {
        SCOPED_TRACE(n);
        answers.clear();
        const int type = pick(types);
        const QString party = type == 1 || type == 11 ? Customer : Supplier;
        const double before = partyBalance(party);
        rules.reset();  // the rules of one type at a time, as one screen attaches them
        openVoucher(type, 0);
        rules = std::make_unique<invoice::TInvoiceRules>(*module, type);
        header().Append();
        headerField("AC_CODE").SetValue(party);
        headerField("TAX_INCLUSIVE").SetValue(chance(50) ? QStringLiteral("Y") : QStringLiteral("N"));
        if (chance(40)) {
            headerField("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
            headerField("CONV_RATE").SetValue(std::uniform_int_distribution<int>(10000, 99999)(random_) / 10000.0);
        }
        const QString lineSide = headerField("DR_CR").AsString() == QLatin1String("D") ? QStringLiteral("C")
                                                                                      : QStringLiteral("D");
        const int count = std::uniform_int_distribution<int>(1, 8)(random_);
        for (int i = 0; i < count; ++i)
            addLine(pick(accounts), lineSide, amount(), pick(taxCodes));
        if (chance(40)) {
            headerField("DISC_PERC").SetValue(double(std::uniform_int_distribution<int>(1, 25)(random_)));
            rules->DiscountPercentEntered();
        }
        rules->CheckBeforeSave();
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
        const int tranNo = headerField("TRAN_NO").AsInteger();
        ::testing::AssertionResult balanced = ::testing::AssertionSuccess();
        const Money net = headerLedgerAmount(type, tranNo, balanced);
        ASSERT_TRUE(balanced);
        EXPECT_EQ(Money::fromDouble(partyBalance(party) - before), net);
        ASSERT_TRUE(testkit::ledgerIsConsistent(db()));
    }
}

} // namespace
