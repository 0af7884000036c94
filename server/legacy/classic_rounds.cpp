/*
 * Runs the classic game's rounds, whose number and stage follow from the clock alone. A board is
 * dealt once per room and round and shared; joins and posted answers go through the group
 * committer, and results and the weekly ranking are built from the store. Per-thread caches serve
 * boards and player counts, while mutex-guarded maps hold what threads share. Bodies are partly
 * prepared as JSON text, so frequent requests only splice in the time.
 */
#include "server/legacy/classic_rounds.h"

#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/words/dealer.h"
#include "server/core/words/posting_window.h"
#include "server/legacy/ranking.h"
#include "server/legacy/refusals.h"

namespace wz::legacy {

namespace {

using nlohmann::json;
using wz::server::Database;
using wz::server::Reply;
using wz::server::Response;

// Takes text that is already JSON, so prepared bodies are not parsed and dumped again.
Response json_body(std::string body) {
    Response r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

// Player counts and boards are cached per I/O thread, so the hot requests
// take no lock; a generation number, bumped when a new player is in a round,
// makes every thread count again.
struct CachedCount {
    std::int64_t round = -1;
    std::int64_t players = 0;
    std::int64_t fetched_ms = 0;
    std::uint64_t generation = 0;
};

struct ThreadCaches {
    const void* owner = nullptr;
    std::unordered_map<std::string, CachedCount> counts;
    std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const RoundBoard>> boards;
};

// The caches belong to the thread, so they are replaced when another ClassicRounds asks; its
// boards and counts must not mix with those of the first.
ThreadCaches& thread_caches(const void* owner) {
    thread_local ThreadCaches caches;
    if (caches.owner != owner) caches = ThreadCaches{owner, {}, {}};
    return caches;
}

}  // namespace

ClassicRounds::ClassicRounds(const LegacySettings& settings, LegacyStore& store, wz::server::GroupCommitter& committer,
                             const wz::server::Dawg& dawg, AvatarUrl avatar_url, HoldUntil hold)
    : s_(settings),
      store_(store),
      committer_(committer),
      dawg_(dawg),
      avatar_url_(std::move(avatar_url)),
      hold_(std::move(hold)),
      clock_(s_.stages) {}

// Looks in the thread's own map, then in the shared one, and deals only when both miss. Dealing
// happens outside the mutex, so a slow deal does not hold up requests for other boards.
std::shared_ptr<const RoundBoard> ClassicRounds::board_for(const std::string& room, std::int64_t round) {
    auto key = std::pair(room, round);
    // Most requests of a thread ask for the same few boards: look there first, without a lock.
    auto& local = thread_caches(this).boards;
    if (auto it = local.find(key); it != local.end()) return it->second;
    {
        std::lock_guard lock(boards_mutex_);
        if (auto it = boards_.find(key); it != boards_.end()) {
            if (local.size() > 64) local.clear();
            local.emplace(key, it->second);
            return it->second;
        }
    }
    // Dealing is pure, so two threads racing here deal the same board.
    auto dealt = wz::server::deal_round(dawg_, s_.board_secret, room, round, s_.dealer);
    std::vector<std::string> letters(dealt.board.letters.begin(), dealt.board.letters.end());
    auto b = std::make_shared<RoundBoard>();
    b->words = make_board_words(letters, std::move(dealt.words));
    json tail = {{"Letters", b->words.letters}, {"Points", b->words.total_points}, {"Hashs", b->words.hashes}};
    b->board_json_tail = tail.dump().substr(1);  // drop "{": spliced after "Time"
    json answers = json::array();
    for (const auto& w : b->words.words) answers.push_back({{"Word", w}});
    b->answers_json = answers.dump();
    std::lock_guard lock(boards_mutex_);
    // Only the rounds around now are asked for; older ones can go.
    std::erase_if(boards_, [round](const auto& kv) { return kv.first.second < round - 2; });
    if (boards_.size() > 20000) boards_.clear();
    // If another thread stored the board first, emplace keeps that one and it is returned, so
    // callers share a single copy. The thread's own map is filled at its next request.
    auto [it, inserted] = boards_.emplace(key, b);
    return it->second;
}

std::int64_t ClassicRounds::players_in(const std::string& room, std::int64_t round, std::int64_t now_ms) {
    auto& cache = thread_caches(this).counts;
    // Read before counting: a player who joins during the query bumps the number, and the count
    // stored below is then already outdated.
    std::uint64_t generation = counts_generation_.load(std::memory_order_acquire);
    if (auto it = cache.find(room); it != cache.end()) {
        const auto& c = it->second;
        // A count serves for less than a second, and only for the same round and generation. The
        // time limit also picks up players the generation of this process does not tell about.
        if (c.generation == generation && c.round == round && now_ms - c.fetched_ms < 1000) return c.players;
    }
    auto n = store_.count_round_players(round, room);
    std::int64_t players = n.ok() ? n.value() : 0;
    if (cache.size() > 20000) cache.clear();
    cache[room] = CachedCount{round, players, now_ms, generation};
    return players;
}

std::int64_t ClassicRounds::public_players(std::int64_t now_ms) {
    return players_in("", clock_.at(now_ms).round_number, now_ms);
}

Response ClassicRounds::status(const std::string& room, std::int64_t now_ms) {
    auto moment = clock_.at(now_ms);
    std::int64_t players = players_in(room, moment.round_number, now_ms);
    // "Time" here is what is left of the whole round; board gives what is left of the game stage.
    return json_body("{\"Players\":" + std::to_string(players) + ",\"Time\":" +
                     std::to_string(moment.ms_left_in_round) + "}");
}

Response ClassicRounds::board(std::int64_t player_id, const std::string& room, std::int64_t now_ms) {
    auto moment = clock_.at(now_ms);
    auto b = board_for(room, moment.round_number);
    bool playing = moment.stage == wz::server::kStageGame;
    if (playing) {
        // The reply below does not wait for this write. The player's join is recorded only during
        // the game stage, and the count is refreshed once the write has succeeded.
        committer_.submit(
            [round = moment.round_number, room, player_id](Database& db) {
                return LegacyStore::insert_round_player(db, round, room, player_id);
            },
            [this](wz::Status stored) {
                // A new player is in: the next status counts again.
                if (stored.ok()) counts_generation_.fetch_add(1, std::memory_order_acq_rel);
            });
    }
    return json_body("{\"Time\":" + std::to_string(playing ? moment.ms_left_in_stage : 0) + "," + b->board_json_tail);
}

void ClassicRounds::answers(std::int64_t player_id, const std::string& room, std::string_view word_list,
                            std::int64_t now_us, Reply reply) {
    using wz::server::PostingPhase;
    const std::int64_t now_ms = now_us / 1000;
    auto posting = wz::server::posting_moment(clock_, s_.posting, now_ms);
    // While the round is still being played a post is refused outright, before a board is looked
    // up or anything is queued.
    if (posting.phase == PostingPhase::play) return reply(Response::error(409, wz::server::refusal_reason(posting.phase)));
    auto b = board_for(room, posting.round);
    // Built before the paths part, so a repeat and a first post get the same kind of body.
    std::string body = "{\"Time\":" + std::to_string(posting.ms_left_at_reply) + ",\"Answers\":" + b->answers_json + "}";
    if (answered_->contains(posting.round, room, player_id)) {
        // A repeat of a durable post: answered as the committer would, without it.
        return hold_(posting.reply_at_ms, [reply = std::move(reply), body = std::move(body)] { reply(json_body(body)); });
    }
    Verdict v = judge(b->words, word_list);
    StoredAnswer a;
    a.round = posting.round;
    a.room = room;
    a.player_id = player_id;
    a.points = v.points;
    a.words = static_cast<int>(v.accepted.size());
    a.longest = v.longest;
    a.longest_length = static_cast<int>(v.longest_length);
    a.posted_us = now_us;
    // The week comes from the start of the round, not from the moment of posting, so a round that
    // runs over the end of a week counts wholly for the week it began in.
    a.week = week_key(iso_week_warsaw(clock_.round_start_ms(posting.round)));
    // Joined with commas and none in front: "kot" and "dom" become "kot,dom".
    for (std::size_t i = 0; i < v.accepted.size(); ++i) a.word_list += (i ? "," : "") + v.accepted[i];
    // Shared between the queued post and the callback. A write that succeeds with the flag still
    // false means the post was not accepted, which becomes a 409.
    auto answered = std::make_shared<bool>(false);
    // The committer writes every post of a batch together; the checks of a
    // post there see the posts before it, so two first posts cannot both find
    // the round unposted.
    committer_.submit(&LegacyStore::write_answer_posts, AnswerPost{std::move(a), posting.phase, answered},
        [reply = std::move(reply), answered, posting, hold = hold_, memory = answered_, room, player_id,
         body = std::move(body)](wz::Status stored) {
            if (!stored.ok()) return reply(storage_failure());
            if (!*answered) return reply(Response::error(409, wz::server::refusal_reason(posting.phase)));
            // Remembered only after the write is reported stored. Added any earlier, a repeat
            // could be confirmed for a post that then failed to commit.
            memory->add(posting.round, room, player_id);
            // The reply waits until reply_at_ms, the moment that "Time" in the body was worked out
            // for.
            hold(posting.reply_at_ms, [reply, body] { reply(json_body(body)); });
        });
}

wz::Result<std::shared_ptr<const ResultsTable>> ClassicRounds::results_for(const std::string& room, std::int64_t round,
                                                                           bool final_results) {
    auto key = std::pair(room, round);
    // Only final tables are looked up and kept. Before that, posts may still arrive, so each
    // request builds the table from the rows of that moment.
    if (final_results) {
        std::lock_guard lock(tables_mutex_);
        if (auto it = results_.find(key); it != results_.end()) return it->second;
    }
    auto rows = store_.round_results(round, room);
    if (!rows.ok()) return rows.error();
    auto table = std::make_shared<const ResultsTable>(build_results_table(std::move(rows).value(), avatar_url_));
    if (final_results) {
        std::lock_guard lock(tables_mutex_);
        std::erase_if(results_, [round](const auto& kv) { return kv.first.second < round - 2; });
        if (results_.size() > 20000) results_.clear();
        results_[key] = table;
    }
    return std::shared_ptr<const ResultsTable>(table);
}

// Clears both caches together, as both are built from stored scores and show names and avatars.
// Requests already holding a table keep it alive through their shared_ptr.
void ClassicRounds::forget_tables() {
    std::lock_guard lock(tables_mutex_);
    results_.clear();
    rank_.reset();
}

Response ClassicRounds::results(std::int64_t player_id, const std::string& room, std::int64_t now_ms) {
    auto moment = clock_.at(now_ms);
    const auto& lengths = clock_.lengths();
    std::int64_t round = moment.round_number;
    std::int64_t time_ms = moment.ms_left_in_stage;
    // In the results stage the table turns final once more than 1000 ms have passed: with a stage
    // of 15000 ms, 14000 left is not yet final and 13900 left is.
    bool final_results = false;
    if (moment.stage == wz::server::kStageGame) {
        round -= 1;  // a late ask: the round that just ended
        time_ms = 0;
        final_results = true;
    } else if (moment.stage == wz::server::kStageAnswers) {
        // The results stage still follows, so its length is added: 4000 ms left here and 15000 ms
        // of results give 19000.
        time_ms += lengths.results_ms;
    } else {
        // Posts still being committed when the stage turned are in after a moment.
        final_results = lengths.results_ms - moment.ms_left_in_stage > 1000;
    }
    auto table = results_for(room, round, final_results);
    if (!table.ok()) return storage_failure();
    return json_body(results_body(*table.value(), time_ms, player_id));
}

Response ClassicRounds::week_rank(std::int64_t player_id, std::int64_t now_ms) {
    IsoWeek week = iso_week_warsaw(now_ms);
    std::string key = week_key(week);
    std::shared_ptr<const RankTable> table;
    {
        std::lock_guard lock(tables_mutex_);
        // The week must match as well as the age, so the first request of a new week does not get
        // last week's table.
        if (rank_ && rank_week_ == key && now_ms - rank_built_ms_ < s_.rank_cache_ms) table = rank_;
    }
    if (!table) {
        // Read and built without the mutex, so others are not held up meanwhile. Two threads may
        // build at once; the later one's table stays.
        auto scores = store_.week_scores(key);
        if (!scores.ok()) return storage_failure();
        table = std::make_shared<const RankTable>(
            build_rank_table(scores.value(), week_title(week), s_.rank_rows, avatar_url_));
        std::lock_guard lock(tables_mutex_);
        rank_ = table;
        rank_week_ = key;
        rank_built_ms_ = now_ms;
    }
    // Looked up on each request, outside the cached table, so the player's own row shows the
    // current name and avatar, and a deleted account is refused.
    auto player = store_.find_by_id(player_id);
    if (!player.ok()) return storage_failure();
    if (!player.value()) return unauthorized();
    return json_body(rank_body(*table, player_id, player.value()->display_name, avatar_url_(player.value()->avatar)));
}

}  // namespace wz::legacy
