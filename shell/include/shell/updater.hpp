#pragma once
// The self-updater's checks: release versions and minisign signatures of the installer.
#include <string>
#include <string_view>

#include "shell/error.hpp"

namespace shell::updater {

// The release feed's platform entry for this build ("linux-x86_64", "windows-x86_64", …).
std::string_view target_key();

// Whether `candidate` is greater than `current` in semantic-version order (a leading "v" is
// allowed, build metadata does not count). Throws Error for a text that is no version.
bool version_newer(std::string_view candidate, std::string_view current);

// Checks `data` against a minisign signature and public key, each given as the base64 text of
// its file (the pre-hashed "ED" form and the plain "Ed" form both count), including the
// signature over the trusted comment, which must name `file_name` ("file:<name>") and
// `version` ("version:<version>"), tab-separated. Throws Error saying why the signature is
// refused.
void verify_signature(std::string_view data, std::string_view signature_base64, std::string_view public_key_base64,
                      std::string_view file_name, std::string_view version);

}  // namespace shell::updater
