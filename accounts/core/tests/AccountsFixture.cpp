/*
 * Gives each test its own ledger company and tears it down again. SetUp redirects the settings,
 * opens two named connections to one embedded database, grants the rights and only then makes the
 * module. A test next calls openCompany, which writes the base rows once and hands the module a
 * session for a year. The writing helpers all go through exec on the fixture's own connection, so
 * tests compare what the module did with rows read outside its sets.
 */
#include "AccountsFixture.h"

#include "platform/money/Rounding.h"

#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionEvents.h"
#include "app/shared/UserRights.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testkit/TestCredentials.h"

#include <QApplication>
#include <QKeyEvent>

using namespace platform::db;

void AccountsFixture::SetUp()
{
    SetRegistryFile(settings_.filePath(QStringLiteral("settings.ini")));
    const ConnectionSettings settings{DatabaseName::embedded(company_.path()), testkit::testCredentials()};
    openConnection(QString::fromLatin1(connection_names::Accounts), settings);
    openConnection(QString::fromLatin1(connection_names::Second), settings);
    gvPkgCode = QStringLiteral("AC");
    gvCanAdd = gvCanEdit = gvCanDelete = gvCanPrint = gvCanView = true;
    module = std::make_unique<TdmAccounts>();
}

void AccountsFixture::TearDown()
{
    // The module's sets hold the connections; they go first.
    module.reset();
    // The search form keeps its last result outside the module, so resetting the module does not
    // free it; it has to go while its connection is still open.
    TSearchExForm::ReleaseLastResult();
    closeConnection(QString::fromLatin1(connection_names::Accounts));
    closeConnection(QString::fromLatin1(connection_names::Second));
}

QVariant AccountsFixture::value(const QString& sql, const QVariantList& params) const
{
    return selectValue(db(), sql, params);
}

void AccountsFixture::exec(const QString& sql, const QVariantList& params) const
{
    execute(db(), sql, params);
}

void AccountsFixture::openCompany(int year)
{
    // A second call, usually for the other year, only changes the session; writing the company
    // again would repeat C1 and both years.
    if (!companyWritten_)
        writeCompany();
    companyWritten_ = true;
    SessionValues values;
    values.userId = QStringLiteral("ADMIN");
    values.period.companyCode = QStringLiteral("C1");
    values.period.finYrCode = year;
    values.period.periods = 12;
    values.period.startMonth = 1;
    values.period.endMonth = 12;
    // Year codes count from 2022, so 1 is 2023 and 2 is 2024. writeCompany uses the same sum for
    // its rows and the two must agree.
    values.period.startYear = values.period.endYear = 2022 + year;
    values.period.baseCurrency = QStringLiteral("AED");
    values.period.trStDate = QDate(2022 + year, 1, 1);
    values.period.trEnDate = QDate(2022 + year, 12, 31);
    values.baseCurrencyDecimals = 2;
    module->SessionOpened(values);
    gvFinYrCode = year;
}

void AccountsFixture::writeCompany() const
{
    exec("INSERT INTO COMPANY (COMPANY_CODE, COMPANY_NAME, BC_CODE) VALUES ('C1', 'First', 'AED')");
    for (int y = 1; y <= 2; ++y) {
        exec("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
             "VALUES (?, 1, ?, 12, ?, 12, 'O')",
             {y, 2022 + y, 2022 + y});
        for (int month = 1; month <= 12; ++month) {
            const QDate start(2022 + y, month, 1);
            // The end date is the first of the next month less a day, which handles leap years: 1
            // February 2024 gives 1 March, then 29 February.
            exec("INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) VALUES (?, ?, ?, ?, 0)",
                 {y, month, start, start.addMonths(1).addDays(-1)});
        }
    }
    // The party's row makes its bill-wise account.
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES (?, 'Gulf Traders', '1201', 'Omar')",
         {Customer});
}

void AccountsFixture::writeVoucher(const Voucher& v) const
{
    Transaction save(db());
    exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
         "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 'N')",
         {v.code, v.no, v.year, v.voucherNo, v.date, v.dueDate.isValid() ? QVariant(v.dueDate) : QVariant(v.date),
          v.account, v.currency, v.rate, v.amount, RoundN(2, v.amount * v.rate), v.side, v.status});
    // Each line is rounded on its own. At rate 3.6725 a header of 1.00 becomes 3.67 but two lines
    // of 0.50 become 1.84 each, 3.68 together, so tests with a rate need amounts that still
    // balance.
    for (const VoucherLine& l : v.lines)
        exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
             "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
             {v.code, v.no, l.serial, l.account, l.side, l.amount, RoundN(2, l.amount * v.rate)});
    save.commit();
}

void AccountsFixture::allocate(int code, int no, int serial, int itemCode, int itemNo, int itemSerial,
                               double amount) const
{
    // One amount serves as both base and currency amount with factor 1, so this suits vouchers in
    // the base currency.
    exec("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
         "AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 'C')",
         {code, no, serial, itemCode, itemNo, itemSerial, Customer, amount, amount});
}

void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}
