/*
 * Checks the password dialog, simulated key presses, the error log, file sizes and process helpers
 * against real widgets, files and programs. The dialog blocks its caller, so its tests queue their
 * input on a timer before opening it and read the returned text afterwards. The widget tests need
 * a running QApplication, and the key test a window that can take the focus. The log test writes
 * beside the test program and removes the file before and after.
 */
#include "app/shared/FileProcs.h"
#include "app/shared/PasswordDlg.h"
#include "app/shared/SystemProcs.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// sendEvent delivers at once and straight to the target, so the reaction has already happened on
// return and the target needs no focus.
void sendKey(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Runs ShowServiceCodeDialog while the steps type into the dialog as a user would.
QString answerServiceCodeDialog(const std::function<void(TPasswordDlgForm*)>& steps)
{
    // Queued before the dialog exists; it fires once the dialog's own event loop runs, while
    // ShowServiceCodeDialog below is still waiting. steps is captured by copy.
    QTimer::singleShot(0, [steps] {
        auto* dialog = qobject_cast<TPasswordDlgForm*>(QApplication::activeModalWidget());
        // A failed ASSERT returns from this lambda only, not from the test that called the helper.
        ASSERT_NE(dialog, nullptr);
        steps(dialog);
        if (dialog->isVisible())
            dialog->done(-1);  // a step that closed nothing: do not hang the test
    });
    return ShowServiceCodeDialog();
}

TEST(PasswordDlg, ConfirmsATypedCodeAndCancelsOtherwise)
{
    struct Case {
        const char* name;
        std::function<void(TPasswordDlgForm*)> steps;
        const char* result;
    };
    // A confirmed code comes back as typed and a cancelled one as empty text, although the code
    // was already in the field. The button cases take Ok as the first child button and Cancel as
    // the second.
    const Case cases[] = {
        {"Enter with a code", [](TPasswordDlgForm* d) { d->edtPassword->setText("2417"); sendKey(d->edtPassword, Qt::Key_Return); }, "2417"},
        {"Enter when empty", [](TPasswordDlgForm* d) { sendKey(d->edtPassword, Qt::Key_Return); }, ""},
        {"Escape", [](TPasswordDlgForm* d) { d->edtPassword->setText("2417"); sendKey(d->edtPassword, Qt::Key_Escape); }, ""},
        {"Ok button", [](TPasswordDlgForm* d) { d->edtPassword->setText("2417"); d->findChildren<QPushButton*>()[0]->click(); }, "2417"},
        {"Cancel button", [](TPasswordDlgForm* d) { d->edtPassword->setText("2417"); d->findChildren<QPushButton*>()[1]->click(); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerServiceCodeDialog(c.steps), c.result) << c.name;
}

TEST(PasswordDlg, HidesTheCodeAndStaysOnTop)
{
    TPasswordDlgForm dialog;
    EXPECT_EQ(dialog.windowTitle(), "Password");
    EXPECT_EQ(dialog.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // Fixes the order of the buttons as well as their captions, which the [0] and [1] lookups in
    // the test above depend on.
    QStringList captions;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        captions << button->text();
    EXPECT_EQ(captions, QStringList({"Ok", "Cancel"}));
}

TEST(PressKey, TabMovesTheFocusToTheNextEditor)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    first->setFocus();
    // Showing and activating a window take effect through events, so these must be handled before
    // the focus can be checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);

    // PressKey is given no target widget, which is why the test first makes sure that the first
    // editor holds the focus.
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    PressKey(Qt::Key_Right);  // reaches the editor without harm
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST(LogError, AppendsToErrorTxtBesideTheProgram)
{
    const QString file = QCoreApplication::applicationDirPath() + "/Error.txt";
    // A file left by an earlier run would add to the two lines counted below.
    QFile::remove(file);
    LogError("Connection lost");
    LogError("Second");
    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Matches a line such as "05/03/24 09:15 am: Connection lost": two-digit date parts, hours and
    // minutes, and am or pm in lower case.
    EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d\d \d\d:\d\d [ap]m: Connection lost$)").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    log.close();
    QFile::remove(file);
}

TEST(FileProcs, SizesBeyondFourGigabytes)
{
    QTemporaryDir dir;
    QFile big(dir.filePath("big.fbk"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The size is 5368709127 bytes; cut to 32 bits it would read 1073741831. The LL suffix matters
    // too, since the product would overflow a plain int.
    const qint64 size = 5LL * 1024 * 1024 * 1024 + 7;
    ASSERT_TRUE(big.resize(size));  // sparse: takes no room on disk
    big.close();
    EXPECT_EQ(GetFileSizeByName(big.fileName()), size);
    // -1 stands for "no such file", and a directory is answered in the same way.
    EXPECT_EQ(GetFileSizeByName(dir.filePath("missing")), -1);
    EXPECT_EQ(GetFileSizeByName(dir.path()), -1);
    // The trailing slash lets a file name be appended directly.
    EXPECT_TRUE(GetTempDir().endsWith('/'));
}

TEST(SystemProcs, VersionEditionAndMachine)
{
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+\.\d+$)").match(GetAppVersion()).hasMatch())
        << GetAppVersion().toStdString();
    EXPECT_EQ(GetReleaseNotesFile(), "Zentu Shipping Release Notes.rtf");
    // The default argument and this name give the same notes file, while the next one has none and
    // yields empty text.
    EXPECT_EQ(GetReleaseNotesFile("ZENTUSDS"), "Zentu Shipping Release Notes.rtf");
    EXPECT_EQ(GetReleaseNotesFile("ZENTUA"), "");
    EXPECT_TRUE(InstallationIniFile().endsWith("/ZENTUS.ini"));
    EXPECT_FALSE(GetPcName().isEmpty());
    EXPECT_EQ(GetPcName(), GetPcName());
    // The test program looks for itself, so at least one match is certain; further copies may be
    // running, hence no exact count.
    EXPECT_GE(IsProcessRunning(QFileInfo(QCoreApplication::applicationFilePath()).fileName()), 1);
    // The first program ends with exit code 0; the second cannot be started at all, which must
    // give false and not an exception.
    EXPECT_TRUE(RunProgramAndWait("true", {}));
    EXPECT_FALSE(RunProgramAndWait("/nonexistent/isql", {"-q"}));
}

} // namespace
