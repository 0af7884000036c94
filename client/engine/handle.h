#pragma once
// Generational handles: a slot index plus a validator, so a handle kept after
// its entry is gone (or its slot reused) finds nothing instead of another entry.
#include <cstdint>
#include <optional>
#include <vector>

namespace wz::engine {

struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: empty handle
    explicit operator bool() const { return generation != 0; }
    bool operator==(const Handle&) const = default;
};

template <typename T>
class SlotMap {
public:
    Handle insert(T value) {
        std::uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(entries_.size());
            entries_.push_back({});
        }
        Entry& e = entries_[slot];
        e.value.emplace(std::move(value));
        ++size_;
        return {slot, e.generation};
    }

    T* get(Handle h) {
        if (!h || h.slot >= entries_.size()) return nullptr;
        Entry& e = entries_[h.slot];
        return e.generation == h.generation && e.value ? &*e.value : nullptr;
    }

    bool erase(Handle h) {
        if (!get(h)) return false;
        Entry& e = entries_[h.slot];
        e.value.reset();
        if (++e.generation == 0) e.generation = 1;
        free_.push_back(h.slot);
        --size_;
        return true;
    }

    std::size_t size() const { return size_; }

    // Handles of the live entries, in slot order; safe to keep while erasing.
    std::vector<Handle> handles() const {
        std::vector<Handle> out;
        out.reserve(size_);
        for (std::uint32_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].value) out.push_back({i, entries_[i].generation});
        }
        return out;
    }

private:
    struct Entry {
        std::optional<T> value;
        std::uint32_t generation = 1;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::size_t size_ = 0;
};

}  // namespace wz::engine
