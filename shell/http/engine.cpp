// The HTTP threads: each runs one libcurl multi handle, woken by curl_multi_wakeup when a
// coroutine hands it work, and by its sockets. A client keeps to one thread (its connections
// stay in that thread's cache); clients are spread over the threads, so that transfers of
// different jobs move in parallel rather than taking turns on one core.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include "http/transfer.hpp"

namespace shell::http::detail {
namespace {

// While a transfer carries an abort flag, the flags are looked at this often.
constexpr int kAbortCheckMs = 50;
// The longest poll, used when no abort flag is watched. Posted work, which calls
// curl_multi_wakeup, or socket activity ends the wait sooner.
constexpr int kIdleWaitMs = 60'000;
// thread_count clamps the reported core count to between 1 and 4, so a reported count of 0 gives
// one thread.
constexpr unsigned kMaxThreads = 4;

// Base64 of "user:password". The encoded-length macro counts a terminating NUL, which the resize
// at the first NUL drops; "a:b" is 3 bytes and encodes to 4 characters.
std::string basic_authorization(const Url& url) {
    const std::string pair = url.user() + ":" + url.password();
    std::string encoded(sodium_base64_ENCODED_LEN(pair.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(pair.data()), pair.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.find('\0'));
    return "Basic " + encoded;
}

// Removes every header whose name matches any of `names` under header_name_equals.
void remove_headers(std::vector<Header>& headers, std::initializer_list<std::string_view> names) {
    std::erase_if(headers, [&](const Header& header) {
        for (auto name : names)
            if (header_name_equals(header.name, name)) return true;
        return false;
    });
}

// The error is stored under the lock, and waiters are woken after the lock is released. `detail`,
// when given, follows the error_text after ": ".
void fail(Transfer& transfer, ErrorKind kind, std::string_view display_url = {}, std::string_view detail = {}) {
    std::string text = error_text(kind, display_url);
    if (!detail.empty()) text.append(": ").append(detail);
    {
        std::lock_guard lock(transfer.mutex);
        transfer.error.emplace(kind, std::move(text));
    }
    transfer.notify();
}

std::string seconds_text(std::chrono::milliseconds limit) {
    // Rounds up to whole seconds: 1500 ms gives "2 s" and 1000 ms gives "1 s".
    return std::to_string((limit.count() + 999) / 1000) + " s";
}

// Why a transfer with the client's time limits timed out; empty for any other failure.
std::string timeout_detail(const Transfer& transfer, CURLcode result) {
    if (result != CURLE_OPERATION_TIMEDOUT) return {};
    curl_off_t connected = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_CONNECT_TIME_T, &connected);
    // A connect time of zero means no connection was made, so the cause given is the connect
    // timeout.
    if (connected == 0) return "no connection within " + seconds_text(transfer.settings->connect_timeout);
    // After connecting, a timeout is put down to the rate floor when one is set, and otherwise to
    // the silence limit.
    if (const auto& floor = transfer.rate_floor)
        return "the server sent less than " + std::to_string(floor->bytes_per_second) + " bytes a second for " +
               seconds_text(floor->window);
    return "the server sent nothing for " + seconds_text(transfer.settings->silence_limit);
}

void finish(Transfer& transfer) {
    {
        std::lock_guard lock(transfer.mutex);
        transfer.finished = true;
        // reported takes the full sunk count, so the final drain report covers every byte.
        transfer.reported = transfer.sunk;
    }
    transfer.notify();
}

// Owns one multi handle and the thread that drives it. Apart from stop and post, its methods run
// only on that thread inside posted work or the loop, so multi_ and active_ take no lock. A
// Transfer's fields shared with coroutines still go through that Transfer's mutex.
class Engine {
public:
    Engine() {
        multi_ = curl_multi_init();
        // multi_ is set before the thread starts, since the loop uses it at once.
        thread_ = std::thread([this] { loop(); });
    }

    void stop() {
        // The flag is set before the wakeup, so the woken loop sees it and exits; join waits for
        // that.
        stopping_.store(true);
        curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
    }

    void post(std::function<void()> work) {
        {
            std::lock_guard lock(queue_mutex_);
            queue_.push_back(std::move(work));
        }
        curl_multi_wakeup(multi_);
    }

    void start(const std::shared_ptr<Transfer>& transfer) {
        configure_easy(*transfer);
        curl_multi_add_handle(multi_, transfer->easy);
        // The map's shared_ptr keeps the Transfer alive while libcurl works on its handle.
        active_[transfer->easy] = transfer;
    }

    void resume(const std::shared_ptr<Transfer>& transfer) {
        // A transfer that has already finished or been dropped is left alone.
        if (active_.contains(transfer->easy)) curl_easy_pause(transfer->easy, CURLPAUSE_CONT);
    }

    // Bytes buffered before the sink arrived go to the sink first. An empty buffer counts as Taken
    // without calling the sink. A Failed answer drops the transfer and fails it with a Body error.
    void drain(const std::shared_ptr<Transfer>& transfer, BodySink sink, std::chrono::milliseconds report_every) {
        Transfer& t = *transfer;
        t.sink = std::move(sink);
        t.report_every = report_every;
        t.last_report = std::chrono::steady_clock::now();
        std::string early;
        {
            std::lock_guard lock(t.mutex);
            early.swap(t.buffer);
        }
        const SinkAnswer answer = early.empty() ? SinkAnswer::Taken : t.sink(early);
        const bool taken = answer != SinkAnswer::Failed;
        if (taken) t.sunk += early.size();
        // A drained transfer buffers nothing more: its memory serves the next transfer now
        // rather than idling for the rest of this body.
        keep_buffer(std::move(early));
        {
            std::lock_guard lock(t.mutex);
            t.sink_ready = true;
            // A transfer that finished before the sink arrived reports its early bytes here, since
            // finish has already run.
            if (t.finished) t.reported = t.sunk;
        }
        if (!taken) {
            drop(transfer);
            fail(t, ErrorKind::Body);
            return;
        }
        // Paused for a reader that no longer reads: what libcurl held back goes to the sink now,
        // unless the sink itself asks for a pause.
        if (answer == SinkAnswer::TakenPause) {
            // TakenPause pauses receiving.
            if (active_.contains(t.easy)) curl_easy_pause(t.easy, CURLPAUSE_RECV);
        } else {
            resume(transfer);
        }
        t.notify();
    }

    // Whether the transfer was still running.
    bool drop(const std::shared_ptr<Transfer>& transfer) {
        // Returns false for a handle that is no longer active. A cancel or abort after the
        // transfer has ended therefore changes nothing, and abort never fails a transfer twice.
        auto it = active_.find(transfer->easy);
        if (it == active_.end()) return false;
        curl_multi_remove_handle(multi_, transfer->easy);
        active_.erase(it);
        release_easy(*transfer);
        return true;
    }

    void abort(const std::shared_ptr<Transfer>& transfer) {
        if (drop(transfer)) fail(*transfer, ErrorKind::Aborted);
    }

private:
    // Each round runs the posted work, drives libcurl, and wakes readers of newly buffered bytes.
    // It then settles finished transfers, ends aborted ones, and waits for sockets, a wakeup or
    // the timeout.
    void loop() {
        while (!stopping_.load()) {
            std::vector<std::function<void()>> work;
            {
                std::lock_guard lock(queue_mutex_);
                work.swap(queue_);
            }
            for (auto& item : work) item();
            // The work holds the transfers it was about: one dropped here is freed now, not
            // after the wait below.
            work.clear();
            int running = 0;
            curl_multi_perform(multi_, &running);
            for (const auto& [easy, transfer] : active_) transfer->notify_if_buffered();
            collect_finished();
            const bool watching = drop_aborted();
            // Waits 50 ms while any abort flag is still down, and 60 s otherwise.
            curl_multi_poll(multi_, nullptr, 0, watching ? kAbortCheckMs : kIdleWaitMs, nullptr);
        }
    }

    void collect_finished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            // Messages for handles no longer in active_ are skipped.
            if (message->msg != CURLMSG_DONE) continue;
            auto it = active_.find(message->easy_handle);
            if (it == active_.end()) continue;
            auto transfer = it->second;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi_, transfer->easy);
            active_.erase(it);
            done(transfer, result);
        }
    }

    // A success that set a redirect target follows that target. Otherwise a failure is a Body
    // error once the head was published and a Request error before that. A success with no head is
    // also a Request error.
    void done(const std::shared_ptr<Transfer>& transfer, CURLcode result) {
        if (result == CURLE_OK && transfer->redirect_to) {
            follow_redirect(transfer);
            return;
        }
        // Read before release_easy, because it queries the easy handle.
        const std::string detail = timeout_detail(*transfer, result);
        release_easy(*transfer);
        if (result != CURLE_OK) {
            if (transfer->head_published) {
                fail(*transfer, ErrorKind::Body, {}, detail);
            } else {
                fail(*transfer, ErrorKind::Request, transfer->url.display(), detail);
            }
            return;
        }
        if (!transfer->head_published) {
            fail(*transfer, ErrorKind::Request, transfer->url.display());
            return;
        }
        finish(*transfer);
    }

    void follow_redirect(const std::shared_ptr<Transfer>& transfer) {
        Transfer& t = *transfer;
        Url next = std::move(*t.redirect_to);
        t.redirect_to.reset();
        // The count is incremented before the check: with max_redirects 2 the third redirect
        // fails, and with 0 the first one does.
        if (++t.redirects > t.settings->max_redirects) {
            release_easy(t);
            fail(t, ErrorKind::Redirect, t.url.display());
            return;
        }
        const std::string scheme = next.scheme();
        if ((scheme != "http" && scheme != "https") || next.host().empty()) {
            release_easy(t);
            fail(t, ErrorKind::Builder, next.display());
            return;
        }
        // A transfer marked https_only may not be redirected to http.
        if (t.https_only && scheme != "https") {
            release_easy(t);
            fail(t, ErrorKind::Redirect, next.display());
            return;
        }
        // 303 turns any method but HEAD into a GET, while 301 and 302 do so only for POST; 307 and
        // 308 keep both method and body. A switch to GET drops the body and the headers that
        // described it.
        const bool to_get = (t.redirect_status == 303 && t.method != "HEAD") ||
                            ((t.redirect_status == 301 || t.redirect_status == 302) && t.method == "POST");
        if (to_get) {
            t.method = "GET";
            t.body.clear();
            remove_headers(t.headers, {"Content-Type", "Content-Length", "Content-Encoding", "Transfer-Encoding"});
        }
        // A move to another host or port drops the credential headers, so they never reach the new
        // origin.
        if (next.host() != t.url.host() || next.port() != t.url.port())
            remove_headers(t.headers, {"Authorization", "Cookie", "Proxy-Authorization", "WWW-Authenticate"});
        // Credentials in the new URL replace any Authorization header and are then removed from
        // the URL.
        if (next.has_credentials()) {
            remove_headers(t.headers, {"Authorization"});
            t.headers.push_back(Header{"Authorization", basic_authorization(next)});
            next = next.without_credentials();
        }
        t.url = std::move(next);
        t.block.clear();
        // The same Transfer is configured again and re-added on this thread.
        start(transfer);
    }

    // Ends every transfer whose abort flag is up; tells whether any flag is still watched.
    bool drop_aborted() {
        // Flagged transfers are collected first and dropped afterwards, since drop erases from
        // active_, which the loop above iterates.
        bool watching = false;
        std::vector<std::shared_ptr<Transfer>> aborted;
        for (const auto& [easy, transfer] : active_) {
            if (!transfer->abort) continue;
            if (transfer->abort->load(std::memory_order_relaxed)) {
                aborted.push_back(transfer);
            } else {
                watching = true;
            }
        }
        for (const auto& transfer : aborted) {
            drop(transfer);
            fail(*transfer, ErrorKind::Aborted);
        }
        return watching;
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex queue_mutex_;
    std::vector<std::function<void()>> queue_;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
};

unsigned thread_count() {
    // Computed once, so every lane maps through the same count.
    static const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    return count;
}

// Each thread starts on its first transfer and lives until the process ends, like the runtime
// whose tasks use it.
struct Engines {
    // One slot per possible thread. A slot's Engine is created on first use and never deleted.
    std::array<std::once_flag, kMaxThreads> started;
    std::array<std::atomic<Engine*>, kMaxThreads> engines{};

    Engines() {
        // Runs once, because instance() builds Engines only once.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // The TLS library cleans up at exit; the HTTP threads must be quiet before it does.
        // Registered after curl_global_init, so this runs first.
        std::atexit([] {
            for (auto& engine : instance().engines)
                if (Engine* running = engine.load()) running->stop();
        });
    }

    static Engines& instance() {
        // Never deleted, so the exit handler can still reach it.
        static auto* engines = new Engines();
        return *engines;
    }

    Engine& of(unsigned lane) {
        // Lanes cycle over the threads: with 4 threads, lane 5 uses thread 1.
        const unsigned index = lane % thread_count();
        // call_once gives each slot a single Engine. The atomic lets the exit handler read the
        // slots without that flag and skip ones never started.
        std::call_once(started[index], [&] { engines[index].store(new Engine()); });
        return *engines[index].load();
    }
};

Engine& engine_of(const Transfer& transfer) { return Engines::instance().of(transfer.settings->lane); }

}  // namespace

unsigned next_lane() {
    // Each client takes the next value, and after wrapping around the modulo in `of` still gives a
    // valid thread.
    static std::atomic<unsigned> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::string basic_authorization_header(const Url& url) { return basic_authorization(url); }

void start_transfer(std::shared_ptr<Transfer> transfer) {
    // Each of these calls posts the work to the transfer's own thread with the shared_ptr
    // captured, so the Transfer lives at least until that work runs. The Engine reference stays
    // valid because engines are never deleted.
    auto& engine = engine_of(*transfer);
    engine.post([&engine, transfer = std::move(transfer)] { engine.start(transfer); });
}

void resume_transfer(std::shared_ptr<Transfer> transfer) {
    auto& engine = engine_of(*transfer);
    engine.post([&engine, transfer = std::move(transfer)] { engine.resume(transfer); });
}

void cancel_transfer(std::shared_ptr<Transfer> transfer) {
    auto& engine = engine_of(*transfer);
    engine.post([&engine, transfer = std::move(transfer)] { engine.drop(transfer); });
}

void drain_transfer(std::shared_ptr<Transfer> transfer, BodySink sink, std::chrono::milliseconds report_every) {
    auto& engine = engine_of(*transfer);
    engine.post([&engine, transfer = std::move(transfer), sink = std::move(sink), report_every]() mutable {
        engine.drain(transfer, std::move(sink), report_every);
    });
}

void abort_transfer(std::shared_ptr<Transfer> transfer) {
    auto& engine = engine_of(*transfer);
    engine.post([&engine, transfer = std::move(transfer)] { engine.abort(transfer); });
}

}  // namespace shell::http::detail
