/*
 * Turns plug-in commands into replies. TablePlugin looks a command up in its table and answers at
 * once through answer_now. SingleCommandPlugin passes its one command to answer_detached, which
 * runs answer_task as a detached task on the runtime. Both paths catch whatever the body throws
 * and turn it into an error reply through failure_reply, so a handled call is answered even when
 * its body fails. handle returns false for a command the plug-in does not have, and then sends
 * nothing.
 */
#include "plugins/command.hpp"

#include "shell/runtime.hpp"

namespace shell::plugins {
namespace {

// Must be called only from inside a catch block. The bare throw rethrows the exception being
// handled; its what() becomes the error text, and anything not derived from std::exception becomes
// "unknown error".
ipc::Reply failure_reply() {
    try {
        throw;
    } catch (const std::exception& error) {
        return ipc::Reply::error(error.what());
    } catch (...) {
        return ipc::Reply::error("unknown error");
    }
}

class TablePlugin final : public Plugin {
public:
    // The table is kept by reference, not copied, so it must outlive the plug-in. The
    // namespace-scope kCommands tables that the plug-ins pass in do.
    TablePlugin(std::string name, const CommandTable& commands) : name_(std::move(name)), commands_(commands) {}
    std::string name() const override { return name_; }
    bool handle(const std::string& command, ipc::Call& call) override {
        const auto found = commands_.find(command);
        if (found == commands_.end()) return false;
        answer_now(call, found->second);
        return true;
    }
    std::vector<std::string> commands() const override {
        std::vector<std::string> names;
        for (const auto& entry : commands_) names.push_back(entry.first);
        return names;
    }

private:
    std::string name_;
    const CommandTable& commands_;
};

class SingleCommandPlugin final : public Plugin {
public:
    SingleCommandPlugin(std::string name, std::string script, std::string command, AsyncBody body)
        : name_(std::move(name)), script_(std::move(script)), command_(std::move(command)), body_(std::move(body)) {}
    std::string name() const override { return name_; }
    std::string page_script() const override { return script_; }
    bool handle(const std::string& command, ipc::Call& call) override {
        if (command != command_) return false;
        // answer_detached moves the call into the task, so the caller's call object is left
        // moved-from once handle returns.
        answer_detached(call, body_);
        return true;
    }
    std::vector<std::string> commands() const override { return {command_}; }

private:
    std::string name_;
    std::string script_;
    std::string command_;
    AsyncBody body_;
};

// Takes the call by value so the task owns it after the caller's frame is gone; the body works on
// this copy. Only the body's exceptions are caught here, because send runs after the try block.
asio::awaitable<void> answer_task(AsyncBody body, ipc::Call call) {
    ipc::Reply reply;
    try {
        reply = co_await body(call);
    } catch (...) {
        reply = failure_reply();
    }
    call.reply.send(std::move(reply));
}

}  // namespace

// The synchronous path: the reply is sent before this returns, and a throw from the body becomes
// an error reply.
void answer_now(ipc::Call& call, const std::function<ipc::Reply(ipc::Call&)>& body) {
    ipc::Reply reply;
    try {
        reply = body(call);
    } catch (...) {
        reply = failure_reply();
    }
    call.reply.send(std::move(reply));
}

PluginPtr make_table_plugin(std::string name, const CommandTable& commands) {
    return std::make_unique<TablePlugin>(std::move(name), commands);
}

PluginPtr make_single_command_plugin(std::string name, std::string page_script, std::string command, AsyncBody body) {
    return std::make_unique<SingleCommandPlugin>(std::move(name), std::move(page_script), std::move(command),
                                                 std::move(body));
}

}  // namespace shell::plugins

namespace shell {

// Nothing waits for the spawned task, so the reply reaches the page only when the task finishes.
void answer_detached(ipc::Call& call, AsyncBody body) {
    runtime::spawn_detached(plugins::answer_task(std::move(body), std::move(call)));
}

}  // namespace shell
