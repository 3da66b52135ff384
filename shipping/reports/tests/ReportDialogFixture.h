#pragma once
// The whole program on a scratch company for the shipping report dialogs: a dialog opened from
// its shipping form number, its print sent to PDF and read back as a reader sees it, and the
// ledger checked when the test ends.
#include "platform/report/Report.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

class ReportDialogFixture : public ::testing::Test
{
protected:
    explicit ReportDialogFixture(const testkit::ProgramOptions& options) : session(options) {}

    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }

    template <class Dialog>
    Dialog* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<Dialog*>(opened.screen);
    }
    // Prints to PDF; the messages shown, and the text of the PDF written (empty when none).
    std::pair<QStringList, QString> print(QPushButton* button, report::Report& report)
    {
        report.device = report::devices::Pdf;
        report.fileName.clear();
        const QStringList shown = session.runAsUserAction([button] { button->click(); });
        EXPECT_TRUE(button->isEnabled());
        if (report.fileName.isEmpty() || !QFile::exists(report.fileName))
            return {shown, QString()};
        return {shown, testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out.simplified()};
    }
    static void contains(const QString& text, std::initializer_list<const char*> expected, bool present = true)
    {
        for (const char* e : expected)
            EXPECT_EQ(text.contains(QLatin1String(e)), present) << e << "\n" << text.toStdString();
    }

    testkit::ProgramSession session;
};
