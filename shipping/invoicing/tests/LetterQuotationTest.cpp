// The letter quotation screen in the program's main window on a scratch company: it opens on the
// latest letter (none at first), saves a letter with the company added to the address list once,
// prints it to a preview, refuses to join a save that is still open, and keeps the letter on
// screen when the database refuses it; a new letter's date lies in the open year.
#include "app/MainForm.h"
#include "app/base/PreviewRBForm.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SessionEvents.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DbRichEdit.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_Quotation.h"
#include "testkit/ProgramSession.h"

#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using platform::db::DataSetState;

// The session is a member, and the test framework builds a new fixture object for each test, so
// letters, closed periods and constraints are set up anew by the test that needs them.
class LetterQuotation : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests may assume a
    // signed-in session.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }

    // The cast gives null when no screen opened or another kind of screen did, so callers assert
    // on the result before using it. Messages during opening count as a failure but do not stop
    // the test.
    TS_QuotationForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 21600087, "Quotation");
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TS_QuotationForm*>(opened.screen);
    }
    // Clears the session's answers first, so that none left from an earlier action applies to this
    // click. A disabled button ignores click(), so an empty result alone does not prove that a
    // save ran; the tests also look in the tables.
    QStringList click(QPushButton* button)
    {
        session.answers().clear();
        return session.runAsUserAction([button] { button->click(); });
    }
    // Reads the tables by SQL and not through the screen's dataset, so the tests see what was
    // stored and not what is merely on screen.
    QVariant value(const QString& sql, const QVariantList& params = {}) const
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // Refers to the field of the shipping module's shared dataset, which the screen edits too. A
    // value set here goes into the current record, so New or Edit must come first.
    static platform::db::Field& quote(const char* name) { return dmShipping().cdsQuote.FieldByName(QLatin1String(name)); }
    // A new letter to the company entered on the screen; what its Save showed.
    QStringList write(TS_QuotationForm* screen, const QString& company, const QString& contact, const QString& subject)
    {
        // New must precede the field values, because they are written into the record it inserts.
        // Its messages are dropped; only those of Save are returned.
        click(screen->btnNew);
        quote("COMPANY").SetValue(company);
        quote("CONTACT").SetValue(contact);
        quote("SUBJECT").SetValue(subject);
        quote("QFROM").SetValue("SALES DESK");
        quote("BODY").SetValue("<p>We are pleased to quote <b>door to door</b> delivery.</p>");
        return click(screen->btnSave);
    }
    int addresses(const QString& company) const
    {
        return value("select count(*) from S_QUOMAS where COMPANY = ?", {company}).toInt();
    }

    // Lives as long as the fixture object: it exists before SetUp runs and is destroyed after the
    // test body.
    testkit::ProgramSession session;
};

// Three letters to two companies must leave three rows in S_QUOTE but two in S_QUOMAS. The second
// ACME letter names MARY, yet the address row keeps JOHN, so a later letter neither adds to nor
// changes an existing address.
TEST_F(LetterQuotation, LettersAreSavedWithEachCompanyOnTheAddressListOnceAndPrinted)
{
    TS_QuotationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Quotation");
    EXPECT_TRUE(dmShipping().cdsQuote.IsEmpty()) << "no letter yet";

    EXPECT_EQ(write(screen, "ACME TRADING", "JOHN", "RATES TO JEDDAH"), QStringList());
    EXPECT_EQ(write(screen, "ACME TRADING", "MARY", "RATES TO DUBAI"), QStringList());
    EXPECT_EQ(write(screen, "BETA LOGISTICS", "ALI", "WAREHOUSING"), QStringList());
    EXPECT_EQ(value("select count(*) from S_QUOTE").toInt(), 3);
    EXPECT_EQ(addresses("ACME TRADING"), 1);
    EXPECT_EQ(value("select CONTACT from S_QUOMAS where COMPANY = 'ACME TRADING'").toString(), "JOHN");
    EXPECT_EQ(addresses("BETA LOGISTICS"), 1);
    // No reference was entered. A null column also converts to an empty string, so this holds for
    // either.
    EXPECT_EQ(value("select REFERENCE from S_QUOTE where SUBJECT = 'WAREHOUSING'").toString(), "");
    EXPECT_EQ(value("select QUOTEKEY from S_QUOTE where SUBJECT = 'WAREHOUSING'").toInt(), 3);

    // What is typed into a text block is kept as formatted text.
    click(screen->btnEdit);
    // The text is typed as plain text, but the block is stored as an HTML document. The check
    // below therefore looks for fragments and does not compare the whole value, which also holds
    // generated markup.
    screen->edCONCLUSION->setPlainText("Valid for thirty days.");
    EXPECT_EQ(click(screen->btnSave), QStringList());
    const QString conclusion = value("select CONCLUSION from S_QUOTE where SUBJECT = 'WAREHOUSING'").toString();
    EXPECT_TRUE(conclusion.contains("<html") && conclusion.contains("Valid for thirty days.")) << conclusion.toStdString();

    // The screen opens again on the latest letter.
    screen->close();
    screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(quote("SUBJECT").AsString(), "WAREHOUSING");

    // Printed through the shipping report module's letter, shown in a preview tab.
    EXPECT_EQ(click(screen->btnPrint), QStringList());
    // Printing must bring the preview to the front, since the page is looked up by the current
    // tab. The null steps that follow turn a wrong tab into a failed assertion and not a crash.
    TMainForm& main = session.main();
    const int current = main.cxPgMain->currentIndex();
    EXPECT_EQ(main.cxPgMain->tabText(current), "Preview: Quotation");
    TTabSheet* sheet = main.page(current);
    auto* preview = sheet ? qobject_cast<TPreviewRBForm*>(sheet->screen.data()) : nullptr;
    ASSERT_NE(preview, nullptr);
    // The pieces of text on the first page are joined with a bar, so each expected phrase has to
    // lie within one piece. "door to door" was entered in bold and must be found without its tags.
    const QString text = preview->preview->document().pageTexts(0).join('|');
    for (const char* expected : {"BETA LOGISTICS", "ALI", "WAREHOUSING", "SALES DESK", "door to door", "THANKS AND REGARDS"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

// The date is clamped to the open period: 1 March 2024 lies after it and gives its end, 1 June
// 2022 lies before it and gives its start, and 20 May 2023 lies inside and stays.
TEST_F(LetterQuotation, ANewLettersDateIsTheWorkingDateMovedIntoTheOpenYear)
{
    TS_QuotationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    const struct {
        QDate workDate, expected;
    } cases[] = {{QDate(2024, 3, 1), gvOpenPeriod.trEnDate},
                 {QDate(2022, 6, 1), gvOpenPeriod.trStDate},
                 {QDate(2023, 5, 20), QDate(2023, 5, 20)}};
    for (const auto& c : cases) {
        SessionValues values;
        values.userId = gvUserID;
        values.period = gvOpenPeriod;
        values.workDate = c.workDate;
        values.yearChanged = true;
        // The module is told of a session that differs in its working date while user and period
        // stay the same, so the result depends on the date alone. This has to come before New,
        // which fills in QDATE.
        dmShipping().SessionOpened(values);
        click(screen->btnNew);
        EXPECT_EQ(quote("QDATE").AsDateTime().date(), c.expected) << c.workDate.toString(Qt::ISODate).toStdString();
        // Drops the unsaved letter so that the next case starts from browsing; the check after the
        // loop confirms that nothing is left in edit.
        click(screen->btnUndo);
    }
    EXPECT_EQ(dmShipping().cdsQuote.State(), DataSetState::Browse);
}

// The period matters only when the save has to add an address row. NEW CO is refused, while the
// third letter goes to ACME, already listed by the first, and is saved: two letters in the end.
TEST_F(LetterQuotation, AClosedPeriodStopsOnlyALetterToANewCompany)
{
    TS_QuotationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(write(screen, "ACME TRADING", "JOHN", "FIRST"), QStringList());
    // Without a condition this closes every period, so the outcome does not depend on the letter's
    // date.
    platform::db::execute(session.database(), "update PERIODS set CLOSED = 1");
    EXPECT_EQ(write(screen, "NEW CO", "ANN", "SECOND"),
              QStringList{"Error: Period is Closed, Can't create/alter transaction."});
    EXPECT_EQ(dmShipping().cdsQuote.State(), DataSetState::Insert) << "the letter stays on screen";
    EXPECT_EQ(addresses("NEW CO"), 0);
    click(screen->btnUndo);
    EXPECT_EQ(write(screen, "ACME TRADING", "JOHN", "THIRD"), QStringList());
    EXPECT_EQ(value("select count(*) from S_QUOTE").toInt(), 2);
}

// One letter is saved three times without being typed again: refused while another transaction is
// open, rolled back by a constraint, then accepted. Each failure must leave the record in edit for
// the next attempt to work.
TEST_F(LetterQuotation, ASaveRefusedOrFailedWritesNeitherTableAndKeepsTheLetter)
{
    TS_QuotationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // Another save still holds the connection: this one does not join it.
    {
        // The inner block limits the life of this transaction. It is never committed, and it must
        // end before the next save or that one would be refused too.
        platform::db::Transaction other(AccountsConnection());
        const QStringList shown = write(screen, "ACME TRADING", "JOHN", "HELD");
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.front().startsWith("Another save is still in progress")) << shown.front().toStdString();
        EXPECT_EQ(dmShipping().cdsQuote.State(), DataSetState::Insert);
    }
    EXPECT_EQ(value("select count(*) from S_QUOTE").toInt(), 0);

    // The database refuses the letter after the address row went in: both are rolled back.
    platform::db::execute(session.database(), "alter table S_QUOTE add constraint CK_NO_FAIL check (SUBJECT <> 'FAIL')");
    // Only the subject changes, with no New in between, because the refused letter is still the
    // record being inserted.
    quote("SUBJECT").SetValue("FAIL");
    const QStringList shown = click(screen->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith("Error: ")) << shown.front().toStdString();
    EXPECT_EQ(value("select count(*) from S_QUOTE").toInt(), 0);
    EXPECT_EQ(addresses("ACME TRADING"), 0);
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "the letter is still being edited";

    // A subject the constraint allows lets the same letter through. The single address row shows
    // that the failed attempts left none behind.
    quote("SUBJECT").SetValue("RATES");
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(value("select SUBJECT from S_QUOTE").toString(), "RATES");
    EXPECT_EQ(addresses("ACME TRADING"), 1);
}

} // namespace
