#pragma once
// What the whole-program tests of the analysis screens do alike: open a screen from its form
// number, print its current page and read the PDF back, and answer the export's save dialog.
#include "app/base/AnalysisPivotFrame.h"
#include "testkit/ProgramSession.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace analysistools {

// With the menu's caption: a tab without one is freed when the next screen opens. The screen
// must fit beside the side menu at 1280 wide.
template <typename Screen>
Screen* open(testkit::ProgramSession& program, const QString& package, int formNo, const char* caption)
{
    const testkit::ProgramSession::Opened opened = program.openForm(package, formNo, QLatin1String(caption));
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<Screen*>(opened.screen);
    if (screen) {
        EXPECT_LE(screen->minimumSizeHint().width(), 980) << caption << ": beside the side menu at 1280 wide";
    }
    return screen;
}

// The current page printed through its preview, as pdftotext reads it; empty when nothing opened.
QString printed(testkit::ProgramSession& program, TAnalysisPivotFrame& screen, const QTemporaryDir& dir);
// The next save dialog writes this file with the filter of that index; an empty path cancels.
void chooseExport(testkit::ProgramSession& program, const QString& path, int filter);

} // namespace analysistools
