// The program's icon through a StatusNotifier watcher on the session bus that comes
// after the program, as at a login where the program starts before the panel, and
// that restarts later. On the display: offscreen, Qt offers no tray of either kind.
#include "core/SourceText.h"
#include "core/frmProcess.h"
#include "mainwin/frmMain.h"
#include "platform/TrayIcon.h"
#include "support/FakeTrayWatcher.h"
#include "support/TestEnv.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(TrayWatcher, AWatcherThatComesLateOrRestartsGetsTheIconAndTheMainWindowStays)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    TestEnv env;
    TrayWatcherService watcher;
    TrayIcon::SetHostWait(100);
    Forms::Get<frmProcess>();
    // No host in the wait: the main window makes the program reachable.
    ASSERT_TRUE(PumpUntil([] { return Forms::Find<frmMain>() && Forms::Find<frmMain>()->isVisible(); }));
    const frmMain& main = *Forms::Find<frmMain>();
    const QRect placed = main.geometry();
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(watcher.Start());
        EXPECT_TRUE(PumpUntil([&] { return watcher.Registrations() == round && TrayIcon::IsVisibleInTray(); }))
            << round;
        watcher.Stop();
        EXPECT_TRUE(PumpUntil([] { return !TrayIcon::IsVisibleInTray(); })) << round;
    }
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.geometry(), placed);
}
