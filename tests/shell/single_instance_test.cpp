// One running instance per data folder: a second claim on the folder asks the first to show
// itself; another folder is another instance.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "runtime/single_instance.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(SingleInstance, ASecondStartOnTheFolderShowsTheFirstAndEnds) {
    const fs::path root = fs::temp_directory_path() / ("kelvo-instance-" + std::to_string(::getpid()));
    std::promise<void> shown;
    auto first = shell::claim_single_instance(root / "a", [&shown] { shown.set_value(); });
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(shell::claim_single_instance(root / "a", [] {}), nullptr);
    EXPECT_EQ(shown.get_future().wait_for(5s), std::future_status::ready);
    // Another data folder runs an instance of its own.
    EXPECT_NE(shell::claim_single_instance(root / "b", [] {}), nullptr);
    // Once the first has ended, the folder can be claimed again.
    first.reset();
    EXPECT_NE(shell::claim_single_instance(root / "a", [] {}), nullptr);
    fs::remove_all(root);
}
