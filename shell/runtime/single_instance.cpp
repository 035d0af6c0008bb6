#include "runtime/single_instance.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace shell {
namespace {

constexpr char kShowRequest = 's';
constexpr auto kConnectPatience = std::chrono::seconds(5);

// An abstract socket named after the folder: nothing on disk to leave behind, and a name of
// fixed length however long the folder's path is.
sockaddr_un socket_address(const std::filesystem::path& data_dir) {
    const std::string path = std::filesystem::weakly_canonical(data_dir).string();
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(path.data()), path.size(), nullptr,
                       0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = std::string("shell-instance-") + hex;
    std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] stays '\0'
    return address;
}

socklen_t address_length(const sockaddr_un& address) {
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(address.sun_path + 1));
}

class HeldInstance final : public InstanceGuard {
public:
    HeldInstance(int lock, int listener, std::function<void()> on_second_start) : lock_(lock), listener_(listener) {
        if (listener < 0) return;
        // Owns the listening socket; ends when the guard shuts it down, or with the process.
        std::thread([listener, on_second_start = std::move(on_second_start)] {
            for (;;) {
                const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (peer < 0) {
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    ::close(listener);
                    return;
                }
                char request = 0;
                const bool asked = ::read(peer, &request, 1) == 1 && request == kShowRequest;
                ::close(peer);
                if (asked) on_second_start();
            }
        }).detach();
    }
    ~HeldInstance() override {
        if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
        ::close(lock_);
    }

private:
    int lock_;
    int listener_;
};

// Asks the running instance to show itself. It may still be starting, so its socket is
// given a few seconds to appear.
void ask_to_show(const sockaddr_un& address) {
    const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
    do {
        const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (peer < 0) return;
        const bool sent = ::connect(peer, reinterpret_cast<const sockaddr*>(&address), address_length(address)) == 0 &&
                          ::write(peer, &kShowRequest, 1) == 1;
        ::close(peer);
        if (sent) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
}

}  // namespace

std::unique_ptr<InstanceGuard> claim_single_instance(const std::filesystem::path& data_dir,
                                                     std::function<void()> on_second_start) {
    std::error_code ignored;
    std::filesystem::create_directories(data_dir, ignored);
    const sockaddr_un address = socket_address(data_dir);
    const int lock = ::open((data_dir / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A folder that cannot hold the lock cannot hold the program's data either; that fails
    // later with its own message, so this start goes on.
    if (lock < 0) return std::make_unique<InstanceGuard>();
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        ask_to_show(address);
        return nullptr;
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), address_length(address)) != 0 ||
        ::listen(listener, 8) != 0) {
        if (listener >= 0) ::close(listener);
        return std::make_unique<HeldInstance>(lock, -1, nullptr);
    }
    return std::make_unique<HeldInstance>(lock, listener, std::move(on_second_start));
}

}  // namespace shell
