// The updater's release feed, as a remote server may send it.
#include <cstdint>
#include <string_view>

#include "plugins/updater/release.hpp"
#include "shell/error.hpp"
#include "shell/updater.hpp"

// The whole input is the feed body. A shell::Error from any step ends the run quietly; other
// exceptions escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        const auto release = shell::updater::parse_feed(body, shell::updater::target_key());
        shell::dump_json(release.raw);
        shell::updater::file_name_of(release.url);
        shell::updater::require_https(release.url, "The update's download address");
    } catch (const shell::Error&) {}
    return 0;
}
