// The sea and air job screens printing their documents through the installed shipping report module: the
// screens' own print buttons and menus, the ticked houses, the PDF read back as a reader sees it.
#include "JobDocumentFixture.h"

#include "shipping/jobs/S_AirExport.h"
#include "shipping/jobs/S_SeaExport.h"
#include "shipping/jobs/S_SeaImport.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "testkit/MenuItems.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

using testkit::menuItem;

// Drives the real job screens: openJob opens a form from the menu, loads a job and ticks its
// houses, then printFrom triggers one entry of a print button's menu and returns the text of the
// resulting PDF. The tests look for data of the job in that text and expect no message to have
// been shown. Both helpers return a value, so they report trouble with non-fatal checks and hand
// back null or an empty string; a test must therefore stop on a null screen before it touches the
// buttons.
class JobScreenPrintTest : public JobDocumentFixture
{
protected:
    void SetUp() override
    {
        JobDocumentFixture::SetUp();
        // Neither update has a WHERE clause, so each sea and air job present at this moment moves
        // to year 1. An UPDATE reaches only rows that already exist, which is why the base set-up
        // comes first.
        exec("UPDATE S_SEAHDR SET FIN_YR_CODE = 1");
        exec("UPDATE S_AIRHDR SET FIN_YR_CODE = 1");
    }
    // The screen of the form number from the menu, showing the job with all its houses ticked.
    template <class Screen>
    Screen* openJob(int formNo, const QString& jobNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        // The cast gives null both when no screen opened and when the form number belongs to
        // another screen class, so a wrong number ends in the caller's null check rather than in a
        // bad pointer.
        auto* screen = qobject_cast<Screen*>(opened.screen);
        if (!screen)
            return nullptr;
        screen->LoadJob(jobNo);
        screen->btnSelectAll->click();
        return screen;
    }
    // The text of the PDF the menu item of the button printed.
    QString printFrom(QPushButton* button, const QString& item)
    {
        QAction* action = menuItem(button, item);
        EXPECT_NE(action, nullptr) << item.toStdString();
        if (!action)
            return QString();
        // The report module handed to the callback is left unused, because the print has to start
        // from the screen's own action.
        return print([action](TdmShippingRpt&) { action->trigger(); });
    }
};

TEST_F(JobScreenPrintTest, ASeaImportJobPrintsItsArrivalNoticeAndDeliveryOrderFromItsScreen)
{
    auto* job = openJob<TS_SeaImportForm>(20200070, QStringLiteral("SI/000101"));
    ASSERT_NE(job, nullptr);

    const QString notice = printFrom(job->btnPrintCAN, QStringLiteral("Addressed to Consignee"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The search ignores order and position. Finding both SI/000101-A and SI/000101-C shows that
    // more than one ticked house reached the same notice.
    for (const char* text : {"SI/000101-A", "SI/000101-C", "NORDIC IMPORTS GMBH", "MSCU1234567", "HBL-001", "MSC AURORA",
                             "JEBEL ALI", "HAMBURG", "AUTO SPARE PARTS", "OCEAN FREIGHT", "DOCUMENTATION", "1,234.50"})
        EXPECT_TRUE(notice.contains(QLatin1String(text))) << text << "\n" << notice.toStdString();
    EXPECT_FALSE(notice.contains(QLatin1String("TERMINAL HANDLING"))) << "a charge sold at nothing is left out";

    // The job is not loaded or ticked again, so this print relies on the screen keeping both after
    // the first one.
    const QString order = printFrom(job->btnPrintDO, QStringLiteral("Addressed to Notify"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    for (const char* text : {"DELIVERY ORDER", "SI/000101-A", "NOTIFY ONE LTD", "HBL-001", "MSC AURORA", "AUTO SPARE PARTS"})
        EXPECT_TRUE(order.contains(QLatin1String(text))) << text << "\n" << order.toStdString();
}

TEST_F(JobScreenPrintTest, ASeaExportJobPrintsItsHouseAndMasterBillsFromItsScreen)
{
    auto* job = openJob<TS_SeaExportForm>(20300072, QStringLiteral("SE/000102"));
    ASSERT_NE(job, nullptr);

    const QString house = printFrom(job->btnPrintHouseBL, QStringLiteral("House B/L With Heading"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    for (const char* text : {"HBL-X1", "EXPORTER FZE", "HAMBURG BUYER", "HAMBURG NOTIFY", "EVER GIVEN", "JEBEL ALI",
                             "DATES IN BOXES", "DB/01", "SHARJAH", "FREIGHT:COLLECT"})
        EXPECT_TRUE(house.contains(QLatin1String(text))) << text << "\n" << house.toStdString();

    const QString master = printFrom(job->btnPrintMasterBL, QStringLiteral("Master B/L With Heading"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    for (const char* text : {"EGLV555", "BK-99", "HANSA AGENTS", "EVER GIVEN", "EGHU1111111"})
        EXPECT_TRUE(master.contains(QLatin1String(text))) << text << "\n" << master.toStdString();
}

TEST_F(JobScreenPrintTest, AnAirExportJobPrintsItsHouseAndMasterWaybillsFromItsScreen)
{
    auto* job = openJob<TS_AirExportForm>(20500077, QStringLiteral("AE/000201"));
    ASSERT_NE(job, nullptr);

    const QString house = printFrom(job->btnPrintHAWB, QStringLiteral("Plain Paper"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    for (const char* text : {"HAWB-1", "HOUSE SHIPPER ONE", "HOUSE CONSIGNEE ONE", "MOBILE PHONES"})
        EXPECT_TRUE(house.contains(QLatin1String(text))) << text << "\n" << house.toStdString();

    const QString master = printFrom(job->btnPrintMAWB, QStringLiteral("Pre-printed Paper"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    for (const char* text : {"AIR SHIPPER CO", "AIR CONSIGNEE LTD", "ELECTRONICS", "TA101"})
        EXPECT_TRUE(master.contains(QLatin1String(text))) << text << "\n" << master.toStdString();
}
