#include "core/Fatal.h"
#include "platform/Jobs.h"
#include "support/TestEnv.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

struct Held {
    std::atomic<bool> started = false;
    std::atomic<bool> stopped = false;
};

// A job that runs until it is cancelled, and says so when it stops.
void startHeld(Job<int>& job, Held& held, bool* done)
{
    job.Start(
        [&held](QPromise<int>& promise) -> std::optional<int> {
            held.started = true;
            while (!promise.isCanceled())
                QThread::msleep(1);
            held.stopped = true;
            std::fputs("held job stopped\n", stderr);
            return 1;  // too late: never handed over
        },
        [done](int) { *done = true; });
}

}  // namespace

// Closing the owner, a newer job and Exit each stop the job under way before they
// return; what it gives after is never handed over.
TEST(Jobs, AJobEndsWithItsOwnerANewerJobOrExit)
{
    TestEnv env;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int newer = 0;
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<Job<int>>&)> end;
        bool stoppedHere;  // Exit stops the job in the process it ends
    };
    const Case cases[] = {
        {"owner closed", [](auto& owner) { owner.reset(); }, true},
        {"newer job",
         [&](auto& owner) {
             owner->Start([](QPromise<int>&) { return std::optional(7); }, [&](int value) { newer = value; });
             EXPECT_TRUE(PumpUntil([&] { return newer == 7; }));
         },
         true},
        {"Exit", [](auto&) { EXPECT_EXIT(EndProcess(0), ::testing::ExitedWithCode(0), "held job stopped"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held held;
        bool done = false;
        auto owner = std::make_unique<Job<int>>();
        startHeld(*owner, held, &done);
        ASSERT_TRUE(PumpUntil([&] { return held.started.load(); }));
        c.end(owner);
        EXPECT_EQ(held.stopped.load(), c.stoppedHere);
        owner.reset();
        EXPECT_FALSE(done);
    }
}
