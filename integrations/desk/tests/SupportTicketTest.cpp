// The support screen from the bar's "Support" in the program's main window: its pages come from
// the installation's settings, and "Quick Support" starts the remote-support tool only from the
// program's folder or from the update kit that the maker's signed manifest vouches for, never a
// copy lying in the user's downloads.
#include "app/MainForm.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UpdateKit.h"
#include "integrations/desk/SupportTicket.h"
#include "platform/sys/IniFile.h"
#include "testkit/ProgramSession.h"
#include "testkit/UpdateServerFake.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// A fake web server holds the support pages, and a small shell script plays the support tool.
// Whether the tool was started is judged by the file that script leaves behind, not by what the
// screen says.
class SupportTicketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        // Written before the screen is opened for the first time, so the screen finds its pages,
        // tool name and contacts in the settings.
        sys::IniFile ini(InstallationIniFile());
        ini.writeString("Support", "Page", pages.address().toString() + "/support");
        ini.writeString("Support", "ChatLink", pages.address().toString() + "/chat");
        ini.writeString("Support", "DownloadPage", pages.address().toString() + "/download");
        ini.writeString("Support", "Tool", "QuickSupportTool");
        ini.writeString("Support", "Telephone", "+971 4 000 0000");
        ini.writeString("Support", "Email", "support@zentu.example");
        // Only the maker's public key goes into the installation. The stranger's key is just as
        // well formed, but its signatures must not be accepted.
        ini.writeString("Update", "PublicKey", maker.publicKey());
        marker = QDir(session.shareFolder()).filePath("tool-started");
        // The path is put in single quotes so that a space in the share folder's name does not
        // split it in the shell.
        script = "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
    }
    // Finds the bar's item by its text and triggers it as the user would. The form is then looked
    // up in the main window, and the result is null if none was opened.
    TSupportTicketForm* openSupport()
    {
        QAction* support = nullptr;
        for (QAction* action : session.main().barMain->actions())
            if (action->text() == "Support")
                support = action;
        EXPECT_NE(support, nullptr);
        const QStringList shown = session.runAsUserAction([support] { support->trigger(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        return session.main().findChild<TSupportTicketForm*>();
    }
    static void writeTool(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The file needs the owner's execute permission. Without it the script could not be
        // started even when the kit vouches for it, and the last case would fail for the wrong
        // reason.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The update kit holds the tool, vouched for by a manifest signed with this key.
    void kitWithTool(const testkit::MakerKey& signer, const QByteArray& vouchedBytes)
    {
        // The kit always holds the same script; just the bytes behind the manifest's hash vary.
        // Passing "another tool" therefore gives a properly signed manifest that does not match
        // the file beside it.
        const QDir kit(QDir(session.shareFolder()).filePath("Updates"));
        writeTool(kit.filePath("QuickSupportTool"), script);
        // A version line, then the tool's SHA-256 in hex, two spaces and its file name. The
        // signature covers exactly these bytes, so the same array is written to the file and
        // signed.
        const QByteArray manifest = "version 7.0.0.0\n" +
                                    QCryptographicHash::hash(vouchedBytes, QCryptographicHash::Sha256).toHex() +
                                    "  QuickSupportTool\n";
        QFile m(kit.filePath(UpdateManifestName)), s(kit.filePath(UpdateSignatureName));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly) && s.open(QIODevice::WriteOnly));
        m.write(manifest);
        s.write(signer.sign(manifest));
    }
    // A started tool leaves its mark within the wait.
    bool toolStarted(int waitMs) const
    {
        // Returns as soon as the mark appears, so the limit is used up only when no tool starts.
        // Events are processed meanwhile to keep the program running.
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(marker) && waited.elapsed() < waitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return QFile::exists(marker);
    }

    testkit::ProgramSession session;
    testkit::MapServiceFake pages;
    testkit::MakerKey maker, stranger;
    QString marker;
    QByteArray script;
};

TEST_F(SupportTicketTest, TheScreenShowsTheSupportPageAndTheChatLinkFromTheSettings)
{
    TSupportTicketForm* form = openSupport();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lblLoading->text(), "Loading Support page...  Please wait....");
    EXPECT_EQ(form->lblContacts->text(), "+971 4 000 0000\nsupport@zentu.example");
    EXPECT_EQ(form->WebBrowser1->url().path(), "/support");
    // The chat link and the home button both load into the same browser, so the path shows which
    // page was asked for last.
    form->lblWhatsapp->click();
    EXPECT_EQ(form->WebBrowser1->url().path(), "/chat");
    form->imageHome->click();
    EXPECT_EQ(form->WebBrowser1->url().path(), "/support");
}

TEST_F(SupportTicketTest, QuickSupportStartsOnlyAToolThatTheSignedKitVouchesFor)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        bool started;
    };
    // The cases build on one another. The copy in the downloads stays in place throughout, while
    // each later case overwrites the kit. The accepted kit comes last, so no refused case can
    // profit from a good kit left behind.
    const Case cases[] = {
        {"a tool found only in the user's downloads",
         [this] {
             writeTool(QDir::home().filePath("Downloads/QuickSupportTool"), script);
         },
         false},
        {"a kit whose manifest another key signed", [this] { kitWithTool(stranger, script); }, false},
        {"a kit whose manifest vouches for other bytes", [this] { kitWithTool(maker, "another tool"); }, false},
        {"a kit that vouches for the tool", [this] { kitWithTool(maker, script); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        TSupportTicketForm* form = openSupport();
        ASSERT_NE(form, nullptr);
        // Noted before the click, because a started tool must leave the browser where it was,
        // while a refusal sends it to the download page.
        const QUrl shownBefore = form->WebBrowser1->url();
        const QStringList shown = session.runAsUserAction([form] { form->btnTeamViewer->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // A start is given up to 5 seconds but ends the wait early. A case that expects no start
        // waits its full 300 ms, so that limit is kept short.
        EXPECT_EQ(toolStarted(c.started ? 5000 : 300), c.started);
        if (c.started)
            EXPECT_EQ(form->WebBrowser1->url(), shownBefore);
        else
            EXPECT_EQ(form->WebBrowser1->url().path(), "/download") << "the tool's download page instead";
        // The mark is removed so that the next case cannot take it for its own start.
        QFile::remove(marker);
    }
}

} // namespace
