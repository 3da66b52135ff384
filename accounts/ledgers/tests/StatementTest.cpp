// The statement screen in the program's main window, opened from its accounts menu form numbers on
// a scratch company (base currency of three decimals) with customers, a supplier and a bank, and
// vouchers written through the voucher save: a taxed invoice of 10.005 at 10%, a USD invoice of
// 10.01 at 3.6725, a receipt, a journal and a voucher of another year.
#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/BalanceListLayouts.h"
#include "accounts/ledgers/Statement.h"
#include "accounts/vouchers/Jv.h"
#include "accounts/vouchers/Receipt.h"
#include "accounts/vouchers/ReceiptPayment.h"
#include "app/MainForm.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

using platform::db::ClientDataSet;

const QString Customer = QStringLiteral("12010011");  // bill-wise, with an e-mail address
const QString UsdCustomer = QStringLiteral("12010012");
const QString Tiny = QStringLiteral("12010013");      // a balance of 0.005
const QString Plain = QStringLiteral("12010014");     // kept without bill-wise allocation
const QString Supplier = QStringLiteral("21010011");
const QString Sales = QStringLiteral("41010001");
const QString Expense = QStringLiteral("52010001");
const QString Cash = QStringLiteral("12020001");
const QString Bank = QStringLiteral("12030003");

class StatementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        const struct
        {
            QString code, name, group, email, billwise;
        } parties[] = {{Customer, "Gulf Traders", "1201", "gulf@example.com", "Y"},
                       {UsdCustomer, "Pearl Imports", "1201", "", "Y"},
                       {Tiny, "Small Change", "1201", "", "Y"},
                       {Plain, "Cash Buyer", "1201", "", "N"},
                       {Supplier, "Dhow Shipping", "2101", "dhow@example.com", "Y"}};
        for (const auto& p : parties) {
            exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, EMAIL) VALUES (?, ?, ?, ?)",
                 {p.code, p.name, p.group, p.email.isEmpty() ? QVariant() : QVariant(p.email)});
            exec("UPDATE ACMASTER SET BILL_ALLOCATION = ? WHERE AC_CODE = ?", {p.billwise, p.code});
        }
        exec("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT) "
             "VALUES ('VAT10', 'VAT10', 10, '12070003', '21040001', 'N')");
        dmAccounts().cdsAcmasterL.Close();
        dmAccounts().cdsTaxL.Close();
        taxedInvoice = voucher(1, Customer, Sales, "C", 10.005, {}, 1, "VAT10");
        voucher(1, UsdCustomer, Sales, "C", 10.01, "USD", 3.6725);
        voucher(2, Supplier, Expense, "D", 10.005, {}, 1, "VAT10");
        receiptNo = voucher(3, Cash, Customer, "C", 5.5);
        journal(1, Tiny, Sales, 0.005);
        journal(2, Bank, Cash, 100);
    }

    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(AccountsConnection())); }

    // A voucher of the open year through the voucher save: header account and one line.
    int voucher(int code, const QString& headAccount, const QString& lineAccount, const char* lineSide, double amount,
                const QString& currency = {}, double rate = 1, const QString& taxCode = {})
    {
        TdmAccounts& m = dmAccounts();
        gvCanAdd = gvCanEdit = true;
        gvTranCode = code;
        gvTaxEnabled = !taxCode.isEmpty();
        gvTaxInclusive = QStringLiteral("N");
        m.GetTranControlDefaults(code);
        m.OpenVoucher(code, 0);
        m.cdsTranHdrTrans.Append();
        if (code != 5)
            set(m.cdsTranHdrTrans, "AC_CODE", headAccount);
        if (!currency.isEmpty()) {
            set(m.cdsTranHdrTrans, "CURRENCY_CODE", currency);
            set(m.cdsTranHdrTrans, "CONV_RATE", rate);
        }
        set(m.cdsTranHdrTrans, "TAX_INCLUSIVE", QStringLiteral("N"));
        const auto line = [&](const QString& account, const QString& side) {
            m.cdsTranDetTrans.Append();
            set(m.cdsTranDetTrans, "AC_CODE", account);
            set(m.cdsTranDetTrans, "DR_CR", side);
            set(m.cdsTranDetTrans, "FC_AMOUNT", amount);
            if (!taxCode.isEmpty())
                set(m.cdsTranDetTrans, "TAX_CODE", taxCode);
            m.cdsTranDetTrans.Post();
        };
        line(lineAccount, QLatin1String(lineSide));
        if (code == 5)
            line(headAccount, QLatin1String(lineSide) == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D"));
        const int voucherNo = m.cdsTranHdrTrans.FieldByName("VOUCHER_NO").AsInteger();
        const VoucherSaveResult saved = m.SaveVoucher(QStringLiteral("Test"));
        EXPECT_TRUE(saved.saved) << saved.error.toStdString();
        gvTaxEnabled = false;
        for (ClientDataSet* s : {&m.cdsAddlNarrTrans, &m.cdsTranDetDTrans, &m.cdsTranDetTrans, &m.cdsTranHdrTrans})
            s->Close();
        return saved.voucherNo > 0 ? saved.voucherNo : voucherNo;
    }

    // A journal (type 5) of the open year as the posting triggers take it: debit one account,
    // credit the other.
    void journal(int no, const QString& debit, const QString& credit, double amount, int finYr = 1,
                 const char* date = "2023-06-30")
    {
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
             "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
             "VALUES (5, ?, ?, ?, ?, ?, '0', ?, 1, 0, 0, 0, 0, 'D', 'A', 'N')",
             {no, finYr, no, date, date, dmAccounts().AC_BaseCurrency()});
        int serial = 0;
        for (const auto& [account, side] : {std::pair{debit, "D"}, std::pair{credit, "C"}})
            exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, "
                 "DISC_FC_AMOUNT, DISC_AMOUNT, TRAN_TYPE_ID) VALUES (5, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
                 {no, ++serial, account, QLatin1String(side), amount, amount});
    }

    static void set(ClientDataSet& rows, const char* field, const QVariant& v)
    {
        rows.FieldByName(QLatin1String(field)).SetValue(v);
    }
    void exec(const QString& sql, const QVariantList& params = {}) const
    {
        platform::db::execute(AccountsConnection(), sql, params);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) const
    {
        return platform::db::selectValue(AccountsConnection(), sql, params);
    }

    TStatementForm* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo, QStringLiteral("Statement"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        auto* screen = qobject_cast<TStatementForm*>(opened.screen);
        EXPECT_NE(screen, nullptr) << formNo;
        return screen;
    }
    QStringList act(const std::function<void()>& action) { return session.runAsUserAction(action); }

    // The rows the list shows, code to balance, read without moving the focused row.
    static std::map<QString, double> shown(const ClientDataSet& rows, const char* balance = "BALANCE")
    {
        std::map<QString, double> result;
        for (int row = 0; row < rows.ViewCount(); ++row)
            result[rows.ValueAt(row, rows.FieldByName("AC_CODE")).toString().trimmed()] =
                rows.ValueAt(row, rows.FieldByName(QLatin1String(balance))).toDouble();
        return result;
    }
    static void choose(TStatementForm* screen, int show)
    {
        screen->cbFilters->setCurrentIndex(screen->FindShowChoice(show));
        screen->cbFiltersPropertiesChange();
    }
    // The ledger balance of the account up to the date, debit positive.
    double ledger(const QString& account, const QDate& upTo = QDate(2023, 12, 31)) const
    {
        return value("SELECT COALESCE(SUM(NET_AMOUNT), 0) FROM VI_LEDGER WHERE AC_CODE = ? AND VOUCHER_DATE <= ?",
                     {account, upTo})
            .toDouble();
    }
    bool locateLine(TStatementForm* screen, int code, int voucherNo)
    {
        return screen->sets.cdsLedger.Locate("TRAN_CODE;VOUCHER_NO", QVariantList{code, voucherNo});
    }

    testkit::ProgramSession session;
    int taxedInvoice = 0;
    int receiptNo = 0;
};

TEST_F(StatementTest, CustomersListWithTheirLedgerBalancesAndTheShowChoicesFilterThem)
{
    TStatementForm* screen = open(307);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->AcType, "R");
    EXPECT_FALSE(screen->cxAcType->isVisible());
    EXPECT_EQ(screen->StType, "OS");
    // The working date lies after the year: the To date is its end.
    EXPECT_EQ(screen->edtToDate->date(), dmAccounts().AC_TrEnDate());

    // Every account's balance is its ledger's; the taxed invoice's 1.0005 tax and the USD
    // invoice's 36.761725 are rounded once, per row.
    choose(screen, TStatementSets::All);
    const std::map<QString, double> all = shown(screen->sets.fdqAcList);
    for (const QString& account : {Customer, UsdCustomer, Tiny, Plain})
        EXPECT_NEAR(all.at(account), ledger(account), 1e-9) << account.toStdString();
    EXPECT_NEAR(all.at(UsdCustomer), 36.762, 1e-9);
    EXPECT_EQ(all.count(Supplier), 0u);

    const struct
    {
        double suppress;
        int show;
        std::set<QString> accounts;
    } cases[] = {
        {0, TStatementSets::DebitBalance, {Customer, UsdCustomer, Tiny}},
        {0, TStatementSets::ZeroBalance, {Plain}},
        {0, TStatementSets::DebitOrCredit, {Customer, UsdCustomer, Tiny}},
        {0.01, TStatementSets::DebitBalance, {Customer, UsdCustomer}},
        {0.01, TStatementSets::CreditBalance, {}},
        {0.01, TStatementSets::ZeroBalance, {Tiny, Plain}},
        {0.01, TStatementSets::All, {Customer, UsdCustomer, Tiny, Plain}},
    };
    for (const auto& c : cases) {
        gvSuppressDecimal = c.suppress;
        choose(screen, c.show);
        std::set<QString> listed;
        for (const auto& [code, balance] : shown(screen->sets.fdqAcList))
            listed.insert(code);
        EXPECT_EQ(listed, c.accounts) << "S = " << c.suppress << ", show " << c.show;
    }
    gvSuppressDecimal = 0;

    // "Custom" leaves the filtering to the grid's column filters.
    const QStringList custom = act([&] { choose(screen, TStatementSets::Custom); });
    EXPECT_EQ(custom, QStringList{"Please click the filter arrow in a corresponding column header"});

    // With "Email" (customers, outstanding statement) only accounts with an address remain.
    screen->cxRgPrintOption[TStatementForm::Email]->click();
    EXPECT_TRUE(screen->cxRgPrintOption[TStatementForm::Email]->isChecked());
    choose(screen, TStatementSets::DebitBalance);
    EXPECT_EQ(shown(screen->sets.fdqAcList).size(), 1u);
    EXPECT_EQ(shown(screen->sets.fdqAcList).count(Customer), 1u);
    // With "Full Statement" e-mail is refused: the output returns to "Screen".
    screen->cxRgRptType[TStatementForm::Full]->click();
    screen->cxRgPrintOption[TStatementForm::Email]->click();
    EXPECT_TRUE(screen->cxRgPrintOption[TStatementForm::Screen]->isChecked());

    // The as-on list of customers alone: their ledger balances, no supplier.
    screen->cxRgRptType[TStatementForm::BalanceAsOn]->click();
    screen->OpenBalanceList();
    const std::map<QString, double> asOn = shown(screen->sets.fdqBalanceList);
    EXPECT_EQ(asOn.count(Supplier), 0u);
    EXPECT_EQ(asOn.count(Plain), 0u) << "no balance, no row";
    for (const QString& account : {Customer, UsdCustomer, Tiny})
        EXPECT_NEAR(asOn.at(account), ledger(account), 1e-9) << account.toStdString();
}

TEST_F(StatementTest, EachMenuEntryListsItsAccountType)
{
    const struct
    {
        int formNo;
        const char* type;
        bool typeChoice;
        bool outstanding;
        QString account;
    } cases[] = {{304, "R", true, true, Customer}, {305, "B", false, false, Bank}, {306, "C", false, false, Cash},
                 {307, "R", false, true, Customer}, {308, "P", false, true, Supplier}};
    for (const auto& c : cases) {
        TStatementForm* screen = open(c.formNo);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->AcType, c.type) << c.formNo;
        EXPECT_EQ(screen->cxAcType->isVisibleTo(screen), c.typeChoice) << c.formNo;
        EXPECT_EQ(screen->cxRgRptType[TStatementForm::Outstanding]->isVisibleTo(screen), c.outstanding) << c.formNo;
        EXPECT_EQ(screen->cxRgRptType[TStatementForm::AgingSummary]->isVisibleTo(screen), c.outstanding) << c.formNo;
        EXPECT_EQ(screen->StType, c.outstanding ? "OS" : "FS") << c.formNo;
        EXPECT_TRUE(screen->sets.fdqAcList.Locate("AC_CODE", c.account)) << c.formNo;
        const ClientDataSet& rows = screen->sets.fdqAcList;
        for (int row = 0; row < rows.ViewCount(); ++row)
            EXPECT_EQ(rows.ValueAt(row, rows.FieldByName("SUBGROUP_TYPE")).toString(), c.type) << c.formNo;
        if (c.formNo == 305) {
            EXPECT_TRUE(screen->cxRgRef[2]->isChecked()) << "banks show no transaction field";
        }
        // "Email" is for receivables only.
        screen->cxRgPrintOption[TStatementForm::Email]->click();
        EXPECT_EQ(screen->cxRgPrintOption[TStatementForm::Email]->isChecked(), c.formNo == 307 || c.formNo == 304)
            << c.formNo;
        screen->close();
    }

    // 304 offers the types of the chart and "Receivables && Payables", which lists both.
    TStatementForm* screen = open(304);
    ASSERT_NE(screen, nullptr);
    QStringList items;
    for (int i = 0; i < screen->cxAcType->count(); ++i)
        items << screen->cxAcType->itemText(i);
    EXPECT_EQ(items, (QStringList{"Assets", "Bank", "Cash", "Employees", "N/A", "Others", "Payables", "Receivables",
                                  "Tax", "Receivables && Payables"}));
    screen->cxAcType->setCurrentIndex(screen->cxAcType->findData("G"));
    screen->cxAcTypePropertiesChange();
    EXPECT_EQ(screen->AcType, "G");
    EXPECT_EQ(screen->StType, "OS");
    EXPECT_TRUE(screen->sets.fdqAcList.Locate("AC_CODE", Customer));
    EXPECT_TRUE(screen->sets.fdqAcList.Locate("AC_CODE", Supplier));
    screen->cxRgRptType[TStatementForm::BalanceAsOn]->click();
    screen->OpenBalanceList();
    choose(screen, TStatementSets::All);
    const std::map<QString, double> asOn = shown(screen->sets.fdqBalanceList);
    EXPECT_EQ(asOn.count(Customer), 1u);
    EXPECT_EQ(asOn.count(Supplier), 1u);
}

TEST_F(StatementTest, TheAsOnBalanceListFiltersBySideAndPrintsToPdf)
{
    // A later invoice of the customer is not in a list as on an earlier date.
    exec("UPDATE TRANHEAD SET VOUCHER_DATE = '2023-12-15' WHERE TRAN_CODE IN (1, 2, 3) AND NOT "
         "(TRAN_CODE = 1 AND VOUCHER_NO = ?)",
         {taxedInvoice});
    exec("UPDATE TRANHEAD SET VOUCHER_DATE = '2023-12-20' WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {taxedInvoice});
    TStatementForm* screen = open(304);
    ASSERT_NE(screen, nullptr);
    screen->cxAcType->setCurrentIndex(screen->cxAcType->findData("G"));
    screen->cxAcTypePropertiesChange();
    screen->cxRgRptType[TStatementForm::BalanceAsOn]->click();
    const QDate asOn(2023, 12, 19);
    screen->edtToDate->setDate(asOn);
    screen->OpenBalanceList();
    choose(screen, TStatementSets::All);
    const std::map<QString, double> all = shown(screen->sets.fdqBalanceList);
    // Every account's as-on balance is its ledger's closing balance on the date, credit groups
    // on their natural side.
    for (const auto& [account, balance] : all)
        EXPECT_NEAR(balance, (account.startsWith("2") ? -1 : 1) * ledger(account, asOn), 1e-9) << account.toStdString();
    EXPECT_EQ(all.count(Customer), 1u) << "the receipt of 5.5 is before the date";
    EXPECT_NEAR(all.at(Customer), ledger(Customer, asOn), 1e-9);
    EXPECT_NEAR(all.at(Customer), -5.5, 1e-9);
    // Payables are a credit group: a credit balance is positive in the list ...
    EXPECT_NEAR(all.at(Supplier), -ledger(Supplier, asOn), 1e-9);
    EXPECT_GT(all.at(Supplier), 0);
    // ... and still a credit balance to the Show choices, as the customer's is.
    choose(screen, TStatementSets::CreditBalance);
    std::map<QString, double> credit = shown(screen->sets.fdqBalanceList);
    EXPECT_EQ(credit.count(Supplier), 1u);
    EXPECT_EQ(credit.count(Customer), 1u);
    EXPECT_EQ(credit.count(UsdCustomer), 0u);
    choose(screen, TStatementSets::DebitBalance);
    EXPECT_EQ(shown(screen->sets.fdqBalanceList).count(Supplier), 0u);
    EXPECT_EQ(shown(screen->sets.fdqBalanceList).count(UsdCustomer), 1u);

    // The Preview button reads the list again as on the date and previews it in a tab.
    TMainForm& main = session.main();
    const int tabs = main.cxPgMain->count();
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    EXPECT_EQ(main.cxPgMain->count(), tabs + 1);
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));

    // "All" after the filter prints every account again, here to a PDF file.
    choose(screen, TStatementSets::All);
    const QString file =
        PrintBalanceList(*screen->rptBalanceList, screen->sets.fdqBalanceList,
                         {.acType = "G", .asOn = asOn, .device = report::devices::Pdf, .saveReport = false});
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    const QString text = testkit::runTool("pdftotext", {"-layout", file, "-"}).out.simplified();
    for (const QString& expected : {QStringLiteral("BALANCE LIST"), QStringLiteral("As on 19/12/2023"),
                                    QStringLiteral("A/c Code"), Customer, Supplier, UsdCustomer,
                                    QStringLiteral("Dhow Shipping"), QStringLiteral("36.762")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_F(StatementTest, TransactionsOpenTheClickedVoucherInItsScreen)
{
    // A journal of the customer booked in another year, and one of this year.
    journal(9001, Customer, Sales, 1, 2);
    const int journalNo = 3;
    journal(journalNo, Customer, Sales, 2.25);

    // The current balance of a balance-sheet account gathers every year up to the open one, that
    // of a profit-and-loss account the open year only.
    {
        TStatementSets years;
        const struct
        {
            const char* type;
            QString account;
            int openYear;
            double expected;
        } cases[] = {{"R", Customer, 1, ledger(Customer) - 1}, {"R", Customer, 2, ledger(Customer)},
                     {"1", Sales, 1, ledger(Sales) + 1}, {"1", Sales, 2, -1}};
        for (const auto& c : cases) {
            years.LoadAccountList(QLatin1String(c.type), c.openYear);
            ASSERT_TRUE(years.fdqAcList.Locate("AC_CODE", c.account)) << c.type;
            EXPECT_NEAR(years.fdqAcList.FieldByName("BALANCE").AsFloat(), c.expected, 1e-9)
                << c.account.toStdString() << " in year " << c.openYear;
        }
    }

    TStatementForm* screen = open(307);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->sets.fdqAcList.Locate("AC_CODE", Customer));
    screen->cxPC->setCurrentIndex(1);
    EXPECT_EQ(screen->lblAccount->text(), "Account: Gulf Traders");
    EXPECT_TRUE(screen->cxBtnBillwiseAllocation->isEnabled());

    // The year check comes first: nothing opens.
    TMainForm& main = session.main();
    ASSERT_TRUE(locateLine(screen, 5, 9001));
    const int tabs = main.cxPgMain->count();
    EXPECT_EQ(act([screen] { screen->cxBtnOpenVoucher->click(); }),
              QStringList{"This transaction is not in current financial year!"});
    EXPECT_EQ(main.cxPgMain->count(), tabs);

    // The receipt opens in the screen its type uses, the older one and then the one with lines.
    for (const bool linesScreen : {false, true}) {
        exec("UPDATE TRANCTRL SET DET_VCH = ? WHERE TRAN_CODE = 3", {linesScreen ? "Y" : "N"});
        main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));
        ASSERT_TRUE(locateLine(screen, 3, receiptNo));
        EXPECT_TRUE(act([screen] { screen->cxBtnOpenVoucher->click(); }).isEmpty());
        QWidget* front = main.CurrentPage();
        if (linesScreen) {
            auto* receipt = front->findChild<TReceiptPaymentForm*>();
            ASSERT_NE(receipt, nullptr);
            EXPECT_EQ(receipt->ShownVoucherNo(), receiptNo);
            receipt->close();
        } else {
            auto* receipt = front->findChild<TReceiptForm*>();
            ASSERT_NE(receipt, nullptr);
            EXPECT_EQ(receipt->ShownVoucherNo(), receiptNo);
            // One receipt screen at a time: a second opens nothing.
            main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));
            const int open = main.cxPgMain->count();
            act([screen] { screen->cxBtnOpenVoucher->click(); });
            EXPECT_EQ(main.cxPgMain->count(), open);
            receipt->close();
        }
    }

    // A journal line opens the journal screen on that journal, by double click too.
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));
    ASSERT_TRUE(locateLine(screen, 5, journalNo));
    EXPECT_TRUE(act([screen] { emit screen->cxgrdLedger->rowActivated(); }).isEmpty());
    auto* journal = main.CurrentPage()->findChild<TJvForm*>();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->ShownVoucherNo(), journalNo);
    journal->close();

    // The allocations of the line open in their own windows.
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));
    ASSERT_TRUE(locateLine(screen, 1, taxedInvoice));
    session.answers().clear();
    act([screen] { screen->btnShowAllocations->click(); });
    act([screen] { screen->cxBtnBillwiseAllocation->click(); });
    int modals = 0;
    for (const ui::ShownDialog& d : session.answers().shown())
        modals += d.kind == ui::ShownDialog::Kind::Modal;
    EXPECT_EQ(modals, 2) << session.messages().join('|').toStdString();
}

TEST_F(StatementTest, SelectionAccountTypeRulesDatesAndSavedOptions)
{
    TStatementForm* screen = open(307);
    ASSERT_NE(screen, nullptr);
    // A customer without bill-wise allocation has no outstanding statement.
    choose(screen, TStatementSets::All);
    ASSERT_TRUE(screen->sets.fdqAcList.Locate("AC_CODE", Plain));
    EXPECT_FALSE(screen->cxRgRptType[TStatementForm::Outstanding]->isVisibleTo(screen));
    EXPECT_EQ(screen->StType, "FS");

    // More than 20 statements ask first; 20 do not. Twenty-one customers more for it.
    for (int i = 0; i < 21; ++i)
        exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, ?, '1201')",
             {QStringLiteral("1201%1").arg(100 + i, 4, 10, QLatin1Char('0')), QStringLiteral("Party %1").arg(i)});
    screen->cxBtnRefresh->click();
    choose(screen, TStatementSets::All);
    const QString question = QStringLiteral("Selecting multiple account statements can cause considerable amount of "
                                            "time to process this report!\rAre your sure you want to select multiple accounts?");
    for (const int ticked : {20, 21}) {
        screen->cxbtnClearAllClick();
        for (int row = 0; row < ticked; ++row)
            screen->cxgrdAcList->setRowChecked(row, true);
        EXPECT_EQ(screen->SelectedAccounts().size(), ticked);
        if (ticked == 21)
            session.answers().answer(ui::MsgButton::No);
        const QStringList shown = act([screen] { screen->cxbtnExecute->click(); });
        EXPECT_EQ(shown.contains(question), ticked == 21) << shown.join('|').toStdString();
    }

    // TMPCUST holds the codes of one run only.
    screen->FillTempCustomers();
    screen->cxbtnClearAllClick();
    screen->cxgrdAcList->setRowChecked(0, true);
    screen->FillTempCustomers();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TMPCUST").toInt(), 1);
    EXPECT_EQ(value("SELECT AC_CODE FROM TMPCUST").toString(), screen->SelectedAccounts().value(0));

    // A To date after the working range is refused and put back.
    const QDate before = screen->edtToDate->date();
    screen->edtToDate->setDate(QDate(2024, 1, 1));
    EXPECT_EQ(act([screen] { emit screen->edtToDate->editingFinished(); }), QStringList{"Invalid Date!"});
    EXPECT_EQ(screen->edtToDate->date(), before);

    // The statement footer is saved by its button, with the edit right only.
    gvCanEdit = false;
    screen->cxStatementFooter->setPlainText("Thank you for your business");
    act([screen] { screen->btnSaveFooter->click(); });
    EXPECT_TRUE(TStatementSets::StatementFooter().isEmpty());
    gvCanEdit = true;
    act([screen] { screen->btnSaveFooter->click(); });
    EXPECT_EQ(TStatementSets::StatementFooter(), "Thank you for your business");

    // The layout and "Show Salesman Name" come back for the user.
    screen->cxCmbOutputFormat->setCurrentIndex(3);
    screen->cxCbShowSalesman->setChecked(false);
    screen->close();
    screen = open(307);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxCmbOutputFormat->currentIndex(), 3);
    EXPECT_FALSE(screen->cxCbShowSalesman->isChecked());
    EXPECT_EQ(screen->cxStatementFooter->toPlainText(), "Thank you for your business");
}

TEST_F(StatementTest, TagsShowAsTheirNamesAndTheAsOnBalancesAreTheGridsSecondLevel)
{
    // Bits follow the tags by description: "Export" (bit 0), "Key account" (1), "Overdue" (2).
    for (const auto& [id, name] : {std::pair{1, "Key account"}, {2, "Export"}, {3, "Overdue"}})
        exec("INSERT INTO TAGS (TAG_ID, TAG_DESCRIPTION) VALUES (?, ?)", {id, QLatin1String(name)});
    exec("UPDATE PARTYMAS SET TAGS = 6 WHERE AC_CODE = ?", {Customer});
    exec("UPDATE PARTYMAS SET TAGS = 1 WHERE AC_CODE = ?", {UsdCustomer});
    dmAccounts().cdsTagsL.Close();

    TStatementForm* screen = open(307);
    ASSERT_NE(screen, nullptr);
    choose(screen, TStatementSets::All);
    ui::DataGrid* grid = screen->cxgrdAcList;
    const auto tagsOf = [&](const QString& account) {
        const ClientDataSet& rows = screen->sets.fdqAcList;
        for (int row = 0; row < grid->gridModel()->rowCount(); ++row) {
            const QModelIndex code = grid->gridModel()->index(row, grid->columnOf("AC_CODE"));
            if (code.data().toString().trimmed() == account)
                return grid->gridModel()->index(row, grid->columnOf("TAGS")).data().toString();
        }
        ADD_FAILURE() << account.toStdString() << " not listed in " << rows.ViewCount() << " rows";
        return QString();
    };
    EXPECT_TRUE(grid->fieldVisible("TAGS"));
    EXPECT_EQ(tagsOf(Customer), "Key account, Overdue");
    EXPECT_EQ(tagsOf(UsdCustomer), "Export");
    EXPECT_EQ(tagsOf(Plain), "");
    // The find panel finds accounts by their tags' names.
    grid->setFindText("overdue");
    EXPECT_EQ(grid->shownRowCount(), 1);
    grid->setFindText("");

    // The as-on balance list fills the second level, with its footer total, under the first.
    ui::DataGrid* level = screen->cxgrdBalanceList;
    ASSERT_EQ(grid->level(1), level);
    ASSERT_NE(grid->levelTabs(), nullptr);
    EXPECT_EQ(grid->levelTabs()->tabText(0), "Accounts");
    EXPECT_EQ(grid->levelTabs()->tabText(1), "Balance as on");
    screen->cxRgRptType[TStatementForm::BalanceAsOn]->click();
    screen->OpenBalanceList();
    grid->setActiveLevel(1);
    EXPECT_TRUE(level->isVisibleTo(screen));
    EXPECT_FALSE(grid->view()->isVisibleTo(screen));
    double total = 0;
    for (const auto& [account, balance] : shown(screen->sets.fdqBalanceList)) {
        EXPECT_NEAR(balance, ledger(account), 1e-9) << account.toStdString();
        total += balance;
    }
    EXPECT_EQ(level->shownRowCount(), screen->sets.fdqBalanceList.ViewCount());
    EXPECT_GE(level->shownRowCount(), 3);
    EXPECT_NEAR(level->summaryValue("BALANCE").toDouble(), total, 1e-9);
    // The current balance list keeps the level; another report type goes back to the accounts.
    screen->cxRgRptType[TStatementForm::BalanceCurrent]->click();
    EXPECT_EQ(grid->activeLevel(), 1);
    screen->cxRgRptType[TStatementForm::Outstanding]->click();
    EXPECT_EQ(grid->activeLevel(), 0);

    // The Preview of the as-on list reads the level's rows again while it shows them.
    screen->cxRgRptType[TStatementForm::BalanceAsOn]->click();
    grid->setActiveLevel(1);
    choose(screen, TStatementSets::DebitBalance);
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    EXPECT_EQ(level->shownRowCount(), screen->sets.fdqBalanceList.ViewCount());
    EXPECT_EQ(shown(screen->sets.fdqBalanceList).count(Customer), 1u);
}

} // namespace
