// The "updater" plug-in: check the release feed, download the installer with progress events,
// verify its signature, install it. Nothing reaches the program file before it is verified.
#include <mutex>

#include "plugins/command.hpp"
#include "plugins/resources.hpp"
#include "plugins/updater/install.hpp"
#include "plugins/updater/release.hpp"
#include "shell/app.hpp"
#include "shell/http.hpp"
#include "shell/plugins.hpp"
#include "shell/updater.hpp"

namespace shell {
namespace {

using ipc::Call;
using ipc::Reply;
using updater::Release;

// Caps the feed body at 1,048,576 bytes.
constexpr std::size_t kMaxFeedBytes = 1 << 20;
// Caps the installer at 536,870,912 bytes (512 MiB), matching the error texts below.
constexpr std::size_t kMaxInstallerBytes = std::size_t{512} << 20;
// Download progress of every update goes out under this name, tagged with the update's id.
constexpr std::string_view kDownloadEvent = "updater-download";

// The mutex guards `downloading` and `verified`. `release` is filled in before the update enters
// the table and is only read afterwards.
struct PendingUpdate {
    Release release;
    std::mutex mutex;
    bool downloading = false;
    std::shared_ptr<const std::string> verified;  // the installer, once downloaded and verified
};

// Only 2xx answers count as success; a 304 or any other status fails.
bool is_success(int status) { return status >= 200 && status < 300; }

http::Request get_request(const std::string& url, std::string accept) {
    http::Request request;
    request.url = url;
    request.headers.push_back({"Accept", std::move(accept)});
    // Every hop of the feed and the installer stays on HTTPS, not only the last one.
    request.https_only = true;
    return request;
}

// The address is checked before any connection is made, and the status before the body is read.
// Read errors keep the same message prefix as status errors.
asio::awaitable<Release> fetch_release(const std::string& endpoint) {
    updater::require_https(endpoint, "The updater endpoint");
    http::Client client;
    http::Request request = get_request(endpoint, "application/json");
    http::Response response = co_await client.send(std::move(request));
    if (!is_success(response.status()))
        throw Error("Could not fetch a valid release JSON from the remote: the server answered " +
                    http::status_display(response.status()));
    std::string body;
    try {
        body = co_await response.read_all(kMaxFeedBytes);
    } catch (const http::HttpError& error) {
        throw Error(std::string("Could not fetch a valid release JSON from the remote: ") + error.what());
    }
    // The target key, for example "linux-x86_64", selects this build's entry in the feed.
    co_return updater::parse_feed(body, updater::target_key());
}

// The data key is left out when data is null, so Finished goes out as
// {"rid":3,"event":"Finished"}.
void emit_progress(AppHandle& app, std::uint32_t rid, std::string_view event, OrderedJson data) {
    OrderedJson payload = {{"rid", rid}, {"event", event}};
    if (!data.is_null()) payload["data"] = std::move(data);
    app.emit_all(kDownloadEvent, dump_json(payload));
}

// Started, Progress per chunk, the signature check on exactly these bytes, then Finished: the
// page never hears Finished for bytes that are refused.
asio::awaitable<std::string> download_verified(AppHandle& app, std::uint32_t rid, const Release& release) {
    updater::require_https(release.url, "The update's download address");
    http::Client client;
    http::Request request = get_request(release.url, "application/octet-stream");
    http::Response response = co_await client.send(std::move(request));
    if (!is_success(response.status()))
        throw Error("Download request failed with status: " + http::status_display(response.status()));
    // The announced length allows an early refusal only. The per-chunk check below still applies
    // when the header is missing or understates the size.
    const auto length = response.content_length();
    if (length && *length > kMaxInstallerBytes) throw Error("The update is larger than 512 MiB");
    emit_progress(app, rid, "Started", {{"contentLength", length ? OrderedJson(*length) : OrderedJson(nullptr)}});
    std::string bytes;
    while (auto chunk = co_await response.read_chunk()) {
        // The size is checked before appending, so the buffer never grows past the cap.
        if (bytes.size() + chunk->size() > kMaxInstallerBytes) throw Error("The update is larger than 512 MiB");
        bytes += *chunk;
        emit_progress(app, rid, "Progress", {{"chunkLength", chunk->size()}});
    }
    // Throws when verification fails, so Finished is never emitted for refused bytes. The expected
    // file name comes from the download URL.
    updater::verify_signature(bytes, release.signature, app.config().updater.pubkey, updater::file_name_of(release.url),
                              release.version);
    emit_progress(app, rid, "Finished", nullptr);
    co_return bytes;
}

class UpdaterPlugin final : public Plugin {
public:
    std::string name() const override { return "updater"; }
    std::vector<std::string> commands() const override {
        return {"check", "download", "download_and_install", "install"};
    }

    // Returns false for commands this plug-in does not own; every owned command is answered
    // asynchronously.
    bool handle(const std::string& command, Call& call) override {
        if (command == "check") {
            plugins::answer_detached(call, [this](Call& c) { return check(c); });
        } else if (command == "download") {
            plugins::answer_detached(call, [this](Call& c) { return download(c, false); });
        } else if (command == "download_and_install") {
            plugins::answer_detached(call, [this](Call& c) { return download(c, true); });
        } else if (command == "install") {
            plugins::answer_detached(call, [this](Call& c) { return install(c); });
        } else {
            return false;
        }
        return true;
    }

private:
    asio::awaitable<Reply> check(Call& call) {
        const Config& config = call.app->config();
        if (!config.updater.active) throw Error("The updater is not active");
        if (config.updater.endpoints.empty()) throw Error("The updater has no endpoint");
        std::optional<Release> found;
        std::string failure;
        // Endpoints are tried in order until one gives a usable feed.
        for (const auto& endpoint : config.updater.endpoints) {
            try {
                found = co_await fetch_release(endpoint);
                break;
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
        if (!found) throw Error(failure);
        // version_newer throws when either version is not semantic. An equal or older feed version
        // gives a null reply with no update stored.
        if (!updater::version_newer(found->version, config.identity.version)) co_return Reply::null();

        OrderedJson answer = {{"currentVersion", config.identity.version}, {"version", found->version}};
        if (found->pub_date) answer["date"] = *found->pub_date;
        if (found->notes) answer["body"] = *found->notes;
        answer["rawJson"] = found->raw;
        auto update = std::make_shared<PendingUpdate>();
        update->release = std::move(*found);
        // The page acts on its latest check only, so an older update (and its download) goes.
        updates_.clear();
        // The page passes this rid back to download and install.
        answer["rid"] = updates_.add(std::move(update));
        co_return Reply{true, dump_json(answer), false};
    }

    asio::awaitable<Reply> download(Call& call, bool then_install) {
        const std::uint32_t rid = plugins::arg_rid(call);
        const auto update = updates_.get(rid);
        {
            std::lock_guard lock(update->mutex);
            if (update->downloading) throw Error("The update is being downloaded already");
            update->downloading = true;
        }
        std::shared_ptr<const std::string> bytes;
        try {
            bytes = std::make_shared<const std::string>(co_await download_verified(*call.app, rid, update->release));
        } catch (...) {
            std::lock_guard lock(update->mutex);
            update->downloading = false;
            throw;
        }
        // install_update never returns normally, so on this path the bytes are not stored.
        if (then_install) updater::install_update(*bytes, call.app->config().updater);
        std::lock_guard lock(update->mutex);
        update->downloading = false;
        // `verified` is set only after the signature check inside download_verified has passed.
        update->verified = std::move(bytes);
        co_return Reply::null();
    }

    // The pointer is copied under the lock and the install runs outside it. The shared_ptr keeps
    // the bytes alive even if a new check clears the table meanwhile.
    asio::awaitable<Reply> install(Call& call) {
        const auto update = updates_.get(plugins::arg_rid(call));
        std::shared_ptr<const std::string> bytes;
        {
            std::lock_guard lock(update->mutex);
            bytes = update->verified;
        }
        if (!bytes) throw Error("The update has not been downloaded");
        updater::install_update(*bytes, call.app->config().updater);
        co_return Reply::null();
    }

    plugins::ResourceTable<PendingUpdate> updates_;
};

}  // namespace

PluginPtr updater_plugin_new() { return std::make_unique<UpdaterPlugin>(); }

}  // namespace shell
