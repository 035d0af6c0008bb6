// The job file writer: files opened without links, writes gathered in order, failures reported late.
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

// Hands `bytes` to the file's writes and waits for them.
asio::awaitable<void> write_and_flush(jobs::FileWriter& file, std::string_view bytes) {
    jobs::gathering_writer(file, jobs::kGatherSize, [] {})(bytes);
    co_await jobs::flush_file(file);
}

}  // namespace

TEST(JobFileWriter, AnExistingFileIsEmptiedBeforeTheFirstWriteAndAMissingFolderSaysWhy) {
    const fs::path path = fs::temp_directory_path() / "kelvo-writer-emptied.bin";
    std::ofstream(path) << "old content, longer than the new";
    run_sync([&]() -> asio::awaitable<void> {
        auto file = co_await jobs::create_file(path.parent_path(), path.filename());
        co_await write_and_flush(file, "new");
    }());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    fs::remove(path);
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
            co_await write_and_flush(file->writer, "job bytes");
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
