/*
 * Answers the battle royale requests for the round that the clock finds at the caller's now_ms.
 * status, results and ranking read the database directly and return a Response. Calls that write
 * check their input first, then submit work to the committer and reply from its callback, where a
 * failed status becomes a 503. The callbacks capture what they need instead of the game itself.
 * join and forget_player raise a shared generation counter, which makes the player counts that
 * status keeps per thread go stale.
 */
#include "server/royale/royale_game.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "common/utf8.h"
#include "common/word_rules.h"
#include "server/core/http/json_body.h"
#include "server/core/log.h"
#include "server/royale/identity.h"
#include "server/royale/place_message.h"

namespace wz::royale {

using nlohmann::json;
using wz::server::Response;
using wz::server::Reply;

namespace {

// The storage layer has logged the cause (once per interval, not per request).
Response storage_failure() { return Response::error(503, "storage unavailable, try again"); }

// The round whose results may be asked for at this moment, if any.
std::optional<std::int64_t> results_round(const wz::server::RoundMoment& moment, std::int64_t game_ms,
                                          const GameOptions& options) {
    // Outside play the current round's own results are due.
    if (moment.stage != wz::server::kStageGame) return moment.round_number;
    // The difference is the play time already gone: with game_ms 120000 and 115000 left it is
    // 5000, so a late_results_ms of 5000 still gives the previous round and 4999 gives none.
    if (game_ms - moment.ms_left_in_stage <= options.late_results_ms) return moment.round_number - 1;
    return std::nullopt;
}

// Starts at 1, so the 0 in a fresh CachedCount matches no game.
std::atomic<std::uint64_t> next_game_id{1};

// The player count of one game's round, as this thread last read it.
struct CachedCount {
    std::uint64_t game = 0, generation = 0;
    std::int64_t round = -1, players = 0, fetched_ms = 0;
};
thread_local CachedCount cached_count;

}  // namespace

RoyaleGame::RoyaleGame(wz::server::Database& db, wz::server::GroupCommitter& committer, RoundBoards& boards,
                       RankingCalendar calendar, const wz::server::Thesaurus* thesaurus, GameOptions options,
                       wz::server::Defer defer)
    : db_(db), committer_(committer), boards_(boards), calendar_(std::move(calendar)), thesaurus_(thesaurus),
      options_(options), defer_(std::move(defer)), clock_(options.stages),
      id_(next_game_id.fetch_add(1, std::memory_order_relaxed)) {}

// Reads the database on each call, unlike status, and hands a storage error on to the caller.
wz::Result<std::int64_t> RoyaleGame::players_now(std::int64_t now_ms) {
    return RoyaleStore::player_count(db_, clock_.at(now_ms).round_number);
}

Response RoyaleGame::status(std::int64_t now_ms) {
    auto moment = clock_.at(now_ms);
    // Read before the count, not after. A join that completes in between raises the counter, so
    // the count is kept under the old number and the next call reads again. In the other order an
    // outdated count could pass as fresh for up to a second.
    const std::uint64_t generation = counts_generation_->load(std::memory_order_acquire);
    CachedCount& c = cached_count;
    // A count serves for less than 1000 ms, and only for the same game, generation and round. If
    // the clock is set back, now_ms - fetched_ms turns negative and would look fresh, hence the
    // test that now_ms is not before fetched_ms.
    const bool fresh = c.game == id_ && c.generation == generation && c.round == moment.round_number &&
                       now_ms >= c.fetched_ms && now_ms - c.fetched_ms < 1000;
    if (!fresh) {
        auto players = RoyaleStore::player_count(db_, moment.round_number);
        // A failed read leaves the entry as it was, still not fresh, so the next call tries the
        // database again.
        if (!players) return storage_failure();
        c = CachedCount{id_, generation, moment.round_number, players.value(), now_ms};
    }
    const std::int64_t players = c.players;
    // Until the end of the whole round, as the lobby's "Koniec rundy" counts
    // down: a player who comes in after play is sent to wait for the next one.
    return Response::json(200, {{"players", players}, {"time", moment.ms_left_in_round}});
}

void RoyaleGame::join(const Player& player, std::int64_t now_ms, Reply reply) {
    auto moment = clock_.at(now_ms);
    auto board = boards_.get(moment.round_number);
    // Read before the join is submitted, so highScore is what the store held for this round when
    // the request came.
    auto best = RoyaleStore::high_score(db_, player.user_id, moment.round_number);
    if (!best) return reply(storage_failure());
    const bool playing = moment.stage == wz::server::kStageGame;
    json letters = json::array();
    for (const auto& letter : board->board.letters) letters.push_back(letter);
    json answer = {{"boardId", board->round},
                   {"letters", std::move(letters)},
                   {"points", board->total_points},
                   {"time", playing ? moment.ms_left_in_stage : 0},
                   {"highScore", best.value()},
                   {"hashs", board->hashs}};
    // Outside play nothing is joined: the app sees no time left and waits for
    // the next round.
    if (!playing) return reply(Response::json(200, answer));
    auto round = moment.round_number;
    auto start = moment.round_start_ms;
    // Both lambdas own copies, since they may run after this call has returned and its references
    // are gone. The answer was built beforehand, so the callback only has to send it.
    committer_.submit(
        [player, round, start, now_ms](wz::server::Database& db) {
            return RoyaleStore::join(db, round, start, player, now_ms);
        },
        [reply = std::move(reply), answer = std::move(answer), generation = counts_generation_](wz::Status status) {
            if (!status) return reply(storage_failure());
            // Raised before the reply goes out, so a player who has the answer and then asks for
            // status does not get a count kept from before the join.
            generation->fetch_add(1, std::memory_order_acq_rel);
            reply(Response::json(200, answer));
        });
}

void RoyaleGame::forget_player(const std::string& user_id) {
    // Nobody waits for this outcome, so a failure is only logged. The counter goes up even then,
    // which costs no more than a fresh read of the count.
    committer_.submit([user_id](wz::server::Database& db) { return RoyaleStore::forget_player(db, user_id); },
                      [generation = counts_generation_](wz::Status status) {
                          if (!status) wz::server::log_line("deleted account not erased: " + status.error().message);
                          generation->fetch_add(1, std::memory_order_acq_rel);
                      });
}

void RoyaleGame::report_points(const Player& player, std::string_view body, std::int64_t now_ms, Reply reply) {
    auto parsed = wz::server::parse_json_body(body);
    if (!parsed) return reply(Response::error(400, parsed.error().message));
    const json& value = parsed.value();
    if (!value.is_object()) return reply(Response::error(400, "body must be a JSON object"));
    auto points = value.find("points");
    // A number such as 12.0 is refused because it is not stored as an integer. One past the int64
    // range is refused too: it either turns negative in the conversion or was parsed as a float.
    if (points == value.end() || !points->is_number_integer() || points->get<std::int64_t>() < 0)
        return reply(Response::error(400, "points must be a whole number of at least 0"));
    int previous_place = 0;
    if (auto prev = value.find("prevPlace"); prev != value.end()) {
        // The upper bound keeps the value within int for the cast below.
        if (!prev->is_number_integer() || prev->get<std::int64_t>() < 0 || prev->get<std::int64_t>() > 1'000'000'000)
            return reply(Response::error(400, "prevPlace must be a whole number of at least 0"));
        previous_place = static_cast<int>(prev->get<std::int64_t>());
    }
    auto moment = clock_.at(now_ms);
    // The stage is judged by the time of the request, so a report that waits in the committer past
    // the end of play is still handed to the store.
    if (moment.stage != wz::server::kStageGame) return reply(Response::error(409, "the round is not in play"));
    auto board = boards_.get(moment.round_number);
    // The client adds up points from digests it could have been handed by
    // anyone: no report counts for more than the whole board is worth.
    int capped = static_cast<int>(std::min<std::int64_t>(points->get<std::int64_t>(), board->total_points));
    auto round = moment.round_number;
    auto start = moment.round_start_ms;
    // Carries the place from the work to the callback, which reads it only on success.
    auto place = std::make_shared<int>(0);
    committer_.submit(
        [player, round, start, capped, now_ms, place](wz::server::Database& db) -> wz::Status {
            if (auto status = RoyaleStore::report(db, round, start, player, capped, now_ms); !status) return status;
            // Asked after the report in the same piece of work, so the place already reflects
            // these points.
            auto mine = RoyaleStore::place_of(db, round, player.user_id);
            if (!mine) return mine.error();
            *place = mine.value();
            return wz::success();
        },
        [reply = std::move(reply), place, previous_place](wz::Status status) {
            if (!status) return reply(storage_failure());
            reply(Response::json(200, {{"place", *place}, {"message", {{"text", place_message(*place, previous_place)}}}}));
        });
}

void RoyaleGame::post_answers(const Player& player, std::string_view body, std::int64_t now_ms, Reply reply) {
    auto parsed = wz::server::parse_json_body(body);
    if (!parsed) return reply(Response::error(400, parsed.error().message));
    const json& list = parsed.value();
    if (!list.is_array()) return reply(Response::error(400, "body must be a JSON array of words"));
    // Counts the list as sent, repeats included.
    if (list.size() > options_.max_posted_words) return reply(Response::error(413, "too many words"));
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    for (const auto& item : list) {
        if (!item.is_string()) return reply(Response::error(400, "every word must be a text"));
        const auto& text = item.get_ref<const std::string&>();
        if (text.size() > options_.max_word_bytes) return reply(Response::error(400, "word too long"));
        // Valid UTF-8 is guaranteed by the JSON parser.
        std::string upper = wz::word_rules::normalised(text);
        // Texts that are equal once normalised are kept once, so repeating a word cannot score
        // twice. The set takes its own copy before the string is moved away.
        if (seen.insert(upper).second) words.push_back(std::move(upper));
    }
    using wz::server::PostingPhase;
    const auto posting = wz::server::posting_moment(
        clock_, {.early_ms = options_.early_answers_ms, .window_ms = options_.posting_window_ms}, now_ms);
    // Refused before a board is dealt or any work is submitted.
    if (posting.phase == PostingPhase::play) return reply(Response::error(409, wz::server::refusal_reason(posting.phase)));
    const std::int64_t round = posting.round;
    // The board must be that of the posting's round, which need not be the round now running.
    auto board = boards_.get(round);
    const std::int64_t start = clock_.round_start_ms(round);

    int points = 0;
    std::string longest;
    for (const auto& word : words) {
        int worth = board->points_of(word);
        // Words the board does not accept add nothing here, but they stay in `words` and are
        // passed to the store with the rest.
        if (worth == 0) continue;
        points += worth;
        // The strict comparison keeps the first of equally long words: if KOT, PIES and DOMY all
        // score, in that order, PIES stays.
        if (utf8::length(word) > utf8::length(longest)) longest = word;
    }
    // Stays empty when the post is refused.
    auto posted = std::make_shared<std::optional<PostedAnswers>>();
    // The work can end in three ways: an error gives 503, success with `posted` empty gives 409,
    // and success with `posted` filled gives the list of answers.
    committer_.submit(
        [player, round, start, words, points, longest, now_ms, posted, phase = posting.phase](
            wz::server::Database& db) -> wz::Status {
            // Checked in the committer, so two first posts cannot both find the round unposted.
            if (phase != PostingPhase::window) {
                // Outside the window a player who has already posted gets the stored words back
                // and the new list is dropped, so a repeated post changes nothing.
                auto mine = RoyaleStore::posted_words(db, round, player.user_id);
                if (!mine) return mine.error();
                if (mine.value()) {
                    *posted = PostedAnswers{false, std::move(*mine.value())};
                    return wz::success();
                }
                auto anybody = RoyaleStore::anybody_posted(db, round);
                if (!anybody) return anybody.error();
                // Success and not an error, because a refused post is no storage failure; the
                // empty `posted` tells the callback to answer 409.
                if (!wz::server::first_post_counts(phase, anybody.value())) return wz::success();
            }
            auto stored = RoyaleStore::post_answers(db, round, start, player, words, points, longest, now_ms);
            if (!stored) return stored.error();
            *posted = std::move(stored.value());
            return wz::success();
        },
        [reply = std::move(reply), posted, board, posting, now_ms, defer = defer_](wz::Status status) {
            if (!status) return reply(storage_failure());
            if (!posted->has_value()) return reply(Response::error(409, wz::server::refusal_reason(posting.phase)));
            // Built from `posted`, not from the request, so a repeated post is marked by the words
            // stored earlier.
            std::unordered_set<std::string> found((*posted)->words.begin(), (*posted)->words.end());
            json answers = json::array();
            // Lists the whole board, found or not. The captured pointer keeps the board alive even
            // if RoundBoards has dropped the round meanwhile.
            for (const auto& word : board->words) answers.push_back({{"word", word}, {"found", found.count(word) > 0}});
            auto answer = Response::json(200, {{"time", posting.ms_left_at_reply}, {"answers", std::move(answers)}});
            // The wait runs from the request's time to reply_at_ms: 12500 against 10000 gives 2500
            // ms. The time in the answer is therefore the one left at the reply, not now.
            defer(posting.reply_at_ms - now_ms, [reply, answer = std::move(answer)] { reply(answer); });
        });
}

Response RoyaleGame::results(const Player& player, std::int64_t now_ms) {
    auto moment = clock_.at(now_ms);
    auto round = results_round(moment, options_.stages.game_ms, options_);
    if (!round) return Response::error(409, "no finished round to show");
    auto standings = RoyaleStore::standings(db_, *round);
    if (!standings) return storage_failure();
    // Results last until the round after the shown one starts. Asked for round 7 when round 8 is
    // 2000 ms old, the difference is -2000 and the time sent is 0.
    const std::int64_t results_end = clock_.round_start_ms(*round + 1);
    const std::int64_t time_left = std::max<std::int64_t>(0, results_end - now_ms);

    // Stays 0 when the player is not in the standings.
    int place = 0;
    json rows = json::array();
    auto row_of = [](const Standing& s) {
        return json{{"userId", user_id_json(s.user_id)}, {"user", s.display_name}, {"avatar", s.avatar},
                    {"points", s.points}, {"longest", s.longest}};
    };
    const auto& all = standings.value();
    // Runs over the full standings, because the player's row may lie past the limit and the place
    // comes from its index. With a limit of 100 and the player at index 250, 101 rows are sent and
    // the place is 251.
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool mine = all[i].user_id == player.user_id;
        if (mine) place = static_cast<int>(i) + 1;
        // Past the limit only the player's own row is still sent, so they
        // always find themselves.
        if (i < options_.results_limit || mine) rows.push_back(row_of(all[i]));
    }
    return Response::json(200, {{"time", time_left}, {"userId", user_id_json(player.user_id)}, {"place", place},
                                {"results", std::move(rows)}});
}

Response RoyaleGame::meaning(std::string_view word) {
    if (word.empty()) return Response::error(400, "word is missing");
    if (word.size() > options_.max_word_bytes) return Response::error(400, "word too long");
    json meanings = json::array();
    // Without a thesaurus the answer is still a 200, with an empty list.
    if (thesaurus_ != nullptr) {
        for (auto& text : thesaurus_->meanings(word)) meanings.push_back(std::move(text));
    }
    return Response::json(200, {{"word", std::string(word)}, {"meanings", std::move(meanings)}});
}

void RoyaleGame::vote(const Player& player, std::int64_t board_id, int vote, std::int64_t now_ms, Reply reply) {
    // The current round may be voted on, a later one not: in round 12, board 12 passes and 13 gets
    // 404.
    if (board_id < 0 || board_id > clock_.at(now_ms).round_number)
        return reply(Response::error(404, "no board " + std::to_string(board_id)));
    auto stored = std::make_shared<bool>(false);
    committer_.submit(
        [board_id, user = player.user_id, vote, now_ms, stored](wz::server::Database& db) -> wz::Status {
            auto result = RoyaleStore::vote(db, board_id, user, vote, now_ms);
            if (!result) return result.error();
            *stored = result.value();
            return wz::success();
        },
        [reply = std::move(reply), stored](wz::Status status) {
            if (!status) return reply(storage_failure());
            // A false result from the store is no failure: the reply is a 200 that says the vote
            // was not counted.
            reply(Response::json(200, {{"counted", *stored}}));
        });
}

Response RoyaleGame::ranking(RankingPeriod period, std::int64_t now_ms) {
    // During play of round 12 before_round is 12, which leaves that round out; once its play is
    // over it is 13, which takes it in.
    auto moment = clock_.at(now_ms);
    // A round counts once its play is over; the current one only then.
    std::int64_t before_round = moment.stage == wz::server::kStageGame ? moment.round_number : moment.round_number + 1;
    auto span = calendar_.span(period, now_ms);
    auto ranked = RoyaleStore::ranking(db_, span.begin_ms, span.end_ms, before_round);
    if (!ranked) return storage_failure();
    json items = json::array();
    const auto& all = ranked.value();
    for (std::size_t i = 0; i < all.size() && i < options_.ranking_limit; ++i) {
        items.push_back({{"id", user_id_json(all[i].user_id)}, {"displayName", all[i].display_name},
                         {"avatar", all[i].avatar}, {"points", all[i].points}});
    }
    // totalCount covers all ranked players, not just those sent: with 350 ranked and a limit of
    // 100 it says 350 beside 100 items.
    return Response::json(200, {{"totalCount", all.size()}, {"items", std::move(items)}});
}

}  // namespace wz::royale
