// Random vouchers of the main types, saved, edited and cancelled through the module's voucher
// save: after every step each voucher balances in its ledger rows, the balances are what a
// rebuild makes of the vouchers, and an independent double-entry program (ledger) reading the
// ledger rows finds each voucher balanced and the same balance for every account.
#include "VoucherFixture.h"

#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <map>
#include <random>

namespace {

const QString Expense = QStringLiteral("52010001");
const QString Services = QStringLiteral("41010002");
constexpr int Steps = 260;

struct TypeSetup
{
    int code;
    QString header;  // empty: the type's default account (or none, for journals)
    std::vector<QString> lineAccounts;
};

class VoucherPropertyTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        VoucherFixture::SetUp();
        gvTaxEnabled = true;
        writeTaxCode();
        writeTaxCode(QStringLiteral("VAT10"), 10);
    }

    double amount()
    {
        static const double awkward[] = {10.01, 10.05, 104.5, 0.01, 999.99};
        if (std::uniform_int_distribution<int>(0, 3)(random_) == 0)
            return awkward[std::uniform_int_distribution<size_t>(0, std::size(awkward) - 1)(random_)];
        return std::uniform_int_distribution<int>(1, 250000)(random_) / 100.0;
    }
    template <typename T>
    const T& pick(const std::vector<T>& from)
    {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    }
    bool chance(int percent) { return std::uniform_int_distribution<int>(1, 100)(random_) <= percent; }

    // A new voucher of a random type: one to eight lines, a header discount now and then, a tax
    // mode, and the foreign currency at an awkward rate for some.
    void newVoucher()
    {
        static const std::vector<TypeSetup> types = {
            {1, Customer, {Sales, Services}},         {2, Bank, {Expense, QStringLiteral("52010002")}},
            {3, {}, {Customer, Sales}},               {4, Bank, {Expense, Customer}},
            {5, {}, {Expense, Sales, Bank, Cash}},    {11, Customer, {Sales, Services}},
            {21, Cash, {Sales, Services}},
        };
        const TypeSetup& type = pick(types);
        gvTaxInclusive = chance(30) ? QStringLiteral("Y") : QStringLiteral("N");
        beginVoucher(type.code);
        if (!type.header.isEmpty())
            headerField("AC_CODE").SetValue(type.header);
        if (chance(35)) {
            headerField("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
            headerField("CONV_RATE").SetValue(3.6725);
        }
        if (type.code != 5 && chance(40))
            headerField("DISC_PERC").SetValue(pick(std::vector<double>{2.5, 5, 10}));
        const int count = std::uniform_int_distribution<int>(1, 8)(random_);
        const QString usual = headerField("DR_CR").AsString() == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D");
        for (int i = 0; i < count; ++i) {
            const QString side = chance(80) ? usual : (usual == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D"));
            const QString tax = pick(std::vector<QString>{{}, QStringLiteral("VAT5"), QStringLiteral("VAT10")});
            addLine(pick(type.lineAccounts), side, amount(), tax);
        }
        if (type.code == 5)
            balanceJournal();
        saved_.push_back({type.code, headerField("TRAN_NO").AsInteger()});
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    }
    // A journal's last line takes up what its lines (with their taxes) leave over.
    void balanceJournal()
    {
        const double left = headerField("FC_AMOUNT").AsFloat();
        if (left != 0)
            addLine(Bank, headerField("DR_CR").AsString(), left);
    }
    // A saved active voucher with a new discount and, but for journals, a new first amount.
    void editVoucher()
    {
        const auto [code, tranNo] = pick(saved_);
        openVoucher(code, tranNo);
        if (headerField("TRAN_STATUS").AsString() == QLatin1String("C"))
            return;
        header().Edit();
        if (code != 5) {
            headerField("DISC_PERC").SetValue(pick(std::vector<double>{0, 2.5, 10}));
            lines().First();
            lines().Edit();
            lineField("FC_AMOUNT").SetValue(amount());
            lines().Post();
        }
        headerField("NARRATION").SetValue(QStringLiteral("edited"));
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    }
    void cancelOne()
    {
        const auto [code, tranNo] = pick(saved_);
        openVoucher(code, tranNo);
        if (headerField("TRAN_STATUS").AsString() == QLatin1String("C"))
            return;
        ASSERT_TRUE(cancelVoucher()) << answers.texts().join('|').toStdString();
    }

    // The year's balance of every account with one, as the balances hold it.
    std::map<QString, double> balances() const
    {
        std::map<QString, double> found;
        for (QSqlQuery q = platform::db::execute(db(), "SELECT TRIM(AC_CODE), CUR_AMOUNT FROM ACBALANCE "
                                                       "WHERE FIN_YR_CODE = 2 AND ABS(CUR_AMOUNT) > 0.005");
             q.next();)
            found[q.value(0).toString()] = q.value(1).toDouble();
        return found;
    }
    // The ledger rows of the year as a journal of the ledger program, each voucher one
    // transaction; its balance report per account. Fails when the program finds a voucher that
    // does not balance.
    ::testing::AssertionResult ledgerProgramBalances(std::map<QString, double>& found) const
    {
        QFile journal(folder_.filePath(QStringLiteral("vouchers.ledger")));
        if (!journal.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "the journal cannot be written";
        QTextStream out(&journal);
        QString current;
        for (QSqlQuery q = platform::db::execute(db(), "SELECT TRAN_CODE, TRAN_NO, VOUCHER_DATE, TRIM(AC_CODE), NET_AMOUNT "
                                                       "FROM VI_LEDGER WHERE FIN_YR_CODE = 2 AND TRAN_CODE <> 0 "
                                                       "ORDER BY TRAN_CODE, TRAN_NO, SERIAL_NO");
             q.next();) {
            const QString voucher = q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
            if (voucher != current) {
                out << '\n' << q.value(2).toDate().toString(QStringLiteral("yyyy/MM/dd")) << " V" << voucher << '\n';
                current = voucher;
            }
            out << "    A" << q.value(3).toString() << "  " << QString::number(q.value(4).toDouble(), 'f', 2) << '\n';
        }
        out.flush();
        journal.close();
        QProcess ledger;
        ledger.start(QStringLiteral("ledger"),
                     {QStringLiteral("-f"), journal.fileName(), QStringLiteral("--flat"), QStringLiteral("--no-total"),
                      QStringLiteral("--balance-format"), QStringLiteral("%(account)\\t%(quantity(scrub(display_total)))\\n"),
                      QStringLiteral("balance")});
        if (!ledger.waitForFinished(30000) || ledger.exitStatus() != QProcess::NormalExit || ledger.exitCode() != 0)
            return ::testing::AssertionFailure() << "ledger: " << ledger.readAllStandardError().toStdString();
        for (const QString& line : QString::fromUtf8(ledger.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            if (parts.size() == 2 && std::abs(parts[1].toDouble()) > 0.005)
                found[parts[0].mid(1)] = parts[1].toDouble();
        }
        return ::testing::AssertionSuccess();
    }
    void expectEveryCheckHolds(int step)
    {
        ASSERT_TRUE(testkit::ledgerIsConsistent(db())) << "step " << step;
        std::map<QString, double> byProgram;
        ASSERT_TRUE(ledgerProgramBalances(byProgram)) << "step " << step;
        const std::map<QString, double> held = balances();
        const auto describe = [](const std::map<QString, double>& balances) {
            QStringList text;
            for (const auto& [account, amount] : balances)
                text << account + QLatin1Char(' ') + QString::number(amount, 'f', 2);
            return text.join(QStringLiteral(", ")).toStdString();
        };
        ASSERT_EQ(byProgram.size(), held.size())
            << "step " << step << "\nledger: " << describe(byProgram) << "\nbalances: " << describe(held);
        for (const auto& [account, amount] : held) {
            ASSERT_TRUE(byProgram.count(account)) << "step " << step << " " << account.toStdString();
            ASSERT_NEAR(byProgram.at(account), amount, 0.0001) << "step " << step << " " << account.toStdString();
        }
    }

    std::mt19937 random_{20240310};
    std::vector<std::pair<int, int>> saved_;
    QTemporaryDir folder_;
};

TEST_F(VoucherPropertyTest, RandomVouchersSavedEditedAndCancelledKeepEveryLedgerInStep)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ledger")).isEmpty())
        << "the ledger program is installed by scripts/setup";
    for (int step = 1; step <= Steps; ++step) {
        if (saved_.empty() || chance(70))
            newVoucher();
        else if (chance(70))
            editVoucher();
        else
            cancelOne();
        if (HasFatalFailure())
            return;
        expectEveryCheckHolds(step);
        if (HasFatalFailure())
            return;
    }
    // The run met what it is meant to: discounts, taxes both ways, rounding, cancels, currencies.
    for (const char* sql : {"SELECT COUNT(*) FROM TRANDET WHERE TRAN_TYPE_ID = 99 AND AC_CODE IN ('52040006', '42010010')",
                            "SELECT COUNT(*) FROM TRANDET WHERE TRAN_TYPE_ID = 99 AND AC_CODE = '33010001'",
                            "SELECT COUNT(*) FROM TRANHEAD WHERE TAX_INCLUSIVE = 'Y' AND TAX_AMOUNT > 0",
                            "SELECT COUNT(*) FROM TRANHEAD WHERE TAX_INCLUSIVE = 'N' AND TAX_AMOUNT > 0",
                            "SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_STATUS = 'C'",
                            "SELECT COUNT(*) FROM TRANHEAD WHERE CURRENCY_CODE = 'USD'"})
        EXPECT_GT(value(QString::fromLatin1(sql)).toInt(), 0) << sql;
}

} // namespace
