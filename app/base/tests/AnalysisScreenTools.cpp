/*
 * Works the print button and the save dialog as a user would, for tests that then check the text
 * or the written file.
 */
#include "AnalysisScreenTools.h"

#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "testkit/PdfTools.h"

#include <QFileDialog>
#include <QPushButton>

namespace analysistools {

QString printed(testkit::ProgramSession& program, TAnalysisPivotFrame& screen, const QTemporaryDir& dir)
{
    TMainForm& main = program.main();
    EXPECT_TRUE(program.runAsUserAction([&screen] { screen.cxBtnPrint->click(); }).isEmpty());
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    if (!preview)
        return {};
    const QString pdf = dir.filePath("print.pdf");
    preview->exportPdf(pdf);
    // The preview has become the current tab, so the printed screen's own tab is looked up and
    // brought back for the test's next step.
    for (int i = 1; i < main.cxPgMain->count(); ++i)
        if (main.page(i)->screen == &screen)
            main.cxPgMain->setCurrentIndex(i);
    return testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out;
}

void chooseExport(testkit::ProgramSession& program, const QString& path, int filter)
{
    program.answers().handleModal([path, filter](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        if (path.isEmpty()) {
            static_cast<QDialog&>(chooser).reject();
            return;
        }
        chooser.selectNameFilter(chooser.nameFilters().value(filter));
        chooser.selectFile(path);
        // QFileDialog declares accept() protected; called through QDialog it is reachable, and
        // being virtual it still runs the file dialog's version.
        static_cast<QDialog&>(chooser).accept();
    });
}

} // namespace analysistools
