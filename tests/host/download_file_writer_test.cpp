// The job file writer: at most 2 MiB per call, a bounded queue of writes, failures reported late.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/run_sync.hpp"
#include "jobs/files.hpp"
#include "shell/error.hpp"

using kelvo::testing::run_sync;
namespace fs = std::filesystem;
namespace jobs = kelvo::jobs;

namespace {

std::string failure_of(asio::awaitable<void> task) {
    try {
        run_sync(std::move(task));
    } catch (const shell::Error& error) {
        return error.what();
    }
    return "";
}

}  // namespace

TEST(JobFileWriter, TakesAtMostTwoMebibytesPerCallAndWritesInOrder) {
    const fs::path path = fs::temp_directory_path() / "kelvo-writer-order.bin";
    std::ofstream(path) << "old content";
    std::string bytes(5 * 1024 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);

    const auto taken = run_sync([&]() -> asio::awaitable<std::vector<std::size_t>> {
        auto file = co_await jobs::create_file(path);
        std::vector<std::size_t> counts;
        std::string_view rest = bytes;
        while (!rest.empty()) {
            counts.push_back(co_await jobs::write_chunk_to_file(file, rest));
            rest.remove_prefix(counts.back());
        }
        co_await jobs::flush_file(file);
        co_return counts;
    }());
    EXPECT_EQ(taken, (std::vector<std::size_t>{jobs::kMaxWriteJob, jobs::kMaxWriteJob, 1024 * 1024 + 7}));
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);
    fs::remove(path);
}

TEST(JobFileWriter, AFailedWriteSurfacesAtTheCallThatWaitsForRoomOrAtTheFlush) {
    // Every write to /dev/full fails with ENOSPC after the call has returned.
    const std::string full = "No space left on device (os error 28)";
    EXPECT_EQ(failure_of([]() -> asio::awaitable<void> {
                  auto file = co_await jobs::create_file("/dev/full");
                  EXPECT_EQ(co_await jobs::write_chunk_to_file(file, std::string("abc")), 3u);
                  for (std::size_t queued = 1; queued <= jobs::kQueuedWrites; ++queued)
                      co_await jobs::write_chunk_to_file(file, std::string_view("def"));
                  ADD_FAILURE() << "a write past the queue did not wait for the failed one";
              }()),
              full);
    EXPECT_EQ(failure_of([]() -> asio::awaitable<void> {
                  auto file = co_await jobs::create_file("/dev/full");
                  co_await jobs::write_chunk_to_file(file, std::string_view("abc"));
                  co_await jobs::flush_file(file);
              }()),
              full);
    EXPECT_EQ(
        failure_of([]() -> asio::awaitable<void> { co_await jobs::create_file("/nonexistent-folder/file.bin"); }()),
        "No such file or directory (os error 2)");
}

TEST(JobFileWriter, ADirectWriteWritesAtOnceAndAFailureSurfacesAtTheFlush) {
    const fs::path path = fs::temp_directory_path() / "kelvo-writer-direct.bin";
    const std::string failure = failure_of([&]() -> asio::awaitable<void> {
        auto file = co_await jobs::create_file(path);
        const auto write = jobs::direct_writer(file);
        EXPECT_TRUE(write("abc"));
        EXPECT_TRUE(write("def"));
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abcdef") << "written before the call returned";
        co_await jobs::flush_file(file);

        auto full = co_await jobs::create_file("/dev/full");
        EXPECT_FALSE(jobs::direct_writer(full)("abc"));
        co_await jobs::flush_file(full);
    }());
    EXPECT_EQ(failure, "No space left on device (os error 28)");
    fs::remove(path);
}
