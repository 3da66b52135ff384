/*
 * Adds currencies, invoices and receipts to the voucher fixture for the allocation tests, and
 * reads and saves open items. Invoices and receipts are written for one customer on opposite
 * sides, so they can be allocated against each other. A stored receipt becomes a loaded working
 * set, in which a test selects an item and then saves; the receipt must be written first.
 */
#include "AllocationFixture.h"

#include "accounts/vouchers/BillAllocation.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

void AllocationFixture::SetUp()
{
    VoucherFixture::SetUp();
    // Matching on the code turns the insert into an update when the currency already exists.
    exec("UPDATE OR INSERT INTO CURRENCY (CURRENCY_CODE, CURRENCY_NAME, CONV_FACTOR, DECIMALS, TAX_ENABLED) "
         "VALUES ('USD', 'US Dollar', 3.6725, 2, 'N') MATCHING (CURRENCY_CODE)");
    exec("UPDATE OR INSERT INTO CURRENCY (CURRENCY_CODE, CURRENCY_NAME, CONV_FACTOR, DECIMALS, TAX_ENABLED) "
         "VALUES ('BHD', 'Bahraini Dinar', 9.75, 3, 'N') MATCHING (CURRENCY_CODE)");
    // Comes after both writes, so that what the module reads from here on includes the two
    // currencies.
    module->CurrenciesChanged();
}

void AllocationFixture::invoice(int no, double amount, const QString& currency, double rate, const QDate& date) const
{
    writeVoucher({.code = 1, .no = no, .voucherNo = no, .date = date, .account = Customer, .amount = amount,
                  .lines = {{1, Sales, "C", amount}}, .currency = currency, .rate = rate});
}

void AllocationFixture::receipt(int no, double amount, const QString& currency, double rate, const QDate& date) const
{
    writeVoucher({.code = 3, .no = no, .voucherNo = no, .date = date, .account = Bank, .amount = amount,
                  .lines = {{1, Customer, "C", amount}}, .currency = currency, .rate = rate});
}

AllocationFixture::Item AllocationFixture::item(int code, int no, int serial) const
{
    QSqlQuery q = platform::db::execute(db(),
                                        "SELECT AMOUNT, FC_AMOUNT, BAL_AMOUNT, BAL_FC_AMOUNT, ALLOC_TAG FROM UNALLOC "
                                        "WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?",
                                        {code, no, serial});
    // A missing item comes back as a default Item and does not fail the test by itself.
    if (!q.next())
        return {};
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
            q.value(4).toString()};
}

std::unique_ptr<TAllocationWorkingSet> AllocationFixture::workingSet(int receiptNo, allocation::Screen screen)
{
    QSqlQuery q = platform::db::execute(db(),
                                        "SELECT H.CURRENCY_CODE, H.CONV_RATE, D.FC_AMOUNT FROM TRANHEAD H JOIN TRANDET D "
                                        "ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO AND D.SERIAL_NO = 1 "
                                        "WHERE H.TRAN_CODE = 3 AND H.TRAN_NO = ?",
                                        {receiptNo});
    // The call to next() also moves the query onto the row whose values are read below.
    EXPECT_TRUE(q.next()) << "receipt " << receiptNo;
    allocation::AllocatingLine line{.acCode = Customer, .tranCode = 3, .tranNo = receiptNo, .serialNo = 1,
                                    .drCr = QStringLiteral("C"), .currencyCode = q.value(0).toString(),
                                    .rate = q.value(1).toDouble(), .fcAmount = Money::fromDouble(q.value(2).toDouble()),
                                    .finYrCode = 2};
    auto set = std::make_unique<TAllocationWorkingSet>(*module, screen, line);
    // Only this screen gets a limit here: a receipt of 500 with 200 allocated by others has 300
    // left.
    if (screen == allocation::Screen::Allocation)
        set->ToAllocFcAmount =
            line.fcAmount - allocation::AllocatedByOthers(db(), Customer, 3, receiptNo, 1);
    set->LoadOpenItems();
    return set;
}

void AllocationFixture::go(TAllocationWorkingSet& set, int code, int no)
{
    // A failed ASSERT leaves only this function, so the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(set.cdsUnalloc.Locate("TRAN_CODE;TRAN_NO", QVariantList{code, no})) << code << "/" << no;
}

QString AllocationFixture::save(TAllocationWorkingSet& set)
{
    const QSqlDatabase accounts = AccountsConnection();
    // Balances are checked before any changed row is stored, both inside the one transaction.
    return allocation::SaveInOwnTransaction(accounts, [&] {
        set.CheckBalances();
        set.StoreChangedRows(accounts);
    });
}
