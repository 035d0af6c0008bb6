#pragma once
// A server certificate for 127.0.0.1, issued at test time from the test build's own root
// (tests/support/test_root.cmake), for a TestServer that serves HTTPS.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::testing {

// Paths of the PEM certificate and its private key, both inside the folder given to
// issue_server_certificate.
struct ServerCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

// Whether this build trusts the test root (only test builds do).
inline bool test_root_available() {
#ifdef KELVO_TEST_TLS_DIR
    return true;
#else
    return false;
#endif
}

inline ServerCertificate issue_server_certificate(const std::filesystem::path& dir) {
#ifdef KELVO_TEST_TLS_DIR
    const std::filesystem::path root = KELVO_TEST_TLS_DIR;
    std::filesystem::create_directories(dir);
    ServerCertificate issued{dir / "server.pem", dir / "server.key"};
    const auto request = dir / "server.csr", extensions = dir / "server.ext";
    std::ofstream(extensions)
        << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    // Single quotes make the shell pass a path with spaces as one argument.
    const auto quoted = [](const std::filesystem::path& path) { return "'" + path.string() + "'"; };
    // The serial is the shell clock in nanoseconds, so certificates issued one after another from
    // the same root get different serials.
    const std::string commands =
        "openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 -keyout " +
        quoted(issued.key) + " -out " + quoted(request) + " 2>/dev/null && openssl x509 -req -in " + quoted(request) +
        " -CA " + quoted(root / "root.pem") + " -CAkey " + quoted(root / "root.key") +
        " -set_serial $(date +%s%N) -days 2 -extfile " + quoted(extensions) + " -out " + quoted(issued.certificate) +
        " 2>/dev/null";
    // A nonzero shell exit throws, and so does openssl being absent; openssl's error output is
    // discarded, so this message is all the caller gets.
    if (std::system(commands.c_str()) != 0) throw std::runtime_error("openssl could not issue the server certificate");
    return issued;
#else
    (void)dir;
    throw std::runtime_error("this build does not trust the test root");
#endif
}

}  // namespace kelvo::testing
