/*
 * Runs the message, input and modal dialog helpers without a user. A DialogAnswers object alive in
 * the test takes the dialogs, answers them from what the test queued and keeps a record of what
 * was shown. The tests queue their answers first, then call the helpers and read the record
 * afterwards, since answers are handed out in the order of the calls.
 */
#include "platform/db/DataSetErrors.h"
#include "platform/ui/DialogHook.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace ui;

TEST(Messages, HookAnswersBoxesInOrderAndRecordsTheirTexts)
{
    DialogAnswers answers;
    answers.answer(MsgButton::No).answer(MsgButton::Yes);
    EXPECT_FALSE(ConfirmYesNo("Are you sure to delete this entry ?"));
    EXPECT_TRUE(ConfirmYesNo("Confirm..?"));
    ShowInformation("No records found!");
    ShowMessage("Plain");
    EXPECT_EQ(answers.texts(), QStringList({"Are you sure to delete this entry ?", "Confirm..?", "No records found!", "Plain"}));
    EXPECT_EQ(answers.shown()[2].caption, "Information");
    EXPECT_EQ(answers.shown()[0].type, MsgType::Confirmation);
}

TEST(Messages, UnansweredBoxTakesItsDefaultAndAWrongAnswerFailsLoudly)
{
    DialogAnswers answers;
    EXPECT_EQ(MessageDlg("x", MsgType::Confirmation, MsgButton::Yes | MsgButton::No, MsgButton::Yes), MsgButton::Yes);
    // With no default named, the result follows the buttons offered: No out of Yes and No, Ok out
    // of Ok and Cancel.
    EXPECT_EQ(MessageDlg("y", MsgType::Confirmation, MsgButton::Yes | MsgButton::No), MsgButton::No);
    EXPECT_EQ(MessageDlg("z", MsgType::Warning, MsgButton::Ok | MsgButton::Cancel), MsgButton::Ok);
    answers.answer(MsgButton::Retry);
    EXPECT_THROW(ConfirmYesNo("offered no retry"), std::logic_error);
}

TEST(Messages, InputDialogsTakeTheQueuedTextOrAreCancelled)
{
    DialogAnswers answers;
    answers.answerInput("typed").cancelInput();
    QString value = "old";
    EXPECT_TRUE(InputQuery("Caption", "Prompt", value));
    EXPECT_EQ(value, "typed");
    // The queued cancel makes InputBox hand back its default text.
    EXPECT_EQ(InputBox("Caption", "Prompt", "default"), "default");
    EXPECT_EQ(answers.shown().back().kind, ShownDialog::Kind::Input);
}

TEST(Messages, ExceptionsAreShownButASilentAbortIsNot)
{
    DialogAnswers answers;
    EXPECT_FALSE(Guarded([] { throw std::runtime_error("Edit access denied."); }));
    EXPECT_FALSE(Guarded([] { platform::db::Abort(); }));
    EXPECT_TRUE(Guarded([] {}));
    EXPECT_EQ(answers.texts(), QStringList({"Edit access denied."}));
    EXPECT_EQ(answers.shown()[0].type, MsgType::Error);
}

TEST(Messages, ModalWindowsGoToTheHandlerAndUnhandledOnesAreRejected)
{
    DialogAnswers answers;
    QDialog dialog;
    dialog.setWindowTitle("Search ");
    answers.handleModal([](QDialog& shown) {
        EXPECT_TRUE(shown.isVisible());
        shown.accept();
    });
    EXPECT_EQ(ExecModal(dialog), QDialog::Accepted);
    // The first call used up the handler, so the same dialog is now rejected, but its title is
    // still recorded a second time.
    EXPECT_EQ(ExecModal(dialog), QDialog::Rejected);
    EXPECT_EQ(answers.texts(), QStringList({"Search ", "Search "}));
}
