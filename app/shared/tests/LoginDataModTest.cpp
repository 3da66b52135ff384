// The login data module: financial-year texts, upgrade-store numbering and the company row that
// is written back at once.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/MenuCaptionProcs.h"
#include "platform/db/DbError.h"

#include <QLocale>
#include <QWidget>
#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

TEST(FinancialYearTextTest, EnglishMonthsWhateverTheLanguage)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    // Under German a month name such as December would be shortened to "Dez" if the text followed
    // the locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FinancialYearText(7, 2023, 6, 2024), "Jul 2023 - Jun 2024");
    EXPECT_EQ(FinancialYearText(4, 2023, 3, 2024), "Apr 2023 - Mar 2024");
    EXPECT_EQ(FinancialYearText(1, 2024, 12, 2024), "Jan 2024 - Dec 2024");
    QLocale::setDefault(saved);
}

TEST(LoginDataModTest, UpgradeStoreRowsTakeTheHighestNumberPlusOne)
{
    TLoginDataMod module;
    auto& store = module.cdsUpgradeScript;
    // The store is created in memory, so this test needs no database.
    store.CreateDataSet();
    store.Append();
    EXPECT_EQ(store.FieldByName("ID").AsInteger(), 1);
    // Gives up the new row, so its number 1 does not count later.
    store.Cancel();
    // The highest plus one is 58, while counting the rows would give 4 and following the last row
    // would give 13.
    for (int id : {3, 57, 12}) {  // smaller numbers missing, the highest not last
        store.Append();
        store.FieldByName("ID").SetValue(id);
        store.Post();
    }
    // Sorted by another field, the last row need not hold the highest number.
    store.SetIndexFieldNames("Version");
    store.Append();
    EXPECT_EQ(store.FieldByName("ID").AsInteger(), 58);
    store.FieldByName("PkgCode").SetValue("AC");
    store.Post();
    // Insert proposes a number just as Append does, and the 58 posted above now counts.
    store.Insert();
    EXPECT_EQ(store.FieldByName("ID").AsInteger(), 59);
}

TEST(LoginDataModTest, CompanyOptionsAreStoredOnPost)
{
    SessionDatabase database;
    database.exec("INSERT INTO COMPANY (COMPANY_CODE, COMPANY_NAME, LC_MODULE) VALUES ('C01', 'Test Co', 'N')");
    TLoginDataMod module;
    module.cdsCompany.Open();
    module.cdsCompany.Edit();
    module.cdsCompany.FieldByName("LC_MODULE").SetValue("Y");
    module.cdsCompany.Post();
    EXPECT_EQ(database.value("SELECT LC_MODULE FROM COMPANY").toString(), "Y");
    // No change is left waiting: Post has already sent the row to the database.
    EXPECT_EQ(module.cdsCompany.ChangeCount(), 0);
    // A refused write reaches the caller with the database's text.
    database.exec("ALTER TABLE COMPANY ADD CONSTRAINT CHK_LC_MODULE CHECK (LC_MODULE IN ('Y', 'N'))");
    module.cdsCompany.Edit();
    module.cdsCompany.FieldByName("LC_MODULE").SetValue("X");
    try {
        module.cdsCompany.Post();
        // Reached when Post does not throw. It does not end the test, so the stored value is still
        // checked below.
        ADD_FAILURE() << "the refused write was not reported";
    } catch (const platform::db::DbError& error) {
        EXPECT_TRUE(error.message().contains("CHK_LC_MODULE")) << error.message().toStdString();
    }
    EXPECT_EQ(database.value("SELECT LC_MODULE FROM COMPANY").toString(), "Y");
}

TEST(LoginDataModTest, TheYearTextCaptionsVoucherScreens)
{
    SessionDatabase database;
    database.exec("DELETE FROM FINYEAR");
    database.exec("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR) VALUES (1, 4, 2023, 3, 2024)");
    TLoginDataMod module;
    // Building the module sets the global pointer. SetTranFormCaption is given neither module nor
    // year, so it depends on this.
    ASSERT_EQ(LoginDataMod, &module);
    module.cdsFinYr.Open();
    // This field is not among the inserted columns. Its text comes from the four month and year
    // columns.
    EXPECT_EQ(module.cdsFinYr.FieldByName("yearstr").AsString(), "Apr 2023 - Mar 2024");
    QWidget screen;
    gvCompanyCode = "C01";
    SetTranFormCaption(screen, "Sales Invoice");
    EXPECT_EQ(screen.windowTitle(), "Sales Invoice               [Company - C01] [Fin. Year -Apr 2023 - Mar 2024]");
}

} // namespace
