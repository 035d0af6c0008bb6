// The updater's own checks: semantic-version order and minisign signatures.
#include <gtest/gtest.h>

#include <regex>

#include "shell/updater.hpp"
#include "updater_signing.hpp"

using namespace kelvo::testing;
namespace fs = std::filesystem;

namespace {

// Each candidate is compared with 0.1.14. Build metadata does not count (0.1.14+build.7 is not
// newer), a pre-release ranks below its release (0.1.14-rc.1 is not newer), and fields compare as
// numbers (0.1.100 is newer, 0.1.9 is not).
TEST(UpdaterVersion, NewerOnlyInSemanticVersionOrder) {
    const struct {
        const char* candidate;
        bool newer;
    } cases[] = {
        {"0.1.15", true},  {"v0.1.15", true},      {"0.2.0", true},           {"1.0.0", true},
        {"0.1.100", true}, {"0.1.14", false},      {"0.1.14+build.7", false}, {"0.1.9", false},
        {"0.0.99", false}, {"0.1.14-rc.1", false}, {"0.1.15-rc.1", true},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::updater::version_newer(c.candidate, "0.1.14"), c.newer) << c.candidate;
    // Pre-releases: numeric identifiers rank numerically and below alphanumeric ones.
    EXPECT_TRUE(shell::updater::version_newer("1.0.0-rc.10", "1.0.0-rc.9"));
    EXPECT_TRUE(shell::updater::version_newer("1.0.0-rc.1.x", "1.0.0-rc.1"));
    EXPECT_TRUE(shell::updater::version_newer("1.0.0-beta", "1.0.0-42"));
    // Malformed versions throw rather than compare: missing or extra fields, leading zeros, empty
    // pre-release or build parts, and non-numeric fields.
    for (const char* bad : {"", "1.0", "01.0.0", "1.0.0-", "1.0.0-01", "1.x.0", "latest", "1.0.0.0", "1.0.0+"})
        EXPECT_THROW(shell::updater::version_newer(bad, "0.1.14"), shell::Error) << bad;
}

// Each test signs an installer in its own folder named after the process id.
class UpdaterSignature : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kelvo-sign-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        installer = dir / "Kelvo_0.1.15_x64-setup.bin";
        // The file ends in "release". Later steps swap only that tail to alter the file and then
        // restore it.
        write_file(installer, std::string(300'000, 'k') + "release");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The refusal text, or "" when the signature is accepted.
    std::string check(const std::string& signature, const std::string& key,
                      const std::string& name = "Kelvo_0.1.15_x64-setup.bin", const std::string& version = "0.1.15") {
        // verify_signature gets the file's bytes, the signature, the key and the expected name and
        // version. It throws shell::Error with the refusal text, which check() returns.
        try {
            shell::updater::verify_signature(read_file(installer), signature, key, name, version);
            return "";
        } catch (const shell::Error& error) {
            return error.what();
        }
    }

    fs::path dir, installer;
};

// The default signature covers the file's BLAKE2b digest. Passing legacy = true signs the file
// itself; both must be accepted.
TEST_F(UpdaterSignature, AcceptsBothFormsFromTheConfiguredKey) {
    SigningKey key(dir / "key");
    EXPECT_EQ(check(key.sign(installer), key.public_key()), "");
    EXPECT_EQ(check(key.sign(installer, "0.1.15", true), key.public_key()), "");
}

TEST_F(UpdaterSignature, RefusesTamperingAnotherKeyAndAnotherFile) {
    SigningKey key(dir / "key"), stranger(dir / "stranger");
    // Both signatures are made while the installer still ends in "release".
    const std::string prehashed = key.sign(installer), legacy = key.sign(installer, "0.1.15", true);
    // Names another file but the right version, so only the file-name check can refuse it.
    const std::string other_file =
        key.sign_with_comment(installer, "timestamp:1797172402\tfile:Kelvo_9.9.9_x64-setup.bin\tversion:0.1.15");

    // A trusted comment edited after signing: the comment's own signature no longer holds.
    std::string decoded(read_file(dir / "key/last.minisig"));
    // sign_with_comment writes last.minisig on every call, so this read must come right after
    // other_file. The edit makes the comment name the right file, and the refusal must then come
    // from the comment's own signature.
    const std::string edited_file = dir / "edited.minisig";
    write_file(edited_file, std::regex_replace(decoded, std::regex("file:Kelvo_9\\.9\\.9"), "file:Kelvo_0.1.15"));
    const std::string edited = base64(read_file(edited_file));

    const std::string wrong_key = stranger.public_key();
    // With the tail changed, both signature forms must report a mismatch.
    write_file(installer, std::string(300'000, 'k') + "tampered");
    const std::string mismatch = "The update's signature is not valid: it does not match the downloaded file";
    EXPECT_EQ(check(prehashed, key.public_key()), mismatch);
    EXPECT_EQ(check(legacy, key.public_key()), mismatch);

    // The original bytes are restored so each remaining check differs from a valid signature in
    // one respect only.
    write_file(installer, std::string(300'000, 'k') + "release");
    EXPECT_EQ(check(prehashed, wrong_key), "The update's signature is not valid: it was made with another key");
    EXPECT_EQ(check(edited, key.public_key()), "The update's signature is not valid: its trusted comment was altered");
    EXPECT_EQ(check(other_file, key.public_key()),
              "The update's signature is not valid: it was made for Kelvo_9.9.9_x64-setup.bin, not "
              "Kelvo_0.1.15_x64-setup.bin");
    // The same signature checked against a different expected file name.
    EXPECT_EQ(check(prehashed, key.public_key(), "Kelvo_0.1.16_x64-setup.bin"),
              "The update's signature is not valid: it was made for Kelvo_0.1.15_x64-setup.bin, not "
              "Kelvo_0.1.16_x64-setup.bin");
    // The version is bound too: an older signed release cannot pass for a newer one.
    EXPECT_EQ(check(prehashed, key.public_key(), "Kelvo_0.1.15_x64-setup.bin", "9.9.9"),
              "The update's signature is not valid: it was made for 0.1.15, not 9.9.9");
    // Input that is not a signature file is refused before any key check.
    EXPECT_EQ(check("bm90IGEgc2lnbmF0dXJl", key.public_key()),
              "The update's signature is not valid: it is not a minisign signature file");
    // A key that is not a minisign public key gets its own message, which blames the updater's key
    // and not the update.
    EXPECT_EQ(check(prehashed, "bm90IGEga2V5"), "The updater's public key is not a minisign public key");
}

}  // namespace
