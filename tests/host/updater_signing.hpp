#pragma once
// Throw-away minisign key pairs and signatures made by Debian's minisign, in the base64 form
// the updater's settings and the release feed carry them.
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kelvo::testing {

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string base64(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.find('\0'));
    return out;
}

inline void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

inline std::string shell_quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

class SigningKey {
public:
    explicit SigningKey(const std::filesystem::path& dir) : dir_(dir) {
        std::filesystem::create_directories(dir);
        run("minisign -G -W -f -p " + shell_quoted(dir / "key.pub") + " -s " + shell_quoted(dir / "key.sec"));
    }

    // The public-key file as base64 text: the form of the updater's `pubkey` setting.
    std::string public_key() const { return base64(read_file(dir_ / "key.pub")); }

    // The signature file of `file` as base64 text: the form of the feed's `signature`. Its
    // trusted comment names the file and `version`. `legacy` signs the file itself instead of
    // its BLAKE2b digest.
    std::string sign(const std::filesystem::path& file, const std::string& version = "0.1.15",
                     bool legacy = false) const {
        return sign_with_comment(
            file, "timestamp:1797172402\tfile:" + file.filename().string() + "\tversion:" + version, legacy);
    }

    // The same with a trusted comment of the caller's.
    std::string sign_with_comment(const std::filesystem::path& file, const std::string& trusted,
                                  bool legacy = false) const {
        const auto signature = dir_ / "last.minisig";
        run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + shell_quoted(dir_ / "key.sec") + " -m " +
            shell_quoted(file) + " -x " + shell_quoted(signature) + " -t " + shell_quoted(trusted));
        return base64(read_file(signature));
    }

private:
    std::filesystem::path dir_;
};

}  // namespace kelvo::testing
