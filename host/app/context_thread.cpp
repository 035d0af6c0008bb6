/*
 * Builds the application context on a pthread with an 8 MiB stack, then joins it before handing
 * the result back. The Job record lives on the caller's stack and carries the inputs in and the
 * optional result out, which is safe to read only because the thread is joined first. An empty
 * result after the join means the factory threw, and the process ends.
 */
#include "app/context_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "shell/error.hpp"

namespace kelvo {
namespace {

constexpr std::size_t kStackSize = 8 * 1024 * 1024;

struct Job {
    const shell::assets::Table* assets;
    const ContextFactory* make_context;
    std::optional<shell::Context> result;
};

void* context_thread_main(void* raw) {
    auto* job = static_cast<Job*>(raw);
    pthread_setname_np(pthread_self(), "app-context");
    try {
        // A std::exception from the factory is printed and leaves result empty, which the caller
        // turns into exit code 101.
        job->result.emplace((*job->make_context)(*job->assets));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "thread 'create generated application context' failed: %s\n", error.what());
    }
    return nullptr;
}

}  // namespace

shell::Context build_context_on_thread(const shell::assets::Table& assets, const ContextFactory& make_context) {
    Job job{&assets, &make_context, std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The stack size is set explicitly rather than left to the platform's default thread stack.
    pthread_attr_setstacksize(&attributes, kStackSize);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, context_thread_main, &job);
    // The attributes are used only by pthread_create, so they can be destroyed before the join.
    pthread_attr_destroy(&attributes);
    if (error != 0) shell::fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
    pthread_join(thread, nullptr);
    if (!job.result) {
        std::fprintf(stderr, "failed to create the generated application context\n");
        std::fflush(stderr);
        // _Exit ends the process at once, without running destructors or atexit handlers.
        std::_Exit(101);
    }
    return std::move(*job.result);
}

}  // namespace kelvo
