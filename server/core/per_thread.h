#pragma once
// One T for each thread that uses it, readable from any thread: the owner
// reaches its own without a lock (a lock only the first time), and a reader
// visits all of them under the registry's lock. The owner and the reader must
// agree on how T's contents are shared (atomics, single writer …).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace wz::server {

namespace per_thread_detail {
struct SlotBase {
    virtual ~SlotBase() = default;
    std::atomic<bool> thread_ended{false};  // set when the owning thread exits
    std::atomic<bool> owner_gone{false};    // set when the PerThread is destroyed
};
std::uint64_t next_owner_id();
// This thread's slot of owner `id`, or null.
SlotBase* find_local(std::uint64_t id);
void add_local(std::uint64_t id, std::shared_ptr<SlotBase> slot);
}  // namespace per_thread_detail

template <class T>
class PerThread {
public:
    PerThread() : id_(per_thread_detail::next_owner_id()) {}
    ~PerThread() {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_) slot->owner_gone.store(true, std::memory_order_release);
    }
    PerThread(const PerThread&) = delete;
    PerThread& operator=(const PerThread&) = delete;

    // This thread's T; make() builds it on the first call.
    template <class Make>
    T& local(Make&& make) {
        if (auto* found = per_thread_detail::find_local(id_)) return static_cast<Slot*>(found)->value;
        auto slot = std::make_shared<Slot>(make);
        {
            std::lock_guard lock(mutex_);
            slots_.push_back(slot);
        }
        per_thread_detail::add_local(id_, slot);
        return slot->value;
    }

    // fn(T&, bool thread_ended) for every T; a T whose thread ended is
    // forgotten when fn returns false. Nothing is appended after thread_ended
    // was seen, so a reader that empties it then has it all.
    template <class Fn>
    void visit(Fn&& fn) {
        std::lock_guard lock(mutex_);
        std::erase_if(slots_, [&](const std::shared_ptr<Slot>& slot) {
            bool ended = slot->thread_ended.load(std::memory_order_acquire);
            return !fn(slot->value, ended) && ended;
        });
    }
    template <class Fn>
    void visit(Fn&& fn) const {
        std::lock_guard lock(mutex_);
        for (const auto& slot : slots_) fn(std::as_const(slot->value));
    }

private:
    struct Slot : per_thread_detail::SlotBase {
        template <class Make>
        explicit Slot(Make& make) : value(make()) {}
        T value;
    };
    const std::uint64_t id_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace wz::server
