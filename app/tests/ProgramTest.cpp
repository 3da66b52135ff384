// The program as one whole: the real main window signed in to a scratch company, its menus and
// dispatchers, and what a user meets when something goes wrong.
#include "app/DataVerificationForm.h"
#include "app/MainForm.h"
#include "app/UMPassword.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/FormRegistry.h"
#include "app/base/BaseMaster.h"
#include "app/base/PreviewRBForm.h"
#include "app/base/ReportOutput.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/MailSecret.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/SystemProcs.h"
#include "accounts/core/dmAccounts.h"
#include "shipping/jobs/S_TranBase.h"
#include "platform/db/DateFormat.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/RenderedDocument.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"
#include "platform/sys/IniFile.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"
#include "testkit/TstCompany.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolBar>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

using testkit::ProgramSession;

// Demands exactly one message, so an attempt that also raised another error does not pass as a
// screen that is merely not built.
bool notBuilt(const QStringList& messages)
{
    return messages.size() == 1 && messages[0].contains("is not available in this version of the program");
}

void closeScreens(TMainForm& main)
{
    // Goes from the last tab down to index 1, so a tab that disappears does not shift those still
    // to come, and Home at index 0 is left alone. Sheets without a screen are skipped.
    for (int i = main.cxPgMain->count() - 1; i > 0; --i) {
        if (main.page(i) && main.page(i)->screen)
            main.page(i)->screen->close();
    }
    // Lets work queued by the closing screens run before the caller looks at counters or opens the
    // next screen.
    QCoreApplication::processEvents();
}

// Runs Firebird's own maintenance tool on the company file.
bool gfix(const QStringList& arguments, const QString& database)
{
    QProcess process;
    process.start("gfix", arguments + QStringList{database});
    // False covers every way to fail: the tool cannot start, runs longer than 60000 ms (one
    // minute), or ends with a non-zero code.
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

TEST(ProgramTest, SignInOpensTheCompanyAndPushesItsValuesToTheAccountingModule)
{
    // An unusual size, 16 by 8, makes the picture recognisable later: the label on Home must hold
    // one of exactly that size.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
    // The session takes the installation's date format and a step that edits the company database.
    // The logo is written in that step because the window has to find it when signing in.
    ProgramSession program({"dd/mm/yyyy", [png](const QSqlDatabase& db) {
                                platform::db::execute(db, "UPDATE COMPANY SET COMPANY_LOGO = ?", {png});
                            }});
    ASSERT_TRUE(program.signedIn()) << program.messages().join('|').toStdString();
    const auto* logo = program.main().findChild<QLabel*>("CompanyLogo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixmap().size(), QSize(16, 8)) << "the company's logo shows on Home";
    EXPECT_EQ(gvCompanyCode, "TST");
    EXPECT_EQ(dmAccounts().AC_BaseCurrency(), "BHD");
    EXPECT_EQ(dmAccounts().AC_BaseCurrencyDecimals(), 3);
    // The currency list opens with the session: the words carry the currency's names.
    EXPECT_TRUE(dmAccounts().cdsCurrencyL.Active());
    // BHD has three decimals, so 0.5 is read as 500 of the small unit and gives "FILS Five
    // Hundred". The two spaces before "Only." belong to the expected text.
    EXPECT_EQ(AmountInWords("BHD", 1234.5), "BHD One Thousand, Two Hundred Thirty Four and FILS Five Hundred  Only.");
    EXPECT_EQ(AmountInWords("XYZ", 1234.5), "") << "a currency not in the list is no currency";

    const ProgramSession::Opened country = program.openForm("AC", 116);
    ASSERT_NE(country.screen, nullptr) << country.messages.join('|').toStdString();
    EXPECT_STREQ(country.screen->metaObject()->className(), "TCountryForm");
}

TEST(ProgramTest, SignInOpensTheSignedInUsersSignatoryRow)
{
    // These bytes are no valid image on purpose of the comparison below: the value has to come
    // back byte for byte, without being decoded on the way.
    const QByteArray signature("signature picture bytes");
    ProgramSession program({"dd/mm/yyyy", [signature](const QSqlDatabase& db) {
                                platform::db::execute(db, "UPDATE USERS SET SIGNATURE = ? WHERE USERID = 'ADMIN'", {signature});
                            }});
    ASSERT_TRUE(program.signedIn());
    platform::db::ClientDataSet& signatories = LoginDataMod->cdsSignatories;
    ASSERT_TRUE(signatories.Active());
    // One row means that the dataset is limited to the signed-in user and does not carry the other
    // users' signatures.
    ASSERT_EQ(signatories.RecordCount(), 1);
    EXPECT_EQ(signatories.FieldByName("USERID").AsString(), "ADMIN");
    EXPECT_EQ(signatories.FieldByName("USERNAME").AsString(), gvSignedInUser.userName);
    EXPECT_EQ(signatories.FieldByName("SIGNATURE").Value().toByteArray(), signature);
}

TEST(ProgramTest, TheCompanysPdfOptionsGoIntoTheReportsSavedAsPdf)
{
    ProgramSession program({"dd/mm/yyyy", [](const QSqlDatabase& db) {
                                platform::db::execute(db, "UPDATE COMPANY SET PDF_EMBED_FONTS = 'Y', PDF_FONT_ENCODING = 'U', "
                                                          "PDF_COMPRESSION_LEVEL = 3, PDF_IMAGE_COMPRESSION = 80");
                            }});
    ASSERT_TRUE(program.signedIn());
    EXPECT_TRUE(gvPdfEmbedFonts);
    EXPECT_EQ(gvPdfFontEncoding, "U");
    EXPECT_EQ(gvPdfCompressionLevel, 3);
    EXPECT_EQ(gvPdfImageCompression, 80);
    // A database that cannot tell (no such columns, an empty number) leaves them as they were.
    QSqlRecord older;
    // The field has a type but no value, so it is null, and the other option columns are missing
    // altogether. Reading the null as a number would give 0 and turn image compression off; the 80
    // must survive.
    older.append(QSqlField("PDF_IMAGE_COMPRESSION", QMetaType(QMetaType::Int)));
    ReadCompanyPdfOptions(older);
    EXPECT_TRUE(gvPdfEmbedFonts);
    EXPECT_EQ(gvPdfFontEncoding, "U");
    EXPECT_EQ(gvPdfImageCompression, 80);

    report::Report report;
    report.layout().title.heightMm = 60;
    // The label gets a name and a place but no text. The title that pdftotext finds on the page
    // can therefore come only from the one handed to SaveReportPdf.
    report.layout().title.add<report::LabelComponent>("Heading", {0, 0, 120, 6});
    QImage photo(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, (x * y) % 256, (y * 3) % 256));
    report.layout().title.add<report::ImageComponent>("Photo", {0, 10, 60, 40}).image = photo;
    // The files go to a folder of the test's own, not the user's documents.
    QTemporaryDir output;
    // QTemporaryDir gives its path without a closing slash, so one is added here.
    gvUserFolder = output.path() + '/';
    // Saves the same report again on each call and returns the path that SaveReportPdf wrote into
    // its last argument. The global PDF options are not passed along, so changing one between two
    // calls changes the next file.
    const auto save = [&program, &report] {
        QString file;
        program.runAsUserAction([&report, &file] { SaveReportPdf(report, "SEA FREIGHT SUMMARY", file); });
        return file;
    };
    const QString compressed = save();
    ASSERT_TRUE(QFile::exists(compressed));
    // The capitals of "SEA FREIGHT SUMMARY" become "Sea Freight Summary" in the file name and the
    // Title entry, while the page keeps the text as given.
    EXPECT_EQ(QFileInfo(compressed).fileName(), "Sea Freight Summary.pdf");
    EXPECT_EQ(testkit::pdfInfo(compressed, "Title"), "Sea Freight Summary");
    EXPECT_EQ(testkit::pdfInfo(compressed, "Author"), "Zentu");
    EXPECT_TRUE(testkit::runTool("pdftotext", {compressed, "-"}).out.contains("SEA FREIGHT SUMMARY"));
    EXPECT_EQ(testkit::pdfPictureEncodings(compressed), QStringList{"jpeg"});

    // No image compression keeps the picture without loss.
    gvPdfImageCompression = 0;
    const QString lossless = save();
    EXPECT_EQ(QFileInfo(lossless).fileName(), "Sea Freight Summary (2).pdf") << "a second file, not the first overwritten";
    EXPECT_EQ(testkit::pdfInfo(lossless, "Title"), "Sea Freight Summary (2)") << "the file's own name";
    EXPECT_EQ(testkit::pdfPictureEncodings(lossless), QStringList{"image"});
}

TEST(ProgramTest, ADatabaseShutDownUnderAMenuClickShowsItsErrorAndTheProgramGoesOn)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    const QString file = program.databaseFolder() + "/DB_TST.FDB";
    // The forced full shutdown with a wait of 0 seconds cuts off the session's open connection, so
    // the next menu click meets a database that is really gone.
    ASSERT_TRUE(gfix({"-shut", "full", "-force", "0"}, file));
    // Two different forms are tried in turn, so the first failure must not leave anything behind
    // that blocks or doubles the second one's message.
    for (const int formNo : {116, 115}) {
        SCOPED_TRACE(formNo);
        const ProgramSession::Opened failed = program.openForm("AC", formNo);
        EXPECT_EQ(failed.screen, nullptr);
        ASSERT_EQ(failed.messages.size(), 1) << "the failure is shown, once";
        EXPECT_FALSE(failed.messages[0].isEmpty());
    }
    EXPECT_EQ(program.main().cxPgMain->currentIndex(), 0) << "the program goes on at its Home tab";
    // Brings the database back online, so the session does not end on one that is still shut down.
    EXPECT_TRUE(gfix({"-online"}, file));
}

TEST(ProgramTest, AScreenThatIsNotBuiltLeavesTheNextOneFreeToOpen)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    // Every screen on the menus is built; a class no package registers takes the same path as one
    // a package left out. Each attempt says so, and nothing stays held.
    ASSERT_FALSE(Forms().IsRegistered("TRetiredForm"));
    // The second attempt repeats the first exactly. A tab count that is still 1 shows that no
    // empty or half-made sheet was left by either.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QWidget* screen = nullptr;
        const QStringList messages = program.runAsUserAction([&program, &screen] {
            screen = program.main().CreateForm("TRetiredForm", FormSender::control("Retired Report", 399));
        });
        EXPECT_EQ(screen, nullptr);
        EXPECT_TRUE(notBuilt(messages)) << messages.join('|').toStdString();
        EXPECT_EQ(program.main().cxPgMain->count(), 1);
    }
    const ProgramSession::Opened country = program.openForm("AC", 116);
    EXPECT_NE(country.screen, nullptr) << country.messages.join('|').toStdString();
    closeScreens(program.main());
    EXPECT_EQ(gvReceiptScreens, 0);
}

TEST(ProgramTest, TheInstallationDateFormatIsTheProgramsDateFormat)
{
    ProgramSession program({"mm-dd-yyyy", {}});
    ASSERT_TRUE(program.signedIn());
    // The installation writes months as "mm", but in a Qt format that means minutes, so the month
    // part has to become "MM" while the separators and the order stay.
    EXPECT_EQ(platform::db::DateDisplayFormat(), "MM-dd-yyyy");
    EXPECT_EQ(PasswordForm->dtpDate->displayFormat(), "MM-dd-yyyy");
    // The stored period start follows the same format; with day and month both 01, this value
    // shows the separators but not the order.
    EXPECT_EQ(gvOpenPeriod.finYrStartDate, "01-01-2023");
}

TEST(ProgramTest, SystemMaintenanceOpensEachPackagesDataVerification)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    TMainForm& main = program.main();
    const QStringList opening = program.runAsUserAction([&main] { main.toolsAction("System Maintenance...")->trigger(); });
    EXPECT_TRUE(opening.isEmpty()) << opening.join('|').toStdString();
    // The sheet holds its screen in a guarded pointer, so data() is needed to hand qobject_cast a
    // plain one.
    auto* launcher = qobject_cast<TDataVerificationForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(launcher, nullptr);
    // A Tools item opens under its bare form number, unlike the negative tags that carry a package
    // digit.
    EXPECT_EQ(main.page(main.cxPgMain->currentIndex())->Tag, 513);
    // This edition carries accounts and shipping only.
    EXPECT_FALSE(launcher->grpAccounts->isHidden());
    EXPECT_FALSE(launcher->grpShipping->isHidden());
    EXPECT_TRUE(launcher->grpInventory->isHidden());
    EXPECT_TRUE(launcher->grpRealestate->isHidden());

    const QStringList rebuild = program.runAsUserAction([launcher] { launcher->btnAccounts->click(); });
    EXPECT_TRUE(rebuild.isEmpty()) << rebuild.join('|').toStdString();
    const int index = main.cxPgMain->currentIndex();
    ASSERT_GT(index, 0);
    EXPECT_EQ(main.page(index)->Hint, "TAcbalUpdateForm");
    EXPECT_EQ(main.cxPgMain->tabText(index), "Accounts Data Verification");
    ASSERT_NE(main.page(index)->screen, nullptr);

    // Opening the rebuild made its tab current. The launcher sits inside a tab sheet, so its
    // parent is the widget that the tab control knows.
    main.cxPgMain->setCurrentWidget(launcher->parentWidget());
    const QStringList shipping = program.runAsUserAction([launcher] { launcher->btnShipping->click(); });
    EXPECT_TRUE(shipping.isEmpty()) << shipping.join('|').toStdString();
    EXPECT_EQ(main.page(main.cxPgMain->currentIndex())->Hint, "TSPBalUpdateForm");
    EXPECT_EQ(main.visibleTabCount(), 4) << "Home, the launcher, the rebuild and the shipping maintenance";
}

TEST(ProgramTest, NewCompanyOfTheToolsMenuRunsTheWizard)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    QString shown;
    // The handler must be in place before the click, because a modal dialog blocks until it is
    // closed. It notes the class and rejects the dialog, so the trigger can return.
    program.answers().handleModal([&shown](QDialog& dialog) {
        shown = dialog.metaObject()->className();
        dialog.reject();
    });
    program.runAsUserAction([&program] { program.main().toolsAction("New Company")->trigger(); });
    // The class name Qt reports includes the namespace.
    EXPECT_EQ(shown, "company::TCompanyForm");
}

TEST(ProgramTest, APasswordSealedOnOneWorkstationOpensOnAnother)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    const QString sealed = SealMailPassword("mail secret");
    const QFileInfo key(MailKeyFile());
    // The key lies in the shared folder's System directory and not in the installation folder,
    // which is what lets another workstation reach it.
    EXPECT_EQ(key.absolutePath(), QFileInfo(program.shareFolder() + "/System").absoluteFilePath());
    // The mask must come out as 0: others may neither read nor write the file and the group may
    // not write it. Reading by the group is not tested.
    EXPECT_EQ(key.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup), 0);
    QTemporaryDir otherWorkstation;
    // A new, empty installation folder plays the second workstation. It has no key of its own, so
    // the password opens only with the one in the shared folder.
    SetInstallationFolder(otherWorkstation.path());
    EXPECT_EQ(OpenMailPassword(sealed), "mail secret");
}

// The screen each built form number of the menus opens, with the extra text the dispatcher hands
// it; a screen that stops opening, or opens as another, fails here.
struct BuiltScreen
{
    const char* package;
    int formNo;
    const char* screenClass;
    // Compared with the screen's "Hint" property. It tells apart numbers that share a class:
    // 20500078 and 20500079 both open TS_MiscellaniousForm, with "LA" and "MI".
    const char* hint;
};
// Each entry must match a row of MODULES, and the class name must be spelled exactly as the tab's
// Hint gives it. An entry whose row is gone fails at the end of the test.
const BuiltScreen builtScreens[] = {
    {"AC", 101, "TChartOfAccountsForm", ""},
    {"AC", 102, "TCurrencyForm", ""},
    {"AC", 104, "TDepartmentForm", ""},
    {"AC", 105, "TJobDeptForm", ""},
    {"AC", 107, "TAreaForm", ""},
    {"AC", 108, "TSalesmanForm", ""},
    {"AC", 110, "TCustomerForm", "D"},
    {"AC", 111, "TSupplierForm", "C"},
    {"AC", 114, "TAssetForm", ""},
    {"AC", 115, "TTermsForm", ""},
    {"AC", 116, "TCountryForm", ""},
    {"AC", 117, "TTaxForm", ""},
    {"AC", 119, "TTagsForm", ""},
    {"AC", 120, "TBranchForm", ""},
    {"AC", 315, "TPdcRepOptForm", ""},
    {"AC", 413, "TFinScheduleForm", ""},
    {"AC", 417, "TPDFViewerForm", ""},
    {"SP", 101, "TS_CustomerForm", ""},
    {"SP", 102, "TS_AgentsForm", ""},
    {"SP", 103, "TS_PortForm", ""},
    {"SP", 104, "TS_AirPortForm", ""},
    {"SP", 105, "TS_VesselForm", ""},
    {"SP", 106, "TS_AirlineForm", ""},
    {"SP", 107, "TS_ChargeForm", ""},
    {"SP", 108, "TS_JobCategoryForm", ""},
    {"SP", 109, "TS_MilestoneForm", ""},
    {"SP", 110, "TS_UOMForm", ""},
    {"SP", 111, "TS_CommodityForm", ""},
    {"SP", 112, "TS_PackageForm", ""},
    {"SP", 113, "TS_ShippingLineForm", ""},
    {"SP", 114, "TS_ContainerForm", ""},
    {"SP", 115, "TS_IncoTermsForm", ""},
    {"SP", 301, "TS_JobListRptDlgForm", ""},
    {"SP", 302, "TS_CustPerfomRptDlgForm", ""},
    {"SP", 303, "TS_AWBRptDlgForm", ""},
    {"SP", 304, "TS_DailySalesRptDlgForm", ""},
    {"SP", 305, "TS_JobNAccRptDlgForm", ""},
    {"SP", 306, "TS_AWBNRRptDlgForm", ""},
    {"SP", 309, "TS_JobStatRptDlgForm", ""},
    {"SP", 313, "TS_JobProfitForm", ""},
    {"SP", 314, "TS_JobDetailsForm", ""},
    {"SP", 315, "TS_JobBuySellForm", ""},
    {"SP", 403, "TS_InvoiceStatementForm", ""},
    {"SP", 20200070, "TS_SeaImportForm", "SI"},
    {"SP", 20300072, "TS_SeaExportForm", "SE"},
    {"SP", 20400075, "TS_AirImportForm", "AI"},
    {"SP", 20500077, "TS_AirExportForm", "AE"},
    {"SP", 20500078, "TS_MiscellaniousForm", "LA"},
    {"SP", 20500079, "TS_MiscellaniousForm", "MI"},
    {"SP", 21000001, "TS_InvBaseForm", "1"},
    {"SP", 21100021, "TS_InvBaseForm", "21"},
    {"SP", 21200011, "TS_InvBaseForm", "11"},
    {"SP", 21300010, "TS_InvBaseForm", "10"},
    {"SP", 21400085, "TS_AWBInvForm", ""},
    {"SP", 21500086, "TS_AWBStockForm", ""},
    {"SP", 21600090, "TS_QuoteForm", ""},
    {"SP", 21700089, "TS_CostAllocationForm", ""},
};

// The Tools items that open a screen in a tab.
struct BuiltTool
{
    // Compared with the action's whole text, so the dots of "Preferences..." belong to it.
    const char* caption;
    const char* screenClass;
};
const BuiltTool builtTools[] = {
    {"Backup", "TBackupForm"},
    {"Restore", "TRestoreForm"},
    {"System Maintenance...", "TDataVerificationForm"},
    {"Edit Company", "TEditCompanyForm"},
    {"Preferences...", "TSystemSettingsForm"},
    {"Report Central", "TReportCentralForm"},
    {"Consolidation", "TConsolidationForm"},
    {"User Manager", "TUMForm"},
    {"Transaction Log", "TTransLogForm"},
    {"Import Data", "TImportXlsDataForm"},
};

TEST(ProgramTest, EveryBuiltFormNumberOpensItsScreenAndTheOthersSayTheyAreNotBuilt)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    TMainForm& main = program.main();
    const auto shownClass = [&main] { return main.page(main.cxPgMain->currentIndex())->Hint; };
    // Package "E" is read along although the table has no entry for it; its forms only add to the
    // counts printed at the end.
    QSqlQuery modules = platform::db::execute(program.database(),
        "SELECT PKGCODE, FORMNO, FORMDESCRIPTION FROM MODULES WHERE PKGCODE IN ('AC', 'SP', 'E') ORDER BY PKGCODE, FORMNO");
    std::set<std::pair<QString, int>> met;
    int opened = 0;
    int notYet = 0;
    while (modules.next()) {
        // Trimming keeps padding in the column from breaking the comparison with the table's short
        // codes.
        const QString package = modules.value(0).toString().trimmed();
        const int formNo = modules.value(1).toInt();
        // Skips 100, 200 and so on up to 900. The limit of 1000 keeps long form numbers that
        // happen to end in 00 in the test.
        if (formNo % 100 == 0 && formNo < 1000)
            continue;  // headings of the menus
        SCOPED_TRACE((package + " " + QString::number(formNo)).toStdString());
        const ProgramSession::Opened result = program.openForm(package, formNo, modules.value(2).toString());
        const auto built = std::find_if(std::begin(builtScreens), std::end(builtScreens), [&](const BuiltScreen& b) {
            return package == QLatin1String(b.package) && formNo == b.formNo;
        });
        if (built != std::end(builtScreens)) {
            // Noted before the checks, so a screen that fails to open is not reported a second
            // time as missing from the menus.
            met.insert({package, formNo});
            EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join('|').toStdString();
            EXPECT_NE(result.screen, nullptr) << "a built screen opens";
            if (result.screen) {
                EXPECT_EQ(shownClass(), built->screenClass);
                EXPECT_EQ(result.screen->property("Hint").toString(), built->hint);
            }
        }
        // Counts every row, in the table or not. A row that shows some other message and no screen
        // falls into neither count.
        if (result.screen)
            ++opened;
        else if (notBuilt(result.messages))
            ++notYet;
        // Closing after each form keeps tabs from piling up to a limit or being reused by the next
        // form. The global screen counters must then be back at zero, or a closed screen still
        // counts as open.
        closeScreens(main);
        EXPECT_EQ(gvReceiptScreens, 0);
        EXPECT_EQ(gvPdcScreens, 0);
    }
    // The loop above follows the database, so a table entry without a row would never be tried;
    // this check makes such an entry fail.
    for (const BuiltScreen& built : builtScreens)
        EXPECT_TRUE(met.count({QLatin1String(built.package), built.formNo}))
            << built.package << " " << built.formNo << " is no longer on the menus";

    std::set<QString> toolsMet;
    for (QAction* tool : main.toolsMenu->actions()) {
        const QString caption = tool->text();
        if (caption == "Log off..." || caption == "Clear Window Settings" || caption == "About" ||
            caption == "New Company" || caption == "Change Financial Year" || !tool->isEnabled())
            continue;  // commands of their own, tested apart
        SCOPED_TRACE(caption.toStdString());
        const QStringList messages = program.runAsUserAction([tool] { tool->trigger(); });
        // The previous round closed its screens and so returned to Home at index 0. A higher index
        // means that this tool opened a tab.
        const bool inTab = main.cxPgMain->currentIndex() > 0;
        const auto built = std::find_if(std::begin(builtTools), std::end(builtTools),
                                        [&](const BuiltTool& b) { return caption == QLatin1String(b.caption); });
        if (built != std::end(builtTools)) {
            toolsMet.insert(caption);
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_TRUE(inTab) << "a built tool opens";
            if (inTab) {
                EXPECT_EQ(shownClass(), built->screenClass);
            }
        }
        if (inTab)
            ++opened;
        else if (notBuilt(messages))
            ++notYet;
        closeScreens(main);
    }
    for (const BuiltTool& built : builtTools)
        EXPECT_TRUE(toolsMet.count(QLatin1String(built.caption))) << built.caption << " is no longer in the Tools menu";
    // Printed for information only; no check depends on these two numbers.
    std::printf("form numbers: %d open a screen, %d not built yet\n", opened, notYet);
}

TEST(ProgramTest, ExitAsksEveryOpenScreenAndStopsAtTheOneWithUnsavedWork)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    TMainForm& main = program.main();
    // The window must really be shown, because its visibility is what tells a refused exit from a
    // completed one.
    main.show();
    QAction* exitAction = nullptr;
    for (QAction* action : main.barMain->actions())
        if (action->text() == "Exit")
            exitAction = action;
    ASSERT_NE(exitAction, nullptr);
    auto* job = qobject_cast<TS_TranBaseForm*>(program.openForm("SP", 20200070).screen);
    ASSERT_NE(job, nullptr);
    auto* customer = qobject_cast<TBaseMasterForm*>(program.openForm("AC", 110).screen);
    ASSERT_NE(customer, nullptr);

    struct Case
    {
        QWidget* screen;
        QAbstractButton* startEntry;
        QAbstractButton* undo;
        QString refusal;  // the screen's own Close text
        int tabsLeft;     // the screens before it, with nothing unsaved, are closed
    };
    // With Home, the job and the customer open there are 3 tabs. The job refuses first, so nothing
    // has been closed. In the second round the job has nothing unsaved and closes, and the
    // customer refuses with 2 tabs left. The order of the cases must follow the order in which the
    // screens were opened.
    const Case cases[] = {
        {job, job->btnNew, job->btnUndo, "Press Save / Undo before closing!", 3},
        {customer, customer->btnNew, customer->btnUndo,
         "Use Undo button to discard changes and\nSave button to save changes", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen->metaObject()->className());
        ASSERT_TRUE(program.runAsUserAction([&c] { c.startEntry->click(); }).isEmpty());
        EXPECT_EQ(program.runAsUserAction([exitAction] { exitAction->trigger(); }), QStringList{c.refusal});
        EXPECT_TRUE(main.isVisible()) << "the program goes on";
        EXPECT_EQ(main.visibleTabCount(), c.tabsLeft);
        EXPECT_EQ(main.page(main.cxPgMain->currentIndex())->screen, c.screen) << "the screen that refused is shown";
        EXPECT_TRUE(c.undo->isEnabled()) << "the entry is kept";
        // Undo clears the unsaved entry, so the next exit gets past this screen; after the last
        // round both screens let the program end.
        program.runAsUserAction([&c] { c.undo->click(); });
    }
    EXPECT_TRUE(program.runAsUserAction([exitAction] { exitAction->trigger(); }).isEmpty());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(main.visibleTabCount(), 1);
}

namespace {

// Collects the texts starting with "ACC-", which in the report below only the sub-report's lines
// carry. An empty list therefore means that every drill-down is closed.
QStringList accountsShown(const report::RenderedDocument& document)
{
    QStringList shown;
    for (size_t page = 0; page < document.pages.size(); ++page)
        for (const QString& text : document.pageTexts(page))
            if (text.startsWith("ACC-"))
                shown << text;
    return shown;
}

// Finds the first item with this text and returns the key that toggleDrillDown expects, or an
// empty string when the text is not on any page.
QString drillDownOf(const report::RenderedDocument& document, const QString& text)
{
    for (const report::RenderedPage& page : document.pages)
        for (const report::RenderItem& item : page.items)
            if (item.text == text)
                return item.drillDown();
    return {};
}

} // namespace

TEST(ProgramTest, ADrillDownOpensInThePreviewTabAndIsForgottenWhenTheTabCloses)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    report::TablePipeline vouchers{{"VOUCHER"}};
    report::TablePipeline accountLines{{"VOUCHER", "ACCOUNT"}};
    // Makes the vouchers JV-1 to JV-3 with two lines each, named after their voucher: JV-2 owns
    // ACC-2-1 and ACC-2-2, so lines of a wrong voucher would be recognised.
    for (int v = 1; v <= 3; ++v) {
        vouchers.appendRow({QStringLiteral("JV-%1").arg(v)});
        for (int a = 1; a <= 2; ++a)
            accountLines.appendRow({QStringLiteral("JV-%1").arg(v), QStringLiteral("ACC-%1-%2").arg(v).arg(a)});
    }
    // Links the lines to the vouchers by their VOUCHER fields, so the sub-report gets only the
    // rows of the voucher being printed.
    report::DetailPipeline lines{vouchers, accountLines, {{"VOUCHER", "VOUCHER"}}};
    report::Report ledger;
    report::ReportLayout& layout = ledger.layout();
    layout.pipeline = "Vouchers";
    layout.detail.heightMm = 10;
    layout.detail.add<report::DBTextComponent>("VoucherNo", {0, 0, 40, 5}).data = {"", "VOUCHER"};
    auto& drill = layout.detail.add<report::SubReportComponent>("VoucherLines", {10, 5, 150, 5});
    // Names the component whose click opens the sub-report; it must equal the name given to the
    // voucher number above.
    drill.drillDown = "VoucherNo";
    drill.layout->pipeline = "Lines";
    drill.layout->detail.heightMm = 5;
    drill.layout->detail.add<report::DBTextComponent>("Account", {0, 0, 60, 5}).data = {"", "ACCOUNT"};
    // The report receives addresses, so the pipelines have to outlive it. They are declared before
    // it and are therefore destroyed after it.
    ledger.setPipeline("Vouchers", &vouchers);
    ledger.setPipeline("Lines", &lines);

    EXPECT_TRUE(program.runAsUserAction([&ledger] { PrintReport(ledger, "Ledger", false); }).isEmpty());
    TMainForm& main = program.main();
    auto* tab = qobject_cast<TPreviewRBForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(tab, nullptr);
    const QString second = drillDownOf(tab->preview->document(), "JV-2");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(accountsShown(tab->preview->document()).isEmpty());
    // Open, closed, open again: each click lays the report out anew.
    const QStringList opened{"ACC-2-1", "ACC-2-2"};
    // The last round leaves the drill-down open on purpose: the check after closing the tab needs
    // something that has to be forgotten.
    for (const QStringList& shown : {opened, QStringList(), opened}) {
        EXPECT_TRUE(tab->preview->toggleDrillDown(second));
        EXPECT_EQ(accountsShown(tab->preview->document()), shown);
    }
    emit tab->preview->closeRequested();
    // Objects released with deleteLater go only when such events are delivered, and no event loop
    // runs here. Delivering them by hand completes the closing of the tab before the report is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ledger.drillDowns.toggled.empty()) << "the next print starts as designed";
}

TEST(ProgramTest, SigningOutWritesItsLogRowButNotForTheDatabaseAdministrator)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    const auto logouts = [&program] {
        return platform::db::selectValue(program.database(), "SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'OUT'").toInt();
    };
    program.main().FormClose();
    EXPECT_EQ(logouts(), 1);
    // The user is swapped in the global after signing in, so the second close reads "DBA" and the
    // count stays at the 1 left by the first.
    gvUserID = "DBA";
    program.main().FormClose();
    EXPECT_EQ(logouts(), 1);
}

TEST(ProgramTest, StartUpStopsWhenTheSharedSystemFolderIsMissing)
{
    QTemporaryDir installation;
    QTemporaryDir share;
    SetInstallationFolder(installation.path());
    {
        // The inner block ends the settings object before the main window starts and reads the
        // same file.
        sys::IniFile ini(InstallationIniFile());
        ini.writeString("Settings", "IBDBFILE_PATH", installation.path());
        ini.writeString("Settings", "SHARE_NAME", share.path());
        ini.writeString("Settings", "DATE_FORMAT", "dd/mm/yyyy");
    }
    ui::DialogAnswers answers;
    {
        TMainForm main;
        // The share exists but has no System folder in it, so start-up must stop with one message
        // instead of going on.
        EXPECT_FALSE(main.FormCreate());
    }
    ASSERT_EQ(answers.texts().size(), 1);
    // The message names the shared folder, and its spaces and line breaks are compared exactly.
    EXPECT_EQ(answers.texts()[0], "Zentu cannot access the folder \"" + share.path() +
                                      "\" \nMost common case is that your access to this folder is denied!\n\n"
                                      "       Please contact your IT administrator     ");
    // The installation folder is a setting of the whole process and would otherwise keep pointing
    // to a temporary folder that is about to be removed.
    SetInstallationFolder({});
}

TEST(ProgramTest, StartUpMovesTheFilesBroughtAlongWithTheProgramIntoTheUpdateFolder)
{
    QTemporaryDir installation;
    QTemporaryDir share;
    SetInstallationFolder(installation.path());
    SetRegistryFile(installation.filePath("registry.ini"));
    // Here start-up must succeed, so the share gets a company list first, unlike in the test
    // before.
    testkit::WriteTstCompanyList(share.path());
    {
        sys::IniFile ini(InstallationIniFile());
        ini.writeString("Settings", "IBDBFILE_PATH", installation.path());
        ini.writeString("Settings", "SHARE_NAME", share.path());
        ini.writeString("Settings", "DATE_FORMAT", "dd/mm/yyyy");
    }
    const QDir updates(QDir(share.path()).filePath("Updates"));
    ASSERT_TRUE(updates.mkpath("."));
    // Returns a result so that the caller can assert on it. Comparing the byte count catches a
    // write that was cut short, and the file is closed when the lambda ends.
    const auto write = [](const QString& file, const QByteArray& contents) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size();
    };
    // The shared folder holds an earlier upgrade store: the one brought along replaces it.
    ASSERT_TRUE(write(updates.filePath("Upgrade.cds"), "earlier store"));
    const QStringList broughtAlong = {"Upgrade.cds", GetReleaseNotesFile()};
    // Each file's contents begin with its own name, as in "Upgrade.cds of this installation". That
    // tells the two apart and cannot be confused with the "earlier store" already in Updates.
    for (const QString& name : broughtAlong)
        ASSERT_TRUE(write(installation.filePath(name), name.toUtf8() + " of this installation"));
    {
        TMainForm main;
        EXPECT_TRUE(main.FormCreate());
    }
    for (const QString& name : broughtAlong) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(QFile::exists(installation.filePath(name))) << "moved, not copied";
        QFile moved(updates.filePath(name));
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), name.toUtf8() + " of this installation");
    }
    SetRegistryFile({});
    SetInstallationFolder({});
}

TEST(ProgramTest, ACompanyKeepsItsReportsInAFolderOfItsOwnInsideTheSharedFolder)
{
    QTemporaryDir share;
    QDir(share.path()).mkpath("TSTREP");
    struct Case { const char* folder; const char* reports; };
    // An empty name, a folder that does not exist and a path leading out of the share all fall
    // back to "Reports". Only TSTREP, created above inside the share, is used as given.
    const Case cases[] = {{"", "Reports"}, {"MISSING", "Reports"}, {"../", "Reports"}, {"TSTREP", "TSTREP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Sets the default folders again in each round, so a fallback is not mistaken for the
        // folder that an earlier case chose.
        SetInstallationFolders(share.path());
        UseCompanyReportsFolder(share.path(), c.folder);
        EXPECT_EQ(gvACReportsPath, QDir(share.path()).filePath(QString(c.reports) + "/AC"));
    }
    // The company's choice moves only the reports; the System folder stays directly under the
    // share.
    EXPECT_EQ(gvSystemPath, QDir(share.path()).filePath("System"));
}

TEST(ProgramTest, AnInstallationWithoutFoldersAsksForThem)
{
    QTemporaryDir installation;
    SetInstallationFolder(installation.path());
    {
        sys::IniFile ini(InstallationIniFile());
        // Only the date format is written: with neither a database path nor a share name in the
        // file, start-up has to ask.
        ini.writeString("Settings", "DATE_FORMAT", "dd/mm/yyyy");
    }
    // Earlier tests in the same process may have filled these globals, and values left in them
    // could hide that the settings are missing.
    gvDBPath.clear();
    gvShareName.clear();
    ui::DialogAnswers answers;
    QString shown;
    answers.handleModal([&shown](QDialog& dialog) {
        shown = dialog.metaObject()->className();
        dialog.reject();
    });
    {
        TMainForm main;
        EXPECT_FALSE(main.FormCreate()) << "not confirming the dialog ends the program";
    }
    EXPECT_EQ(shown, "TServerSettingsForm");
    SetInstallationFolder({});
}

} // namespace
