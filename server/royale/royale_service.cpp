/*
 * Starts the royale service and ties its HTTP routes to the game. Set-up reads the configuration,
 * builds one shared RoyaleState from the bottom up (tokens, board secret, dictionary, thesaurus,
 * database, boards, game) and registers stop hooks, a health check, timers and routes once nothing
 * more can fail. A request passes the token check first, then its path, query or body goes to
 * RoyaleGame with the game's own time. Two one-second timers run beside the requests: one updates
 * the player gauge and gets the next board ready, the other erases players whose accounts were
 * revoked. Game time carries a configurable offset, while tokens and revocations are dated by the
 * real clock.
 */
#include "server/royale/royale_service.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <optional>

#include "common/files.h"
#include "server/core/auth/revocations.h"
#include "server/core/delayed_calls.h"
#include "server/core/http/forms.h"
#include "server/core/log.h"
#include "server/core/storage/group_committer.h"
#include "server/core/storage/open_database.h"
#include "server/core/storage/write_probe.h"
#include "server/core/words/dawg.h"
#include "server/core/words/thesaurus.h"
#include "server/royale/identity.h"
#include "server/royale/ranking_period.h"
#include "server/royale/round_boards.h"
#include "server/royale/royale_game.h"
#include "server/royale/royale_store.h"

namespace wz::royale {

using wz::server::Config;
using wz::server::Reply;
using wz::server::Request;
using wz::server::Response;

namespace {

// Everything the handlers share; lives until the process ends (handlers hold it).
struct RoyaleState {
    // Members are destroyed in reverse order, so each one stands below what it was built from:
    // game goes before boards, committer and db, and tokens before revocations. Keep that order
    // when adding a member.
    std::unique_ptr<wz::server::Database> db;
    wz::server::DelayedCalls held_answers;  // outlives the committer, whose last answers it may hold
    std::unique_ptr<wz::server::GroupCommitter> committer;
    wz::server::Dawg dawg;
    std::optional<wz::server::Thesaurus> thesaurus;
    std::unique_ptr<RoundBoards> boards;
    std::unique_ptr<RoyaleGame> game;
    std::unique_ptr<wz::server::RevocationList> revocations;
    std::unique_ptr<TokenVerifier> tokens;
    // Added in now_ms() and nowhere else: with 60000 the rounds run a minute ahead of the real
    // clock, while tokens are still checked against wall_ms().
    std::int64_t clock_offset_ms = 0;

    // Milliseconds since the Unix epoch. Tokens and revocations are dated in seconds, so their
    // callers divide by 1000.
    static std::int64_t wall_ms() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    // The game's clock; token expiry keeps to the real one, since the legacy
    // server that issued the token knows nothing of the offset.
    std::int64_t now_ms() const { return wall_ms() + clock_offset_ms; }
};

// Drops the line end an editor leaves behind the secret, so "abc\r\n" and "abc" give the same
// bytes. Leading blanks and trailing tabs stay part of the secret.
std::string trim_secret(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// The configuration holds seconds, the game wants milliseconds: the defaults 120, 15 and 15 become
// 120000, 15000 and 15000. The three settings must be valid even when context.stages then replaces
// them.
wz::Status read_stage_lengths(const wz::server::ServiceContext& context, wz::server::StageLengths& out) {
    const Config& config = context.config;
    auto game = config.get_int_in("stages.game_seconds", 120, 1, 24 * 3600);
    auto answers = config.get_int_in("stages.answers_seconds", 15, 1, 24 * 3600);
    auto results = config.get_int_in("stages.results_seconds", 15, 1, 24 * 3600);
    if (!game) return game.error();
    if (!answers) return answers.error();
    if (!results) return results.error();
    out = {game.value() * 1000, answers.value() * 1000, results.value() * 1000};
    // An override replaces all three stages together. Its numbers have not been through the ranges
    // above, so validate() has to come after this step.
    if (context.stages) {
        out = {context.stages->game * 1000, context.stages->answers * 1000, context.stages->results * 1000};
    }
    return wz::server::validate(out);
}

// Wraps a handler with the token check: 401 before anything else runs.
using PlayerHandler = std::function<void(const Request&, const Player&, Reply)>;
// The returned handler shares ownership of the state, which keeps the state alive as long as the
// route exists. Reply is moved into the wrapped handler only once the token has passed; that
// handler may keep it and answer later.
wz::server::Handler authorised(std::shared_ptr<RoyaleState> state, PlayerHandler handler) {
    return [state = std::move(state), handler = std::move(handler)](const Request& request, Reply reply) {
        auto player = state->tokens->verify(request, RoyaleState::wall_ms() / 1000);
        if (!player) return reply(Response::error(401, player.error().message));
        handler(request, player.value(), std::move(reply));
    };
}

// Accepts a number only when it fills the whole text: "12" gives 12, while "12x" stops at the x
// and is refused, as are an empty text and a number too big for 64 bits. A leading minus is
// accepted, because the type is signed.
std::optional<std::int64_t> parse_board_id(std::string_view text) {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// Each setting is checked before its value() is taken, and the first failure ends the set-up with
// an error. Hooks, timers and routes are registered after the last of these returns, so a failed
// set-up leaves none of them behind holding a half-built state.
wz::Status setup_royale(wz::server::ServiceContext& context, wz::server::Router& router) {
    const Config& config = context.config;
    auto state = std::make_shared<RoyaleState>();

    auto salt = config.require_string("salt");
    if (!salt) return salt.error();
    // The word hashes sent to the app are md5(WORD + salt); with an empty salt they would be plain
    // md5 sums of the words.
    if (salt->empty()) return config.error_at("salt", "must not be empty");

    GameOptions options;
    if (auto status = read_stage_lengths(context, options.stages); !status) return status;
    auto results_limit = config.get_int_in("results.limit", 100, 1, 100000);
    auto ranking_limit = config.get_int_in("ranking.limit", 100, 1, 100000);
    auto early = config.get_int_in("rounds.early_answers_ms", 2000, 0, 60000);
    auto late = config.get_int_in("rounds.late_results_ms", 5000, 0, 60000);
    auto window = config.get_int_in("rounds.posting_window_ms", 2000, 0, 60000);
    auto offset = config.get_int("clock_offset_ms", 0);
    // The pointers share one result type, so a single loop can check them all before the first
    // value() below. With several bad settings, the one earliest in this list is reported.
    for (auto* r : {&results_limit, &ranking_limit, &early, &late, &window, &offset})
        if (!*r) return r->error();
    // The ranges above (1 to 100000) make these casts from a signed 64-bit value lossless.
    options.results_limit = static_cast<std::size_t>(results_limit.value());
    options.ranking_limit = static_cast<std::size_t>(ranking_limit.value());
    options.early_answers_ms = early.value();
    options.late_results_ms = late.value();
    options.posting_window_ms = window.value();
    // Read without a range, so it may be negative and set the game's clock behind the real one.
    state->clock_offset_ms = offset.value();

    auto zone = config.get_string("ranking.time_zone", "Europe/Warsaw");
    if (!zone) return zone.error();
    auto calendar = RankingCalendar::create(zone.value());
    if (!calendar) return config.error_at("ranking.time_zone", calendar.error().message);

    // Default-constructed first, because its own values serve as the defaults of the four settings
    // below. It is overwritten as a whole once they have all been read.
    TokenRules rules;
    auto issuer = config.get_string("token.issuer", rules.issuer);
    auto audience = config.get_string("token.audience", rules.audience);
    auto leeway = config.get_int_in("token.leeway_seconds", rules.leeway_seconds, 0, 3600);
    auto lifetime = config.get_int_in("token.max_lifetime_seconds", rules.max_lifetime_seconds, 60, 366LL * 24 * 3600);
    auto key_file = config.get_string("token.public_key_file", "keys/legacy-jwt.pub.pem");
    auto revoked_file = config.get_string("token.revoked_file", "revoked.db");
    // Strings and integers come in different result types, hence two loops, both of which must run
    // before rules is filled in.
    for (auto* r : {&issuer, &audience, &key_file, &revoked_file})
        if (!*r) return r->error();
    for (auto* r : {&leeway, &lifetime})
        if (!*r) return r->error();
    rules = {issuer.value(), audience.value(), leeway.value(), lifetime.value()};
    auto key = wz::server::PublicKey::load_pem_file(context.in_data_dir(key_file.value()));
    if (!key) return config.error_at("token.public_key_file", key.error().message);
    auto revocations = wz::server::RevocationList::open(context.in_data_dir(revoked_file.value()));
    if (!revocations) return config.error_at("token.revoked_file", revocations.error().message);
    state->revocations = std::move(revocations.value());
    // The verifier gets the list owned by the state, the same object the timer below refreshes, so
    // the list has to be moved into the state first.
    state->tokens = std::make_unique<TokenVerifier>(key.value(), rules, *state->revocations);

    auto secret_name = config.get_string("board_secret_file", "keys/board-secret");
    if (!secret_name) return secret_name.error();
    auto secret = wz::files::read(context.in_data_dir(secret_name.value()));
    if (!secret) return config.error_at("board_secret_file", secret.error().message);
    std::string board_secret = trim_secret(secret.value());
    // Measured after trimming: 15 characters and a newline make a 16-byte file, but are still
    // refused.
    if (board_secret.size() < 16) return config.error_at("board_secret_file", "the secret is shorter than 16 bytes");

    auto dict_name = config.get_string("dictionary_file", "dict/royale.dawg");
    if (!dict_name) return dict_name.error();
    auto dawg = wz::server::Dawg::load(context.in_data_dir(dict_name.value()));
    if (!dawg) return config.error_at("dictionary_file", dawg.error().message);
    // Must be in its final place before RoundBoards is built from state->dawg further down.
    state->dawg = std::move(dawg.value());

    wz::server::DealerOptions dealer;
    auto min_words = config.get_int_in("dealer.min_words", 193, 0, 10000);
    auto attempts = config.get_int_in("dealer.max_attempts", 200, 1, 100000);
    if (!min_words) return min_words.error();
    if (!attempts) return attempts.error();
    // Both numbers have passed their ranges (0 to 10000 and 1 to 100000), so neither cast can lose
    // anything.
    dealer.min_words = static_cast<std::size_t>(min_words.value());
    dealer.max_attempts = static_cast<int>(attempts.value());

    auto use_thesaurus = config.get_bool("thesaurus.enabled", true);
    if (!use_thesaurus) return use_thesaurus.error();
    // Switched off, the optional stays empty and the game is given a null thesaurus. Switched on,
    // a thesaurus that does not open fails the whole set-up; the service does not quietly start
    // without meanings.
    if (use_thesaurus.value()) {
        auto aff = config.get_string("thesaurus.hunspell_aff", "/usr/share/hunspell/pl_PL.aff");
        auto dic = config.get_string("thesaurus.hunspell_dic", "/usr/share/hunspell/pl_PL.dic");
        auto idx = config.get_string("thesaurus.mythes_idx", "/usr/local/share/wyrazomat/mythes-pl/th_pl_PL_v2.idx");
        auto dat = config.get_string("thesaurus.mythes_dat", "/usr/local/share/wyrazomat/mythes-pl/th_pl_PL_v2.dat");
        for (auto* r : {&aff, &dic, &idx, &dat})
            if (!*r) return r->error();
        auto thesaurus = wz::server::Thesaurus::open(aff.value(), dic.value(), idx.value(), dat.value());
        if (!thesaurus) return config.error_at("thesaurus", thesaurus.error().message);
        state->thesaurus.emplace(std::move(thesaurus.value()));
    }

    auto db_name = config.get_string("database_file", "royale.db");
    if (!db_name) return db_name.error();
    auto storage = wz::server::load_storage_settings(config);
    if (!storage) return storage.error();
    auto db = wz::server::open_database(config, storage.value(), context.in_data_dir(db_name.value()), "database_file");
    if (!db) return db.error();
    state->db = std::move(db.value());
    // The tables must exist before the first query, which comes as early as the direct tick() call
    // below.
    if (auto status = RoyaleStore::create_schema(*state->db); !status) return config.error_at("database_file", status.error().message);
    state->committer = std::make_unique<wz::server::GroupCommitter>(*state->db);

    state->boards = std::make_unique<RoundBoards>(state->dawg, board_secret, salt.value(), dealer);
    // The game is handed parts that live in the state, including a pointer to the value inside the
    // optional. None of them may be replaced or emplaced again while the game exists.
    state->game = std::make_unique<RoyaleGame>(*state->db, *state->committer, *state->boards, calendar.value(),
                                               state->thesaurus ? &*state->thesaurus : nullptr, options,
                                               state->held_answers.defer());

    // The committer stops first (the last registered runs first): its last
    // answers may still be held, and go out when the held ones are flushed.
    context.at_stop([state] { state->held_answers.stop(); });
    context.at_stop([state] { state->committer->stop(); });
    context.add_health_check("storage", [state] { return wz::server::probe_write(*state->db); });
    // tick runs long after this function has returned, so it holds a pointer to the metrics
    // object, which has to outlive the timer.
    wz::server::Metrics* metrics = &context.metrics;
    auto tick = [state, metrics] {
        const std::int64_t now = state->now_ms();
        auto players = state->game->players_now(now);
        // When the count fails, the gauge keeps its last value until a later tick succeeds.
        if (players) metrics->set_gauge("royale_players_in_round", static_cast<double>(players.value()),
                                        "Players joined to the current royale round");
        // Deal the next round's board ahead, so no player's join waits for
        // the solver when the round starts.
        state->boards->get(state->game->clock().at(now).round_number + 1);
    };
    // Run once directly, so the gauge and the next round's board do not depend on when the timer
    // first fires.
    tick();
    context.every(std::chrono::milliseconds(1000), tick);

    // A revocation older than this voids only tokens that have expired anyway.
    const std::int64_t revocation_life = rules.max_lifetime_seconds + 2 * rules.leeway_seconds;
    // The cut-off is the real time in seconds less revocation_life: with a lifetime of 3600 and a
    // leeway of 60, revocations from the last 3720 seconds matter. A failed read is logged and
    // left to the next run, a second later.
    auto take_in_revocations = [state, revocation_life] {
        auto fresh = state->revocations->refresh(RoyaleState::wall_ms() / 1000 - revocation_life);
        if (!fresh) {
            wz::server::log_line("revoked accounts not read: " + fresh.error().message);
            return;
        }
        for (const auto& user_id : fresh.value()) state->game->forget_player(user_id);
    };
    // Called before any route is added, so accounts revoked while the service was down are handed
    // to forget_player first.
    take_in_revocations();
    context.every(std::chrono::milliseconds(1000), take_in_revocations);

    // Needs a valid token like the other routes, though the answer does not depend on who asks.
    router.add("GET", "/game/status", authorised(state, [state](const Request&, const Player&, Reply reply) {
                   reply(state->game->status(state->now_ms()));
               }));
    // A GET that writes. The reply is moved in because join answers once its write is done, unlike
    // status and results, which return their response on the spot.
    router.add("GET", "/game/joinplayer", authorised(state, [state](const Request&, const Player& player, Reply reply) {
                   state->game->join(player, state->now_ms(), std::move(reply));
               }));
    // The body is passed as a view into the request, while the answer may wait until the posting
    // window closes. Whatever is needed after the call returns must be copied out of it.
    router.add("POST", "/game/answers", authorised(state, [state](const Request& request, const Player& player, Reply reply) {
                   state->game->post_answers(player, request.body, state->now_ms(), std::move(reply));
               }));
    router.add("GET", "/game/results", authorised(state, [state](const Request&, const Player& player, Reply reply) {
                   reply(state->game->results(player, state->now_ms()));
               }));
    router.add("PATCH", "/game/reportpoints",
               authorised(state, [state](const Request& request, const Player& player, Reply reply) {
                   state->game->report_points(player, request.body, state->now_ms(), std::move(reply));
               }));
    router.add("GET", "/dictionary", authorised(state, [state](const Request& request, const Player&, Reply reply) {
                   auto params = wz::server::query_params(request);
                   if (!params) return reply(Response::error(400, params.error().message));
                   auto word = params->find("word");
                   if (word == params->end()) return reply(Response::error(400, "word is missing"));
                   reply(state->game->meaning(word->second));
               }));
    router.add("GET", "/ranking", authorised(state, [state](const Request& request, const Player&, Reply reply) {
                   auto params = wz::server::query_params(request);
                   if (!params) return reply(Response::error(400, params.error().message));
                   // Without a period the day's ranking is given; a period that does not parse
                   // gets a 400 and no fallback.
                   auto period = RankingPeriod::day;
                   if (auto it = params->find("period"); it != params->end()) {
                       auto parsed = parse_ranking_period(it->second);
                       if (!parsed) return reply(Response::error(400, "period must be 1, 2 or 3"));
                       period = *parsed;
                   }
                   reply(state->game->ranking(period, state->now_ms()));
               }));
    // For "/board/12/upvote" rest is "12/upvote", so the id is 12 and the action "upvote". The
    // substr relies on the router passing only paths that start with the prefix.
    router.add_prefix("PATCH", "/board/", authorised(state, [state](const Request& request, const Player& player, Reply reply) {
                          // /board/<id>/upvote or /board/<id>/downvote
                          std::string_view rest = std::string_view(request.path).substr(std::string_view("/board/").size());
                          auto slash = rest.find('/');
                          if (slash == std::string_view::npos) return reply(Response::error(404, "unknown vote"));
                          auto id = parse_board_id(rest.substr(0, slash));
                          auto action = rest.substr(slash + 1);
                          // Zero stands for an unknown action, so it can share the 404 below with
                          // a bad id. A trailing slash makes the action "upvote/", which is
                          // unknown too.
                          int vote = action == "upvote" ? 1 : action == "downvote" ? -1 : 0;
                          if (!id || vote == 0) return reply(Response::error(404, "unknown vote"));
                          state->game->vote(player, *id, vote, state->now_ms(), std::move(reply));
                      }));
    return wz::success();
}

// setup_royale is only stored here, not run. accepts_stages belongs with context.stages, the
// override that read_stage_lengths applies.
wz::server::ServiceDefinition royale_service() {
    wz::server::ServiceDefinition definition;
    definition.name = "wyrazomat-royale";
    definition.default_listen = "127.0.0.1:8442";
    definition.accepts_stages = true;
    definition.setup = setup_royale;
    return definition;
}

}  // namespace wz::royale
