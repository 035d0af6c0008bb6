#include "plugins/command.hpp"

#include "shell/runtime.hpp"

namespace shell::plugins {
namespace {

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
    TablePlugin(std::string name, const CommandTable& commands) : name_(std::move(name)), commands_(commands) {}
    std::string name() const override { return name_; }
    bool handle(const std::string& command, ipc::Call& call) override {
        const auto found = commands_.find(command);
        if (found == commands_.end()) return false;
        answer_now(call, found->second);
        return true;
    }

private:
    std::string name_;
    const CommandTable& commands_;
};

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

void answer_now(ipc::Call& call, const std::function<ipc::Reply(ipc::Call&)>& body) {
    ipc::Reply reply;
    try {
        reply = body(call);
    } catch (...) {
        reply = failure_reply();
    }
    call.reply.send(std::move(reply));
}

void answer_detached(ipc::Call& call, AsyncBody body) {
    runtime::spawn_detached(answer_task(std::move(body), std::move(call)));
}

PluginPtr make_table_plugin(std::string name, const CommandTable& commands) {
    return std::make_unique<TablePlugin>(std::move(name), commands);
}

}  // namespace shell::plugins
