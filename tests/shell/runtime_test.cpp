#include "shell/runtime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// The pool starts its threads as jobs come: jobs that wait for one another still all run at
// once, as many as the pool's eight threads.
TEST(RuntimeBlockingPool, RunsEightJobsAtOnce) {
    constexpr int kJobs = 8;
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0, met = 0, ended = 0;
    for (int i = 0; i < kJobs; ++i) {
        shell::runtime::post_blocking([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            changed.notify_all();
            if (changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == kJobs; })) ++met;
            ++ended;
            changed.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return ended == kJobs; }));
    EXPECT_EQ(met, kJobs);
}

}  // namespace
