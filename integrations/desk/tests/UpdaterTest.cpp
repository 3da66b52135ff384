// The updater from the Tools menu's "Check for Updates" in the program's main window, against the
// update server's loopback fake: a newer signed kit is placed into the shared update kit and the
// program restarts; an older or equal one, a description signed by another key, a file whose hash
// differs and a server that stops half-way install nothing.
#include "app/MainForm.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UpdateKit.h"
#include "integrations/desk/UpdateDownload.h"
#include "integrations/desk/ZentuUpdateEx.h"
#include "testkit/ProgramSession.h"
#include "testkit/UpdateServerFake.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// QMap iterates in key order, so ZentuUpdate comes last whatever the order here. The progress
// check at the end of the first test relies on that: the last file holds 150000 + 11 = 150011
// bytes.
const QMap<QString, QByteArray> kitFiles = {{"Zentu", QByteArray(200000, 'p') + "new program"},
                                            {"Zentu Shipping Release Notes.rtf", "{\\rtf1 notes}"},
                                            {"ZentuUpdate", QByteArray(150000, 'u') + "new updater"}};

class UpdaterTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs against a session that
    // did not sign in.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        // Counting replaces the real restart, which would otherwise act on the test process
        // itself.
        session.main().restartProgram = [this] { ++restarts; };
        server.fillSettings();
    }
    QString kit() const { return QDir(session.shareFolder()).filePath("Updates"); }
    // Opens the updater from the Tools menu and runs it as its timer would.
    TZentuUpdateExForm* checkForUpdates()
    {
        // The item is found by its exact caption, so renaming the menu entry breaks this helper.
        QAction* item = nullptr;
        for (QAction* action : session.main().toolsMenu->actions())
            if (action->text() == "Check for Updates")
                item = action;
        EXPECT_NE(item, nullptr);
        const QStringList shown = session.runAsUserAction([item] { item->trigger(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // A closed updater form may still be a child of the main window, so hidden ones are passed
        // over. Callers that open the updater repeatedly must close each form before the next
        // call.
        TZentuUpdateExForm* form = nullptr;
        for (auto* open : session.main().findChildren<TZentuUpdateExForm*>())
            if (!open->isHidden())
                form = open;
        // A null return lets the caller's ASSERT_NE end the test before the form is used.
        if (!form)
            return nullptr;
        EXPECT_EQ(form->memStatus->toPlainText(), "Please wait...");
        EXPECT_TRUE(form->Timer1->isActive());
        EXPECT_EQ(form->Timer1->interval(), 6000);
        EXPECT_FALSE(form->btnClose->isEnabled()) << "until the run ends";
        // The handler is called directly, so a test does not wait out the 6000 ms interval; the
        // checks above describe the form before the run and those below after it.
        session.runAsUserAction([form] { form->Timer1Timer(); });
        EXPECT_TRUE(form->btnClose->isEnabled());
        EXPECT_TRUE(form->ProgressBar1->isHidden());
        return form;
    }
    // The share folder and the restart counter last for the whole test, so a file or restart left
    // by one case also fails the cases after it.
    void expectNothingInstalled() const
    {
        for (const char* name : {"Zentu", "ZentuUpdate", UpdateSignatureName})
            EXPECT_FALSE(QFile::exists(QDir(kit()).filePath(name))) << name;
        EXPECT_EQ(restarts, 0);
    }
    // A file that is missing or cannot be opened reads as empty, which differs from every entry of
    // kitFiles and so shows up as a failed comparison.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order, so the server fake goes before the session.
    testkit::ProgramSession session;
    testkit::UpdateServerFake server;
    int restarts = 0;
};

TEST_F(UpdaterTest, ANewerSignedKitIsPlacedIntoTheUpdateKitAndTheProgramRestarts)
{
    // The versions published in both tests are chosen around this one; if the program's version
    // changes, they must be chosen again.
    ASSERT_EQ(GetAppVersion(), "7.0.0.0");
    server.publish("10.0.0.1", kitFiles);  // newer, though its first digits are smaller
    TZentuUpdateExForm* form = checkForUpdates();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->memStatus->toPlainText(), "New Version available\nRestarting application");
    EXPECT_EQ(restarts, 1);
    for (auto it = kitFiles.cbegin(); it != kitFiles.cend(); ++it) {
        EXPECT_EQ(read(QDir(kit()).filePath(it.key())), it.value()) << it.key().toStdString();
        EXPECT_TRUE(QFileInfo(QDir(kit()).filePath(it.key())).isExecutable());
    }
    EXPECT_EQ(read(QDir(kit()).filePath(UpdateManifestName)), server.manifestText());
    // Reading the kit back with the maker's public key shows that the signature was placed beside
    // the description and still matches it.
    const auto vouched = ReadSignedUpdateManifest(kit(), server.maker().publicKey());
    ASSERT_TRUE(vouched);
    EXPECT_EQ(vouched->version, "10.0.0.1");
    EXPECT_EQ(server.paths().front(), "/downloads/zentus1.inf");
    EXPECT_EQ(form->ProgressBar1->value(), kitFiles.last().size()) << "the last file's bytes";
}

TEST_F(UpdaterTest, NothingIsInstalledFromAnOlderKitOrAKitThatFailsItsChecks)
{
    struct Case
    {
        const char* what;
        QString version;
        // Left empty for the version cases, whose kits are sound; an empty std::function tests as
        // false and is skipped below.
        std::function<void(testkit::UpdateServerFake&)> spoil;
        // Compared as a prefix, because the message for an interrupted download goes on with
        // further text after the colon.
        QString status;
    };
    const Case cases[] = {
        {"an equal version", "7.0.0.0", {}, "You are already on latest version of Zentu"},
        {"an older version", "6.10.0.0", {}, "You are already on latest version of Zentu"},
        {"a description signed with another key", "10.0.0.1", [](auto& s) { s.signWithAnotherKey(); },
         "The update description does not carry the maker's signature; nothing was installed."},
        {"a file whose hash differs", "10.0.0.1", [](auto& s) { s.serveInstead("ZentuUpdate", "tampered updater"); },
         "New Version available\nThe downloaded ZentuUpdate does not match the signed description; nothing was installed."},
        {"a server that stops half-way", "10.0.0.1", [](auto& s) { s.stopHalfWayThrough("ZentuUpdate"); },
         "New Version available\nThe update server did not deliver ZentuUpdate: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own fake, so the request count below covers that case alone. Spoiling
        // follows publish, which supplies the kit to be spoiled, and fillSettings points the
        // updater away from the fixture's server.
        testkit::UpdateServerFake fake;
        fake.publish(c.version, kitFiles);
        if (c.spoil)
            c.spoil(fake);
        fake.fillSettings();
        TZentuUpdateExForm* form = checkForUpdates();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->memStatus->toPlainText().startsWith(c.status)) << form->memStatus->toPlainText().toStdString();
        expectNothingInstalled();
        // Versions are compared before any kit file is fetched, so an equal or older kit costs two
        // requests.
        if (c.version != "10.0.0.1") {
            EXPECT_EQ(fake.paths().size(), 2u) << "the description and its signature only";
        }
        // Hiding this form keeps the next round of checkForUpdates from finding it again.
        form->btnCloseClick();
        EXPECT_TRUE(form->isHidden());
    }
}

TEST(UpdateDescriptionTest, EachEditionReadsItsOwnDescription)
{
    for (const auto& [edition, path] : {std::pair{"ZENTUSP", "/downloads/zentusp1.inf"}, {"ZENTUS", "/downloads/zentus1.inf"},
                                        {"ZENTUA", "/downloads/zentua1.inf"}})
        EXPECT_EQ(UpdateDescriptionPath(edition), path);
}

} // namespace
