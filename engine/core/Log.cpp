#include "engine/core/Log.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

void DefaultSink(const LogRecord& r) {
    const char* level = r.level == LogLevel::Error ? "E" : r.level == LogLevel::Warning ? "W" : "I";
    std::fprintf(stderr, "%s [%.*s] %.*s\n", level, static_cast<int>(r.channel.size()), r.channel.data(),
                 static_cast<int>(r.message.size()), r.message.data());
}

// The sink and its listeners as one snapshot: a line goes to the chain it started with, whatever changes.
struct Chain {
    LogSink sink;
    std::vector<std::pair<LogListenerId, LogSink>> listeners;

    void Deliver(const LogRecord& r) const {
        sink(r);
        for (const auto& [id, listener] : listeners) listener(r);
    }
};

// Audio and loader threads may log too; the sink itself is swapped on the main thread.
struct SinkState {
    std::mutex mutex;
    std::condition_variable idle;
    std::shared_ptr<const Chain> chain = std::make_shared<const Chain>(Chain{DefaultSink, {}});
    int calls = 0;  // LogTo calls delivering to a chain, on every thread
    LogListenerId nextId = 1;
};

SinkState& State() {
    static SinkState s;
    return s;
}

struct Line {
    LogLevel level;
    std::string channel;
    std::string message;
};

// While this thread is inside the sink: the lines the sink logs, delivered once it returns.
thread_local std::vector<Line>* tLater = nullptr;

std::shared_ptr<const Chain> CurrentChain() {
    SinkState& s = State();
    std::lock_guard lock(s.mutex);
    return s.chain;
}

// Puts in a changed copy of the chain once no other thread is delivering a line (this thread may be: a sink
// or listener may change the chain).
template <typename Change>
void ChangeChain(Change change) {
    SinkState& s = State();
    std::unique_lock lock(s.mutex);
    const int own = tLater ? 1 : 0;
    s.idle.wait(lock, [&] { return s.calls == own; });
    auto next = std::make_shared<Chain>(*s.chain);
    change(*next, s);
    s.chain = std::move(next);
}

// The path of the tree's root as this build spells it (absolute, or relative to the build folder).
std::string_view RootOfTree() {
    static const std::string root = [] {
        const std::string_view self = __builtin_FILE();
        constexpr std::string_view kSelf = "engine/core/Log.cpp";
        return self.size() >= kSelf.size() && self.substr(self.size() - kSelf.size()) == kSelf
                   ? std::string(self.substr(0, self.size() - kSelf.size()))
                   : std::string();
    }();
    return root;
}

}  // namespace

void SetLogSink(LogSink sink) {
    LogSink next = sink ? std::move(sink) : LogSink(DefaultSink);
    ChangeChain([&](Chain& chain, SinkState&) { chain.sink = std::move(next); });
}

void ResetLogSink() { SetLogSink(nullptr); }

LogListenerId AddLogListener(LogSink listener) {
    LogListenerId id = 0;
    if (!listener) return id;
    ChangeChain([&](Chain& chain, SinkState& s) {
        id = s.nextId++;
        chain.listeners.emplace_back(id, std::move(listener));
    });
    return id;
}

void RemoveLogListener(LogListenerId id) {
    if (id == 0) return;
    ChangeChain([&](Chain& chain, SinkState&) {
        std::erase_if(chain.listeners, [&](const auto& entry) { return entry.first == id; });
    });
}

void LogTo(LogLevel level, std::string_view channel, std::string_view message) {
    if (tLater) {
        tLater->push_back(Line{level, std::string(channel), std::string(message)});
        return;
    }
    SinkState& s = State();
    std::shared_ptr<const Chain> chain;
    {
        std::lock_guard lock(s.mutex);
        chain = s.chain;
        ++s.calls;
    }
    std::vector<Line> later;
    tLater = &later;
    struct Done {
        SinkState& s;
        ~Done() {
            tLater = nullptr;
            std::lock_guard lock(s.mutex);
            --s.calls;
            s.idle.notify_all();
        }
    } done{s};
    chain->Deliver(LogRecord{level, channel, message});
    for (std::size_t i = 0; i < later.size(); ++i) {
        const Line line = std::move(later[i]);  // the chain may log more while handling this one
        chain = CurrentChain();                 // or have changed itself
        chain->Deliver(LogRecord{line.level, line.channel, line.message});
    }
}

std::string_view LogChannelOf(std::string_view file) {
    const std::string_view root = RootOfTree();
    if (!root.empty() && file.substr(0, root.size()) == root) {
        file.remove_prefix(root.size());
    } else if (!file.empty() && file.front() != '/') {
        // Relative to a build folder inside the tree, as the build tools spell it.
        while (file.substr(0, 3) == "../" || file.substr(0, 2) == "./")
            file.remove_prefix(file[1] == '/' ? 2 : 3);
    } else {
        // Another checkout of the tree: from its last "engine/" folder on, if it has one (tests/engine/ is
        // the tests' copy of the layout, not engine code).
        std::size_t at = std::string_view::npos;
        for (std::size_t p = file.find("engine/"); p != std::string_view::npos;
             p = file.find("engine/", p + 1))
            if (file[p - 1] == '/' && !(p >= 7 && file.substr(p - 7, 7) == "/tests/")) at = p;
        if (at == std::string_view::npos) return "game";
        file.remove_prefix(at);
    }
    constexpr std::string_view kEngine = "engine/";
    if (file.substr(0, kEngine.size()) != kEngine) return "game";
    file.remove_prefix(kEngine.size());
    const std::size_t slash = file.find('/');
    return slash == std::string_view::npos ? std::string_view("engine") : file.substr(0, slash);
}

}  // namespace engine
