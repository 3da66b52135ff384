/*
 * Exercises the single shared wait window: ShowWaitWindow shows it, UpdateWaitWindow changes its
 * message, CloseWaitWindow takes it away, and CurrentWaitWindow gives the shown window or null.
 * The first test walks through that order above an owner window, the second leaves a
 * WaitWindowScope through an exception.
 */
#include "app/shared/WaitWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(WaitWindow, OneWindowAtATimeOnTopOfItsOwnerUntilClosed)
{
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    owner.activateWindow();
    QCoreApplication::processEvents();
    // The owner has to be active before the wait window is shown, because its position is compared
    // with the owner's below.
    ASSERT_EQ(QApplication::activeWindow(), &owner);

    ShowWaitWindow("Upgrading Zentu to Version: 7.1.0.0");
    TWaitWindowForm* window = CurrentWaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->lblMessage->text(), "Upgrading Zentu to Version: 7.1.0.0");
    EXPECT_EQ(window->pbBusy->minimum(), window->pbBusy->maximum()) << "an endless indicator";
    bool pleaseWait = false;
    for (const QLabel* label : window->findChildren<QLabel*>())
        pleaseWait = pleaseWait || label->text() == "Please Wait...";
    EXPECT_TRUE(pleaseWait);
    // Horizontal and vertical distance together may be 2 pixels, which leaves room for rounding of
    // the two centres.
    EXPECT_LE((window->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);

    ShowWaitWindow("Second");
    EXPECT_EQ(CurrentWaitWindow(), window) << "showing again takes the window shown";
    int waitWindows = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        waitWindows += qobject_cast<const TWaitWindowForm*>(widget) ? 1 : 0;
    EXPECT_EQ(waitWindows, 1);
    UpdateWaitWindow("Running AC 7012");
    EXPECT_EQ(window->lblMessage->text(), "Running AC 7012");

    CloseWaitWindow();
    EXPECT_EQ(CurrentWaitWindow(), nullptr);
    // A second close and an update with no window must both do nothing, and above all not create
    // one.
    CloseWaitWindow();
    UpdateWaitWindow("nothing shown");
    EXPECT_EQ(CurrentWaitWindow(), nullptr);
}

TEST(WaitWindow, ScopeClosesItHoweverTheWorkEnds)
{
    try {
        const WaitWindowScope wait("Working");
        ASSERT_NE(CurrentWaitWindow(), nullptr);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(CurrentWaitWindow(), nullptr);
}

} // namespace
