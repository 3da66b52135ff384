// Return workbooks stored in the company: numbered by the database, also when two workstations
// add at once, and a template that cannot be run writes no file.
#include "AccountsFixture.h"

#include "accounts/statements/TaxTemplates.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "testkit/TestCredentials.h"

#include <QFile>
#include <QTemporaryDir>

#include <future>

namespace {

// Adds the settings with which a test opens further connections to the fixture's own database, as
// other workstations would.
class TaxTemplatesTest : public AccountsFixture
{
protected:
    platform::db::ConnectionSettings workstation() const
    {
        return {platform::db::DatabaseName::embedded(db().databaseName()), testkit::testCredentials()};
    }
};

TEST_F(TaxTemplatesTest, TwoWorkstationsAddingAtOnceGetKeysOfTheirOwn)
{
    const platform::db::ConnectionSettings settings = workstation();
    // Both hold their transaction open until both have drawn their key.
    std::promise<void> firstAdded;
    std::promise<void> secondAdded;
    // Signals its own insert, then waits for the other's before committing. Neither transaction
    // can see the other's row, so a key worked out from the rows already stored would come out the
    // same in both.
    auto add = [&settings](const char* stem, std::promise<void>& mine, std::shared_future<void> theirs) {
        // Each thread opens a connection under its own name, because a Qt database connection may
        // be used only in the thread that created it.
        platform::db::ScopedConnection connection(settings, QLatin1String(stem));
        platform::db::Transaction save(connection.database());
        const int id = AddTaxTemplate(connection.database(), QStringLiteral("Return"), QByteArray("PK"));
        mine.set_value();
        theirs.wait();
        save.commit();
        return id;
    };
    // launch::async forces real threads. A deferred call would start inside first.get() and wait
    // there for a second call that had not begun. The promises go by reference because they cannot
    // be copied.
    auto first = std::async(std::launch::async, add, "first", std::ref(firstAdded), secondAdded.get_future().share());
    auto second = std::async(std::launch::async, add, "second", std::ref(secondAdded), firstAdded.get_future().share());
    const int a = first.get();
    const int b = second.get();
    EXPECT_GT(a, 10);
    EXPECT_GT(b, 10);
    EXPECT_NE(a, b);
    const std::vector<TaxTemplate> listed = ListTaxTemplates(db());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "Return");
    EXPECT_EQ(listed[1].name, "Return");
    // When two templates share a name, the lookup gives the one with the lower key: with 11 and 12
    // it returns 11.
    EXPECT_EQ(FindTaxTemplate(db(), QStringLiteral("Return")), std::min(a, b));
}

TEST_F(TaxTemplatesTest, NamesAndFailedRunsLeaveNothingHalfDone)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // Folders and the last suffix are dropped, so inner dots stay, and a name without a suffix is
    // kept whole.
    for (const Case& c : std::vector<Case>{{"/tmp/x/VAT Return.xlsx", "VAT Return"},
                                           {"C.Q1.2024.xlsx", "C.Q1.2024"},
                                           {"/a/b/Return", "Return"}})
        EXPECT_EQ(TaxTemplateName(QLatin1String(c.path)), QLatin1String(c.name)) << c.path;
    // A longer name is cut to 50 characters.
    EXPECT_EQ(TaxTemplateName(QString(60, QLatin1Char('n')) + QStringLiteral(".xlsx")).size(), 50);

    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.xlsx");
    EXPECT_THROW(GenerateTaxReturn(QByteArray("not a workbook"), QDateTime::currentDateTime(), fresh), std::runtime_error);
    EXPECT_FALSE(QFile::exists(fresh));
    const QString kept = dir.filePath("kept.xlsx");
    QFile earlier(kept);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier output");
    earlier.close();
    // These bytes begin as a zip archive does, which is what an xlsx file is, so the failure has
    // to be caught beyond the first bytes.
    EXPECT_THROW(GenerateTaxReturn(QByteArray("PK\x03\x04 broken"), QDateTime::currentDateTime(), kept), std::runtime_error);
    QFile after(kept);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The earlier file must be left alone until the new workbook is complete; opening it for
    // writing any sooner would have emptied it.
    EXPECT_EQ(after.readAll(), QByteArray("earlier output"));
}

} // namespace
