#include "jobs/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "shell/error.hpp"
#include "shell/open_beneath.hpp"
#include "shell/runtime.hpp"
#include "shell/wait_until.hpp"

namespace kelvo::jobs {
namespace {

constexpr std::size_t kLeastQueuedWrites = 2;
constexpr std::size_t kQueuedBytes = 256 * 1024;

// How many writes of `gather_size` a file queues: what fills kQueuedBytes, and at least two
// (one waits while the other runs). Small writes need more of them: a wake-up of the pool
// thread or of the paused transfer takes about as long as writing one small piece, so a
// short queue runs dry while the transfer is still being resumed.
std::size_t queued_writes(std::size_t gather_size) {
    return std::max(kLeastQueuedWrites, kQueuedBytes / std::max<std::size_t>(gather_size, 1));
}

shell::Error os_error(int code) {
    return shell::Error(std::error_code(code, std::generic_category()).message() + " (os error " +
                        std::to_string(code) + ")");
}

#ifdef KELVO_TEST_BUILD
std::mutex gate_mutex;
std::function<void(int)> write_gate;

void pass_write_gate(int fd) {
    std::function<void(int)> gate;
    {
        std::lock_guard lock(gate_mutex);
        gate = write_gate;
    }
    if (gate) gate(fd);
}
#endif

}  // namespace

#ifdef KELVO_TEST_BUILD
void set_write_gate(std::function<void(int descriptor)> gate) {
    std::lock_guard lock(gate_mutex);
    write_gate = std::move(gate);
}
#endif

struct FileWriter::State {
    explicit State(int descriptor) : fd(descriptor) {}
    ~State() { ::close(fd); }

    const int fd;
    std::mutex mutex;
    std::deque<std::string> queue;                 // handed over, not yet started
    std::size_t pending = 0;                       // the queue and the write running now
    std::size_t queue_limit = kLeastQueuedWrites;  // a gathering writer's queued_writes
    std::optional<shell::Error> failure;
    std::function<void()> waiter;     // the coroutine waiting for room or for the end
    std::vector<std::string> spares;  // emptied buffers of finished writes, for the next ones
    // A gathering writer's bytes not yet handed over: touched by the HTTP thread during a
    // transfer, then by flush_file or truncate_file.
    std::string gathered;
    // The transfer of a gathering writer, paused for a queue that is full; let go on below.
    std::function<void()> resume;
    bool holding = false;

    // Writes every byte; the system's failure otherwise (blocking pool).
    std::optional<shell::Error> write_all(std::string_view bytes) const {
#ifdef KELVO_TEST_BUILD
        pass_write_gate(fd);
#endif
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return os_error(errno);
            if (n == 0) return shell::Error("write zero");
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return std::nullopt;
    }

    // Queues `job` (the lock held); true when no pool thread runs on the queue yet.
    bool enqueue(std::string job) {
        queue.push_back(std::move(job));
        return pending++ == 0;
    }

    // Writes the queue until it is empty, on one pool thread (started with the first write).
    void drain() {
        std::string job;
        {
            std::lock_guard lock(mutex);
            job = std::move(queue.front());
            queue.pop_front();
        }
        for (;;) {
            std::optional<shell::Error> error = write_all(job);
            std::function<void()> wake, resume_now;
            bool more = false;
            {
                std::lock_guard lock(mutex);
                --pending;
                if (error && !failure) failure = std::move(error);
                if (failure) {
                    // Nothing is written after a gap.
                    pending -= queue.size();
                    queue.clear();
                }
                job.clear();
                if (spares.size() <= queue_limit) spares.push_back(std::exchange(job, std::string()));
                if (!queue.empty()) {
                    job = std::move(queue.front());
                    queue.pop_front();
                    more = true;
                }
                wake = std::exchange(waiter, nullptr);
                if (holding && pending < queue_limit) {
                    holding = false;
                    resume_now = resume;
                }
            }
            if (wake) wake();
            if (resume_now) resume_now();
            if (!more) return;
        }
    }
};

namespace {

// Suspends until `ready` holds (checked under the state's lock after every finished write).
template <class Ready>
asio::awaitable<void> wait_until(FileWriter::State& state, Ready ready) {
    return shell::wait_until(state.mutex, state.waiter, std::move(ready));
}

// Writes the queue on a pool thread, after enqueue found none running.
void start_draining(const std::shared_ptr<FileWriter::State>& state) {
    shell::runtime::post_blocking([state] { state->drain(); });
}

asio::awaitable<void> wait_idle(FileWriter::State& state) {
    co_await wait_until(state, [&] { return state.pending == 0; });
}

// Waits for room for one more write in the queue (or, `all`, for none pending), then throws
// the failure of a finished write, if any.
asio::awaitable<void> settle(FileWriter::State& state, bool all) {
    co_await wait_until(
        state, [&] { return state.failure || (all ? state.pending == 0 : state.pending < state.queue_limit); });
    std::lock_guard lock(state.mutex);
    if (state.failure) throw *state.failure;
}

}  // namespace

FileWriter::FileWriter(std::shared_ptr<State> state) : state_(std::move(state)) {}
FileWriter::FileWriter(FileWriter&&) noexcept = default;
FileWriter& FileWriter::operator=(FileWriter&&) noexcept = default;
FileWriter::~FileWriter() = default;

namespace {

// The folder `relative` below the folder `root` (empty: `root` itself), opened with no link
// below `root` followed, so a folder swapped for a link cannot lead elsewhere (blocking pool).
int open_folder_beneath(const std::filesystem::path& root, const std::filesystem::path& relative) {
    const int top = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) throw os_error(errno);
    const int folder = relative.empty() ? ::dup(top) : shell::open_beneath(top, relative, O_RDONLY | O_DIRECTORY);
    const int error = errno;
    ::close(top);
    if (folder < 0 && error == ELOOP) throw shell::Error("the path leads through a link");
    if (folder < 0) throw os_error(error);
    return folder;
}

// The descriptor of `relative` below `root`, opened for writing and emptied (blocking pool).
// Neither a folder nor the name swapped for a link meanwhile can lead the write elsewhere; a
// FIFO or device in its place neither blocks the thread nor is written to, and a file with
// other hard links (one that is also elsewhere) is left as it is: only a regular file of its
// own is kept.
int open_regular_file(const std::filesystem::path& root, const std::filesystem::path& relative) {
    const int folder = open_folder_beneath(root, relative.parent_path());
    const int fd = shell::open_beneath(folder, relative.filename(), O_WRONLY | O_CREAT | O_NONBLOCK, 0666);
    const int open_error = errno;
    ::close(folder);
    // ELOOP: a link; ENXIO: a FIFO without a reader or a device without its driver.
    if (fd < 0 && (open_error == ELOOP || open_error == ENXIO)) throw shell::Error("the path is not a regular file");
    if (fd < 0) throw os_error(open_error);
    struct stat status {};
    const auto refuse = [fd](shell::Error error) {
        ::close(fd);
        throw std::move(error);
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) refuse(shell::Error("the path is not a regular file"));
    if (status.st_nlink > 1) refuse(shell::Error("the file has other hard links"));
    // An empty file is not truncated: on ext4 any truncate to 0 makes the close write out every
    // byte written since, in the closing thread (meant for files replaced in place).
    if (::fcntl(fd, F_SETFL, 0) != 0 || (status.st_size != 0 && ::ftruncate(fd, 0) != 0)) refuse(os_error(errno));
    return fd;
}

}  // namespace

FileWriter writer_on(int descriptor) { return FileWriter(std::make_shared<FileWriter::State>(descriptor)); }

asio::awaitable<FileWriter> create_file(std::filesystem::path root, std::filesystem::path relative) {
    // A named job: g++ 12 destroys a lambda temporary inside co_await twice.
    auto open_file = [root = std::move(root), relative = std::move(relative)] {
        return open_regular_file(root, relative);
    };
    co_return writer_on(co_await shell::runtime::run_blocking(std::move(open_file)));
}

asio::awaitable<void> flush_file(FileWriter& file) {
    auto state = file.state_;
    if (!state->gathered.empty()) {
        co_await settle(*state, false);
        bool start;
        {
            std::lock_guard lock(state->mutex);
            start = state->enqueue(std::exchange(state->gathered, std::string()));
        }
        if (start) start_draining(state);
    }
    co_await settle(*state, true);
}

asio::awaitable<void> truncate_file(FileWriter& file, std::uint64_t size) {
    auto state = file.state_;
    state->gathered.clear();
    co_await wait_idle(*state);
    auto cut = [state, size] {
        if (::ftruncate(state->fd, static_cast<off_t>(size)) != 0 ||
            ::lseek(state->fd, static_cast<off_t>(size), SEEK_SET) < 0)
            throw os_error(errno);
    };
    co_await shell::runtime::run_blocking(std::move(cut));
}

namespace {

void reuse_spare(FileWriter::State& state, std::string& gathered) {
    std::lock_guard lock(state.mutex);
    if (state.spares.empty()) return;
    gathered = std::move(state.spares.back());
    state.spares.pop_back();
}

}  // namespace

shell::http::BodySink gathering_writer(FileWriter& file, std::size_t gather_size, std::function<void()> resume) {
    using shell::http::SinkAnswer;
    {
        std::lock_guard lock(file.state_->mutex);
        file.state_->resume = std::move(resume);
        file.state_->queue_limit = queued_writes(gather_size);
    }
    // Each write is cut at `gather_size`, the rest of a piece starting the next one: a buffer
    // that took a whole piece past its size would grow to twice it, for every file at once.
    return [state = file.state_, gather_size](std::string_view bytes) {
        std::string& gathered = state->gathered;
        bool start = false, hold = false;
        for (;;) {
            // A new body starts in a buffer of an earlier write, not in a fresh one.
            if (gathered.capacity() < gather_size) reuse_spare(*state, gathered);
            if (gathered.capacity() < gather_size) gathered.reserve(gather_size);
            const std::size_t taken = std::min(gather_size - gathered.size(), bytes.size());
            gathered.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            if (gathered.size() < gather_size) break;
            std::lock_guard lock(state->mutex);
            if (state->failure) return SinkAnswer::Failed;
            start = state->enqueue(std::exchange(gathered, std::string())) || start;
            hold = state->pending >= state->queue_limit;
            // Left for the pool to clear: the transfer may still be paused from before.
            if (hold) state->holding = true;
            if (!state->spares.empty()) {
                gathered = std::move(state->spares.back());
                state->spares.pop_back();
            }
        }
        if (start) start_draining(state);
        return hold ? SinkAnswer::TakenPause : SinkAnswer::Taken;
    };
}

asio::awaitable<void> delete_file(std::filesystem::path root, std::filesystem::path relative) {
    auto remove = [root = std::move(root), relative = std::move(relative)] {
        const int folder = open_folder_beneath(root, relative.parent_path());
        // Removes the name itself, whatever it is now: a link in its place is not followed.
        const int removed = ::unlinkat(folder, relative.filename().c_str(), 0);
        const int error = errno;
        ::close(folder);
        if (removed != 0) throw os_error(error);
    };
    co_await shell::runtime::run_blocking(std::move(remove));
}

namespace {

// mkdir -p: a missing parent is made first; anything but a folder in the way is EEXIST.
void make_tree(const std::filesystem::path& path) {
    // 0 when the folder is there afterwards, else the error number.
    const auto make = [&]() -> int {
        if (::mkdir(path.c_str(), 0777) == 0) return 0;
        const int error = errno;
        return error == EEXIST && std::filesystem::is_directory(path) ? 0 : error;
    };
    int error = make();
    if (error == ENOENT && path.has_relative_path() && path.parent_path() != path) {
        make_tree(path.parent_path());
        error = make();
    }
    if (error != 0) throw os_error(error);
}

}  // namespace

asio::awaitable<void> create_directory_tree(std::filesystem::path path) {
    auto make = [path = std::move(path)] { make_tree(path); };
    co_await shell::runtime::run_blocking(std::move(make));
}

}  // namespace kelvo::jobs
