// "plugin:dialog|open": GTK's file chooser on the main thread, driven here on a private X
// server the way a user would: look at it, pick a file or cancel.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "plugin_harness.hpp"

using kelvo::testing::PluginHarness;
using shell::Json;

namespace {

namespace fs = std::filesystem;

// An X server of our own unless the environment names one. It lives until the test program
// ends (GTK keeps its connection) and dies with it.
class PrivateDisplay {
public:
    // Does nothing when DISPLAY is already set. Otherwise it starts Xvfb with -displayfd aimed at
    // a pipe, and the server writes the number of the display it chose. DISPLAY then becomes ':'
    // plus that number. If fork, exec or the read fails, DISPLAY stays unset, gtk_init_check later
    // fails, and the tests skip.
    PrivateDisplay() {
        if (std::getenv("DISPLAY")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child asks for SIGTERM when its parent dies, so the server is stopped even if
            // the destructor never runs.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The child keeps only the write end and hands its descriptor number to Xvfb.
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent closes its copy of the write end, so fscanf sees end of file when the server
        // exits or exec fails without writing a number.
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        int number = -1;
        if (std::fscanf(out, "%d", &number) == 1) setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
        std::fclose(out);
    }
    ~PrivateDisplay() {
        // pid_ stays -1 when DISPLAY was already set or fork failed. Only a server this object
        // started is signalled and reaped.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

class OpenDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A local static starts the server once per program, and it has to run before
        // gtk_init_check reads DISPLAY.
        static PrivateDisplay display;
        // The chooser keeps its settings in memory, not in the user's dconf.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        // gtk_init_check returns false instead of aborting when no display opens. ready keeps that
        // result for every test.
        ready = gtk_init_check(nullptr, nullptr);
        // This thread owns the main context throughout, as the window's event loop does, so
        // the plug-in's work always comes here.
        g_main_context_acquire(g_main_context_default());
    }

    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no X display for GTK";
        // The process id in the name keeps separate test processes from sharing a directory.
        dir = fs::temp_directory_path() / ("kelvo-dialog-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Calls the command from a worker, as the bridge would, while this (main) thread runs GTK.
    std::future<shell::ipc::Reply> open(Json options) {
        // options is captured by value because the task runs after open returns. harness.call
        // blocks on the worker until the chooser answers, while the test thread pumps GTK.
        return std::async(std::launch::async, [this, options] {
            return harness.call("plugin:dialog|open", {{"options", options}});
        });
    }

    template <class Done>
    void pump_until(Done done) {
        // Runs non-blocking iterations of the default main context until done() is true or 20
        // seconds pass. Reaching the deadline is not an error here, so callers check what they
        // got.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
    }

    // Pumps until a visible file chooser dialog appears among the top-level windows and returns
    // it. When several are visible the last one listed wins, and the result is nullptr after the
    // deadline.
    GtkFileChooser* shown_chooser() {
        GtkFileChooser* found = nullptr;
        pump_until([&] {
            GList* windows = gtk_window_list_toplevels();
            for (GList* item = windows; item; item = item->next)
                if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
                    found = GTK_FILE_CHOOSER(item->data);
            g_list_free(windows);
            return found != nullptr;
        });
        return found;
    }

    shell::ipc::Reply answer(std::future<shell::ipc::Reply>& reply) {
        // Keeps pumping while waiting, because the plug-in's dialog work runs on this thread and
        // cannot finish otherwise.
        pump_until([&] { return reply.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready; });
        return reply.get();
    }

    // Asks the filter about a display name alone, as for a listed file, so only name patterns
    // decide.
    static bool accepts(GtkFileFilter* filter, const char* name) {
        GtkFileFilterInfo info{};
        info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
        info.display_name = name;
        return gtk_file_filter_filter(filter, &info);
    }

    // Shared by all tests of the suite and set once in SetUpTestSuite.
    static bool ready;
    fs::path dir;
    PluginHarness harness;
};

bool OpenDialog::ready = false;

// The extension match ignores case, so "Film.en.SRT" passes, while "film.srt.txt" fails because
// only the final extension counts.
TEST_F(OpenDialog, OffersOneFilterAndAnswersThePickedPath) {
    const fs::path subtitle = dir / "Film.en.SRT";
    std::ofstream(subtitle) << "1\n";
    auto reply = open({{"title", "Load subtitles"},
                       {"filters", {{{"name", "Subtitles"}, {"extensions", {"srt", "vtt"}}}}},
                       {"defaultPath", dir.string()}});
    GtkFileChooser* chooser = shown_chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Load subtitles");
    EXPECT_FALSE(gtk_file_chooser_get_select_multiple(chooser));
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    ASSERT_EQ(g_slist_length(filters), 1u);
    auto* filter = GTK_FILE_FILTER(filters->data);
    g_slist_free(filters);
    EXPECT_STREQ(gtk_file_filter_get_name(filter), "Subtitles");
    EXPECT_TRUE(accepts(filter, "Film.en.SRT"));
    EXPECT_TRUE(accepts(filter, "film.vtt"));
    EXPECT_FALSE(accepts(filter, "film.srt.txt"));

    // The test pumps until the chooser reports this file as chosen, so accepting returns it and
    // not an earlier selection.
    gtk_file_chooser_set_filename(chooser, subtitle.c_str());
    pump_until([&] {
        gchar* chosen = gtk_file_chooser_get_filename(chooser);
        const bool selected = chosen && subtitle == chosen;
        g_free(chosen);
        return selected;
    });
    // The response acts like pressing the accept button. The reply is the chosen path as a JSON
    // string.
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    const auto result = answer(reply);
    ASSERT_TRUE(result.ok) << result.body;
    EXPECT_EQ(Json::parse(result.body), subtitle.string());
}

// Cancelling resolves successfully with null rather than rejecting.
TEST_F(OpenDialog, CancelAnswersNull) {
    auto reply = open({{"filters", {{{"name", "Subtitles"}, {"extensions", {"srt"}}}}}});
    GtkFileChooser* chooser = shown_chooser();
    ASSERT_NE(chooser, nullptr);
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    const auto result = answer(reply);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.body, "null");
}

TEST_F(OpenDialog, RefusesMoreThanOneFileAndMalformedOptions) {
    // No chooser is expected for these refusals, so they are called on this thread without
    // pumping.
    EXPECT_EQ(harness.rejection("plugin:dialog|open", {{"options", {{"multiple", true}}}}),
              "Only a single file can be chosen");
    EXPECT_EQ(harness.rejection("plugin:dialog|open", {{"options", {{"directory", true}}}}),
              "Only a single file can be chosen");
    EXPECT_EQ(
        harness.rejection("plugin:dialog|open", {{"options", {{"filters", {{{"name", "x"}}}}}}}),
        "invalid args `options` for command `plugin:dialog|open`: a filter needs a name and a list of extensions");
    EXPECT_EQ(harness.rejection("plugin:dialog|open", {{"options", 5}}),
              "invalid args `options` for command `plugin:dialog|open`: invalid type: integer `5`, expected a map");
}

#ifdef SHELL_TEST_BUILD
TEST_F(OpenDialog, TestBuildAnswersTheFileTheEnvironmentNamesWithoutADialog) {
    // In a test build the command answers with the path named in SHELL_TEST_DIALOG_FILE and shows
    // no chooser, though it still refuses multiple. The variable is unset before any assertion, so
    // a failing ASSERT cannot leave it set for later tests.
    setenv("SHELL_TEST_DIALOG_FILE", "/tmp/answer.srt", 1);
    const auto result = harness.call("plugin:dialog|open", {{"options", Json::object()}});
    const std::string refused = harness.rejection("plugin:dialog|open", {{"options", {{"multiple", true}}}});
    unsetenv("SHELL_TEST_DIALOG_FILE");
    ASSERT_TRUE(result.ok) << result.body;
    EXPECT_EQ(Json::parse(result.body), "/tmp/answer.srt");
    EXPECT_EQ(refused, "Only a single file can be chosen");
}
#endif

}  // namespace
