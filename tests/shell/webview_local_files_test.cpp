// The local-file protocol: what the scope admits, how ranges are answered, and streaming a
// part of a large file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "webview/byte_range.hpp"
#include "webview/local_files.hpp"
#include "webview/range_stream.hpp"

namespace fs = std::filesystem;
using shell::webview::open_local_file;
using shell::webview::plan_range;
using shell::webview::RangePlan;

namespace {

// The origin passed with every lookup; each answer, whatever its status, must carry it back in
// Access-Control-Allow-Origin.
constexpr const char* kOrigin = "kelvo://localhost";

// Percent-encodes every byte except ASCII letters, digits, '-', '_' and '.', slashes included: "/a
// b" gives "%2Fa%20b". The whole path thus arrives as one encoded component.
std::string encode(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            // "%XX" plus the terminating NUL fills the four bytes of hex exactly.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

void write_file(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Reads 4096 bytes at a time until a read returns 0 or an error, then drops the reference it was
// given, so the stream must not be used afterwards.
std::string read_all(GInputStream* stream) {
    std::string out;
    char buffer[4096];
    gssize read;
    while ((read = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr)) > 0) out.append(buffer, read);
    g_object_unref(stream);
    return out;
}

// Each test builds its own tree, named by process id and test name so that runs at the same time
// do not meet.
struct LocalFiles : ::testing::Test {
    fs::path root;
    fs::path data;
    std::vector<std::string> scope;

    void SetUp() override {
        root = fs::temp_directory_path() / ("local-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left behind if it ended before TearDown.
        fs::remove_all(root);
        fs::create_directories(root / "real" / "recordings" / "sub");
        fs::create_directories(root / "real" / "downloads");
        // The data folder is reached through a symbolic link, as XDG_DATA_HOME may be.
        fs::create_directory_symlink(root / "real", root / "data");
        // Tests use paths through the link, not the real folder, and the scope is resolved against
        // this link path.
        data = root / "data";
        write_file(data / "recordings" / "a.ts", "0123456789");
        write_file(data / "recordings" / "sub" / "deep.ts", "deep");
        write_file(data / "downloads" / "b.mp4", "movie");
        // secret.txt lies in the real data folder, beside the scoped folders and not in either.
        write_file(root / "real" / "secret.txt", "secret");
        // leak.ts is named inside recordings but points to secret.txt; alias.ts points to a file
        // inside the scope.
        fs::create_symlink(root / "real" / "secret.txt", data / "recordings" / "leak.ts");
        fs::create_symlink(data / "recordings" / "a.ts", data / "recordings" / "alias.ts");
        // Both patterns are resolved once against the linked data path and kept for every get
        // call.
        scope = shell::webview::resolve_scope({"$APPLOCALDATA/recordings/*", "$APPLOCALDATA/downloads/*"}, data);
    }
    void TearDown() override { fs::remove_all(root); }

    // The path is sent encoded as a page would ask for it; an empty range stands for no Range
    // header.
    shell::webview::LocalFileAnswer get(const std::string& path, const std::string& range = "") {
        return open_local_file(scope, encode(path), range, kOrigin);
    }
};

TEST_F(LocalFiles, ServesOnlyFilesDirectlyInsideTheScopedFolders) {
    struct Case {
        std::string path;
        int status;
    };
    // Only a missing name inside a scoped folder answers 404; any path outside answers 403,
    // whether it exists or not.
    const std::vector<Case> cases = {
        {data / "recordings" / "a.ts", 200},
        {data / "downloads" / "b.mp4", 200},
        {data / "recordings" / "alias.ts", 200},       // a link that stays inside
        {root / "real" / "recordings" / "a.ts", 200},  // the same file by its real path
        {data / "secret.txt", 403},
        {(data / "recordings" / ".." / "secret.txt").string(), 403},
        {data / "recordings" / "leak.ts", 403},          // a link that leaves the folder
        {data / "recordings" / "sub" / "deep.ts", 403},  // "*" is one name, not a subfolder
        {data / "recordings", 403},                      // a folder, not a file
        {data / "recordings" / "missing.ts", 404},
        {data / "elsewhere" / "missing.ts", 403},  // no hint about paths outside
        {"recordings/a.ts", 403},                  // not absolute
        {"/etc/passwd", 403},
    };
    for (const auto& c : cases) {
        auto answer = get(c.path);
        EXPECT_EQ(answer.status, c.status) << c.path;
        // A descriptor of 0 or more must be open exactly when the answer is 200.
        EXPECT_EQ(answer.file.get() >= 0, c.status == 200) << c.path;
        EXPECT_EQ(answer.headers["Access-Control-Allow-Origin"], kOrigin) << c.path;
    }
}

// Opening a FIFO for reading blocks until a writer appears; the lookup runs on another thread so a
// hang shows as a timeout rather than a stuck test.
TEST_F(LocalFiles, RefusesAFifoWithoutWaitingForAWriter) {
    const auto pipe = data / "recordings" / "pipe.ts";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto answer = std::async(std::launch::async, [&] { return get(pipe).status; });
    if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "opening a FIFO blocked";
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));  // lets the blocked open return
    }
    // get() waits for the lookup to return, which it can do after the nonblocking writer open when
    // it had blocked.
    EXPECT_EQ(answer.get(), 403);
}

// Every 200 answer must have opened the real a.ts, which is checked through the returned
// descriptor, never through the path.
TEST_F(LocalFiles, ServesOnlyWhatWasCheckedWhileTheFolderIsSwappedForALink) {
    // The recordings folder turns into a link to a folder outside, and back, over and over.
    const auto recordings = root / "real" / "recordings";
    const auto away = root / "real" / "recordings.away";
    fs::create_directories(root / "outside");
    write_file(root / "outside" / "a.ts", "outside!!!");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done) {
            // In between, lookups may fail or miss; those count neither as served nor as leaked.
            fs::rename(recordings, away);
            fs::create_directory_symlink(root / "outside", recordings);
            fs::remove(recordings);
            fs::rename(away, recordings);
        }
    });
    int served = 0, leaked = 0;
    // Many lookups give the swapper many chances to fall between a check and the open.
    for (int i = 0; i < 20'000; ++i) {
        auto answer = get(data / "recordings" / "a.ts");
        if (answer.status != 200) continue;
        ++served;
        char first[10];
        // pread on the descriptor reads the file that was opened, whatever the path names by now.
        if (::pread(answer.file.get(), first, sizeof first, 0) == 10 && std::string(first, 10) != "0123456789")
            ++leaked;
    }
    done = true;
    swapper.join();
    EXPECT_EQ(leaked, 0) << "of " << served << " served";
    // At least one lookup must land while the real folder is in place, or the leak check shows
    // nothing.
    EXPECT_GT(served, 0);
}

TEST_F(LocalFiles, AnswersRangesWithTheirPartAndHeaders) {
    auto whole = get(data / "recordings" / "a.ts");
    EXPECT_EQ(whole.headers["Content-Type"], "video/mp2t");
    EXPECT_EQ(whole.headers["Content-Length"], "10");
    EXPECT_EQ(whole.headers["Accept-Ranges"], "bytes");
    // A whole-file answer has no Content-Range.
    EXPECT_EQ(whole.headers.count("Content-Range"), 0u);

    auto part = get(data / "recordings" / "a.ts", "bytes=2-4");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.headers["Content-Range"], "bytes 2-4/10");
    EXPECT_EQ(part.headers["Content-Length"], "3");
    // The stream gets the descriptor and yields `length` bytes from `offset`: "bytes=2-4" is
    // inclusive, so 3 bytes, "234".
    EXPECT_EQ(read_all(shell::webview::range_stream_new(std::move(part.file), part.offset, part.length)), "234");

    auto past = get(data / "recordings" / "a.ts", "bytes=10-");
    EXPECT_EQ(past.status, 416);
    EXPECT_EQ(past.headers["Content-Range"], "bytes */10");
    // A 416 answer opens no file.
    EXPECT_LT(past.file.get(), 0);
}

TEST_F(LocalFiles, SeeksInALargeRecordingWithoutReadingItWhole) {
    const auto path = data / "recordings" / "big.ts";
    // 2^31 + 5 = 2147483653 bytes, past any signed 32-bit offset; only the last five bytes are
    // written.
    const std::uint64_t size = 2ull * 1024 * 1024 * 1024 + 5;  // sparse: takes no disk space
    {
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ASSERT_EQ(::pwrite(fd, "END!!", 5, static_cast<off_t>(size - 5)), 5);
        ::close(fd);
    }
    // An open range from 8 bytes before the end covers size-8 through size-1.
    auto answer = get(path, "bytes=" + std::to_string(size - 8) + "-");
    ASSERT_EQ(answer.status, 206);
    EXPECT_EQ(answer.headers["Content-Range"],
              "bytes " + std::to_string(size - 8) + "-" + std::to_string(size - 1) + "/" + std::to_string(size));
    // Three zero bytes from the hole, then the five written at the end.
    EXPECT_EQ(read_all(shell::webview::range_stream_new(std::move(answer.file), answer.offset, answer.length)),
              std::string("\0\0\0END!!", 8));
}

TEST(ByteRange, PlansTheAskedPart) {
    using Kind = RangePlan::Kind;
    struct Case {
        const char* header;
        Kind kind;
        std::uint64_t offset, length;
    };
    // Against a size of 100: "-30" means the last 30 bytes, so offset 70; ends past the size are
    // clipped; a start at or past the size, or "-0", is unsatisfiable; anything not matching the
    // form, or several ranges, gives the whole file; a start too large for 64 bits is
    // unsatisfiable, as is an end of 2^64, while 2^64 - 1 is clipped; the unit is matched without
    // regard to case.
    const Case cases[] = {
        {"", Kind::Whole, 0, 100},
        {"bytes=0-", Kind::Partial, 0, 100},
        {"bytes=10-19", Kind::Partial, 10, 10},
        {"bytes=90-500", Kind::Partial, 90, 10},  // clipped at the end
        {"bytes=-30", Kind::Partial, 70, 30},
        {"bytes=-500", Kind::Partial, 0, 100},
        {" bytes = 5 - 6 ", Kind::Whole, 0, 100},  // not the form of the header
        {"bytes=100-", Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", Kind::Unsatisfiable, 0, 0},
        {"bytes=5-2", Kind::Whole, 0, 100},      // malformed: ignored
        {"bytes=1-2,5-6", Kind::Whole, 0, 100},  // several ranges: the whole file
        {"items=1-2", Kind::Whole, 0, 100},
        {"bytes=x-", Kind::Whole, 0, 100},
        {"bytes=99999999999999999999-", Kind::Unsatisfiable, 0, 0},
        {"bytes=0-18446744073709551616", Kind::Unsatisfiable, 0, 0},  // one past 2^64 - 1
        {"bytes=0-18446744073709551615", Kind::Partial, 0, 100},
        {"bytes=-99999999999999999999", Kind::Partial, 0, 100},
        {"BYTES=10-19", Kind::Partial, 10, 10},
        {"Bytes=-30", Kind::Partial, 70, 30},
    };
    for (const auto& c : cases) {
        auto plan = plan_range(c.header, 100);
        EXPECT_EQ(plan.kind, c.kind) << c.header;
        EXPECT_EQ(plan.offset, c.offset) << c.header;
        EXPECT_EQ(plan.length, c.length) << c.header;
    }
}

}  // namespace
