#pragma once
// Callbacks that run once a frame: per-frame listeners (after tweens) and the
// network polls (after input). Both have an owner and end with it. A
// listener that threw would throw again every frame, so it is stopped; a
// network poll stays, since what threw there was one request's callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/engine/errors.h"
#include "client/engine/handle.h"
#include "client/engine/lifetime.h"
#include "client/engine/node.h"

namespace wz::engine {

struct FrameTime {
    std::int64_t now_ms = 0;
    std::int64_t delta_ms = 0;  // since the previous frame
    std::uint64_t frame = 0;
};

class FrameCallbacks {
public:
    enum class OnThrow { stop, keep };

    FrameCallbacks(ErrorReporter& errors, std::string what, OnThrow on_throw)
        : errors_(errors), what_(std::move(what)), on_throw_(on_throw) {}

    Handle add(std::function<void(const FrameTime&)> fn, Lifetime::Watch owner) {
        Entry e;
        e.fn = std::make_shared<std::function<void(const FrameTime&)>>(std::move(fn));
        e.owner = std::move(owner);
        return entries_.insert(std::move(e));
    }
    bool remove(Handle h) { return entries_.erase(h); }
    std::size_t size() const { return entries_.size(); }

    // Callbacks added while this runs start next frame.
    void run(const FrameTime& t) {
        for (Handle h : entries_.handles()) {
            Entry* e = entries_.get(h);
            if (!e) continue;
            if (e->owner.expired()) {
                entries_.erase(h);
                continue;
            }
            auto fn = e->fn;
            if (!errors_.guard(what_, [&] { (*fn)(t); }) && on_throw_ == OnThrow::stop) entries_.erase(h);
        }
    }

private:
    struct Entry {
        std::shared_ptr<std::function<void(const FrameTime&)>> fn;
        Lifetime::Watch owner;
    };
    ErrorReporter& errors_;
    std::string what_;
    OnThrow on_throw_;
    SlotMap<Entry> entries_;
};

}  // namespace wz::engine
