#include "jobs/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "shell/error.hpp"
#include "shell/runtime.hpp"

namespace kelvo::jobs {
namespace {

shell::Error os_error(int code) {
    return shell::Error(std::error_code(code, std::generic_category()).message() + " (os error " +
                        std::to_string(code) + ")");
}

}  // namespace

struct FileWriter::State {
    explicit State(int descriptor) : fd(descriptor) {}
    ~State() { ::close(fd); }

    const int fd;
    std::mutex mutex;
    bool in_flight = false;
    std::optional<shell::Error> failure;
    std::function<void()> waiter;  // the coroutine waiting for the write in flight
    std::string spare;             // the emptied buffer of the last finished write

    // Writes every byte or records the failure (blocking pool).
    void write_all(std::string bytes) {
        std::size_t done = 0;
        std::optional<shell::Error> error;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = os_error(errno);
                break;
            }
            if (n == 0) {
                error = shell::Error("write zero");
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex);
            in_flight = false;
            if (error && !failure) failure = std::move(error);
            bytes.clear();
            spare = std::move(bytes);
            wake = std::move(waiter);
            waiter = nullptr;
        }
        if (wake) wake();
    }
};

namespace {

// Suspends until no write is in flight.
asio::awaitable<void> wait_idle(FileWriter::State& state) {
    auto executor = co_await asio::this_coro::executor;
    co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(
        [&state, executor](auto handler) {
            std::unique_lock lock(state.mutex);
            if (!state.in_flight) {
                lock.unlock();
                asio::post(executor, std::move(handler));
                return;
            }
            auto shared = std::make_shared<decltype(handler)>(std::move(handler));
            state.waiter = [shared, executor] { asio::post(executor, std::move(*shared)); };
        },
        asio::use_awaitable);
}

// The same; then throws the failure of the last write, if any.
asio::awaitable<void> settle(FileWriter::State& state) {
    co_await wait_idle(state);
    std::lock_guard lock(state.mutex);
    if (state.failure) throw *state.failure;
}

}  // namespace

FileWriter::FileWriter(std::shared_ptr<State> state) : state_(std::move(state)) {}
FileWriter::FileWriter(FileWriter&&) noexcept = default;
FileWriter& FileWriter::operator=(FileWriter&&) noexcept = default;
FileWriter::~FileWriter() = default;

asio::awaitable<FileWriter> create_file(std::filesystem::path path) {
    // A named job: g++ 12 destroys a lambda temporary inside co_await twice.
    auto open_file = [path = std::move(path)] {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (descriptor < 0) throw os_error(errno);
        return descriptor;
    };
    const int fd = co_await shell::runtime::run_blocking(std::move(open_file));
    co_return FileWriter(std::make_shared<FileWriter::State>(fd));
}

// Hands `job` to the blocking pool; the previous write has settled.
void FileWriter::start_write(const std::shared_ptr<State>& state, std::string job) {
    {
        std::lock_guard lock(state->mutex);
        state->in_flight = true;
    }
    asio::post(shell::runtime::blocking_pool(),
               [state, job = std::move(job)]() mutable { state->write_all(std::move(job)); });
}

asio::awaitable<std::size_t> write_chunk_to_file(FileWriter& file, std::string_view bytes) {
    auto state = file.state_;
    co_await settle(*state);
    const std::size_t taken = std::min(bytes.size(), kMaxWriteJob);
    FileWriter::start_write(state, std::string(bytes.substr(0, taken)));
    co_return taken;
}

asio::awaitable<std::size_t> write_chunk_to_file(FileWriter& file, std::string&& bytes) {
    if (bytes.size() > kMaxWriteJob) co_return co_await write_chunk_to_file(file, std::string_view(bytes));
    auto state = file.state_;
    co_await settle(*state);
    const std::size_t taken = bytes.size();
    FileWriter::start_write(state, std::move(bytes));
    co_return taken;
}

asio::awaitable<void> write_all_to_file(FileWriter& file, std::string_view bytes) {
    // Each call takes at least one byte of a non-empty rest.
    while (!bytes.empty()) bytes.remove_prefix(co_await write_chunk_to_file(file, bytes));
}

asio::awaitable<void> write_all_to_file(FileWriter& file, std::string&& bytes) {
    if (bytes.size() > kMaxWriteJob) {
        co_await write_all_to_file(file, std::string_view(bytes));
    } else if (!bytes.empty()) {
        co_await write_chunk_to_file(file, std::move(bytes));
    }
}

asio::awaitable<void> flush_file(FileWriter& file) { co_await settle(*file.state_); }

asio::awaitable<void> truncate_file(FileWriter& file, std::uint64_t size) {
    auto state = file.state_;
    co_await wait_idle(*state);
    auto cut = [state, size] {
        if (::ftruncate(state->fd, static_cast<off_t>(size)) != 0 ||
            ::lseek(state->fd, static_cast<off_t>(size), SEEK_SET) < 0)
            throw os_error(errno);
    };
    co_await shell::runtime::run_blocking(std::move(cut));
}

std::string reusable_buffer(FileWriter& file) {
    std::lock_guard lock(file.state_->mutex);
    return std::exchange(file.state_->spare, std::string());
}

asio::awaitable<void> delete_file(std::filesystem::path path) {
    auto remove = [path = std::move(path)] {
        if (::unlink(path.c_str()) != 0) throw os_error(errno);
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
