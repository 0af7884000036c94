#pragma once
// Posts of the current rounds that were answered and are durable. A repeat
// of one (the app's hedged second copy, or a player posting again) changes
// nothing and gets the same answer, so it is answered from here without a
// trip through the committer. A cache only: a post not found here takes the
// committer's path, which decides the same way from the database.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

namespace wz::legacy {

class AnsweredPosts {
public:
    // Thread-safe. Only the newest round added keeps its posts.
    void add(std::int64_t round, const std::string& room, std::int64_t player_id);
    bool contains(std::int64_t round, const std::string& room, std::int64_t player_id) const;

private:
    static constexpr std::size_t kShards = 64;
    static constexpr std::size_t kMaxPerShard = 1 << 16;  // then forgotten, as a cache may
    struct Shard {
        mutable std::mutex mutex;
        std::int64_t round = -1;
        std::unordered_set<std::string> posts;  // room, NUL, player id
    };
    static std::string key(const std::string& room, std::int64_t player_id);
    Shard& shard_of(const std::string& key) const;

    mutable std::array<Shard, kShards> shards_;
};

}  // namespace wz::legacy
