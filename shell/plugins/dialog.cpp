// The "dialog" plug-in: the native open-file dialog (one file, one filter), shown on the GTK
// main thread; and the page script that routes alert and confirm to the shell.
#include <gtk/gtk.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>

#include "plugins/command.hpp"
#include "shell/error.hpp"
#include "shell/page_scripts.hpp"
#include "shell/plugins.hpp"

namespace shell {
namespace {

using ipc::Call;
using ipc::Reply;

// Extensions are stored as the page sent them; pattern_of turns each one into a glob, so "srt"
// becomes "*.[sS][rR][tT]".
struct Filter {
    std::string name;
    std::vector<std::string> extensions;
};

struct OpenOptions {
    std::string title;
    std::vector<Filter> filters;
    // An empty defaultPath from the page is stored as absent (see read_options).
    std::optional<std::string> default_path;
};

// The chosen path or nothing when cancelled; an error text when no dialog could be shown.
struct Outcome {
    // Both fields empty means the user cancelled. error is set only when show_dialog finds no
    // display.
    std::optional<std::string> path;
    std::optional<std::string> error;
};

// Every options error is reported against the key "options" of the current command.
[[noreturn]] void bad_options(const Call& call, const std::string& cause) {
    throw Error(ipc::invalid_args("options", call.command, cause));
}

// A missing or null member reads as empty text, so a null title counts as no title. Any other
// non-string value is refused.
std::string text_member(const Call& call, const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (!found->is_string())
        bad_options(call, "invalid type: " + ipc::describe_json_value(*found) + ", expected a string");
    return found->get<std::string>();
}

// A missing or null member counts as false.
bool flag_member(const Call& call, const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return false;
    if (!found->is_boolean())
        bad_options(call, "invalid type: " + ipc::describe_json_value(*found) + ", expected a boolean");
    return found->get<bool>();
}

// Checks all the options before a dialog exists, so bad input fails the call without showing
// anything. Because of short-circuiting, "directory" is not even type-checked when "multiple" is
// true.
OpenOptions read_options(const Call& call) {
    const Json& options = ipc::arg_lookup(call, "options");
    if (!options.is_object())
        bad_options(call, "invalid type: " + ipc::describe_json_value(options) + ", expected a map");
    if (flag_member(call, options, "multiple") || flag_member(call, options, "directory"))
        throw Error("Only a single file can be chosen");
    OpenOptions result;
    result.title = text_member(call, options, "title");
    if (const std::string path = text_member(call, options, "defaultPath"); !path.empty()) result.default_path = path;
    // A missing or null "filters" counts as no filters, and the dialog then shows every file.
    Json filters = options.contains("filters") ? options["filters"] : Json::array();
    if (filters.is_null()) filters = Json::array();
    if (!filters.is_array())
        bad_options(call, "invalid type: " + ipc::describe_json_value(filters) + ", expected a sequence");
    for (const Json& item : filters) {
        // Each filter must be an object with an extensions array; a missing name reads as empty
        // text.
        if (!item.is_object() || !item.contains("extensions") || !item["extensions"].is_array())
            bad_options(call, "a filter needs a name and a list of extensions");
        Filter filter{text_member(call, item, "name"), {}};
        for (const Json& extension : item["extensions"]) {
            if (!extension.is_string()) bad_options(call, "an extension must be a string");
            filter.extensions.push_back(extension.get<std::string>());
        }
        result.filters.push_back(std::move(filter));
    }
    return result;
}

// "*.[sS][rR][tT]": GTK 3 patterns are case-sensitive, extensions on disk are not.
std::string pattern_of(std::string_view extension) {
    // A lone "*" matches any name. Letters become a bracket pair of both cases. The glob
    // characters * ? [ ] and backslash get a backslash put before them, and every other byte is
    // copied as is.
    if (extension == "*") return "*";
    std::string pattern = "*.";
    for (unsigned char c : extension) {
        if (std::isalpha(c)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(c));
            pattern += static_cast<char>(std::toupper(c));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
            pattern += '\\';
            pattern += static_cast<char>(c);
        } else {
            pattern += static_cast<char>(c);
        }
    }
    return pattern;
}

// Allocated with new in choose_on_main_thread. Ownership passes to show_dialog, then to
// on_response through the signal's user data; whichever of the two answers deletes the job.
struct DialogJob {
    OpenOptions options;
    std::function<void(Outcome)> done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Takes back ownership, so the job is freed when this returns. Only an accepted response with
    // a local file name yields a path; any other response leaves the outcome empty, which means
    // cancelled.
    std::unique_ptr<DialogJob> job(static_cast<DialogJob*>(data));
    Outcome outcome;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            outcome.path = file;
            g_free(file);
        }
    }
    // Drops the reference that gtk_file_chooser_native_new returned, before done posts the outcome
    // to the waiting coroutine.
    g_object_unref(dialog);
    job->done(std::move(outcome));
}

// The window the user works in, for the dialog to stay above; none when no window is shown.
GtkWindow* active_window() {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (!gtk_widget_get_visible(GTK_WIDGET(window))) continue;
        // The first visible toplevel is kept unless a visible active one appears later in the
        // list, so an active window wins.
        if (found == nullptr || gtk_window_is_active(window)) found = window;
    }
    g_list_free(windows);
    return found;
}

// Runs on the GTK main thread.
gboolean show_dialog(gpointer data) {
    auto* job = static_cast<DialogJob*>(data);
    // With no display there is nothing to show. The job is freed here and the error goes back
    // through done.
    if (gdk_display_get_default() == nullptr) {
        std::unique_ptr<DialogJob> owned(job);
        owned->done(Outcome{std::nullopt, "Failed to open the file dialog: no display"});
        return G_SOURCE_REMOVE;
    }
    // The dialog is parented to active_window() (possibly null) and made modal, so it stays above
    // the window the user works in.
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(job->options.title.empty() ? nullptr : job->options.title.c_str(), active_window(),
                                    GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    for (const Filter& wanted : job->options.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, wanted.name.c_str());
        for (const auto& extension : wanted.extensions)
            gtk_file_filter_add_pattern(filter, pattern_of(extension).c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the reference
    }
    if (job->options.default_path) {
        GFile* file = g_file_new_for_path(job->options.default_path->c_str());
        // A directory opens the dialog inside it. Any other path, whether it exists or not (a
        // missing file queries as unknown), is preselected as the file.
        if (g_file_query_file_type(file, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY)
            gtk_file_chooser_set_current_folder_file(chooser, file, nullptr);
        else
            gtk_file_chooser_set_file(chooser, file, nullptr);
        g_object_unref(file);
    }
    // From here on the job belongs to on_response. Returning G_SOURCE_REMOVE makes this a one-time
    // call.
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), job);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    return G_SOURCE_REMOVE;
}

// Suspends the coroutine without holding a runtime thread. The handler sits in a shared_ptr so
// that the copyable std::function in DialogJob can hold it. done posts back to the coroutine's
// executor, so the coroutine resumes on the runtime and not on the GTK thread. The initiating
// lambda runs inside async_initiate, so capturing options by reference is valid while it is moved
// into the job.
asio::awaitable<Outcome> choose_on_main_thread(OpenOptions options) {
    auto executor = co_await asio::this_coro::executor;
    co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(Outcome)>(
        [&](auto handler) {
            auto shared = std::make_shared<decltype(handler)>(std::move(handler));
            auto* job = new DialogJob{std::move(options), [shared, executor](Outcome outcome) {
                                          asio::post(executor, [shared, outcome = std::move(outcome)]() mutable {
                                              (*shared)(std::move(outcome));
                                          });
                                      }};
            g_main_context_invoke(nullptr, show_dialog, job);
        },
        asio::use_awaitable);
}

asio::awaitable<Reply> open_file(Call& call) {
    OpenOptions options = read_options(call);
#ifdef SHELL_TEST_BUILD
    // Browser drivers cannot answer a native dialog: a test build answers with the file named here.
    if (const char* answer = std::getenv("SHELL_TEST_DIALOG_FILE"); answer && *answer) co_return Reply::text(answer);
#endif
    // A dialog that could not be shown becomes a thrown Error. A cancelled dialog answers null,
    // and a chosen file answers its path.
    Outcome outcome = co_await choose_on_main_thread(std::move(options));
    if (outcome.error) throw Error(*outcome.error);
    co_return outcome.path ? Reply::text(*outcome.path) : Reply::null();
}

}  // namespace

// The page script from page_scripts::dialog() is served with this plug-in, and "open" is its only
// command.
PluginPtr dialog_plugin_new() {
    return plugins::make_single_command_plugin("dialog", std::string(page_scripts::dialog()), "open", open_file);
}

}  // namespace shell
