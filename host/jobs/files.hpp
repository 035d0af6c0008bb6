#pragma once
// File-system work of the job tasks and commands, run on the runtime's blocking pool.
// Failures throw shell::Error with the system's text: "<message> (os error <code>)".
#include <asio.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/http.hpp"

namespace kelvo::jobs {

// A job's output file. Its writes are handed to the blocking pool (see gathering_writer): a
// few wait or run there, one after the other on one pool thread, so the disk is kept busy
// while the transfer fetches the next bytes. A failed write drops the ones queued
// after it and surfaces at the next call that waits (at the latest the flush).
class FileWriter {
public:
    struct State;
    explicit FileWriter(std::shared_ptr<State> state);
    FileWriter(FileWriter&&) noexcept;
    FileWriter& operator=(FileWriter&&) noexcept;
    // Closing does not wait: a write in flight still runs to its end.
    ~FileWriter();

private:
    friend asio::awaitable<void> flush_file(FileWriter&);
    friend asio::awaitable<void> truncate_file(FileWriter&, std::uint64_t);
    friend shell::http::BodySink gathering_writer(FileWriter&, std::size_t, std::function<void()>);
    std::shared_ptr<State> state_;
};

// The size of a download's writes: the page cache takes a large write in large pieces, at a
// fraction of the cost of the 16 KiB pieces libcurl hands over; beyond this it gains little.
inline constexpr std::size_t kGatherSize = 256 * 1024;

// Opens the regular file `relative` below the folder `root` for writing, created or truncated
// to empty. No link below `root` is followed, so the file written is the one checked, whatever
// is swapped in meanwhile: a folder on the way that is a link throws shell::Error("the path
// leads through a link"); a link, a FIFO or a device in the file's place "the path is not a
// regular file"; a file with other hard links "the file has other hard links".
asio::awaitable<FileWriter> create_file(std::filesystem::path root, std::filesystem::path relative);
// A writer on a descriptor already open for writing; it closes the descriptor.
FileWriter writer_on(int descriptor);
// Writes out what a gathering writer holds, waits for the queued writes and reports their
// failure; no commit to the disk. Called once the gathering writer's thread is done with it.
asio::awaitable<void> flush_file(FileWriter& file);
// Waits for the queued writes, then cuts the file back to `size` bytes and goes on writing
// there. A failure of those writes is still reported by the next call that reports one.
asio::awaitable<void> truncate_file(FileWriter& file, std::uint64_t size);

// A sink for a transfer's body (on the HTTP thread): gathers what it is given and hands it to
// the blocking pool `gather_size` at a time, in the file's queue of writes, so that neither
// the HTTP thread nor the transfers it shares with wait for the disk. The queue holds 256 KiB
// of writes, and at least two; when it is full the transfer pauses until a write has ended,
// then `resume` lets it go on: the bytes held stay bounded however slow the disk. The rest
// goes out with flush_file; the file has no other writer meanwhile. Once a write failed it
// fails the transfer; the failure surfaces at the next call that waits (flush_file).
shell::http::BodySink gathering_writer(FileWriter& file, std::size_t gather_size, std::function<void()> resume);

#ifdef KELVO_TEST_BUILD
// Test builds only: runs on the blocking pool before each write of a job file, with the file's
// descriptor, so that a test can hold one file's writes as a stalled disk would.
void set_write_gate(std::function<void(int descriptor)> gate);
#endif

// Deletes the file `relative` below the folder `root`, with no link below `root` followed on
// the way: a folder on the way that is a link throws shell::Error("the path leads through a
// link") and nothing is deleted.
asio::awaitable<void> delete_file(std::filesystem::path root, std::filesystem::path relative);
// Creates the folder and its missing parents; an existing folder is success.
asio::awaitable<void> create_directory_tree(std::filesystem::path path);

}  // namespace kelvo::jobs
