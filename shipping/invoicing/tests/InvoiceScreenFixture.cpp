/*
 * Seeds the scratch company and drives the invoice screen for the tests built on this fixture. The
 * seed rows are handed to the session as it is constructed, so SetUp runs afterwards, on a program
 * already started. The helpers work on the data module's header and line datasets, which hold the
 * unsaved entry, while the SQL helpers see what is stored in the session's database.
 */
#include "InvoiceScreenFixture.h"

#include "platform/db/Query.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_InvBase.h"

#include <QAbstractButton>

testkit::ProgramOptions InvoiceScreenFixture::withJob()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES "
                                  "(?, 'Gulf Traders', '1201', 'Omar')",
                              {Customer});
        platform::db::execute(db, "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                  "VALUES (?, ?, 'SI', '2023-03-01', 'O', 'SI')",
                              {JobKey, JobNo});
        platform::db::execute(db, "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (?, 1, 'HBL-1')", {JobKey});
    };
    return options;
}

void InvoiceScreenFixture::SetUp()
{
    ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
    // Lines are typed as narrations, not picked from the charges.
    exec("UPDATE S_SETUP SET INVDET_CHARGES_DROPDOWN = 'N'");
    // The setting was changed by SQL, behind the data module, so the setup is loaded again.
    dmShipping().LoadShippingSetup();
}

TS_InvBaseForm* InvoiceScreenFixture::open(int tranCode, bool newForHouse, bool invoicedBefore)
{
    TdmShipping& dm = dmShipping();
    if (newForHouse) {
        // The hand-over has to be set before the form is opened, because the screen reads it while
        // opening.
        dm.AVoucher = -1;
        dm.LastJobType = QStringLiteral("SI");
        dm.LJobNo = JobNo;
        dm.LastJobKey = JobKey;
        dm.AHouseKey = 1;
        dm.AInvoiceTo = Customer;
    }
    // Codes 1, 21 and 11 have their own form number; any other code gets 21300010.
    const int formNo = tranCode == 1 ? 21000001 : tranCode == 21 ? 21100021 : tranCode == 11 ? 21200011 : 21300010;
    const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
    if (invoicedBefore) {
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_FALSE(opened.messages.isEmpty());
        for (const QString& message : opened.messages)
            EXPECT_TRUE(message.startsWith(QStringLiteral("This Job is already invoiced!"))) << message.toStdString();
    } else {
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    }
    // Null when nothing was opened or the screen is of another class, so callers check it first.
    return qobject_cast<TS_InvBaseForm*>(opened.screen);
}

void InvoiceScreenFixture::addLine(double weight, double rate)
{
    platform::db::ClientDataSet& lines = dmShipping().cdsInvDet;
    // The line's total is left to the program: 2 x 50 is expected to come out as 100.
    lines.Append();
    lines.FieldByName(QStringLiteral("NARRATION")).SetValue(QStringLiteral("OCEAN FREIGHT"));
    lines.FieldByName(QStringLiteral("WEIGHT")).SetValue(weight);
    lines.FieldByName(QStringLiteral("RATE")).SetValue(rate);
    lines.Post();
}

QStringList InvoiceScreenFixture::click(QAbstractButton* button)
{
    // Returns the messages and dialog titles shown during the click; an empty list means it passed
    // silently.
    return session.runAsUserAction([button] { button->click(); });
}

platform::db::Field& InvoiceScreenFixture::hdr(const char* name) const
{
    return dmShipping().cdsInvHdr.FieldByName(QLatin1String(name));
}

QVariant InvoiceScreenFixture::value(const QString& sql, const QVariantList& params) const
{
    return platform::db::selectValue(session.database(), sql, params);
}

void InvoiceScreenFixture::exec(const QString& sql, const QVariantList& params) const
{
    platform::db::execute(session.database(), sql, params);
}

QVariant InvoiceScreenFixture::counter(int tranCode) const
{
    return value("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = ? AND FIN_YR_CODE = 1", {tranCode});
}
