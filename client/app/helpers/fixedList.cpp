/*
 * Keeps distinct strings in arrival order in one vector, so the front is the oldest entry and
 * lookups scan the whole list.
 */
#include "client/app/helpers/fixedList.h"

#include <algorithm>
#include <cassert>

namespace wz::app {

FixedList::FixedList(std::size_t maxSize) : max_size_(maxSize) {
    // With no capacity, add() would try to erase one entry from an empty list.
    assert(maxSize > 0 && "FixedList needs room for at least one entry");
}

bool FixedList::contains(const std::string& text) const {
    return std::find(items_.begin(), items_.end(), text) != items_.end();
}

bool FixedList::add(const std::string& text) {
    if (contains(text)) return false;
    // Frees exactly one place: at 100 of 100 it erases 100 - 100 + 1 = 1 entry.
    if (isFull()) items_.erase(items_.begin(), items_.begin() + (items_.size() - max_size_ + 1));
    items_.push_back(text);
    return true;
}

bool FixedList::remove(const std::string& text) {
    auto it = std::find(items_.begin(), items_.end(), text);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

}  // namespace wz::app
