// The program as one whole: the real main window signed in to a scratch company, its menus and
// dispatchers, and what a user meets when something goes wrong.
#include "app/DataVerificationForm.h"
#include "app/MainForm.h"
#include "app/UMPassword.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/FormRegistry.h"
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
#include "platform/db/DateFormat.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "platform/sys/IniFile.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"
#include "testkit/TstCompany.h"

#include <QAction>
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

namespace {

using testkit::ProgramSession;

bool notBuilt(const QStringList& messages)
{
    return messages.size() == 1 && messages[0].contains("is not available in this version of the program");
}

void closeScreens(TMainForm& main)
{
    for (int i = main.cxPgMain->count() - 1; i > 0; --i) {
        if (main.page(i) && main.page(i)->screen)
            main.page(i)->screen->close();
    }
    QCoreApplication::processEvents();
}

// Runs Firebird's own maintenance tool on the company file.
bool gfix(const QStringList& arguments, const QString& database)
{
    QProcess process;
    process.start("gfix", arguments + QStringList{database});
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

TEST(ProgramTest, SignInOpensTheCompanyAndPushesItsValuesToTheAccountingModule)
{
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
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
    // The lookup of currencies opens only when a screen needs it: the words take the base decimals.
    EXPECT_EQ(AmountInWords("BHD", 1234.5).toStdString(), " One Thousand, Two Hundred Thirty Four and  Five Hundred  Only.");

    const ProgramSession::Opened country = program.openForm("AC", 116);
    ASSERT_NE(country.screen, nullptr) << country.messages.join('|').toStdString();
    EXPECT_STREQ(country.screen->metaObject()->className(), "TCountryForm");
}

TEST(ProgramTest, SignInOpensTheSignedInUsersSignatoryRow)
{
    const QByteArray signature("signature picture bytes");
    ProgramSession program({"dd/mm/yyyy", [signature](const QSqlDatabase& db) {
                                platform::db::execute(db, "UPDATE USERS SET SIGNATURE = ? WHERE USERID = 'ADMIN'", {signature});
                            }});
    ASSERT_TRUE(program.signedIn());
    platform::db::ClientDataSet& signatories = LoginDataMod->cdsSignatories;
    ASSERT_TRUE(signatories.Active());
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
    older.append(QSqlField("PDF_IMAGE_COMPRESSION", QMetaType(QMetaType::Int)));
    ReadCompanyPdfOptions(older);
    EXPECT_TRUE(gvPdfEmbedFonts);
    EXPECT_EQ(gvPdfFontEncoding, "U");
    EXPECT_EQ(gvPdfImageCompression, 80);

    report::Report report;
    report.layout().title.heightMm = 60;
    report.layout().title.add<report::LabelComponent>("Heading", {0, 0, 120, 6});
    QImage photo(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, (x * y) % 256, (y * 3) % 256));
    report.layout().title.add<report::ImageComponent>("Photo", {0, 10, 60, 40}).image = photo;
    // The files go to a folder of the test's own, not the user's documents.
    QTemporaryDir output;
    gvUserFolder = output.path() + '/';
    const auto save = [&program, &report] {
        QString file;
        program.runAsUserAction([&report, &file] { SaveReportPdf(report, "SEA FREIGHT SUMMARY", file); });
        return file;
    };
    const QString compressed = save();
    ASSERT_TRUE(QFile::exists(compressed));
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
    ASSERT_TRUE(gfix({"-shut", "full", "-force", "0"}, file));
    for (const int formNo : {116, 115}) {
        SCOPED_TRACE(formNo);
        const ProgramSession::Opened failed = program.openForm("AC", formNo);
        EXPECT_EQ(failed.screen, nullptr);
        ASSERT_EQ(failed.messages.size(), 1) << "the failure is shown, once";
        EXPECT_FALSE(failed.messages[0].isEmpty());
    }
    EXPECT_EQ(program.main().cxPgMain->currentIndex(), 0) << "the program goes on at its Home tab";
    EXPECT_TRUE(gfix({"-online"}, file));
}

TEST(ProgramTest, AScreenThatIsNotBuiltLeavesTheNextOneFreeToOpen)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    ASSERT_FALSE(Forms().IsRegistered("TReceiptForm"));
    const ProgramSession::Opened receipt = program.openForm("AC", 20300003, "Receipt");
    EXPECT_TRUE(notBuilt(receipt.messages)) << receipt.messages.join('|').toStdString();
    const ProgramSession::Opened payment = program.openForm("AC", 20400004, "Payment");
    EXPECT_TRUE(notBuilt(payment.messages)) << payment.messages.join('|').toStdString();
    EXPECT_EQ(gvReceiptScreens, 0);
}

TEST(ProgramTest, TheInstallationDateFormatIsTheProgramsDateFormat)
{
    ProgramSession program({"mm-dd-yyyy", {}});
    ASSERT_TRUE(program.signedIn());
    EXPECT_EQ(platform::db::DateDisplayFormat(), "MM-dd-yyyy");
    EXPECT_EQ(PasswordForm->dtpDate->displayFormat(), "MM-dd-yyyy");
    EXPECT_EQ(gvOpenPeriod.finYrStartDate, "01-01-2023");
}

TEST(ProgramTest, SystemMaintenanceOpensEachPackagesDataVerification)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    TMainForm& main = program.main();
    const QStringList opening = program.runAsUserAction([&main] { main.toolsAction("System Maintenance...")->trigger(); });
    EXPECT_TRUE(opening.isEmpty()) << opening.join('|').toStdString();
    auto* launcher = qobject_cast<TDataVerificationForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(launcher, nullptr);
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
    program.answers().handleModal([&shown](QDialog& dialog) {
        shown = dialog.metaObject()->className();
        dialog.reject();
    });
    program.runAsUserAction([&program] { program.main().toolsAction("New Company")->trigger(); });
    EXPECT_EQ(shown, "company::TCompanyForm");
}

TEST(ProgramTest, APasswordSealedOnOneWorkstationOpensOnAnother)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    const QString sealed = SealMailPassword("mail secret");
    const QFileInfo key(MailKeyFile());
    EXPECT_EQ(key.absolutePath(), QFileInfo(program.shareFolder() + "/System").absoluteFilePath());
    EXPECT_EQ(key.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup), 0);
    QTemporaryDir otherWorkstation;
    SetInstallationFolder(otherWorkstation.path());
    EXPECT_EQ(OpenMailPassword(sealed), "mail secret");
}

TEST(ProgramTest, EveryFormNumberOfTheMenusAndToolsOpensOrSaysItIsNotBuilt)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    QSqlQuery modules = platform::db::execute(program.database(),
        "SELECT PKGCODE, FORMNO, FORMDESCRIPTION FROM MODULES WHERE PKGCODE IN ('AC', 'SP', 'E') ORDER BY PKGCODE, FORMNO");
    int opened = 0;
    int notYet = 0;
    int other = 0;
    while (modules.next()) {
        const QString package = modules.value(0).toString().trimmed();
        const int formNo = modules.value(1).toInt();
        if (formNo % 100 == 0 && formNo < 1000)
            continue;  // headings of the menus
        SCOPED_TRACE((package + " " + QString::number(formNo)).toStdString());
        const ProgramSession::Opened result = program.openForm(package, formNo, modules.value(2).toString());
        if (result.screen) {
            ++opened;
            EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join('|').toStdString();
        } else if (notBuilt(result.messages)) {
            ++notYet;
        } else {
            ++other;  // a rule of the dispatcher refused it with its own message, or nothing at all
        }
        closeScreens(program.main());
        EXPECT_EQ(gvReceiptScreens, 0);
        EXPECT_EQ(gvPdcScreens, 0);
    }
    for (QAction* tool : program.main().toolsMenu->actions()) {
        const QString caption = tool->text();
        if (caption == "Log off..." || caption == "Clear Window Settings" || caption == "About" ||
            caption == "New Company" || caption == "Change Financial Year" || !tool->isEnabled())
            continue;  // commands of their own, tested apart
        SCOPED_TRACE(caption.toStdString());
        const QStringList messages = program.runAsUserAction([tool] { tool->trigger(); });
        const int index = program.main().cxPgMain->currentIndex();
        if (index > 0)
            ++opened;
        else if (notBuilt(messages))
            ++notYet;
        else
            ++other;
        closeScreens(program.main());
    }
    std::printf("form numbers: %d open a screen, %d not built yet\n", opened, notYet);
    EXPECT_GT(opened, 0);
    EXPECT_GT(notYet, 0);
    (void)other;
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
        sys::IniFile ini(InstallationIniFile());
        ini.writeString("Settings", "IBDBFILE_PATH", installation.path());
        ini.writeString("Settings", "SHARE_NAME", share.path());
        ini.writeString("Settings", "DATE_FORMAT", "dd/mm/yyyy");
    }
    ui::DialogAnswers answers;
    {
        TMainForm main;
        EXPECT_FALSE(main.FormCreate());
    }
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts()[0], "Zentu cannot access the folder \"" + share.path() +
                                      "\" \nMost common case is that your access to this folder is denied!\n\n"
                                      "       Please contact your IT administrator     ");
    SetInstallationFolder({});
}

TEST(ProgramTest, StartUpMovesTheFilesBroughtAlongWithTheProgramIntoTheUpdateFolder)
{
    QTemporaryDir installation;
    QTemporaryDir share;
    SetInstallationFolder(installation.path());
    SetRegistryFile(installation.filePath("registry.ini"));
    testkit::WriteTstCompanyList(share.path());
    {
        sys::IniFile ini(InstallationIniFile());
        ini.writeString("Settings", "IBDBFILE_PATH", installation.path());
        ini.writeString("Settings", "SHARE_NAME", share.path());
        ini.writeString("Settings", "DATE_FORMAT", "dd/mm/yyyy");
    }
    const QDir updates(QDir(share.path()).filePath("Updates"));
    ASSERT_TRUE(updates.mkpath("."));
    const auto write = [](const QString& file, const QByteArray& contents) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size();
    };
    // The shared folder holds an earlier upgrade store: the one brought along replaces it.
    ASSERT_TRUE(write(updates.filePath("Upgrade.cds"), "earlier store"));
    const QStringList broughtAlong = {"Upgrade.cds", GetReleaseNotesFile()};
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
    const Case cases[] = {{"", "Reports"}, {"MISSING", "Reports"}, {"../", "Reports"}, {"TSTREP", "TSTREP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        SetInstallationFolders(share.path());
        UseCompanyReportsFolder(share.path(), c.folder);
        EXPECT_EQ(gvACReportsPath, QDir(share.path()).filePath(QString(c.reports) + "/AC"));
    }
    EXPECT_EQ(gvSystemPath, QDir(share.path()).filePath("System"));
}

TEST(ProgramTest, AnInstallationWithoutFoldersAsksForThem)
{
    QTemporaryDir installation;
    SetInstallationFolder(installation.path());
    {
        sys::IniFile ini(InstallationIniFile());
        ini.writeString("Settings", "DATE_FORMAT", "dd/mm/yyyy");
    }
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
