/*
 * Tests how program versions are compared and recorded, and how a program exchanges itself with an
 * update folder, the kit. A temporary tree holds the program folder and the kit; a test fills the
 * kit with files, a manifest of their hashes and a signature over that manifest, spoils it where
 * needed, and then runs the exchange. The outcome is either to start the kit's updater or to go
 * on, and going on may include copying the running program into the kit.
 */
#include "app/shared/AppVersion.h"
#include "app/shared/UpdateKit.h"
#include "testkit/UpdateServerFake.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(AppVersionTest, ComparesPartByPartAsNumbers)
{
    struct Case { const char* a; const char* b; int order; };
    const Case cases[] = {
        {"10.0.0.1", "7.1.0.0", 1},   // the first-four-digits rule would call this older
        {"7.0.12.345", "7.0.12.345", 0},
        {"7.1", "7.1.0.0", 0},
        {"7.0.9.0", "7.0.10.0", -1},
        {"1.2.3.4", "1.2.3.10", -1},
        {"", "0.0.0.0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(AppVersionTest, RecordedNumbersKeepTheirStoredForm)
{
    EXPECT_EQ(UpdateVersionNumber("7.0.12.345"), 7012);
    EXPECT_EQ(UpdateVersionNumber("4.2.1.15"), 4211);
    // With fewer than four digits, all of them are used and nothing is padded.
    EXPECT_EQ(UpdateVersionNumber("1.0.0"), 100);
    // An empty record counts as 5000, and blanks around a number are ignored.
    EXPECT_EQ(RecordedVersionNumber(""), 5000);
    EXPECT_EQ(RecordedVersionNumber(" 4211 "), 4211);
}

// Gives each test its own tree, with the program in bin and the kit in share/Updates, and two
// signing keys: the maker's, which the exchange accepts, and a stranger's, which it must refuse.
class UpdateKitTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString programFolder() const { return root.filePath("bin"); }
    QString kit() const { return root.filePath("share/Updates"); }
    QString program() const { return root.filePath("bin/Zentu"); }

    void SetUp() override
    {
        QDir().mkpath(programFolder());
        QDir().mkpath(kit());
        // The program and the kit's files hold different texts, so a test can tell by content
        // whose copy lies in the kit.
        write(program(), "running program");
    }
    // Replaces the whole content, and the file is closed on return, so hashes taken afterwards see
    // the new bytes. ASSERT_TRUE needs a void function.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, just like an empty one.
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A kit of that version whose manifest, signed by the maker, vouches for the files as they are now.
    void newerKit(const QString& version)
    {
        // The order matters: the hashes are taken from the finished files, and the signature from
        // the finished manifest.
        write(kit() + "/Zentu", "newer program");
        write(kit() + "/ZentuUpdate", "updater");
        UpdateManifest manifest{version, {{"Zentu", FileSha256(kit() + "/Zentu")}, {"ZentuUpdate", FileSha256(kit() + "/ZentuUpdate")}}};
        ASSERT_TRUE(WriteUpdateManifest(kit(), manifest));
        signFolder(kit(), maker);
    }
    // Signs the manifest's bytes alone; the files are covered indirectly, through the hashes it
    // lists.
    static void signFolder(const QString& folder, const testkit::MakerKey& signer)
    {
        write(folder + "/" + UpdateSignatureName, signer.sign(read(folder + "/" + UpdateManifestName)));
    }
    UpdateCheck exchange(const QString& version) const
    {
        // The maker's public key is passed whoever signed the kit, so a stranger's signature
        // cannot fit.
        return ExchangeWithUpdateFolder(kit(), program(), version, maker.publicKey());
    }

    testkit::MakerKey maker, stranger;
};

TEST_F(UpdateKitTest, EmptyKitReceivesThisProgramWithAManifest)
{
    const UpdateCheck check = exchange("1.0.0.0");
    EXPECT_EQ(check.decision, UpdateDecision::GoOn);
    EXPECT_EQ(read(kit() + "/Zentu"), "running program");
    const auto manifest = ReadUpdateManifest(kit());
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->version, "1.0.0.0");
    // The hash in the new manifest fits the copy that was put into the kit.
    EXPECT_TRUE(MatchesManifest(*manifest, kit(), "Zentu"));
}

TEST_F(UpdateKitTest, NewerVouchedKitStartsItsUpdaterWithTheProgramAndOurFolder)
{
    newerKit("10.0.0.1");
    const UpdateCheck check = exchange("7.1.0.0");
    EXPECT_EQ(check.decision, UpdateDecision::StartUpdater);
    EXPECT_EQ(check.updater, QDir(kit()).filePath("ZentuUpdate"));
    // The updater depends on the argument order: the new program comes before the folder to
    // update, and that folder ends in a slash.
    EXPECT_EQ(check.arguments, (QStringList{"2", QDir(kit()).filePath("Zentu"), programFolder() + "/"}));
}

TEST_F(UpdateKitTest, KitThatDoesNotMatchItsManifestIsRefusedAndWeGoOn)
{
    newerKit("2.0.0.0");
    // Manifest and signature stay valid, so it is the file's hash that gives the change away.
    write(kit() + "/Zentu", "tampered");
    UpdateCheck check = exchange("1.0.0.0");
    EXPECT_EQ(check.decision, UpdateDecision::GoOn);
    EXPECT_TRUE(check.refusal.contains("does not match the manifest"));

    // Rebuilds the whole kit, so that the updater is the one thing wrong in this round.
    newerKit("2.0.0.0");
    write(kit() + "/ZentuUpdate", "other updater");
    check = exchange("1.0.0.0");
    EXPECT_EQ(check.decision, UpdateDecision::GoOn);
    EXPECT_TRUE(check.refusal.contains("updater"));

    QFile::remove(kit() + "/Zentu.manifest");
    check = exchange("1.0.0.0");
    EXPECT_EQ(check.decision, UpdateDecision::GoOn);
    EXPECT_FALSE(check.refusal.isEmpty());
    EXPECT_EQ(read(kit() + "/Zentu"), "newer program") << "an unvouched kit is left alone";
}

TEST_F(UpdateKitTest, OlderKitGetsThisProgramAndKeepsItsOtherLinesEqualChangesNothing)
{
    newerKit("0.9.0.0");
    EXPECT_EQ(exchange("1.0.0.0").decision, UpdateDecision::GoOn);
    auto manifest = ReadUpdateManifest(kit());
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->version, "1.0.0.0");
    EXPECT_TRUE(MatchesManifest(*manifest, kit(), "Zentu"));
    // The program folder has no updater here, so the kit's own updater and its manifest line have
    // to survive the rewrite.
    EXPECT_TRUE(MatchesManifest(*manifest, kit(), "ZentuUpdate"));

    // With equal versions the bytes are not compared, so the kit keeps the copy from the first
    // exchange.
    write(program(), "same version, other bytes");
    EXPECT_EQ(exchange("1.0.0.0").decision, UpdateDecision::GoOn);
    EXPECT_EQ(read(kit() + "/Zentu"), "running program");
}

TEST_F(UpdateKitTest, NewerKitWithoutTheMakersSignatureIsRefused)
{
    const std::pair<const char*, std::function<void()>> spoils[] = {
        {"no signature", [this] { QFile::remove(kit() + "/" + UpdateSignatureName); }},
        {"another key's signature", [this] { signFolder(kit(), stranger); }},
        {"a manifest changed after signing", [this] {
             // The signature covers the exact bytes, so one added line end is enough to break it.
             write(kit() + "/Zentu.manifest", read(kit() + "/Zentu.manifest") + "\n");
         }},
    };
    for (const auto& [what, spoil] : spoils) {
        // Starts each round from a whole, signed kit, so that one spoil cannot hide behind
        // another.
        newerKit("2.0.0.0");
        spoil();
        const UpdateCheck check = exchange("1.0.0.0");
        EXPECT_EQ(check.decision, UpdateDecision::GoOn) << what;
        EXPECT_TRUE(check.refusal.contains("maker's signature")) << what;
    }
}

TEST_F(UpdateKitTest, ProgramInstalledFromASignedKitPassesItsSignedManifestOn)
{
    write(programFolder() + "/ZentuUpdate", "our updater");
    // The hashes describe the files in the program folder; the same manifest can hold in the kit
    // if both files are copied with it.
    UpdateManifest own{"1.0.0.0", {{"Zentu", FileSha256(program())}, {"ZentuUpdate", FileSha256(programFolder() + "/ZentuUpdate")}}};
    ASSERT_TRUE(WriteUpdateManifest(programFolder(), own));
    signFolder(programFolder(), maker);
    newerKit("0.9.0.0");
    EXPECT_EQ(exchange("1.0.0.0").decision, UpdateDecision::GoOn);
    // Reads the manifest back with a check of the maker's signature, which the program cannot make
    // itself and must have copied.
    const auto vouched = ReadSignedUpdateManifest(kit(), maker.publicKey());
    ASSERT_TRUE(vouched) << "another workstation may install from it";
    EXPECT_EQ(vouched->version, "1.0.0.0");
    EXPECT_EQ(read(kit() + "/ZentuUpdate"), "our updater");
    EXPECT_TRUE(MatchesManifest(*vouched, kit(), "Zentu"));

    QFile::remove(programFolder() + "/" + UpdateSignatureName);  // unsigned: rewritten, and no stale signature left
    // Puts a signed kit back, so there is a signature for the exchange to remove; it would not fit
    // the rewritten manifest.
    newerKit("0.9.0.0");
    EXPECT_EQ(exchange("1.0.0.0").decision, UpdateDecision::GoOn);
    EXPECT_EQ(ReadUpdateManifest(kit())->version, "1.0.0.0");
    EXPECT_FALSE(QFile::exists(kit() + "/" + UpdateSignatureName));
}

TEST_F(UpdateKitTest, ManifestNamingAFileOutsideItsFolderIsNotAManifest)
{
    // The line is well formed, with 64 hex digits as long as a SHA-256 hash, so the path leading
    // out of the folder is what rejects it.
    write(kit() + "/Zentu.manifest", "version 2.0\n" + QByteArray(64, 'a') + "  ../Zentu\n");
    EXPECT_FALSE(ReadUpdateManifest(kit()).has_value());
}

} // namespace
