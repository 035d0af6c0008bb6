/*
 * Lists the host's native commands as pairs of a name and a coroutine body, drawn from the
 * recording, download and live stream modules.
 */
#include "app/command_table.hpp"

#include "download/commands.hpp"
#include "live/commands.hpp"
#include "recording/commands.hpp"

namespace kelvo {

std::span<const Command> command_table() {
    // The table is static, so the returned span stays valid for the whole program. invoke_handler
    // searches it from the top, so for a repeated name only the first entry is ever run.
    static constexpr Command commands[] = {
        {"start_recording", recording::start_recording},
        {"stop_recording", recording::stop_recording},
        {"delete_recording", recording::delete_recording},
        {"recordings_directory", recording::recordings_directory},
        {"running_recordings", recording::running_recordings},
        {"start_download", download::start_download},
        {"cancel_download", download::cancel_download},
        {"delete_download", download::delete_download},
        {"downloads_directory", download::downloads_directory},
        {"running_downloads", download::running_downloads},
        {"open_live_stream", live::open_live_stream},
        {"close_live_stream", live::close_live_stream},
    };
    // Twelve entries: five recording, five download and two live stream commands.
    return commands;
}

}  // namespace kelvo
