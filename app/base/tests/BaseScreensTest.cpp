/*
 * Checks the buttons that the master, transaction and voucher screens inherit, by clicking them
 * over small in-memory datasets. A test hands a form its dataset with setEntrySource, clicks, and
 * compares the dataset's state and row count, the enabled controls and the message texts that
 * ui::DialogAnswers collects. The user rights and the multi-currency switch are globals shared by
 * the whole test program, so the tests that change them leave the rights granted and the switch
 * off.
 */
#include "app/base/AcBaseTrans.h"
#include "app/base/BaseMaster.h"
#include "app/base/BaseTrans.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/TagRule.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

// With rows = 2 the codes are "0" and "1" and NAME stays unset; with rows = 0 the dataset is open
// but empty.
void fill(ClientDataSet& ds, int rows)
{
    ds.AddField("CODE", FieldType::String, 10);
    ds.AddField("NAME", FieldType::String, 30);
    ds.CreateDataSet();
    for (int i = 0; i < rows; ++i) {
        ds.Append();
        ds.FieldByName("CODE").SetValue(QString::number(i));
        ds.Post();
    }
    // Turns the inserts into plain stored rows, so a test starts without pending changes.
    ds.MergeChangeLog();
}

void setRights(bool granted)
{
    gvCanAdd = gvCanEdit = gvCanDelete = gvCanPrint = gvCanView = granted;
}

// Grants the rights again on leaving the test, also when a fatal check ends it early. It does not
// restore earlier values: granted is the state the other tests expect. Declared first in a test,
// it is destroyed last, after the forms.
struct RightsGuard {
    ~RightsGuard() { setRights(true); }
};

} // namespace

TEST(BaseScreens, RefuseEachActionWithoutItsRight)
{
    RightsGuard restore;
    setRights(false);
    ClientDataSet ds;
    fill(ds, 1);
    TBaseMasterForm master;
    master.setEntrySource(&ds);
    TBaseTransForm trans;
    trans.setEntrySource(&ds);
    // Both forms share one dataset, and the same Delete button refuses with a different text on a
    // master screen than on a transaction screen.
    const std::vector<std::pair<QPushButton*, QString>> cases = {
        {master.btnNew, "New access denied."},
        {master.btnEdit, "Edit access denied."},
        {master.btnDelete, "Delete/Cancel access denied."},
        {trans.btnDelete, "Cancel access denied."},
        {trans.btnPrint, "Print Preview Access Denied"},
        {trans.btnPrintDirect, "Print Preview Access Denied"},
    };
    for (const auto& [button, text] : cases) {
        // New for each button, so the collected texts hold just the message of that one click.
        ui::DialogAnswers answers;
        button->click();
        EXPECT_EQ(answers.texts(), QStringList{text});
        EXPECT_EQ(ds.State(), DataSetState::Browse);
    }
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(BaseScreens, ButtonBarAndTaggedControlsFollowTheEntryState)
{
    RightsGuard restore;
    setRights(true);
    ClientDataSet ds;
    fill(ds, 2);
    TBaseTransForm form;
    auto* name = new ui::DbTextEdit(form.pnlTrans);
    name->bind(&ds, "NAME");
    auto* editOnly = new QPushButton(form.pnlTrans);
    // Tag 101 ties a control to the editing state, while tag 5 has no such meaning: that button is
    // disabled by hand and must stay so through every change of state.
    ui::setTag(editOnly, 101);
    auto* untouched = new QPushButton(form.pnlTrans);
    ui::setTag(untouched, 5);
    untouched->setEnabled(false);
    form.setEntrySource(&ds);
    // Called after the extra controls are added and bound, so that the first check below already
    // covers them in the browsing state.
    form.FormCreate();

    auto expectBrowsing = [&](bool browsing) {
        EXPECT_EQ(form.btnSave->isEnabled(), !browsing);
        EXPECT_EQ(form.btnUndo->isEnabled(), !browsing);
        for (QWidget* w : std::initializer_list<QWidget*>{form.btnNew, form.btnEdit, form.btnDelete, form.btnFind,
                                                          form.cxDBNavigator, form.btnPrint, form.btnPrintDirect})
            EXPECT_EQ(w->isEnabled(), browsing) << w->metaObject()->className();
        EXPECT_EQ(name->isReadOnly(), browsing);
        EXPECT_EQ(editOnly->isEnabled(), !browsing);
        EXPECT_FALSE(untouched->isEnabled());
    };
    expectBrowsing(true);
    form.btnNew->click();
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    expectBrowsing(false);
    form.btnUndo->click();
    // Undo drops the row that New had begun, so the count is back at the two rows of fill().
    EXPECT_EQ(ds.RecordCount(), 2);
    expectBrowsing(true);
    form.btnEdit->click();
    expectBrowsing(false);
    form.btnSave->click();
    expectBrowsing(true);
}

TEST(BaseScreens, EmptyDataSetEditsNothingAndDeleteAsksNothing)
{
    RightsGuard restore;
    setRights(true);
    ClientDataSet ds;
    fill(ds, 0);
    TBaseMasterForm form;
    form.setEntrySource(&ds);
    ui::DialogAnswers answers;
    form.btnEdit->click();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    form.btnDelete->click();
    EXPECT_TRUE(answers.shown().empty());
}

TEST(BaseScreens, DeleteAsksAndDeletesOnlyOnYes)
{
    RightsGuard restore;
    setRights(true);
    ClientDataSet ds;
    fill(ds, 2);
    TBaseMasterForm form;
    form.setEntrySource(&ds);
    ui::DialogAnswers answers;
    // The answers are used up in order: No leaves both rows in place, Yes on the second click
    // brings the count down to one.
    answers.answer(ui::MsgButton::No).answer(ui::MsgButton::Yes);
    form.btnDelete->click();
    EXPECT_EQ(ds.RecordCount(), 2);
    form.btnDelete->click();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(answers.texts(), QStringList({"Are you sure to delete this entry ?", "Are you sure to delete this entry ?"}));
}

TEST(BaseScreens, ClosingWhileEditingIsRefused)
{
    RightsGuard restore;
    setRights(true);
    ClientDataSet ds;
    fill(ds, 1);
    // The form lives on the heap because it deletes itself after closing; the QPointer turns null
    // when that happens.
    QPointer<TBaseMasterForm> form = new TBaseMasterForm;
    form->setEntrySource(&ds);
    form->show();
    form->btnEdit->click();
    ui::DialogAnswers answers;
    EXPECT_FALSE(form->close());
    EXPECT_EQ(answers.texts(), QStringList{"Use Undo button to discard changes and\nSave button to save changes"});
    EXPECT_EQ(answers.shown()[0].type, ui::MsgType::Information);
    form->btnUndo->click();
    EXPECT_TRUE(form->close());
    // No event loop runs in this test, so the deletion that close() has only scheduled is carried
    // out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());  // the screen frees itself when closed
}

namespace {

// A voucher screen as descendants write them: its own Delete handler calls the base handler,
// which refuses or asks, and then cancels the voucher itself.
class TSampleVoucherForm : public TAcBaseTransForm {
public:
    TSampleVoucherForm()
    {
        bindClick(btnDelete, [this] { btnDeleteClick(); });
    }
    void btnDeleteClick()
    {
        // No result is checked here, so the base handler has to leave by an exception when the
        // right is missing or an answer is No. Only then are the two lines below skipped, which
        // the expected count of 0 relies on.
        TAcBaseTransForm::btnDeleteClick();
        ++cancelled;
        // The visible image is the form's only sign that the voucher is cancelled, and the last
        // case of the test below depends on it.
        CancelledImage->show();
    }
    int cancelled = 0;
};

} // namespace

TEST(BaseScreens, CancellingAVoucherNeedsBothConfirmationsAndStopsSilentlyOtherwise)
{
    RightsGuard restore;
    setRights(true);
    ClientDataSet ds;
    fill(ds, 1);
    TSampleVoucherForm form;
    form.setEntrySource(&ds);
    struct Case {
        std::vector<ui::MsgButton> answers;
        int cancelled;
        QStringList texts;
    };
    const QString first = "Are you sure to cancel this transaction ?";
    // The cases run in this order on one form and build on each other: the third cancels the
    // voucher, and the fourth clicks again and still expects a count of 1.
    const std::vector<Case> cases = {
        {{ui::MsgButton::No}, 0, {first}},
        {{ui::MsgButton::Yes, ui::MsgButton::No}, 0, {first, "Confirm..?"}},
        {{ui::MsgButton::Yes, ui::MsgButton::Yes}, 1, {first, "Confirm..?"}},
        {{}, 1, {}},  // already cancelled: stops without asking
    };
    for (const Case& c : cases) {
        ui::DialogAnswers answers;
        for (ui::MsgButton b : c.answers)
            answers.answer(b);
        form.btnDelete->click();
        EXPECT_EQ(form.cancelled, c.cancelled);
        EXPECT_EQ(answers.texts(), c.texts);
    }
    // The voucher is already cancelled by now, yet the refusal appears, so the right is checked
    // before the cancelled state.
    setRights(false);
    ui::DialogAnswers answers;
    form.btnDelete->click();
    EXPECT_EQ(answers.texts(), QStringList{"Cancel access denied."});
}

TEST(BaseScreens, TransactionScreenWithoutItsOwnCancelDoesNothingWithTheRight)
{
    RightsGuard restore;
    setRights(true);
    ClientDataSet ds;
    fill(ds, 1);
    TBaseTransForm form;
    form.setEntrySource(&ds);
    ui::DialogAnswers answers;
    // The base class only checks the right; the questions and the cancelling belong to voucher
    // screens, so here the click neither asks nor removes the row.
    form.btnDelete->click();
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(BaseScreens, VoucherScreenShowsItsCaptionAndCurrencyOnlyForSeveralCurrencies)
{
    ClientDataSet head;
    head.AddField("VOUCHER_NO", FieldType::Integer);
    head.AddField("NARRATION", FieldType::String, 100);
    head.CreateDataSet();
    ClientDataSet lines;
    lines.AddField("AC_CODE", FieldType::String, 8);
    lines.CreateDataSet();
    for (const bool multi : {false, true}) {
        // Set before the form is built, and each round gets a new form, so nothing carries over
        // from the single-currency round.
        gvMultiCurrency = multi;
        TAcBaseTransForm form;
        form.setWindowTitle("Journal");
        form.setEntrySource(&head);
        form.setDetailSource(&lines);
        // isVisible() is true only for a widget whose parents are shown too, so the currency
        // checks need the form on screen.
        form.show();
        EXPECT_EQ(form.lblTranName->text(), "Journal");
        EXPECT_EQ(form.cxdblkpCurr->isVisible(), multi);
        EXPECT_EQ(form.cxdbtxtCurrRate->isVisible(), multi);
        EXPECT_FALSE(form.cxbtnAdd->isEnabled());  // Tag -1: only while editing
        setRights(true);
        form.btnNew->click();
        EXPECT_TRUE(form.cxbtnAdd->isEnabled());
        EXPECT_FALSE(form.pnlNavig->isEnabled());
        form.cxbtnAdd->click();
        EXPECT_EQ(lines.State(), DataSetState::Insert);
        // One Undo takes back both the line just begun and the voucher's own new row, leaving the
        // two datasets empty for the next round.
        form.btnUndo->click();
        EXPECT_EQ(lines.RecordCount(), 0);
        EXPECT_EQ(head.RecordCount(), 0);
        EXPECT_TRUE(form.pnlNavig->isEnabled());
    }
    gvMultiCurrency = false;
}
