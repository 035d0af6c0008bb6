// The "path" plug-in: lexical path arithmetic on "/"-separated paths, and well-known folders.
#include <glib.h>
#include <unistd.h>

#include <filesystem>

#include "plugins/builtins.hpp"
#include "plugins/command.hpp"
#include "shell/app.hpp"
#include "shell/error.hpp"

namespace shell::plugins {
namespace {

namespace fs = std::filesystem;
using ipc::Call;
using ipc::Reply;

// Reads argument `key` as a JSON array of strings, kept in order. A non-array value or any
// non-string item throws an invalid-args Error naming the key and the command, so an empty array
// is the only way to pass no pieces.
std::vector<std::string> arg_texts(const Call& call, std::string_view key) {
    const Json& value = ipc::arg_lookup(call, key);
    if (!value.is_array())
        throw Error(ipc::invalid_args(key, call.command,
                                      "invalid type: " + ipc::describe_json_value(value) + ", expected a sequence"));
    std::vector<std::string> texts;
    for (const Json& item : value) {
        if (!item.is_string())
            throw Error(ipc::invalid_args(key, call.command,
                                          "invalid type: " + ipc::describe_json_value(item) + ", expected a string"));
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

// "." and ".." resolved, repeated and trailing separators dropped; "." for nothing left.
std::string normalize(std::string_view path) {
    // lexically_normal works on the text alone and never looks at the disk. For example,
    // "a/./b/../c/" becomes "a/c/", and the loop below trims it to "a/c". The loop stops at one
    // character, so the root "/" survives. An empty input stays empty, hence the ".".
    std::string text = fs::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text.empty() ? "." : text;
}

// The path without trailing separators (the root stays "/").
std::string_view trimmed(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// The last component, or nothing for the root, an empty path and "..".
std::optional<std::string> file_name(std::string_view path) {
    // Trailing separators go first, so "a/b/" names "b" rather than an empty last component.
    path = trimmed(path);
    const auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The root gives an empty name: "/" has its slash at 0, so the text after it is empty.
    // Likewise "a/." and "." have no file name.
    if (name.empty() || name == "..") return std::nullopt;
    if (name == ".") return std::nullopt;
    return std::string(name);
}

// Empty pieces are skipped, and a separator is added only when the text so far lacks one. An
// absolute piece does not restart from the root: {"a", "/b"} gives "a//b", which normalizes to
// "a/b". Pieces that are all empty give ".".
std::string join(const std::vector<std::string>& pieces) {
    std::string joined;
    for (const auto& piece : pieces) {
        if (piece.empty()) continue;
        if (!joined.empty() && joined.back() != '/') joined += '/';
        joined += piece;
    }
    return normalize(joined);
}

// Starts from the process's current directory, which throws if it cannot be read. A piece starting
// with "/" replaces everything so far, and the others are appended. With cwd "/home/u" and {"x",
// "/etc", "..", "y"}, the result is "/etc/../y", which normalizes to "/y".
std::string resolve(const std::vector<std::string>& pieces) {
    std::error_code error;
    fs::path result = fs::current_path(error);
    if (error) throw Error("Could not read the current directory: " + error.message());
    for (const auto& piece : pieces) {
        if (piece.empty()) continue;
        result = piece.front() == '/' ? fs::path(piece) : result / piece;
    }
    return normalize(result.string());
}

// Purely lexical: "a/b/" gives "a", "file" gives ".", "/x" gives "/", and "a//b" gives "a" after
// the leftover separator is trimmed. "a/.." gives "a", because ".." is not resolved. An empty path
// or the root throws.
std::string dirname(std::string_view path) {
    path = trimmed(path);
    if (path.empty() || path == "/") throw Error("Couldn't get the parent directory");
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(trimmed(path.substr(0, slash)));
}

// The suffix is cut only when it is shorter than the name and matches it exactly, case included.
// So ("x.txt", ".txt") gives "x", while (".txt", ".txt") stays ".txt". An empty or absent ext
// leaves the name alone.
std::string basename(std::string_view path, const std::optional<std::string>& ext) {
    auto name = file_name(path);
    if (!name) throw Error("Couldn't get the basename");
    if (ext && !ext->empty() && name->size() > ext->size() && name->ends_with(*ext))
        name->resize(name->size() - ext->size());
    return *name;
}

// Takes the last dot of the last component: "a.tar.gz" gives "gz", and "a." gives an empty text.
// No name, or no dot, also throws.
std::string extname(std::string_view path) {
    const auto name = file_name(path);
    const auto dot = name ? name->rfind('.') : std::string::npos;
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0) throw Error("Couldn't get the extension of the file");
    return name->substr(dot + 1);
}

// Only an absolute value is used. An unset, empty or relative variable falls back, as the XDG
// base-directory rules ask.
std::string env_or(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? value : fallback;
}

std::string home_dir() { return g_get_home_dir(); }
std::string config_dir() { return env_or("XDG_CONFIG_HOME", home_dir() + "/.config"); }
std::string cache_dir() { return env_or("XDG_CACHE_HOME", home_dir() + "/.cache"); }
std::string data_dir() { return env_or("XDG_DATA_HOME", home_dir() + "/.local/share"); }

// A folder GLib does not know answers null, which becomes an Error naming it.
std::string special_dir(GUserDirectory which, const char* name) {
    const char* dir = g_get_user_special_dir(which);
    if (dir == nullptr) throw Error(std::string("Could not find the ") + name + " folder");
    return dir;
}

// call.app is dereferenced before any name is matched, so it must be set for every name, even
// "home". Names match exactly and case-sensitively. "data" and "localData" share one folder, as do
// "appData" and "appLocalData".
std::string base_directory(const Call& call, std::string_view name) {
    const std::string& id = call.app->config().identity.identifier;
    if (name == "home") return home_dir();
    if (name == "temp") return g_get_tmp_dir();
    if (name == "config") return config_dir();
    if (name == "cache") return cache_dir();
    if (name == "data" || name == "localData") return data_dir();
    if (name == "appConfig") return config_dir() + "/" + id;
    if (name == "appCache") return cache_dir() + "/" + id;
    if (name == "appData" || name == "appLocalData") return app_local_data_dir(call.app->config().identity).string();
    if (name == "download") return special_dir(G_USER_DIRECTORY_DOWNLOAD, "download");
    if (name == "document") return special_dir(G_USER_DIRECTORY_DOCUMENTS, "document");
    throw Error("unknown directory: " + std::string(name));
}

// A payload that is not JSON, not an object, lacks the key or holds null all give nullopt. Any
// other value goes through ipc::arg_text.
std::optional<std::string> optional_text(const Call& call, std::string_view key) {
    const Json* payload = std::get_if<Json>(&call.payload);
    if (payload == nullptr) return std::nullopt;
    const Json& args = *payload;
    if (!args.is_object() || !args.contains(key) || args.at(key).is_null()) return std::nullopt;
    return ipc::arg_text(call, key);
}

const CommandTable kCommands = {
    {"join", [](Call& call) { return Reply::text(join(arg_texts(call, "paths"))); }},
    {"resolve", [](Call& call) { return Reply::text(resolve(arg_texts(call, "paths"))); }},
    {"normalize", [](Call& call) { return Reply::text(normalize(ipc::arg_text(call, "path"))); }},
    {"dirname", [](Call& call) { return Reply::text(dirname(ipc::arg_text(call, "path"))); }},
    {"basename",
     [](Call& call) { return Reply::text(basename(ipc::arg_text(call, "path"), optional_text(call, "ext"))); }},
    {"extname", [](Call& call) { return Reply::text(extname(ipc::arg_text(call, "path"))); }},
    {"is_absolute", [](Call& call) { return Reply::json(ipc::arg_text(call, "path").starts_with('/')); }},
    {"resolve_directory",
     [](Call& call) {
         // An unknown directory name throws before the optional path is read.
         std::string dir = base_directory(call, ipc::arg_text(call, "directory"));
         const auto path = optional_text(call, "path");
         // join does not restart on an absolute piece, so a path of "/x" lands inside dir, not at
         // the root.
         return Reply::text(path ? join({dir, *path}) : dir);
     }},
};

}  // namespace

PluginPtr path_plugin_new() { return make_table_plugin("path", kCommands); }

}  // namespace shell::plugins
