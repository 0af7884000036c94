/*
 * Remembers which players' posts of the newest round were already answered, spread over shards
 * with a mutex each so that threads seldom wait for one another.
 */
#include "server/legacy/answered_posts.h"

#include <functional>

namespace wz::legacy {

std::string AnsweredPosts::key(const std::string& room, std::int64_t player_id) {
    // The NUL keeps pairs apart: without it, room "a1" with player 2 and room "a" with player 12
    // would share a key.
    std::string k = room;
    k.push_back('\0');
    k += std::to_string(player_id);
    return k;
}

AnsweredPosts::Shard& AnsweredPosts::shard_of(const std::string& key) const {
    return shards_[std::hash<std::string>{}(key) % kShards];
}

void AnsweredPosts::add(std::int64_t round, const std::string& room, std::int64_t player_id) {
    std::string k = key(room, player_id);
    Shard& s = shard_of(k);
    std::lock_guard lock(s.mutex);
    if (round < s.round) return;
    // A newer round or a full shard empties the set.
    if (round > s.round || s.posts.size() >= kMaxPerShard) {
        s.posts.clear();
        s.round = round;
    }
    s.posts.insert(std::move(k));
}

bool AnsweredPosts::contains(std::int64_t round, const std::string& room, std::int64_t player_id) const {
    std::string k = key(room, player_id);
    const Shard& s = shard_of(k);
    std::lock_guard lock(s.mutex);
    return s.round == round && s.posts.count(k) > 0;
}

}  // namespace wz::legacy
