// The asset register in the program's main window: codes completed from their prefix, the cost
// and purchase date carried to the opening values, the save checks, and an asset whose
// depreciation was posted keeping what the posting used.
#include "accounts/core/Asset.h"
#include "accounts/core/AssetSets.h"
#include "platform/db/Query.h"
#include "testkit/ProgramSession.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Starting rows for the asset tests. VEH-01 is the one posted asset; the other three carry N. The
// two prefixes number differently, VEH with two digits and CMP with four, and CMP-0009 is inserted
// before CMP-0007, so the highest number and the last row written are not the same.
void existingAssets(const QSqlDatabase& db)
{
    for (const char* code : {"VEH-01", "VEH-02", "CMP-0009", "CMP-0007"})
        platform::db::execute(db, "INSERT INTO ASSET (AC_CODE, ASSET_CODE, DESCRIPTION, COST, POSTED) "
                                  "VALUES ('11010002', ?, 'Old', 100, ?)",
                              {code, QString::fromLatin1(code) == "VEH-01" ? "Y" : "N"});
}

class AssetFormTest : public ::testing::Test
{
protected:
    // The ASSERT lines end SetUp on failure and googletest then skips the test body, so no test
    // runs with a null screen. The cast gives null when the menu entry opens a form of another
    // class.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 114);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TAssetForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    // Gives back the messages the click brought up, so an empty list means the action passed
    // without a word and a list of one proves that nothing else was shown.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }

    // Built with the fixture object, before SetUp, and so anew for each test. The seeding function
    // is handed over here because the rows must be there before the form is opened.
    testkit::ProgramSession session{{.moreRows = existingAssets}};
    TAssetForm* screen = nullptr;
};

TEST_F(AssetFormTest, ATrailingDashTakesTheNextCodeOfItsPrefix)
{
    struct Case
    {
        const char* typed;
        const char* code;
    };
    // VEH- has 02 as its highest number and gives 03; CMP- goes from 0009 to 0010, keeping the
    // width of four. A prefix without assets starts at 0001. VEH-9 does not end in a dash, so it
    // comes back as typed.
    const Case cases[] = {{"FUR-", "FUR-0001"}, {"VEH-", "VEH-03"}, {"CMP-", "CMP-0010"}, {"VEH-9", "VEH-9"}, {"F_-", "F_-0001"}};
    for (const Case& c : cases)
        EXPECT_EQ(CompleteAssetCode(session.database(), c.typed), c.code) << c.typed;
    // The 3 is the length of the part before the suffix, here "AB-".
    EXPECT_EQ(NextAssetSuffix("AB-X1", 3), "X1") << "a suffix that is not a number is kept";
    EXPECT_EQ(NextAssetSuffix("AB-1", 3), "2") << "one digit is not padded";
}

TEST_F(AssetFormTest, ANewAssetIsCompletedAndSavedByTheScreen)
{
    ClientDataSet& assets = Assets().cdsAsset;
    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    // The rate and the unposted mark are filled in by the New button; the test has set nothing
    // yet.
    EXPECT_EQ(assets.FieldByName("DEPR_PERC").AsFloat(), 20.0);
    EXPECT_EQ(assets.FieldByName("POSTED").AsString(), "N");
    auto* code = qobject_cast<QLineEdit*>(screen->panel->editor("ASSET_CODE"));
    ASSERT_NE(code, nullptr);
    // The checks stop at the first failure: the description is empty too, but only the code is
    // reported. Once the code is filled, the next save names the description.
    EXPECT_EQ(click(screen->btnSave), QStringList{"Code cannot be empty."});

    assets.FieldByName("AC_CODE").SetValue("11010002");
    // The dash is completed as the value is set, not at saving, so the full code can be read back
    // at once.
    assets.FieldByName("ASSET_CODE").SetValue("FUR-");
    EXPECT_EQ(assets.FieldByName("ASSET_CODE").AsString(), "FUR-0001");
    EXPECT_EQ(click(screen->btnSave), QStringList{"Description cannot be empty."});
    assets.FieldByName("DESCRIPTION").SetValue("Desk");
    // The first cost is copied to the opening book value. The second, 5500, changes the cost alone
    // because the opening value is already filled.
    assets.FieldByName("COST").SetValue(5000.0);
    assets.FieldByName("PCH_DATE").SetValue(QDateTime(QDate(2023, 5, 2), QTime(0, 0)));
    assets.FieldByName("COST").SetValue(5500.0);
    assets.FieldByName("SALVAGE_VALUE").SetValue(500.0);
    assets.FieldByName("RES_AC_CODE").SetValue("11020002");
    // 5500 less the salvage value of 500 gives 5000. The opening book value saved below is 5000 as
    // well, but it comes from the first cost.
    EXPECT_EQ(assets.FieldByName("depreciable_value").AsFloat(), 5000.0);
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("select cast(COST as integer) || '/' || cast(OP_BOOKVALUE as integer) "
                    "from ASSET where ASSET_CODE = 'FUR-0001'")
                  .toString(),
              "5500/5000")
        << "the first cost became the opening book value and stays";
    // The test never sets OP_DATE; it follows the purchase date.
    EXPECT_EQ(value("select OP_DATE from ASSET where ASSET_CODE = 'FUR-0001'").toDate(), QDate(2023, 5, 2));

    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    EXPECT_EQ(assets.FieldByName("AC_CODE").AsString(), "11010002") << "the accounts of the asset saved last";
    EXPECT_EQ(assets.FieldByName("RES_AC_CODE").AsString(), "11020002");
    // Drops the row begun by the second New, which was opened only to read its defaults.
    click(screen->btnUndo);
}

TEST_F(AssetFormTest, APostedAssetKeepsWhatItsDepreciationUsed)
{
    ClientDataSet& assets = Assets().cdsAsset;
    // Assets() is the set the screen itself works on, so moving it here chooses the row that the
    // Save button later writes. Without the ASSERT a failed search would edit some other asset.
    ASSERT_TRUE(assets.Locate("ASSET_CODE", "VEH-01"));
    assets.Edit();
    for (const char* field : {"COST", "ASSET_CODE", "PCH_DATE", "RES_AC_CODE"}) {
        // The refusal comes from SetValue itself, before any save. Reaching ADD_FAILURE means the
        // value was accepted; an exception of another kind is caught too, but fails on its text.
        try {
            assets.FieldByName(field).SetValue(field == QLatin1String("PCH_DATE") ? QVariant(QDateTime::currentDateTime())
                                                                                  : QVariant("9"));
            ADD_FAILURE() << field << " was changed";
        } catch (const std::exception& refused) {
            EXPECT_STREQ(refused.what(),
                         "Cannot edit this field as depreciation of this asset is already posted!\nPress ESC to cancel");
        }
    }
    // The refused changes leave the row in edit state, so the free fields are set without a second
    // Edit. The cost of 100 in the saved row shows that none of the attempted 9s got through.
    assets.FieldByName("DESCRIPTION").SetValue("Van");
    assets.FieldByName("WRITEOFF").SetValue("Y");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("select DESCRIPTION || WRITEOFF || cast(COST as integer) from ASSET where ASSET_CODE = 'VEH-01'").toString(),
              "VanY100");
}

} // namespace

TEST_F(AssetFormTest, LeavingTheRemarksGoesToSave)
{
    screen->window()->show();  // Enter moves on among the editors the user sees
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    QWidget* remarks = screen->panel->editor("REMARKS");
    for (const int key : {Qt::Key_Return, Qt::Key_Tab}) {
        // Focus is put back in each round because the key before has moved it to Save.
        remarks->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(remarks, &press);
        // focusWidget() gives the child that holds the focus within its window, so the check does
        // not need the window to be the active one.
        EXPECT_EQ(screen->focusWidget(), screen->btnSave) << key;
    }
    click(screen->btnUndo);
}
