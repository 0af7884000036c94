#pragma once
// A bounded list of distinct strings that forgets its oldest entry when a new
// one arrives at full capacity. The mini games use it (through
// stringListManager) so a recently dealt puzzle is not dealt again.
#include <cstddef>
#include <string>
#include <vector>

namespace wz::app {

class FixedList {
public:
    static constexpr std::size_t kDefaultMaxSize = 100;

    explicit FixedList(std::size_t maxSize = kDefaultMaxSize);

    bool contains(const std::string& text) const;
    // False, and nothing changes, when the text is already held (it keeps its
    // place). At capacity the oldest entry goes first.
    bool add(const std::string& text);
    bool remove(const std::string& text);

    // The entries, oldest first. Both names give the same sequence.
    const std::vector<std::string>& getItems() const { return items_; }
    const std::vector<std::string>& getInsertionOrder() const { return items_; }

    std::size_t size() const { return items_.size(); }
    std::size_t maxSize() const { return max_size_; }
    bool isFull() const { return items_.size() >= max_size_; }
    void clear() { items_.clear(); }

private:
    std::size_t max_size_;
    std::vector<std::string> items_;
};

}  // namespace wz::app
