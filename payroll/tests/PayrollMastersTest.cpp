// The small payroll masters in the program's main window on a scratch company, each opened from
// its payroll form number: a row numbered from its generator and saved through the screen's own
// save, an empty name refused with the screen's text, a row in use refused on delete, and the
// pay components' display order moved up and down.
#include "accounts/core/SmallMaster.h"
#include "payroll/E_Payments.h"
#include "platform/db/Query.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Joins the messages shown into one text, so comparing with "" means that nothing was shown, and a
// failure prints what was.
std::string text(const QStringList& shown)
{
    return shown.join('|').toStdString();
}

class PayrollMastersTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running without a signed-in session.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << text(session.messages()); }

    // Work locations and leave types are on the menu while timesheets are in use; the caption
    // stands in for the menu's when they are not.
    TSmallMasterForm* open(int formNo, const QString& caption = {})
    {
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), formNo, caption);
        EXPECT_TRUE(opened.messages.isEmpty()) << text(opened.messages);
        // Gives null when the form did not open or is of another class, so callers assert on the
        // result before using it.
        return qobject_cast<TSmallMasterForm*>(opened.screen);
    }
    // Runs the click through the session, which hands back the messages shown meanwhile; a bare
    // click would leave them unchecked.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }

    testkit::ProgramSession session;
};

// Takes each master through the same round: open, New, fill all but the name, a refused save, the
// name, a good save, then a look at the stored row. The row is read with SQL from the database,
// not from the screen's dataset, so it proves that the save was written.
TEST_F(PayrollMastersTest, EachMasterNumbersAndSavesItsRowAndRefusesAnEmptyName)
{
    struct Case
    {
        int formNo;
        const char* screenClass;
        const char* caption;  // the menu's
        std::vector<std::pair<QString, QVariant>> typed;  // the last is the name, left empty first
        const char* emptyName;
        // The fields are concatenated, and SQL makes the whole text null if one of them is null,
        // so a column left unset fails the comparison too.
        const char* written;  // the new row, as text
    };
    const Case cases[] = {
        {102, "TE_PositionForm", "Position", {{"POSITIONDESC", "Driver"}}, "Position Description cannot be empty.",
         "select POSITIONID || '/' || POSITIONDESC from E_POSITIONS where POSITIONDESC = 'Driver'"},
        {103, "TE_PaymentsForm", "Payment", {{"PAYMENTCODE", "TRP"}, {"PAYMENTDESC", "Transport"}},
         "Payment Name cannot be empty.",
         "select PAYMENTID || '/' || PAYMENTCODE || '/' || AC_CODE || '/' || PAYTYPE || '/' || BASICPAY || '/' || "
         "DISPLAY_ORDER from E_PAYMENTS where PAYMENTDESC = 'Transport'"},
        {104, "TE_DocumentsForm", "Document", {{"DOC_CODE", "VISA"}, {"DOC_NAME", "VISA"}},
         "Document Name cannot be empty.", "select DOC_CODE || '/' || DOC_NAME from E_DOCUMENTS where DOC_CODE = 'VISA'"},
        {106, "TE_WorkLocationForm", "Work Location", {{"LOC_NAME", "Jebel Ali Yard"}}, "Location Name cannot be empty.",
         "select LOC_ID || '/' || LOC_NAME || '/' || ISACTIVE from E_WORKLOCATION"},
        {107, "TE_LeaveMasForm", "Leave", {{"LEAVE_NAME", "MATERNITY"}}, "Leave Name cannot be empty.",
         "select LEAVE_ID || '/' || LEAVE_NAME || '/' || PAID_LEAVE from E_LEAVEMAS where LEAVE_NAME = 'MATERNITY'"},
    };
    // The new component's account is the salary account of the payroll settings.
    ASSERT_EQ(value("select SALARY_AC_CODE from E_SETTINGS").toString(), "51010001");
    // In the same order as the cases above; a new case needs its row here at the same place. The
    // leading numbers come from the generators, and the new pay component takes its own number,
    // 52, as display order, which puts it after the existing ones.
    const char* const written[] = {"18/Driver", "52/TRP/51010001/1/0/52", "VISA/VISA", "1/Jebel Ali Yard/1", "6/MATERNITY/0"};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TSmallMasterForm* screen = open(c.formNo, QString::fromLatin1(c.caption));
        ASSERT_NE(screen, nullptr);
        EXPECT_STREQ(screen->metaObject()->className(), c.screenClass);
        EXPECT_EQ(screen->windowTitle(), c.caption);
        ASSERT_EQ(text(click(screen->btnNew)), "");
        ClientDataSet& rows = *screen->dsEntry();
        // Leaves out the last field, the name. For the payment only PAYMENTCODE is filled at this
        // point; a master with a single field skips the loop and is saved wholly empty.
        for (size_t i = 0; i + 1 < c.typed.size(); ++i)
            rows.FieldByName(c.typed[i].first).SetValue(c.typed[i].second);
        EXPECT_EQ(text(click(screen->btnSave)), c.emptyName);
        EXPECT_TRUE(screen->btnSave->isEnabled()) << "the entry stays";
        // Completes the entry that was just refused, without pressing New again, so the second
        // save also shows that the refusal lost nothing.
        rows.FieldByName(c.typed.back().first).SetValue(c.typed.back().second);
        EXPECT_EQ(text(click(screen->btnSave)), "");
        EXPECT_EQ(value(c.written).toString().toStdString(), written[n++]);
        // Closes the screen before the next master is opened, and a message on closing would mean
        // that unsaved changes were left.
        ASSERT_EQ(text(click(screen->CloseBtn)), "");
    }
}

// Puts one position, one pay component and one document type in use, then tries on each screen to
// delete the used row and an unused one. The second attempt shows that the refusal comes from the
// use and not from the screen refusing every delete.
TEST_F(PayrollMastersTest, ARowThatEmployeesUseIsNotDeleted)
{
    platform::db::execute(session.database(), "insert into E_EMPMAS (AC_CODE, EMPNAME, POSITIONID) values ('1205A001', 'A', 2)");
    platform::db::execute(session.database(), "insert into E_EMPPAY (AC_CODE, PAYMENTID, AMOUNT) values ('1205A001', 2, 5)");
    platform::db::execute(session.database(), "insert into E_EMPDOCS (AC_CODE, SERIAL_NO, DOC_CODE) values ('1205A001', 1, 'CPR')");
    struct Case
    {
        int formNo;
        const char* key;
        QVariant used;
        QVariant unused;
        const char* table;
    };
    const Case cases[] = {
        {102, "POSITIONID", 2, 1, "E_POSITIONS"},
        {103, "PAYMENTID", 2, 6, "E_PAYMENTS"},
        {104, "DOC_CODE", QStringLiteral("CPR"), QStringLiteral("RES"), "E_DOCUMENTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TSmallMasterForm* screen = open(c.formNo);
        ASSERT_NE(screen, nullptr);
        ClientDataSet& rows = *screen->dsEntry();
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // key value is still bound, as its type differs between the cases.
        const QString count = QStringLiteral("select count(*) from %1 where %2 = ?").arg(c.table, c.key);
        ASSERT_TRUE(rows.Locate(c.key, c.used));
        // The answer has to be ready before the click, because the question is asked while the
        // click is still running.
        session.answers().answer(ui::MsgButton::Yes);
        // The refusal follows the question, so the use is checked only after the user has said
        // Yes. The count below confirms that the row is still stored.
        EXPECT_EQ(text(click(screen->btnDelete)),
                  "Are you sure to delete this entry ?|Cannot Delete! \rAlready some transaction exists.");
        EXPECT_EQ(value(count, {c.used}).toInt(), 1);
        ASSERT_TRUE(rows.Locate(c.key, c.unused));
        session.answers().answer(ui::MsgButton::Yes);
        // Only the question is shown this time, and the row is gone from the table.
        EXPECT_EQ(text(click(screen->btnDelete)), "Are you sure to delete this entry ?");
        EXPECT_EQ(value(count, {c.unused}).toInt(), 0);
        ASSERT_EQ(text(click(screen->CloseBtn)), "");
    }
}

TEST_F(PayrollMastersTest, ComponentsMoveUpAndDownInTheDisplayOrder)
{
    auto* screen = qobject_cast<TE_PaymentsForm*>(open(103));
    ASSERT_NE(screen, nullptr);
    ClientDataSet& payments = *screen->dsEntry();
    // Reads the order from the database, so it shows a move only once it has been saved. PAYMENTID
    // settles ties in DISPLAY_ORDER and keeps the result definite.
    const auto order = [this] {
        return value("select list(PAYMENTID, ',') from (select PAYMENTID from E_PAYMENTS "
                     "order by DISPLAY_ORDER, PAYMENTID)").toString().toStdString();
    };
    EXPECT_FALSE(screen->btnUp->isEnabled()) << "only from Edit until Save";
    struct Case
    {
        int current;
        // A pointer to member lets the table name the button without an open screen; it is applied
        // to the screen in the loop.
        QPushButton* TE_PaymentsForm::*button;
        const char* after;
    };
    // The cases build on each other, so their order matters: the second turns 1,2,3 into 1,3,2,
    // and the fourth starts from that and swaps 4 with 5. The first and third press at an end of
    // the list and leave the order as it was.
    const Case cases[] = {
        {1, &TE_PaymentsForm::btnUp, "1,2,3,4,5,6"},    // the first stays first
        {3, &TE_PaymentsForm::btnUp, "1,3,2,4,5,6"},
        {6, &TE_PaymentsForm::btnDown, "1,3,2,4,5,6"},  // the last stays last
        {4, &TE_PaymentsForm::btnDown, "1,3,2,5,4,6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // The row is chosen before Edit, since the move acts on the current component.
        ASSERT_TRUE(payments.Locate("PAYMENTID", c.current));
        ASSERT_EQ(text(click(screen->btnEdit)), "");
        EXPECT_TRUE(screen->btnUp->isEnabled());
        ASSERT_EQ(text(click(screen->*c.button)), "");
        EXPECT_EQ(payments.FieldByName("PAYMENTID").AsInteger(), c.current) << "stays on the moved component";
        ASSERT_EQ(text(click(screen->btnSave)), "");
        EXPECT_EQ(order(), c.after);
        EXPECT_FALSE(screen->btnUp->isEnabled());
    }

    // "Is Basic Pay" belongs to payments only.
    ASSERT_TRUE(payments.Locate("PAYMENTID", 4));
    // Asks about visibility relative to the screen, so the answer does not depend on whether the
    // window itself is showing.
    EXPECT_FALSE(screen->panel->captionOf("BASICPAY")->isVisibleTo(screen));
    ASSERT_TRUE(payments.Locate("PAYMENTID", 1));
    EXPECT_TRUE(screen->panel->captionOf("BASICPAY")->isVisibleTo(screen));
    // Of three states: no, yes, and undetermined (2).
    auto* basicPay = qobject_cast<QCheckBox*>(screen->panel->editor("BASICPAY"));
    ASSERT_NE(basicPay, nullptr);
    EXPECT_TRUE(basicPay->isTristate());
}

} // namespace
