/*
 * Puts a new or saved journal into the voucher fixture's sets and attaches rules built on the
 * module for that journal type. A test has to open a journal before it saves one, because the save
 * asks the current rules first and reaches the voucher save only if they agree. The rules last
 * until the next opening or the tear-down.
 */
#include "JournalFixture.h"

#include "app/shared/SingleInstance.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

void JournalFixture::SetUp()
{
    VoucherFixture::SetUp();
}

void JournalFixture::TearDown()
{
    // The rules were built on the module, so they go before the base fixture tears down.
    rules.reset();
    VoucherFixture::TearDown();
}

void JournalFixture::beginJournal(int tranCode)
{
    rules.reset();
    openVoucher(tranCode, 0);
    rules = std::make_unique<journal::TJournalRules>(*module, tranCode);
    header().Append();
}

void JournalFixture::openJournal(int tranCode, int tranNo)
{
    rules.reset();
    openVoucher(tranCode, tranNo);
    rules = std::make_unique<journal::TJournalRules>(*module, tranCode);
}

bool JournalFixture::saveJournal()
{
    if (!rules->CheckBeforeSave()) {
        ui::ShowInformation(journal::Mismatch);
        return false;
    }
    return saveVoucher();
}

void JournalFixture::addJournalType(int tranCode) const
{
    QStringList columns;
    for (QSqlQuery q = platform::db::execute(db(), "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                   "WHERE RDB$RELATION_NAME = 'TRANCTRL' ORDER BY RDB$FIELD_POSITION");
         q.next();)
        columns << q.value(0).toString();
    QStringList copied = columns;
    // The anchors limit the swap to the column named exactly TRAN_CODE. For type 7 the select list
    // has 7 in that place, and every other column is copied from the row of type 5.
    copied.replaceInStrings(QRegularExpression(QStringLiteral("^TRAN_CODE$")), QString::number(tranCode));
    exec(QStringLiteral("INSERT INTO TRANCTRL (%1) SELECT %2 FROM TRANCTRL WHERE TRAN_CODE = 5")
             .arg(columns.join(QLatin1Char(',')), copied.join(QLatin1Char(','))));
}

void JournalFixture::writeCurrency(const QString& code, double rate) const
{
    exec("UPDATE OR INSERT INTO CURRENCY (CURRENCY_CODE, CURRENCY_NAME, CONV_FACTOR, DECIMALS, TAX_ENABLED) "
         "VALUES (?, ?, ?, 2, 'N') MATCHING (CURRENCY_CODE)",
         {code, code, rate});
    module->CurrenciesChanged();
}
