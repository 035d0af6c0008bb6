// Account secrets in every form a saved source can hold: the masked address never depends on
// the user name or password in it, and a text masked with the source's secrets shows none.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/percent_decode.hpp"
#include "shell/mask_credentials.hpp"

namespace {

std::string encode(std::string_view text) { return shell::percent_encode_component(text); }

// The address of form `form` holding `user` and `password` as a source would write them.
std::string address(std::size_t form, const std::string& user, const std::string& password) {
    const std::string u = encode(user), p = encode(password);
    const std::array<std::string, 12> forms = {
        "http://" + u + ":" + p + "@h:8080/get.php?type=m3u",
        "http://h/player_api.php?username=" + u + "&password=" + p + "&action=x",
        "http://h/get.php?u=" + u + "&p=" + p,
        "http://h/live/" + u + "/" + p + "/1001.m3u8",
        "http://h:80/" + u + "/" + p + "/1234",
        "http://h/timeshift/" + u + "/" + p + "/60/2024-01-01:10-00/9.ts",
        "http://h/list.m3u#user=" + u + "&password=" + p,
        "stalker://play?server=http%3A%2F%2Fh%2Fc%2F&mac=" + p + "&token=" + u,
        "http://h/get.php?username=" + u + "&amp;password=" + p + "&amp;type=m3u",
        "http://h/list.m3u?a=1;password=" + p + ";user=" + u,
        "http://h/" + u + "/" + p + "/abc.ts",
        "http://h/iptv/" + u + "/" + p + "/1234",
    };
    return forms[form % forms.size()];
}

// Whether `secret` may be left in a masked text: secrets too short to look for, and those with
// the mask's own character, which the mask itself could spell.
bool may_remain(const std::string& secret) {
    return secret.size() < shell::kShortestKnownSecret || secret.find('*') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::size_t form = input.ConsumeIntegral<std::uint8_t>();
    std::string user = input.ConsumeRandomLengthString(64);
    std::string password = input.ConsumeRandomLengthString(64);
    const std::string words = input.ConsumeRemainingBytesAsString();
    if (user.empty()) user = "x";
    if (password.empty()) password = "y";

    const std::string url = address(form, user, password);
    if (shell::mask_credentials(url) != shell::mask_credentials(address(form, "x", "y"))) std::abort();

    shell::mask_credentials_in_text(words + " " + url + " " + words);
    // Every occurrence of the secrets in the address is their own, unless the address's fixed
    // parts, the brackets around it or a secret that may be left shown spell them too ("get" in
    // get.php, "(htt", the user ")" before "&password" spelling the password ")&passw").
    const std::string placeholders =
        "(" + address(form, may_remain(user) ? user : "x", may_remain(password) ? password : "y") + ")";
    const std::vector<std::string> secrets = {user, password};
    const std::string masked = shell::mask_credentials_in_text("(" + url + ")", secrets);
    for (const std::string& secret : secrets) {
        if (may_remain(secret) || placeholders.find(secret) != std::string::npos ||
            placeholders.find(encode(secret)) != std::string::npos)
            continue;
        if (masked.find(secret) != std::string::npos || masked.find(encode(secret)) != std::string::npos) std::abort();
    }
    // What the host reads from a job's address is the account the address was made from.
    std::vector<std::string> read = shell::credentials_in(url);
    std::vector<std::string> made = secrets;
    std::sort(read.begin(), read.end());
    std::sort(made.begin(), made.end());
    if (read != made) std::abort();
    return 0;
}
