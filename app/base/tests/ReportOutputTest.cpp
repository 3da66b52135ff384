// The program's report output: preview tabs named after the document and replaced when opened
// again, the engine's modal preview for Tag 2, files in the user's folder, copy captions, the
// browser-access hand-over and the route of the preview's e-mail button.
#include "SearchFixture.h"

#include "app/shared/DispatchServices.h"
#include "app/MainForm.h"
#include "app/base/BaseScreens.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Session.h"
#include "app/base/PreviewRBForm.h"
#include "app/base/ReportOutput.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/UserMailSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DialogHook.h"
#include "testkit/FakeProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>

using report::LabelComponent;

namespace {

// Makes the program believe it is being used through a browser, for the tests that install it.
class BrowserOn : public BrowserAccessRuntime
{
public:
    bool IsActive() const override { return true; }
    QString BrowserAddress() const override { return QStringLiteral("10.0.0.9"); }
};

// Records the file names handed over, downloads and prints apart, so that a test can tell which of
// the two ways a report took.
class BrowserFiles : public BrowserFileHandler
{
public:
    void SendFile(const QString& fileName) override { sent << fileName; }
    void PrintPdf(const QString& fileName) override { printed << fileName; }
    QStringList sent;
    QStringList printed;
};

// Returns the text of a PDF as the external pdftotext tool extracts it; the "-" sends the result
// to standard output. If the tool cannot run, the text is empty and the caller's contains checks
// fail.
QString pdfText(const QString& file)
{
    QProcess process;
    process.start("pdftotext", {"-layout", file, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Gives each test a company database, a temporary user folder and a mail sender, and swaps the
// dispatch services for stubs. The main window is opened only by the tests that need it, because
// its presence decides whether a preview can become a tab.
class ReportOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterBaseScreens(Forms());
        // A reference to the program-wide services: the assignments below change them for everyone
        // until TearDown puts the saved copy back.
        DispatchServices& s = dispatchServices();
        s.loadGroupForPackage = [](const QString&) {};
        s.setFormAccessFlags = [](int, const QString&) {};
        s.canViewForm = [](int, const QString&) { return true; };
        platform::db::execute(company.connection(),
                              "INSERT INTO COMPANY (COMPANY_CODE, COMPANY_NAME, ADDRESS1, TELEPHONE1) "
                              "VALUES ('T1', 'Acme Freight', 'Dock Road', '031 555')");
        gvCompanyCode = "T1";
        // The temporary directory's path has no trailing separator, so it is added here.
        gvUserFolder = userFolder.path() + "/";
        gvSignedInUser.userName = "Jane Clerk";
        gvUserMail = {};
        gvUserMail.emailAddress = "jane@acme.example";
    }
    void TearDown() override
    {
        main.reset();
        // The browser runtime and file handler are locals of the test body and are already gone
        // here, so the global pointers to them must be cleared.
        SetBrowserAccessRuntime(nullptr);
        SetBrowserFileHandler(nullptr);
        dispatchServices() = saved;
        gvUserFolder.clear();
        gvUserMail = {};
    }

    // A one-page report with the texts the output procedures fill and the copy captions.
    static std::unique_ptr<report::Report> statement(const QString& documentName)
    {
        auto report = std::make_unique<report::Report>();
        report->documentName = documentName;
        report::ReportLayout& layout = report->layout();
        layout.title.heightMm = 40;
        const char* names[] = {"Heading", "FinYr", "CompanyName", "Address1", "Address2", "lblCopyName", "lblCopyName1"};
        // The labels are stacked in steps of 5 mm: the seventh starts at 30 and ends at 35, inside
        // the 40 mm title band.
        for (int i = 0; i < 7; ++i)
            layout.title.add<LabelComponent>(names[i], {0, 5.0 * i, 120, 5});
        layout.detail.heightMm = 10;
        layout.detail.add<LabelComponent>("Body", {0, 0, 60, 5}).text = "Balance due";
        return report;
    }

    void openMainWindow() { main = std::make_unique<TMainForm>(); }
    QStringList visibleCaptions() const
    {
        QStringList captions;
        // Starts at 1 because tab 0 is the main window's fixed first tab, not a preview.
        for (int i = 1; i < main->cxPgMain->count(); ++i)
            if (main->cxPgMain->isTabVisible(i))
                captions << main->cxPgMain->tabText(i);
        return captions;
    }
    TPreviewRBForm* currentPreview() const
    {
        // Gives null both when the tab has no sheet and when its screen is something other than a
        // report preview.
        TTabSheet* sheet = main->page(main->cxPgMain->currentIndex());
        return sheet ? qobject_cast<TPreviewRBForm*>(sheet->screen.data()) : nullptr;
    }

    // Copied while the fixture is constructed, before SetUp installs the stubs, so it holds the
    // services as they were.
    DispatchServices saved = dispatchServices();
    testkit::CompanyDatabase company{{"AC"}};
    // Declared after the database because members are built in order and this one needs its
    // connection; it is also destroyed first.
    AccountsConnectionOn accounts{company.connection()};
    TLoginDataMod loginData;
    QTemporaryDir userFolder;
    ui::DialogAnswers answers;
    std::unique_ptr<TMainForm> main;
};

} // namespace

TEST_F(ReportOutput, ScreenReportOpensInANamedTabThatIsReplacedWhenOpenedAgain)
{
    openMainWindow();
    auto report = statement("Customer statement REPORT");
    PrintReport(*report, "Customer Statement", false);
    ASSERT_EQ(visibleCaptions(), QStringList({"Preview: Customer Statement"}));
    // A guarded pointer, which turns null when the form is destroyed; that is how the test later
    // sees the old preview go.
    QPointer<TPreviewRBForm> first = currentPreview();
    ASSERT_TRUE(first);
    const QStringList texts = first->preview->document().pageTexts(0);
    for (const char* expected : {"CUSTOMER STATEMENT", "T1-", "Acme Freight", "Dock Road", "Tel: 031 555"})
        EXPECT_TRUE(texts.contains(expected)) << expected << ": " << texts.join('|').toStdString();
    EXPECT_EQ(report->fileName, QDir(userFolder.path()).filePath("Customer Statement.pdf"));
    EXPECT_EQ(report->email.subject, "Customer Statement");
    EXPECT_EQ(report->email.senderAddress, "jane@acme.example");

    // A different body text lets the last check tell a fresh preview from the old one left in
    // place under the same caption.
    report->layout().componentsNamedAs<LabelComponent>("Body").front()->text = "Balance settled";
    PrintReport(*report, "Customer Statement", false);
    // Objects given to deleteLater are freed only when their event is delivered, and no event loop
    // runs in this test, so delivery is forced before looking at the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleCaptions(), QStringList({"Preview: Customer Statement"}));
    EXPECT_FALSE(first);  // the previous preview is freed
    ASSERT_NE(currentPreview(), nullptr);
    EXPECT_TRUE(currentPreview()->preview->document().pageTexts(0).contains("Balance settled"));

    emit currentPreview()->preview->closeRequested();
    EXPECT_EQ(main->cxPgMain->currentIndex(), 0);  // back to the tab it came from
    EXPECT_TRUE(visibleCaptions().isEmpty());
}

TEST_F(ReportOutput, TagTwoUsesTheEnginesModalPreviewEvenWithAMainWindow)
{
    openMainWindow();
    auto report = statement("Ledger");
    // With the main window open this report would otherwise become a tab; the tag alone sends it
    // to the modal preview.
    report->tag = 2;
    // Starts at a value no preview can have, so the check below also fails if the dialog never
    // appeared.
    int pages = -1;
    answers.handleModal([&](QDialog& dialog) {
        pages = dialog.findChild<report::ReportPreview*>()->pageCount();
        dialog.accept();
    });
    PrintReport(*report, "Ledger", false);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(visibleCaptions().isEmpty());
}

TEST_F(ReportOutput, FilesGoToTheUserFolderAsReportPdfWithoutTitleAndNeverOverwrite)
{
    auto report = statement("");
    report->device = report::devices::Pdf;
    PrintReport(*report, "", false);
    const QDir folder(userFolder.path());
    EXPECT_EQ(report->fileName, folder.filePath("Report.pdf"));
    // Printing to a file leaves the tag at 2 on the report itself, so the caller's object is
    // changed.
    EXPECT_EQ(report->tag, 2);
    // The same report and title again: the name is already taken, so a number is added and the
    // first file stays.
    PrintReport(*report, "", false);
    EXPECT_EQ(report->fileName, folder.filePath("Report (2).pdf"));
    EXPECT_TRUE(QFile::exists(folder.filePath("Report.pdf")) && QFile::exists(folder.filePath("Report (2).pdf")));

    QString saved;
    // The "../" is dropped from the title, so the file lands in the user folder and not in its
    // parent. The name really used comes back in the last argument.
    SaveReportPdf(*report, "../Customer Statement", saved);
    EXPECT_EQ(saved, folder.filePath("Customer Statement.pdf"));
    const QString text = pdfText(saved);
    for (const char* expected : {"CUSTOMER STATEMENT", "Acme Freight", "Balance due"})
        EXPECT_TRUE(text.contains(expected)) << expected << ": " << text.toStdString();
}

TEST_F(ReportOutput, CopyListPrintsOneCopyPlainOrEachCopyWithItsCaption)
{
    openMainWindow();
    auto one = statement("Air Waybill");
    // The first entry is the number of copies and the rest are their captions. With a count of 1
    // the report is shown plain, although captions were passed.
    PrintReportCopies(*one, {"1", "ORIGINAL", "COPY"});
    ASSERT_NE(currentPreview(), nullptr);
    EXPECT_TRUE(currentPreview()->singlePageOnly());
    const report::RenderedDocument& single = currentPreview()->preview->document();
    ASSERT_EQ(single.pages.size(), 1u);
    // The page texts are a list, so contains compares whole entries and not parts of them.
    EXPECT_FALSE(single.pageTexts(0).contains("ORIGINAL"));

    auto three = statement("House Waybill");
    // Three copies of a one-page report come out as one document of three pages, with the captions
    // in the order given.
    PrintReportCopies(*three, {"3", "ORIGINAL FOR CONSIGNEE", "COPY FOR SHIPPER", "COPY FOR CARRIER"});
    const report::RenderedDocument& copies = currentPreview()->preview->document();
    ASSERT_EQ(copies.pages.size(), 3u);
    const QStringList captions{"ORIGINAL FOR CONSIGNEE", "COPY FOR SHIPPER", "COPY FOR CARRIER"};
    for (size_t page = 0; page < 3; ++page) {
        EXPECT_TRUE(copies.pageTexts(page).contains(captions[int(page)])) << page;
        // As whole entries are compared, "ORIGINAL FOR CONSIGNEE" does not satisfy this check:
        // every page, the two COPY pages included, carries a separate text "ORIGINAL".
        EXPECT_TRUE(copies.pageTexts(page).contains("ORIGINAL")) << page;
    }
}

TEST_F(ReportOutput, UnderBrowserAccessPrintsBecomePdfsForTheBrowserAndAreDeleted)
{
    BrowserOn browser;
    BrowserFiles files;
    SetBrowserAccessRuntime(&browser);
    SetBrowserFileHandler(&files);

    auto report = statement("Statement");
    report->device = report::devices::Printer;
    QElapsedTimer waited;
    // Started before printing, so the measured time covers the whole delay before the PDF is
    // deleted.
    waited.start();
    PrintReport(*report, "Customer Statement", false);
    const QString pdf = QDir(userFolder.path()).filePath("Customer Statement.pdf");
    // The printer request is rewritten on the report: under browser access it becomes a PDF that
    // goes to PrintPdf.
    EXPECT_EQ(report->device, report::devices::Pdf);
    ASSERT_EQ(files.printed, QStringList({pdf}));
    EXPECT_TRUE(QFile::exists(pdf));

    auto workbook = statement("Statement");
    workbook->device = report::devices::Xlsx;
    PrintReport(*workbook, "Customer Statement", false);
    // A workbook takes the other way, as a download. The list holds nothing else, so the printed
    // PDF was not sent as well.
    EXPECT_EQ(files.sent, QStringList({QDir(userFolder.path()).filePath("Customer Statement.xlsx")}));

    // Events must be processed here for the delayed deletion to happen. The wait ends as soon as
    // the file is gone, or 2000 ms after the delay if it never goes.
    while (QFile::exists(pdf) && waited.elapsed() < TReportActions::PdfDeleteDelayMs + 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(QFile::exists(pdf));
    // The file must not vanish early, before the browser has had time to fetch it; 100 ms are
    // allowed for timer inaccuracy.
    EXPECT_GE(waited.elapsed(), TReportActions::PdfDeleteDelayMs - 100);
    EXPECT_TRUE(QFile::exists(files.sent.value(0)));  // downloads stay
}

TEST_F(ReportOutput, PreviewEmailGoesToTheDesktopClientOrOverSmtpByTheUsersSetting)
{
    // A stand-in for xdg-email first on the PATH records what it was given.
    const testkit::FakeProgram xdgEmail("xdg-email");

    openMainWindow();
    auto report = statement("Invoice");
    // This only opens the preview with the recipient and greeting name attached; nothing is sent
    // until SendByEmail is called.
    EmailReport(*report, "Invoice", "buyer@example.com", "Bob", false);
    TPreviewRBForm* form = currentPreview();
    ASSERT_NE(form, nullptr);
    // "Y" and "N" both lead to the desktop mail client, while "O" and an empty setting lead to
    // SMTP.
    for (const char* setting : {"Y", "N", "O", ""}) {
        // The recorded run and dialogs are emptied each round, so that every setting is judged by
        // its own traces only.
        xdgEmail.clearRun();
        answers.clear();
        gvUserMail.mailRoute = setting;
        form->SendByEmail();
        // The report is written as a PDF before either route is taken, so the file exists even
        // when SMTP then fails.
        EXPECT_TRUE(pdfText(form->lastMailFile()).contains("Balance due")) << setting;
        const bool desktop = QString(setting) == "Y" || QString(setting) == "N";
        if (desktop) {
            // The mail program is a separate process, so its record has to be waited for before it
            // is read.
            ASSERT_TRUE(xdgEmail.waitForRun()) << setting;
            const QStringList given = xdgEmail.recordedArguments().split('\n');
            EXPECT_TRUE(given.contains("buyer@example.com")) << setting;
            EXPECT_TRUE(given.contains(form->lastMailFile())) << setting;
            // Splitting at line feeds also cut the message text in two, leaving "Dear Bob,\r" at
            // the end of one part. Joining with the same character restores it for this
            // comparison.
            EXPECT_TRUE(given.join('\n').contains("Dear Bob,\r\nPlease find Invoice as attachment")) << setting;
            EXPECT_TRUE(answers.shown().empty()) << setting;
        } else {
            // The user's server is not set: the SMTP road reports it.
            ASSERT_EQ(answers.texts().size(), 1) << setting;
            EXPECT_TRUE(answers.texts()[0].startsWith("Failed!\r[ConnectionError] ")) << setting;
        }
    }
}
