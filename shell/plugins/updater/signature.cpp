// minisign signatures (Ed25519 over the file, or over its BLAKE2b-512 digest in the "ED"
// form) and the signature over the trusted comment, checked with libsodium.
#include <sodium.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "shell/updater.hpp"

namespace shell::updater {
namespace {

constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

struct PublicKey {
    std::array<unsigned char, kKeyIdBytes> key_id{};
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

struct Signature {
    bool prehashed = false;
    std::array<unsigned char, kKeyIdBytes> key_id{};
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    std::string trusted_comment;
    std::array<unsigned char, crypto_sign_BYTES> global_signature{};
};

[[noreturn]] void refuse(std::string_view why) {
    throw Error("The update's signature is not valid: " + std::string(why));
}

// The buffer is an upper bound on the decoded size: 88 characters give 69 bytes of room for at
// most 66 decoded bytes. Decoding must consume the whole text, so trailing garbage fails.
std::optional<std::string> base64_decode(std::string_view text, const char* ignore) {
    std::string out(text.size() * 3 / 4 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), ignore,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

// Splits on newlines and strips one trailing carriage return from each line. A final newline adds
// no empty line, so "a\nb\n" gives {"a", "b"}.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return lines;
}

// Copies exactly N bytes. Every caller checks the decoded size beforehand, so the source always
// holds at least N bytes.
template <std::size_t N>
void copy_into(std::array<unsigned char, N>& target, std::string_view bytes) {
    std::memcpy(target.data(), bytes.data(), N);
}

PublicKey read_public_key(std::string_view file_base64) {
    const auto file = base64_decode(file_base64, "\r\n ");
    const auto lines = file ? lines_of(*file) : std::vector<std::string_view>{};
    const std::size_t key_line = !lines.empty() && lines[0].starts_with(kUntrusted) ? 1 : 0;
    const auto raw = key_line < lines.size() ? base64_decode(lines[key_line], nullptr) : std::nullopt;
    if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || !raw->starts_with("Ed"))
        throw Error("The updater's public key is not a minisign public key");
    PublicKey key;
    copy_into(key.key_id, std::string_view(*raw).substr(2, kKeyIdBytes));
    copy_into(key.key, std::string_view(*raw).substr(2 + kKeyIdBytes));
    return key;
}

Signature read_signature(std::string_view file_base64) {
    const auto file = base64_decode(file_base64, "\r\n ");
    if (!file) refuse("it is not base64 text");
    const auto lines = lines_of(*file);
    if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
        refuse("it is not a minisign signature file");
    const auto raw = base64_decode(lines[1], nullptr);
    if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_BYTES) refuse("its signature line cannot be read");
    Signature signature;
    // "ED" means the file was signed through its BLAKE2b digest, while "Ed" means the raw bytes
    // were signed.
    const std::string_view algorithm = std::string_view(*raw).substr(0, 2);
    if (algorithm == "ED")
        signature.prehashed = true;
    else if (algorithm != "Ed")
        refuse("it uses an unknown algorithm");
    copy_into(signature.key_id, std::string_view(*raw).substr(2, kKeyIdBytes));
    copy_into(signature.signature, std::string_view(*raw).substr(2 + kKeyIdBytes));
    signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
    const auto global = base64_decode(lines[3], nullptr);
    if (!global || global->size() != crypto_sign_BYTES) refuse("its comment signature cannot be read");
    copy_into(signature.global_signature, *global);
    return signature;
}

bool ed25519_valid(const std::array<unsigned char, crypto_sign_BYTES>& signature, std::string_view message,
                   const PublicKey& key) {
    return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.key.data()) == 0;
}

std::string blake2b_512(std::string_view data) {
    std::string digest(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    return digest;
}

// The value of one of the comment's fields ("file:", "version:"; fields are separated by tabs).
std::optional<std::string_view> comment_field(std::string_view comment, std::string_view key) {
    // Returns the remainder of the first tab-separated field that begins with the key. For
    // example, "file:app.tar.gz\tversion:1.2.0" with key "version:" gives "1.2.0".
    for (;;) {
        const auto tab = comment.find('\t');
        const std::string_view field = comment.substr(0, tab);
        if (field.starts_with(key)) return field.substr(key.size());
        if (tab == std::string_view::npos) return std::nullopt;
        comment.remove_prefix(tab + 1);
    }
}

// The refusal names the value actually found, or the `unnamed` placeholder when the field is
// absent.
void require_field(std::string_view comment, std::string_view key, std::string_view expected,
                   std::string_view unnamed) {
    const auto named = comment_field(comment, key);
    if (!named || *named != expected)
        refuse("it was made for " + std::string(named ? *named : unnamed) + ", not " + std::string(expected));
}

}  // namespace

// The order matters. The key id is compared first, then the file signature, then the signature
// over the trusted comment. The comment's fields are read only after that last check, so they are
// already known to be signed.
void verify_signature(std::string_view data, std::string_view signature_base64, std::string_view public_key_base64,
                      std::string_view file_name, std::string_view version) {
    // sodium_init returns 1 when already started, which also counts as success.
    if (sodium_init() < 0) throw Error("The signature cannot be checked: libsodium did not start");
    const PublicKey key = read_public_key(public_key_base64);
    const Signature signature = read_signature(signature_base64);
    if (signature.key_id != key.key_id) refuse("it was made with another key");
    // The digest is computed only for the prehashed form; otherwise the file bytes are verified
    // directly.
    const std::string digest = signature.prehashed ? blake2b_512(data) : std::string();
    if (!ed25519_valid(signature.signature, signature.prehashed ? std::string_view(digest) : data, key))
        refuse("it does not match the downloaded file");
    // The comment signature covers the 64 signature bytes followed by the trusted comment text.
    std::string signed_comment(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
    signed_comment += signature.trusted_comment;
    if (!ed25519_valid(signature.global_signature, signed_comment, key)) refuse("its trusted comment was altered");
    require_field(signature.trusted_comment, "file:", file_name, "an unnamed file");
    // The version is signed too, so a feed cannot pass an older signed installer off as new.
    require_field(signature.trusted_comment, "version:", version, "an unnamed version");
}

}  // namespace shell::updater
