#include "host/lib/command_table.hpp"

namespace kelvo {

std::span<const Command> command_table() {
    // Filled as the recorder and the download manager provide their command bodies.
    return {};
}

}  // namespace kelvo
