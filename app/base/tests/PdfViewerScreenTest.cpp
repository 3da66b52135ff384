// "PDF Viewer" in the program: opened from the menu it lists the PDF files of the user's output
// folder, where reports are saved, and shows the one double-clicked; opened with a file it shows
// that file without the list.
#include "app/MainForm.h"
#include "app/base/PdfScreen.h"
#include "app/base/PdfViewer.h"
#include "app/base/ReportOutput.h"
#include "app/shared/FormSender.h"
#include "app/shared/Globals.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "testkit/ProgramSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QPdfDocument>
#include <gtest/gtest.h>

namespace {

// Every test gets its own program session, as the test framework builds a new fixture object for
// each; if signing in fails, the test body is not run.
class PdfViewerScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }

    // A one-page report saved as the statements save theirs.
    QString savedReport(const QString& title)
    {
        report::Report report;
        // Two bands of 20 and 10 mm fit on one page, which the page counts of 1 in the tests rely
        // on.
        report::ReportLayout& layout = report.layout();
        layout.title.heightMm = 20;
        layout.title.add<report::LabelComponent>("Heading", {0, 0, 120, 5});
        layout.detail.heightMm = 10;
        layout.detail.add<report::LabelComponent>("Body", {0, 0, 60, 5}).text = "Total assets";
        QString file;
        // The path comes back through the last argument, and the tests use it to find the saved
        // file again.
        SaveReportPdf(report, title, file);
        return file;
    }
    // The names the list shows once the folder has been read.
    static QStringList listed(TPDFViewerForm& viewer, int expected)
    {
        QFileSystemModel& files = viewer.files();
        const QModelIndex root = viewer.cxShellListView1->rootIndex();
        // The file model reads a folder in the background and reports through events, so they are
        // processed until enough rows have arrived or ten seconds are over. After a timeout the
        // shorter list is returned and the caller's comparison fails.
        QDeadlineTimer deadline(10000);
        while (files.rowCount(root) < expected && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QStringList names;
        for (int row = 0; row < files.rowCount(root); ++row)
            names << files.fileName(files.index(row, 0, root));
        // Sorted so that the comparison does not depend on the order the model uses.
        names.sort();
        return names;
    }

    testkit::ProgramSession session;
};

TEST_F(PdfViewerScreenTest, FromTheMenuItListsTheSavedReportsOnlyAndShowsTheOneDoubleClicked)
{
    const QString report = savedReport("Balance Sheet");
    ASSERT_TRUE(QFileInfo(report).isFile());
    EXPECT_EQ(QFileInfo(report).absolutePath(), QDir(gvUserFolder).absolutePath());
    const QString second = savedReport("Trial Balance");
    {
        // A third file that is not a PDF: the folder now holds three files and the list must show
        // two. The inner block closes the file, so it is complete on disk before the viewer opens.
        QFile notes(QFileInfo(report).absolutePath() + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a report");
    }
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 417);
    auto* viewer = qobject_cast<TPDFViewerForm*>(opened.screen);
    ASSERT_NE(viewer, nullptr) << opened.messages.join('|').toStdString();
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    EXPECT_TRUE(viewer->cxShellListView1->isVisibleTo(viewer));
    EXPECT_EQ(viewer->viewer().document().pageCount(), 0) << "nothing is shown before a file is picked";
    // A fatal check, because the index lookups below need a folder that has been read.
    ASSERT_EQ(listed(*viewer, 2), QStringList({"Balance Sheet.pdf", "Trial Balance.pdf"}));

    QFileSystemModel& files = viewer->files();
    // Select adds to the selection instead of replacing it, so both reports are selected when the
    // double click comes, and the viewer must still end up with a single one-page document.
    viewer->cxShellListView1->selectionModel()->select(files.index(second), QItemSelectionModel::Select);
    viewer->cxShellListView1->selectionModel()->select(files.index(report), QItemSelectionModel::Select);
    const QStringList messages = session.runAsUserAction([viewer] { viewer->cxShellListView1DblClick(); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(viewer->viewer().document().pageCount(), 1);
    EXPECT_EQ(viewer->viewer().document().pageModel()->rowCount(), 1);
}

TEST_F(PdfViewerScreenTest, OpenedWithAFileItShowsThatFileWithoutTheList)
{
    const QString report = savedReport("Profit and Loss Statement");
    QWidget* screen = nullptr;
    const QStringList messages = session.runAsUserAction([&] {
        // The saved file's path goes along as the last argument; this is what makes the viewer
        // open without its list, unlike the menu's way in.
        screen = session.main().CreateForm("TPDFViewerForm", FormSender::control("Profit and Loss Statement.pdf", 417),
                                           report);
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    auto* viewer = qobject_cast<TPDFViewerForm*>(screen);
    ASSERT_NE(viewer, nullptr);
    QCoreApplication::processEvents();
    // isVisibleTo() asks whether the list would show if the viewer did, so the answer does not
    // depend on the viewer itself being on screen.
    EXPECT_FALSE(viewer->cxShellListView1->isVisibleTo(viewer));
    EXPECT_EQ(viewer->viewer().document().pageCount(), 1);
}

} // namespace
