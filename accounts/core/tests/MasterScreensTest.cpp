// The small masters and the currencies in the program's main window on a scratch company: each
// screen opened from its accounts menu entry, a row added and saved through the screen's own
// save and found again with its search; the currency's save checks, its rate following the rate
// list at once (today's rate from the rate service: CurrencyConvertorTest).
#include "AccountsFixture.h"
#include "MasterScreenActions.h"
#include "accounts/core/Currency.h"
#include "accounts/core/MasterSets.h"
#include "app/base/SearchEx.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/ProgramSession.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// The tests run the signed-in program, open a screen by form number under package AC and act on it
// through clicks and typing, while value() looks into the session's database to see what was
// really written. Masters() gives the same sets the screen works on, which lets a test read or set
// a field directly without its editor. A click comes back with the messages it showed. Answers for
// a dialog have to be handed to session.answers() before the click that opens it.
class MasterScreensTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so a failed sign-in is reported
    // once with its messages.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }

    // Gives null when the opened screen is of another class, so callers check the result. The
    // messages are tested with EXPECT because ASSERT returns without a value and cannot stand in a
    // function that has a result.
    template <typename Screen>
    Screen* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<Screen*>(opened.screen);
    }
    QStringList click(QPushButton* button) { return clickAsUser(session, button); }
    // A missing editor ends the typing but not the test, since the ASSERT inside returns from the
    // helper alone.
    void type(TSmallMasterForm* screen, const QString& field, const QString& text)
    {
        typeIntoField(screen, field, text);
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }

    // Made with the fixture, so each test has a session of its own that ends with it.
    testkit::ProgramSession session;
};

TEST_F(MasterScreensTest, EachMasterAddsARowAndFindsItWithItsSearch)
{
    // The order of typed matters twice: entry 0 is the key checked at the end, and entry 1 is the
    // name given to the search.
    struct Case
    {
        int formNo;
        const char* caption;
        const char* screenClass;
        std::vector<std::pair<QString, QString>> typed;  // the first is the key
        const char* written;                              // a select of the new row's name
    };
    const Case cases[] = {
        {104, "Department", "TDepartmentForm", {{"DEPTCODE", "OPS"}, {"DEPTNAME", "Operations"}},
         "select DEPTNAME from DEPT where DEPTCODE = 'OPS'"},
        {107, "Area", "TAreaForm", {{"AREA_CODE", "JBL"}, {"AREA_NAME", "Jebel Ali"}},
         "select AREA_NAME from AREA where AREA_CODE = 'JBL'"},
        {108, "Salesman", "TSalesmanForm", {{"SALESMAN_CODE", "RK"}, {"SALESMAN_NAME", "Rashid"}},
         "select SALESMAN_NAME || ISACTIVE from SALESMAN where SALESMAN_CODE = 'RK'"},
        {117, "Tax", "TTaxForm", {{"TAX_CODE", "VAT9"}, {"TAX_NAME", "Vat nine"}},
         "select TAX_NAME from TAX where TAX_CODE = 'VAT9'"},
        {120, "Branch", "TBranchForm", {{"BRANCH_CODE", "DXB"}, {"BRANCH_NAME", "Dubai"}},
         "select BRANCH_NAME from BRANCH where BRANCH_CODE = 'DXB'"},
        {102, "Currency", "TCurrencyForm", {{"CURRENCY_CODE", "ZED"}, {"CURRENCY_NAME", "Zed"}, {"PREFIX", "Z"}},
         "select CURRENCY_NAME || '/' || cast(CONV_FACTOR as integer) from CURRENCY where CURRENCY_CODE = 'ZED'"},
    };
    // Matched to the cases by position, so a new case needs its entry at the same place here.
    // RashidY is the name followed by ISACTIVE, and Zed/1 the name and the factor; the Y and the 1
    // were not typed but filled in.
    const char* written[] = {"Operations", "Jebel Ali", "RashidY", "Vat nine", "Dubai", "Zed/1"};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The common base class lets one loop serve six screens. The real class is checked by its
        // name just below.
        auto* screen = open<TSmallMasterForm>(c.formNo);
        ASSERT_NE(screen, nullptr);
        EXPECT_STREQ(screen->metaObject()->className(), c.screenClass);
        EXPECT_TRUE(click(screen->btnNew).isEmpty());
        for (const auto& [field, text] : c.typed)
            type(screen, field, text);
        const QStringList shown = click(screen->btnSave);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_EQ(value(QLatin1String(c.written)).toString(), QLatin1String(written[n++]));

        // The empty new row is dropped again before the search, so that no unfinished entry is in
        // the way when the search moves to the found row.
        EXPECT_TRUE(click(screen->btnNew).isEmpty());
        click(screen->btnUndo);
        const QString name = c.typed[1].second;
        // Set up before btnFind is clicked, because the search window is modal and the click does
        // not return until it is closed. The name is captured by value, as the handler runs later.
        session.answers().handleModal([name](QDialog& dialog) {
            auto& window = static_cast<TSearchExForm&>(dialog);
            window.cxgrdSearch->setFindText(name);
            // At least one and not exactly one, since the text may also match other rows. On
            // failure the ASSERT leaves just this handler, without pressing OK.
            ASSERT_GE(window.cxgrdSearch->shownRowCount(), 1);
            window.btnOk->click();
        });
        click(screen->btnFind);
        auto* key = qobject_cast<QLineEdit*>(screen->panel->editor(c.typed[0].first));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->text(), c.typed[0].second) << "the search found the new row";
    }
}

TEST_F(MasterScreensTest, ACurrencyNeedsDecimalsAndItsRateFollowsTheRateListAtOnce)
{
    auto* screen = open<TCurrencyForm>(102);
    ASSERT_NE(screen, nullptr);
    TMasterSets& sets = Masters();
    click(screen->btnNew);
    // A new currency starts with the decimals of the base currency, before anything is typed.
    EXPECT_EQ(sets.cdsCurrency.FieldByName("DECIMALS").AsInteger(), dmAccounts().AC_BaseCurrencyDecimals());
    type(screen, "CURRENCY_CODE", "ZED");
    type(screen, "PREFIX", "Z");
    // Zero goes straight into the set, past the editor. The save must refuse it with the message,
    // write no row and leave the entry open, so that 3 can be put in and the same entry saved.
    sets.cdsCurrency.FieldByName("DECIMALS").SetValue(0);
    EXPECT_EQ(click(screen->btnSave), QStringList{"Invalid value for decimal."});
    EXPECT_EQ(value("select count(*) from CURRENCY where CURRENCY_CODE = 'ZED'").toInt(), 0);
    sets.cdsCurrency.FieldByName("DECIMALS").SetValue(3);
    EXPECT_TRUE(click(screen->btnSave).isEmpty());

    // A rate of the day before, then one of the working date: the last row gives the rate.
    click(screen->btnAddRate);
    sets.cdsCurrencyDet.FieldByName("NDATE").SetValue(QDateTime(gvWorkDate.addDays(-1), QTime(0, 0)));
    sets.cdsCurrencyDet.FieldByName("CONV_FACTOR").SetValue(0.3);
    sets.cdsCurrencyDet.Post();
    click(screen->btnAddRate);
    // The date was not entered: a rate added on the screen starts on the working date.
    EXPECT_EQ(sets.cdsCurrencyDet.FieldByName("NDATE").Value().toDate(), gvWorkDate);
    sets.cdsCurrencyDet.FieldByName("CONV_FACTOR").SetValue(0.377);
    sets.cdsCurrencyDet.Post();
    // Posting the second rate is enough to move the currency from 0.3 to 0.377; the database
    // follows with the next save.
    EXPECT_DOUBLE_EQ(sets.cdsCurrency.FieldByName("CONV_FACTOR").AsFloat(), 0.377) << "at once, before the save";
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_DOUBLE_EQ(value("select CONV_FACTOR from CURRENCY where CURRENCY_CODE = 'ZED'").toDouble(), 0.377);
    EXPECT_EQ(value("select count(*) from CURRDET where CURRENCY_CODE = 'ZED'").toInt(), 2);

    session.answers().answer(ui::MsgButton::Yes);
    // The delete button acts on the row the rate set stands on, so the newest rate is made current
    // first. With 0.377 gone, the rate of the day before is the last one and the currency falls
    // back to 0.3.
    ASSERT_TRUE(sets.cdsCurrencyDet.Locate("CONV_FACTOR", 0.377));
    EXPECT_EQ(click(screen->btnDeleteRate), QStringList{"Delete this Record?"});
    EXPECT_DOUBLE_EQ(sets.cdsCurrency.FieldByName("CONV_FACTOR").AsFloat(), 0.3);
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_DOUBLE_EQ(value("select CONV_FACTOR from CURRENCY where CURRENCY_CODE = 'ZED'").toDouble(), 0.3);
}

TEST_F(MasterScreensTest, ARateAddedAndUndoneLeavesTheScreenToCloseAndTheProgramToEnd)
{
    auto* screen = open<TCurrencyForm>(102);
    ASSERT_NE(screen, nullptr);
    click(screen->btnAddRate);
    click(screen->btnUndo);
    const QPointer<QWidget> alive(screen);
    // Closing must ask nothing: the undone rate does not count as an unsaved change.
    EXPECT_TRUE(session.runAsUserAction([screen] { screen->window()->close(); }).isEmpty());
    // Qt destroys an object given to deleteLater only when the event loop handles it. Sending
    // those events here makes the screen's end happen inside the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The set is reached through Masters() after the screen has closed, so a row left in insert
    // would show here.
    EXPECT_NE(Masters().cdsCurrencyDet.State(), platform::db::DataSetState::Insert);
}

} // namespace
