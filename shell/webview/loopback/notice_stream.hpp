#pragma once
// The loopback pages' notice stream: each page holds one text/event-stream answer open and
// gets every batch of notices (replies and events) in the order the host sent them.
#include <libsoup/soup.h>

#include <string>
#include <vector>

namespace shell::loopback {

class NoticeStream {
public:
    NoticeStream() = default;
    NoticeStream(const NoticeStream&) = delete;
    NoticeStream& operator=(const NoticeStream&) = delete;

    // Turns the request's answer into a stream that stays open. UI thread only, like broadcast.
    void add(SoupServer* server, SoupServerMessage* message);
    void broadcast(const std::string& batch);

private:
    static void on_finished(SoupServerMessage* message, NoticeStream* self);
    // Forgets the page's stream; whether it was still held.
    bool forget(SoupServerMessage* message);

    std::vector<SoupServerMessage*> pages_;  // each holds a reference
};

}  // namespace shell::loopback
