// The job file writer: at most 2 MiB per call, a bounded queue of writes, failures reported late.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

#include "../support/run_sync.hpp"
#include "download_harness.hpp"
#include "jobs/files.hpp"
#include "jobs/output_file.hpp"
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
        auto file = co_await jobs::create_file(path.parent_path(), path.filename());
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

TEST(JobFileWriter, AnExistingFileIsEmptiedBeforeTheFirstWrite) {
    const fs::path path = fs::temp_directory_path() / "kelvo-writer-emptied.bin";
    std::ofstream(path) << "old content, longer than the new";
    run_sync([&]() -> asio::awaitable<void> {
        auto file = co_await jobs::create_file(path.parent_path(), path.filename());
        co_await jobs::write_all_to_file(file, std::string("new"));
        co_await jobs::flush_file(file);
    }());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    fs::remove(path);
}

TEST(JobFileWriter, AFailedWriteSurfacesAtTheCallThatWaitsForRoomOrAtTheFlush) {
    // Every write to /dev/full fails with ENOSPC after the call has returned.
    const std::string full = "No space left on device (os error 28)";
    EXPECT_EQ(failure_of([]() -> asio::awaitable<void> {
                  auto file = jobs::writer_on(::open("/dev/full", O_WRONLY | O_CLOEXEC));
                  EXPECT_EQ(co_await jobs::write_chunk_to_file(file, std::string("abc")), 3u);
                  for (std::size_t queued = 1; queued <= jobs::kQueuedWrites; ++queued)
                      co_await jobs::write_chunk_to_file(file, std::string_view("def"));
                  ADD_FAILURE() << "a write past the queue did not wait for the failed one";
              }()),
              full);
    EXPECT_EQ(failure_of([]() -> asio::awaitable<void> {
                  auto file = jobs::writer_on(::open("/dev/full", O_WRONLY | O_CLOEXEC));
                  co_await jobs::write_chunk_to_file(file, std::string_view("abc"));
                  co_await jobs::flush_file(file);
              }()),
              full);
    EXPECT_EQ(
        failure_of([]() -> asio::awaitable<void> { co_await jobs::create_file("/nonexistent-folder", "file.bin"); }()),
        "No such file or directory (os error 2)");
}

TEST(JobOutputFile, WritesTheFileItCheckedWhileTheNameIsSwappedForALinkOrAFifo) {
    // Another process turns the name into a link to a file outside, a FIFO and a regular file
    // in turn, each swap one atomic rename, while the job opens it again and again: the file
    // outside keeps its content and no open blocks on the FIFO.
    kelvo::testing::DownloadApp app;
    fs::create_directories(app.folder());
    const fs::path outside = app.data_home() / "outside.txt";
    std::ofstream(outside) << "keep me";
    const fs::path name = app.folder() / "movie.mp4";
    const fs::path link = app.folder() / ".link", fifo = app.folder() / ".fifo", plain = app.folder() / ".plain";
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done) {
            fs::create_symlink(outside, link);
            fs::rename(link, name);
            ::mkfifo(fifo.c_str(), 0600);
            fs::rename(fifo, name);
            std::ofstream(plain) << "";
            fs::rename(plain, name);
        }
    });
    int written = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        // The failure of one attempt, empty when the job wrote its bytes.
        const std::string failure = run_sync([&]() -> asio::awaitable<std::string> {
            auto step = co_await jobs::create_output_file(*app.app(), name.string(), "downloads");
            auto* file = std::get_if<jobs::OutputFile>(&step);
            if (file == nullptr) co_return std::get<jobs::Outcome>(step).error.value_or("no error");
            co_await jobs::write_all_to_file(file->writer, std::string("job bytes"));
            co_await jobs::flush_file(file->writer);
            co_return "";
        }());
        if (failure.empty()) {
            ++written;
        } else {
            EXPECT_EQ(failure, "Could not create output file: the path is not a regular file");
        }
    }
    done = true;
    swapper.join();
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_GT(written, 0);
}

TEST(JobFileWriter, AGatheringWriterWritesEveryPieceInOrderAndAFailureSurfacesAtTheFlush) {
    using shell::http::SinkAnswer;
    const fs::path path = fs::temp_directory_path() / "kelvo-writer-gathering.bin";
    std::string bytes(3 * jobs::kGatherSize + 12345, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 4096);
    std::string failure = failure_of([&]() -> asio::awaitable<void> {
        auto file = co_await jobs::create_file(path.parent_path(), path.filename());
        const auto write = jobs::gathering_writer(file, jobs::kGatherSize, [] {});
        // A piece larger than a write, libcurl's 16 KiB pieces, single bytes, and pieces that
        // fill more than one write.
        const std::size_t pieces[] = {jobs::kGatherSize + 3, 16 * 1024, 1, 70'000};
        std::string_view rest = bytes;
        for (std::size_t turn = 0; !rest.empty(); ++turn) {
            const std::size_t length = std::min(rest.size(), pieces[turn % std::size(pieces)]);
            EXPECT_NE(write(rest.substr(0, length)), SinkAnswer::Failed);
            rest.remove_prefix(length);
        }
        co_await jobs::flush_file(file);
    }());
    EXPECT_EQ(failure, "");
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);
    fs::remove(path);

    // A write that fails on the pool surfaces at the flush, and the sink fails the transfer after it.
    std::optional<jobs::FileWriter> full(jobs::writer_on(::open("/dev/full", O_WRONLY | O_CLOEXEC)));
    const auto write_full = jobs::gathering_writer(*full, jobs::kGatherSize, [] {});
    EXPECT_NE(write_full(std::string(jobs::kGatherSize, 'x')), SinkAnswer::Failed);
    failure = failure_of([&]() -> asio::awaitable<void> { co_await jobs::flush_file(*full); }());
    EXPECT_EQ(failure, "No space left on device (os error 28)");
    EXPECT_EQ(write_full(std::string(jobs::kGatherSize, 'x')), SinkAnswer::Failed);
}
