#pragma once
// One answer to "is my owner still alive?" for everything that may run
// after its owner is gone: timers, tweens, frame listeners, late answers.
// It lives in the lowest client layer so the platform's backends ask the
// same way; the engine and the app spell it engine::Lifetime.
//
// An owner holds a Lifetime; whoever keeps a callback past the owner's own
// call keeps a Watch from it and checks expired() before each run. A
// Lifetime ends with its owner's destruction, or earlier with end(). Nodes
// own one (node.lifetime()); services that last as long as the app say so
// with Lifetime::app(), whose watch never expires.
#include <memory>

namespace wz::platform {

class Lifetime {
public:
    class Watch {
    public:
        Watch() = default;  // watches nothing: expired
        bool expired() const { return !forever_ && token_.expired(); }
        // Both watch the same lifetime.
        bool same_owner(const Watch& other) const {
            return forever_ == other.forever_ && !token_.owner_before(other.token_) &&
                   !other.token_.owner_before(token_);
        }

    private:
        friend class Lifetime;
        Watch(std::weak_ptr<const bool> token, bool forever) : token_(std::move(token)), forever_(forever) {}
        std::weak_ptr<const bool> token_;
        bool forever_ = false;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Watch watch() const { return Watch(token_, false); }
    // The owner is gone in all but memory (removed, closed): its watches expire now.
    void end() { token_.reset(); }
    bool ended() const { return token_ == nullptr; }
    // For services that live as long as the app: a watch that never expires.
    static Watch app() { return Watch({}, true); }

private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

}  // namespace wz::platform
