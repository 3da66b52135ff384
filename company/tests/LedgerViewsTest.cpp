// The ledger, register and bank views over a small set of vouchers: which rows each keeps and the
// amounts it works out.
#include "company/tests/AccountsSchemaFixture.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <tuple>

namespace company::tests {
namespace {

// An empty string stands for a column left unset: the invalid QVariant is bound as NULL, so the
// views meet a real NULL and not an empty text.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant timestamp(const QString& iso)
{
    return iso.isEmpty() ? QVariant() : QVariant(QDateTime::fromString(iso, Qt::ISODate));
}

// Values for one TRANHEAD row, written by head(). The defaults describe a plain debit voucher in
// the base currency, so a test names just what matters to it. Designated initialisers have to
// follow the order of the fields, so moving a field breaks the calls.
struct Head
{
    int code {};
    int no {};
    QString account {};
    QString side = "D";
    double fc = 0;
    double rate = 1;
    QString currency = "AED";
    // Used for the voucher, transaction and due dates alike.
    QString date = "2024-02-10T00:00:00";
    double discFc = 0;
    // Stored in TAX_AMOUNT without the rate, unlike the discount: the invoice in dollars stores 5,
    // and the tax register is expected to show 5 x 3.5 = 17.5.
    double taxFc = 0;
    QString narration {};
    // Decides which lines VI_TAX2 takes: base lines for "A", the generated tax line for another
    // code such as "S".
    QString module = "A";
    QString refDocNo {};
    QString refDocDate {};
    QVariant terms {};
    QString salesman {};
};

// Values for one TRANDET row, written by line(). Nothing ties it to its Head: code, no and rate
// must be repeated to match.
struct Line
{
    int code {};
    int no {};
    int serial {};
    QString account {};
    QString side {};
    double fc {};
    // Not stored in the row; it only works out AMOUNT. The ledger is expected to use the header's
    // rate.
    double rate = 1;
    QVariant storedAmount {}; // the stored base amount when it differs from fc times rate
    QString narration {};
    // 99 marks a tax line; the tax views treat it apart from the base lines.
    int typeId = 0;
    QString taxCode {};
    QString chequeNo {};
};

// Loads a small company before each test and offers helpers to add vouchers to it. The figures in
// SetUp are shared by the tests below, one of which lists every ledger row, so a new voucher here
// can change expectations in more than one test.
class LedgerViews : public AccountsSchemaFixture
{
protected:
    void SetUp() override
    {
        run("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES ('C1', 'AED')");
        // EUR has a factor of 0 so that the bank view meets a currency without a rate.
        for (const auto& [code, factor] : std::vector<std::pair<QString, double>>{{"AED", 1}, {"USD", 3.67}, {"EUR", 0}})
            run("INSERT INTO CURRENCY (CURRENCY_CODE, CONV_FACTOR) VALUES (?, ?)", {code, factor});
        for (const auto& [code, abbrev] : std::vector<std::pair<int, QString>>{
                 {0, "OPB"}, {1, "INV"}, {2, "PUR"}, {3, "RV"}, {4, "PV"}, {5, "JV"}, {7, "SJV"}, {8, "PDR"}, {21, "CM"}})
            run("INSERT INTO TRANCTRL (TRAN_CODE, TRAN_ABBREV) VALUES (?, ?)", {code, abbrev});
        // There is no group 9999, which leaves account 99990001 without a group.
        for (const auto& [code, kind] : std::vector<std::pair<QString, QString>>{
                 {"1101", "B"}, {"1201", "R"}, {"4101", "I"}, {"2201", "L"}})
            run("INSERT INTO ACLEVEL3 (L3_CODE, SUBGROUP_TYPE) VALUES (?, ?)", {code, kind});
        const std::vector<std::tuple<QString, QString, QString, QString>> accounts = {
            {"11010001", "MAIN BANK", "N", ""},        {"11010002", "USD BANK", "N", "USD"},
            {"11010003", "EUR BANK", "N", "EUR"},      {"12010001", "CUSTOMER A", "Y", ""},
            {"41010001", "SALES", "N", ""},            {"22010001", "VAT OUTPUT", "N", ""},
            {"99990001", "WITHOUT GROUP", "N", ""}};
        // The first four characters of a code name its group, so 11010001 goes under 1101.
        for (const auto& [code, name, billWise, currency] : accounts)
            run("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, CURRENCY_CODE) VALUES (?, ?, ?, ?, ?)",
                {code, name, code.left(4), billWise, textOrNull(currency)});
        // The views show some of these under other names: POSTAL_CODE as POBOX, REGNO1 as VAT_NO,
        // and REGNO2 as REGNO or CR_NO.
        run("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON, POSTAL_CODE, TELEPHONE1, TELEPHONE2, "
            "FACSIMILE, CRESTRICT, REGNO1, REGNO2) "
            "VALUES ('12010001', 'CUSTOMER A', '1201', 'MR A', 'PO 11', '111', '222', '333', 'N', 'TRN-1', 'CR-1')");
        run("INSERT INTO TERMS (TERMSKEY, TERMSDESC, TERMSTYPE) VALUES (1, '30 DAYS', 2)");
        run("INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S1', 'SAM')");
        run("INSERT INTO TAX (TAX_CODE, TAX_PERC) VALUES ('VAT5', 5)");
        run("INSERT INTO TAX (TAX_CODE, TAX_PERC) VALUES ('VAT10', 10)");

        // Opening balance of the customer: only its header is a ledger line.
        head({.code = 0, .no = 101, .account = "12010001", .fc = 100});
        line({.code = 0, .no = 101, .serial = 1, .account = "41010001", .side = "C", .fc = 100});
        // The balance of 60 differs from the amount of 100, so a view that returned the wrong one
        // of the two would be noticed.
        openItem(0, 101, 1, "12010001", "D", 100, 60);
        // Invoice in dollars with a discount and a tax line; its first line's stored base amount has drifted.
        head({.code = 1, .no = 102, .account = "12010001", .fc = 105, .rate = 3.5, .currency = "USD",
              .date = "2024-02-10T10:30:00", .discFc = 5, .taxFc = 5, .narration = "INVOICE 102", .terms = 1,
              .salesman = "S1"});
        line({.code = 1, .no = 102, .serial = 1, .account = "41010001", .side = "C", .fc = 100, .rate = 3.5,
              .storedAmount = 999.0, .taxCode = "VAT5"});
        line({.code = 1, .no = 102, .serial = 2, .account = "22010001", .side = "C", .fc = 5, .rate = 3.5,
              .narration = "Tax posting", .typeId = 99, .taxCode = "VAT5"});
        // Serial 999 makes this the item of the header, not of a line. The amount is in base
        // currency and net of discount: (105 - 5) x 3.5 = 350.
        openItem(1, 102, 999, "12010001", "D", 350, 100);
        // Receipt into the bank.
        head({.code = 3, .no = 103, .account = "11010001", .fc = 50, .narration = "RECEIPT 103"});
        line({.code = 3, .no = 103, .serial = 1, .account = "12010001", .side = "C", .fc = 50, .narration = "FROM A",
              .chequeNo = "CHQ-1"});
        openItem(3, 103, 1, "12010001", "C", 50, 50);
        // Journals: their headers carry no ledger line.
        head({.code = 5, .no = 104, .account = "0", .fc = 30});
        // As a tax of 30 at 5 percent, this line makes the tax register work back to a base of
        // 600.
        line({.code = 5, .no = 104, .serial = 1, .account = "41010001", .side = "D", .fc = 30, .taxCode = "VAT5"});
        line({.code = 5, .no = 104, .serial = 2, .account = "12010001", .side = "C", .fc = 30});
        // This header names a real bank account, unlike the one above, and still must not reach
        // the ledger.
        head({.code = 7, .no = 105, .account = "11010001", .fc = 10});
        line({.code = 7, .no = 105, .serial = 1, .account = "41010001", .side = "C", .fc = 10});
        // Payment whose header and line both post to the bill-wise customer: two open items.
        head({.code = 4, .no = 106, .account = "12010001", .side = "C", .fc = 20});
        line({.code = 4, .no = 106, .serial = 1, .account = "12010001", .side = "D", .fc = 20});
        openItem(4, 106, 996, "12010001", "C", 20, 15);
        openItem(4, 106, 1, "12010001", "D", 20, 20);
        // Cash memo paid into the bank.
        head({.code = 21, .no = 107, .account = "11010001", .fc = 105, .taxFc = 5, .narration = "CASH MEMO 107"});
        line({.code = 21, .no = 107, .serial = 1, .account = "41010001", .side = "C", .fc = 100, .taxCode = "VAT5"});
        line({.code = 21, .no = 107, .serial = 2, .account = "22010001", .side = "C", .fc = 5, .typeId = 99, .taxCode = "VAT5"});
        // Purchase with two rates, numbered by the supplier's bill.
        head({.code = 2, .no = 108, .account = "12010001", .side = "C", .fc = 107.5, .taxFc = 7.5,
              .narration = "PURCHASE 108", .refDocNo = "BILL-9", .refDocDate = "2024-02-05T00:00:00"});
        // 50 at 5 percent and 50 at 10 percent give 2.5 + 5 = 7.5, posted as one tax line that
        // carries the code of the higher rate.
        line({.code = 2, .no = 108, .serial = 1, .account = "41010001", .side = "D", .fc = 50, .taxCode = "VAT5"});
        line({.code = 2, .no = 108, .serial = 2, .account = "41010001", .side = "D", .fc = 50, .taxCode = "VAT10"});
        line({.code = 2, .no = 108, .serial = 3, .account = "22010001", .side = "D", .fc = 7.5, .typeId = 99, .taxCode = "VAT10"});
        // Invoice posted by another module: the register takes its generated tax line.
        head({.code = 1, .no = 109, .account = "12010001", .fc = 105, .taxFc = 5, .module = "S"});
        line({.code = 1, .no = 109, .serial = 1, .account = "41010001", .side = "C", .fc = 100, .taxCode = "VAT5"});
        line({.code = 1, .no = 109, .serial = 2, .account = "22010001", .side = "C", .fc = 5, .typeId = 99, .taxCode = "VAT5"});
    }

    // The number serves as both TRAN_NO and VOUCHER_NO, so tests can look a voucher up by either.
    // Status A is the active one that a cancellation turns into C.
    void head(const Head& h)
    {
        run("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, TRAN_DATE, DUE_DATE, AC_CODE, "
            "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DR_CR, DISC_FC_AMOUNT, DISC_AMOUNT, TAX_AMOUNT, TRAN_STATUS, "
            "MODULECODE, NARRATION, REF_DOC_NO, REF_DOC_DATE, TERMSKEY, SALESMAN_CODE, TRAN_TYPE) "
            "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?, ?, ?, ?, ?, 'N')",
            {h.code, h.no, h.no, timestamp(h.date), timestamp(h.date), timestamp(h.date), h.account, h.currency, h.rate, h.fc,
             h.fc * h.rate, h.side, h.discFc, h.discFc * h.rate, h.taxFc, h.module, textOrNull(h.narration),
             textOrNull(h.refDocNo), timestamp(h.refDocDate), h.terms, textOrNull(h.salesman)});
    }

    void line(const Line& l)
    {
        run("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, NARRATION, TRAN_TYPE_ID, TAX_CODE, CHEQUE_NO) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)",
            {l.code, l.no, l.serial, l.account, l.side, l.fc, l.storedAmount.isNull() ? QVariant(l.fc * l.rate) : l.storedAmount,
             textOrNull(l.narration), l.typeId, textOrNull(l.taxCode), textOrNull(l.chequeNo)});
    }

    // Writes the same figure as base and foreign amount, so the invoice in dollars passes 350, not
    // 100. MATCHING names the three key columns, so a second call for the same item replaces the
    // first.
    void openItem(int code, int no, int serial, const QString& account, const QString& side, double amount, double balance)
    {
        // Written over an item that the posting triggers may already have made for the voucher.
        run("UPDATE OR INSERT INTO UNALLOC (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT, "
            "BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG, TRAN_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', CURRENT_TIMESTAMP) "
            "MATCHING (TRAN_CODE, TRAN_NO, SERIAL_NO)",
            {code, no, serial, account, amount, amount, side, balance, balance, side});
    }

    // One sheet for the bank 11010001 with two opening items. The second has a debit of -1 beside
    // a credit of 40, and the bank view must still give it as 40 on the credit side. A voucher
    // dated before FROM_DATE is expected to be left out.
    void addStatementSheet()
    {
        run("INSERT INTO BANKSTHDR (ID, SHEET_NO, FROM_DATE, TO_DATE, AC_CODE) VALUES (1, 1, '2024-01-01', '2024-01-31', '11010001')");
        run("INSERT INTO BOOKOPENING (ID, SLNO, TRAN_DATE, PARTICULARS, DEBIT, CREDIT) VALUES (1, 1, '2023-12-31', 'OPEN DR', 25, 0)");
        run("INSERT INTO BOOKOPENING (ID, SLNO, TRAN_DATE, PARTICULARS, DEBIT, CREDIT) VALUES (1, 2, '2023-12-31', 'OPEN CR', -1, 40)");
    }

    // Reports a wrong row count but does not stop the test. With no row it hands back an empty
    // record, so the test runs on without reading past the empty vector.
    QSqlRecord only(const QString& sql, const QVariantList& params = {})
    {
        const std::vector<QSqlRecord> found = rows(sql, params);
        EXPECT_EQ(found.size(), 1u) << sql.toStdString();
        return found.empty() ? QSqlRecord() : found.front();
    }
};

using LedgerKey = std::tuple<int, int, int, int>; // type, number, serial, open-item serial

TEST_F(LedgerViews, LedgerHoldsHeadersAndLinesOfActiveVouchersButNotJournalHeadersOrOpeningLines)
{
    std::vector<LedgerKey> keys;
    for (const QSqlRecord& r : rows("SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, UNALLOCSLNO FROM VI_LEDGER"))
        keys.emplace_back(r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt());
    // The query has no order, so both lists are sorted; comparing whole lists also catches a row
    // that a join returned twice.
    std::sort(keys.begin(), keys.end());
    // The open-item serial of a header is 1000 less its type, so type 21 gives 979, while a line
    // uses its own serial in both places. Opening vouchers are the exception: their header has
    // serial 0 and item 1.
    std::vector<LedgerKey> expected = {
        {0, 101, 0, 1},                                                    // opening header only
        {1, 102, 1, 999},  {1, 102, 1, 1},  {1, 102, 2, 2},                // header serial is its type
        {3, 103, 3, 997},  {3, 103, 1, 1},                                 // receipt header: item 997
        {5, 104, 1, 1},    {5, 104, 2, 2},                                 // journal lines only
        {7, 105, 1, 1},
        {4, 106, 4, 996},  {4, 106, 1, 1},
        {21, 107, 21, 979}, {21, 107, 1, 1}, {21, 107, 2, 2},
        {2, 108, 2, 998},  {2, 108, 1, 1},  {2, 108, 2, 2},  {2, 108, 3, 3},
        {1, 109, 1, 999},  {1, 109, 1, 1},  {1, 109, 2, 2}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
}

TEST_F(LedgerViews, LedgerAmountsAreForeignAmountsTimesTheHeaderRateSignedBySide)
{
    // The header row: 105 x 3.5 = 367.5 less a discount of 5 x 3.5 = 17.5 leaves 350, positive
    // because the side is debit.
    const QSqlRecord header = only("SELECT * FROM VI_LEDGER WHERE TRAN_CODE = 1 AND TRAN_NO = 102 AND UNALLOCSLNO = 999");
    EXPECT_DOUBLE_EQ(header.value("AMOUNT").toDouble(), 367.5);
    EXPECT_DOUBLE_EQ(header.value("DISC_AMOUNT").toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(header.value("NET_AMOUNT").toDouble(), 350);
    // The stored value has a time of 10:30; the view must return a plain date.
    EXPECT_EQ(header.value("VOUCHER_DATE").metaType().id(), QMetaType::QDate);
    EXPECT_EQ(header.value("VOUCHER_DATE").toDate(), QDate(2024, 2, 10));
    EXPECT_EQ(header.value("TRAN_ABBREV").toString(), "INV");
    EXPECT_EQ(header.value("AC_NAME").toString(), "CUSTOMER A");
    EXPECT_EQ(header.value("BILL_ALLOCATION").toString(), "Y");
    EXPECT_EQ(header.value("TERMSTYPE").toInt(), 2);
    EXPECT_EQ(header.value("SALESMAN_NAME").toString(), "SAM");
    EXPECT_EQ(header.value("ALLOC_TAG").toString(), "N");
    EXPECT_DOUBLE_EQ(header.value("BAL_AMOUNT").toDouble(), 100);
    EXPECT_EQ(header.value("RECONCILED").toString(), "N");
    // A header row gives an empty tax code, not NULL, while its cheque number is NULL. toString()
    // alone would not tell these apart.
    EXPECT_EQ(header.value("TAX_CODE").toString(), "");
    EXPECT_FALSE(header.value("TAX_CODE").isNull());
    EXPECT_TRUE(header.value("CHEQUE_NO").isNull());

    // The sales line is a credit, so its net is negative. ALLOC_TAG is NULL, since this line has
    // no open item.
    const QSqlRecord sale = only("SELECT * FROM VI_LEDGER WHERE TRAN_CODE = 1 AND TRAN_NO = 102 AND UNALLOCSLNO = 1");
    EXPECT_DOUBLE_EQ(sale.value("AMOUNT").toDouble(), 350) << "not the stored 999";
    EXPECT_DOUBLE_EQ(sale.value("NET_AMOUNT").toDouble(), -350);
    EXPECT_EQ(sale.value("NARRATION").toString(), "INVOICE 102") << "a line without narration takes the header's";
    EXPECT_EQ(sale.value("TAX_CODE").toString(), "VAT5");
    EXPECT_EQ(sale.value("TERMSTYPE").toInt(), 2);
    EXPECT_TRUE(sale.value("ALLOC_TAG").isNull());

    const QSqlRecord tax = only("SELECT * FROM VI_LEDGER WHERE TRAN_CODE = 1 AND TRAN_NO = 102 AND UNALLOCSLNO = 2");
    EXPECT_DOUBLE_EQ(tax.value("NET_AMOUNT").toDouble(), -17.5);
    EXPECT_EQ(tax.value("NARRATION").toString(), "Tax posting");
    EXPECT_EQ(tax.value("TRAN_TYPE_ID").toInt(), 99);

    const QSqlRecord receiptLine = only("SELECT * FROM VI_LEDGER WHERE TRAN_CODE = 3 AND TRAN_NO = 103 AND UNALLOCSLNO = 1");
    EXPECT_EQ(receiptLine.value("NARRATION").toString(), "FROM A");
    EXPECT_EQ(receiptLine.value("CHEQUE_NO").toString(), "CHQ-1");
    EXPECT_DOUBLE_EQ(receiptLine.value("BAL_AMOUNT").toDouble(), 50);
}

// Each row carries its own amount rounded to the base decimals, as the balances take it, so that
// a report summing NET_AMOUNT or AMOUNT less DISC_AMOUNT agrees with the balances to the cent.
TEST_F(LedgerViews, EveryAmountOfARowIsItsRoundedLedgerAmount)
{
    run("UPDATE CURRENCY SET DECIMALS = 2 WHERE CURRENCY_CODE = 'AED'");
    head({.code = 1, .no = 110, .account = "12010001", .fc = 10.01, .rate = 3.6725, .currency = "USD", .discFc = 1.05});
    line({.code = 1, .no = 110, .serial = 1, .account = "41010001", .side = "C", .fc = 10.01, .rate = 3.6725});
    struct Case
    {
        int serial;
        double amount;
        double discount;
        double net;
    };
    // 10.01 x 3.6725 = 36.761725 gives 36.76. The net is rounded by itself, 8.96 x 3.6725 =
    // 32.9056 to 32.91, and the discount is the difference, 36.76 - 32.91 = 3.85. Rounding the
    // discount alone, 1.05 x 3.6725 = 3.856125, would give 3.86 and break the sum.
    for (const Case& c : {Case{1, 36.76, 0, -36.76}, Case{999, 36.76, 3.85, 32.91}}) {
        const QSqlRecord row = only("SELECT AMOUNT, DISC_AMOUNT, NET_AMOUNT FROM VI_LEDGER WHERE TRAN_CODE = 1 "
                                    "AND TRAN_NO = 110 AND UNALLOCSLNO = ?", {c.serial});
        EXPECT_DOUBLE_EQ(row.value("AMOUNT").toDouble(), c.amount) << c.serial;
        // A difference of two doubles may miss 3.85 by a tiny fraction, so this check allows a
        // tolerance.
        EXPECT_NEAR(row.value("DISC_AMOUNT").toDouble(), c.discount, 1e-9) << c.serial;
        EXPECT_DOUBLE_EQ(row.value("NET_AMOUNT").toDouble(), c.net) << c.serial;
    }
}

TEST_F(LedgerViews, EachLedgerLineHasItsOwnOpenItem)
{
    const QSqlRecord opening = only("SELECT * FROM VI_LEDGER WHERE TRAN_CODE = 0 AND TRAN_NO = 101");
    EXPECT_DOUBLE_EQ(opening.value("BAL_AMOUNT").toDouble(), 60);

    // The header and a line of the same voucher on the same account: one ledger row each.
    const std::vector<QSqlRecord> payment = rows("SELECT * FROM VI_LEDGER WHERE TRAN_CODE = 4 AND TRAN_NO = 106 ORDER BY UNALLOCSLNO");
    // ASSERT stops the test here, because the lines below index both rows.
    ASSERT_EQ(payment.size(), 2u);
    EXPECT_EQ(payment[0].value("UNALLOCSLNO").toInt(), 1);
    EXPECT_DOUBLE_EQ(payment[0].value("BAL_AMOUNT").toDouble(), 20);
    EXPECT_DOUBLE_EQ(payment[0].value("NET_AMOUNT").toDouble(), 20);
    // The header's item 996 keeps its balance of 15; a join on the voucher and account alone would
    // mix it with the 20 of the line or double the rows.
    EXPECT_EQ(payment[1].value("UNALLOCSLNO").toInt(), 996);
    EXPECT_DOUBLE_EQ(payment[1].value("BAL_AMOUNT").toDouble(), 15);
    EXPECT_DOUBLE_EQ(payment[1].value("NET_AMOUNT").toDouble(), -20);
}

TEST_F(LedgerViews, ACancelledVoucherLeavesTheLedgerTaxAndBankViewsButStaysInTheVoucherLists)
{
    // VI_BANKRECON has no ledger rows until a sheet exists, and the count before cancelling must
    // be above 0.
    addStatementSheet();
    struct Presence
    {
        QString view;
        // Some views name the number TRAN_NO and others VOUCHER_NO; both are 107, since head()
        // stores one number in both.
        QString key;
        bool staysWhenCancelled;
    };
    const std::vector<Presence> views = {
        {"VI_LEDGER", "TRAN_NO", false},       {"VI_BANKRECON", "TRAN_NO", false}, {"VI_TAX", "VOUCHER_NO", false},
        {"VI_TAX2", "VOUCHER_NO", false},      {"VI_ACCTTRANS", "VOUCHER_NO", true}, {"VI_ACCTTRANSLIST", "TRAN_NO", true}};
    auto count = [this](const Presence& p) {
        return value("SELECT COUNT(*) FROM " + p.view + " WHERE TRAN_CODE = 21 AND " + p.key + " = 107").toInt();
    };
    // Counts are taken first: a zero after cancelling means something only if rows were there
    // before, and the views that keep the voucher must keep the same number of rows.
    std::vector<int> before;
    for (const Presence& p : views) {
        before.push_back(count(p));
        EXPECT_GT(before.back(), 0) << p.view.toStdString();
    }

    // Only the header changes, so the views have to judge the lines by their header's status.
    run("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_CODE = 21 AND TRAN_NO = 107");

    for (size_t i = 0; i < views.size(); ++i)
        EXPECT_EQ(count(views[i]), views[i].staysWhenCancelled ? before[i] : 0) << views[i].view.toStdString();
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM VI_ACCTTRANSLIST WHERE TRAN_CODE = 21 AND TRAN_NO = 107").toString(), "C");
}

TEST_F(LedgerViews, PostDatedChequesListTheUnpostedLinesOfActiveVouchers)
{
    // Post-dated vouchers have their own tables, PDHEAD and PDDET. The two lines differ in POSTED,
    // and the one marked Y must not appear.
    run("INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, TRAN_DATE, AC_CODE, CURRENCY_CODE, "
        "CONV_RATE, DR_CR, TRAN_STATUS, NARRATION) "
        "VALUES (8, 110, 1, 110, '2024-02-01 09:15', '2024-02-01 09:15', '11010001', 'AED', 1, 'D', 'A', 'PDC 110')");
    run("INSERT INTO PDDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, CHEQUE_NO, CHEQUE_DATE, POSTED) "
        "VALUES (8, 110, 1, '12010001', 70, 70, 'C', 'PD-1', '2024-03-15', 'N')");
    run("INSERT INTO PDDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, CHEQUE_NO, CHEQUE_DATE, POSTED) "
        "VALUES (8, 110, 2, '12010001', 30, 30, 'C', 'PD-2', '2024-04-15', 'Y')");

    const QSqlRecord cheque = only("SELECT * FROM VI_PDC");
    // Fixes the number of columns of the view, so adding or dropping one fails here.
    EXPECT_EQ(cheque.count(), 39);
    EXPECT_EQ(cheque.value("UNALLOCSLNO").toInt(), 1);
    EXPECT_EQ(cheque.value("AC_NAME").toString(), "CUSTOMER A");
    EXPECT_DOUBLE_EQ(cheque.value("AMOUNT").toDouble(), 70);
    EXPECT_DOUBLE_EQ(cheque.value("BAL_AMOUNT").toDouble(), 70);
    EXPECT_DOUBLE_EQ(cheque.value("DISC_AMOUNT").toDouble(), 0);
    EXPECT_EQ(cheque.value("NARRATION").toString(), "PDC 110");
    // The due date is the cheque's date, not the voucher's, while ALLOC_TRAN_DATE keeps the
    // voucher's date with its time.
    EXPECT_EQ(cheque.value("DUE_DATE").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(cheque.value("ALLOC_TRAN_DATE").toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(9, 15)));
    EXPECT_EQ(cheque.value("ALLOC_TAG").toString(), "N");
    EXPECT_EQ(cheque.value("TRAN_TYPE").toString(), "P");
    EXPECT_EQ(cheque.value("TRAN_ABBREV").toString(), "PDR");

    run("UPDATE PDHEAD SET TRAN_STATUS = 'C'");
    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_PDC").toInt(), 0);
}

TEST_F(LedgerViews, BankViewHasNoLedgerRowsWithoutAStatementSheet)
{
    // SetUp has already loaded vouchers on the bank, so the zero comes from the absent sheet. The
    // second count skips type 0, which the opening items of the sheet use.
    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_BANKRECON").toInt(), 0);
    addStatementSheet();
    EXPECT_GT(value("SELECT COUNT(*) FROM VI_BANKRECON WHERE TRAN_CODE <> 0").toInt(), 0);
}

TEST_F(LedgerViews, BankViewGivesOpeningItemsThenBankLedgerRowsInTheBankCurrency)
{
    addStatementSheet();
    // Four cases: a voucher dated before the sheet, one in the bank's own currency, one in base
    // currency on a dollar bank, and one on a bank whose currency has factor 0. The sheet is for
    // 11010001 alone, yet the other two banks must show their rows as well.
    head({.code = 3, .no = 201, .account = "11010001", .fc = 40, .date = "2023-12-15T00:00:00"});
    head({.code = 3, .no = 202, .account = "11010002", .fc = 10, .rate = 3.67, .currency = "USD"});
    head({.code = 3, .no = 203, .account = "11010002", .fc = 36.7});
    head({.code = 3, .no = 204, .account = "11010003", .fc = 50});

    const std::vector<QSqlRecord> opening = rows("SELECT * FROM VI_BANKRECON WHERE TRAN_CODE = 0 ORDER BY SERIAL_NO");
    ASSERT_EQ(opening.size(), 2u);
    EXPECT_EQ(opening[0].value("AC_CODE").toString(), "11010001");
    EXPECT_EQ(opening[0].value("TRAN_NO").toInt(), 1);
    EXPECT_EQ(opening[0].value("CHEQUE_DATE").toDate(), QDate(2023, 12, 31));
    EXPECT_DOUBLE_EQ(opening[0].value("AMOUNT").toDouble(), 25);
    EXPECT_EQ(opening[0].value("DR_CR").toString(), "D");
    EXPECT_EQ(opening[1].value("NARRATION").toString(), "OPEN CR");
    EXPECT_DOUBLE_EQ(opening[1].value("AMOUNT").toDouble(), 40);
    EXPECT_EQ(opening[1].value("DR_CR").toString(), "C");

    auto bankRow = [this](int no) { return only("SELECT * FROM VI_BANKRECON WHERE TRAN_CODE = 3 AND TRAN_NO = ?", {no}); };
    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_BANKRECON WHERE TRAN_NO = 201").toInt(), 0) << "before the first sheet";
    EXPECT_DOUBLE_EQ(bankRow(103).value("AMOUNT").toDouble(), 50) << "base-currency bank";
    EXPECT_EQ(bankRow(103).value("CHEQUE_NO").toString(), "CHQ-1") << "cheque of the first line";
    EXPECT_DOUBLE_EQ(bankRow(202).value("AMOUNT").toDouble(), 10) << "voucher in the bank currency";
    // 36.7 in base currency divided by 3.67 gives 10, within a small tolerance for the division.
    EXPECT_NEAR(bankRow(203).value("AMOUNT").toDouble(), 10, 1e-9) << "base amount at the bank currency's rate";
    // A factor of 0 must give NULL instead of a division error, and the row itself must stay.
    EXPECT_TRUE(bankRow(204).value("AMOUNT").isNull()) << "a bank currency without a rate";
    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_BANKRECON WHERE TRAN_CODE = 3 AND TRAN_NO = 103").toInt(), 1)
        << "the customer line of the receipt is no bank row";

    // The query has no ORDER BY, so this checks the order the view itself gives. A null QDate
    // sorts before any valid date, which lets the first comparison pass.
    QDate previous;
    for (const QSqlRecord& r : rows("SELECT VOUCHER_DATE FROM VI_BANKRECON")) {
        EXPECT_LE(previous, r.value(0).toDate());
        previous = r.value(0).toDate();
    }
}

TEST_F(LedgerViews, TaxRegisterTakesInvoiceHeadersAndTaxCodedJournalLines)
{
    // Net is the discounted header, 100 x 3.5 = 350; the tax is 5 x 3.5 = 17.5 and AMOUNT is what
    // remains, 332.5. Without a reference document the voucher number serves as invoice number.
    const QSqlRecord invoice = only("SELECT * FROM VI_TAX WHERE TRAN_CODE = 1 AND VOUCHER_NO = 102");
    EXPECT_EQ(invoice.value("INV_NO").toString(), "102");
    EXPECT_EQ(invoice.value("INV_DATE").toDate(), QDate(2024, 2, 10));
    EXPECT_EQ(invoice.value("VAT_NO").toString(), "TRN-1");
    EXPECT_EQ(invoice.value("REGNO").toString(), "CR-1");
    EXPECT_DOUBLE_EQ(invoice.value("AMOUNT").toDouble(), 332.5);
    EXPECT_DOUBLE_EQ(invoice.value("TAX_AMOUNT").toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(invoice.value("NET_AMOUNT").toDouble(), 350);
    EXPECT_EQ(invoice.value("TAX_CODE").toString(), "VAT5");

    // A purchase counts negative: -100 - 7.5 = -107.5. Its number and date are those of the
    // supplier's document, not of the voucher.
    const QSqlRecord purchase = only("SELECT * FROM VI_TAX WHERE TRAN_CODE = 2 AND VOUCHER_NO = 108");
    EXPECT_EQ(purchase.value("INV_NO").toString(), "BILL-9");
    EXPECT_EQ(purchase.value("INV_DATE").toDate(), QDate(2024, 2, 5));
    EXPECT_DOUBLE_EQ(purchase.value("AMOUNT").toDouble(), -100);
    EXPECT_DOUBLE_EQ(purchase.value("TAX_AMOUNT").toDouble(), -7.5);
    EXPECT_DOUBLE_EQ(purchase.value("NET_AMOUNT").toDouble(), -107.5);
    EXPECT_EQ(purchase.value("TAX_CODE").toString(), "VAT10") << "the line with the highest rate";
    EXPECT_DOUBLE_EQ(purchase.value("TAX_PERC").toDouble(), 10);

    // The base is worked back from the tax, 30 / 5 percent = 600, and is negative on the debit
    // side. NET_AMOUNT is the line's own 30, not base plus tax. SALES has no PARTYMAS row, so
    // VAT_NO is NULL.
    const QSqlRecord journal = only("SELECT * FROM VI_TAX WHERE TRAN_CODE = 5 AND VOUCHER_NO = 104");
    EXPECT_EQ(journal.value("AC_NAME").toString(), "SALES");
    EXPECT_TRUE(journal.value("VAT_NO").isNull());
    EXPECT_DOUBLE_EQ(journal.value("AMOUNT").toDouble(), -600);
    EXPECT_DOUBLE_EQ(journal.value("TAX_AMOUNT").toDouble(), -30);
    EXPECT_DOUBLE_EQ(journal.value("NET_AMOUNT").toDouble(), -30);
}

TEST_F(LedgerViews, TaxLinesListBaseLinesOfAccountsVouchersAndTaxLinesOfOtherModules)
{
    // One row, so the tax line of this accounts voucher is not listed. The tax is worked out on
    // the sales line, 350 x 5 percent = 17.5, and the header's discount is not taken off, unlike
    // in VI_TAX.
    const QSqlRecord sale = only("SELECT * FROM VI_TAX2 WHERE TRAN_CODE = 1 AND VOUCHER_NO = 102");
    EXPECT_EQ(sale.value("INV_NO").toString(), "102");
    EXPECT_EQ(sale.value("AC_NAME").toString(), "CUSTOMER A");
    EXPECT_EQ(sale.value("CR_NO").toString(), "CR-1");
    EXPECT_DOUBLE_EQ(sale.value("AMOUNT").toDouble(), 350);
    EXPECT_DOUBLE_EQ(sale.value("TAX_AMOUNT").toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(sale.value("NET_AMOUNT").toDouble(), 367.5);

    // Sorted as text, VAT10 comes before VAT5.
    const std::vector<QSqlRecord> purchase = rows("SELECT * FROM VI_TAX2 WHERE TRAN_CODE = 2 AND VOUCHER_NO = 108 ORDER BY TAX_CODE");
    ASSERT_EQ(purchase.size(), 2u);
    EXPECT_EQ(purchase[0].value("TAX_CODE").toString(), "VAT10");
    EXPECT_DOUBLE_EQ(purchase[0].value("AMOUNT").toDouble(), -50);
    // Tax is given per line, 50 x 10 percent and 50 x 5 percent, though the voucher posts a single
    // tax line of 7.5.
    EXPECT_DOUBLE_EQ(purchase[0].value("TAX_AMOUNT").toDouble(), -5);
    EXPECT_DOUBLE_EQ(purchase[1].value("TAX_AMOUNT").toDouble(), -2.5);
    EXPECT_EQ(purchase[1].value("INV_NO").toString(), "BILL-9");
    EXPECT_EQ(purchase[1].value("NARRATION").toString(), "PURCHASE 108");

    // From module S the tax line of 5 is listed, and its base is 5 / 5 percent = 100.
    const QSqlRecord shipping = only("SELECT * FROM VI_TAX2 WHERE TRAN_CODE = 1 AND VOUCHER_NO = 109");
    EXPECT_DOUBLE_EQ(shipping.value("TAX_AMOUNT").toDouble(), 5);
    EXPECT_DOUBLE_EQ(shipping.value("AMOUNT").toDouble(), 100);
    EXPECT_DOUBLE_EQ(shipping.value("NET_AMOUNT").toDouble(), 105);
}

TEST_F(LedgerViews, VoucherListShowsLinesOfReceiptsAndJournalsAndHeadersOfInvoices)
{
    // The receipt is listed by its line, so the account is the customer and not the bank of the
    // header.
    const QSqlRecord receipt = only("SELECT * FROM VI_ACCTTRANSLIST WHERE TRAN_CODE = 3 AND TRAN_NO = 103");
    EXPECT_EQ(receipt.value("AC_CODE").toString(), "12010001");
    EXPECT_EQ(receipt.value("NARRATION").toString(), "FROM A");
    EXPECT_DOUBLE_EQ(receipt.value("DRAMT").toDouble(), 0);
    EXPECT_DOUBLE_EQ(receipt.value("CRAMT").toDouble(), 50);

    // The invoice has two lines but one row, taken from the header: 367.5 less 17.5 is 350 on the
    // debit side.
    const QSqlRecord invoice = only("SELECT * FROM VI_ACCTTRANSLIST WHERE TRAN_CODE = 1 AND TRAN_NO = 102");
    EXPECT_EQ(invoice.value("AC_CODE").toString(), "12010001");
    EXPECT_DOUBLE_EQ(invoice.value("AMOUNT").toDouble(), 350);
    EXPECT_DOUBLE_EQ(invoice.value("DRAMT").toDouble(), 350);
    EXPECT_DOUBLE_EQ(invoice.value("CRAMT").toDouble(), 0);

    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_ACCTTRANSLIST WHERE TRAN_CODE = 5 AND TRAN_NO = 104").toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_ACCTTRANSLIST WHERE TRAN_CODE = 0").toInt(), 0);
}

TEST_F(LedgerViews, AllocationsAreListedOnlyWhenBothVouchersExist)
{
    const QString insert = "INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
                           "AC_CODE, APPL_AMOUNT, CONV_FACTOR) VALUES (?, ?, ?, ?, ?, ?, '12010001', 50, 1)";
    // The first allocation joins invoice 102 to receipt 103. The second points at a receipt 999
    // and the third starts from a receipt 998, neither of which exists, so each side of the check
    // is tried.
    run(insert, {1, 102, 999, 3, 103, 1});
    run(insert, {1, 102, 999, 3, 999, 1});
    run(insert, {3, 998, 1, 1, 102, 999});

    const QSqlRecord allocation = only("SELECT * FROM VI_BILLALLO");
    EXPECT_EQ(allocation.value("ALLOC_TRAN_NO").toInt(), 103);
    // 10:30 is the invoice's time, so the date comes from the TRAN_CODE side of the allocation and
    // keeps its time.
    EXPECT_EQ(allocation.value("VOUCHER_DATE").toDateTime(), QDateTime(QDate(2024, 2, 10), QTime(10, 30)));
    EXPECT_EQ(allocation.value("TRAN_TYPE").toString(), "N");
}

TEST_F(LedgerViews, AccountListHasGroupedAccountsWithTheirPartyContact)
{
    const QSqlRecord customer = only("SELECT * FROM VI_ACCTMASTER WHERE AC_CODE = '12010001'");
    EXPECT_EQ(customer.value("SUBGROUP_TYPE").toString(), "R");
    EXPECT_EQ(customer.value("CONTACT_PERSON").toString(), "MR A");
    EXPECT_EQ(customer.value("POBOX").toString(), "PO 11");
    EXPECT_EQ(customer.value("TEL2").toString(), "222");
    EXPECT_EQ(customer.value("FAX").toString(), "333");

    // No party row exists for the bank; it must still be listed, with NULL in the contact column.
    const QSqlRecord bank = only("SELECT * FROM VI_ACCTMASTER WHERE AC_CODE = '11010001'");
    EXPECT_EQ(bank.value("SUBGROUP_TYPE").toString(), "B");
    EXPECT_TRUE(bank.value("CONTACT_PERSON").isNull());
    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_ACCTMASTER WHERE AC_CODE = '99990001'").toInt(), 0);
}

} // namespace
} // namespace company::tests
