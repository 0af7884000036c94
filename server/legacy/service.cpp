#include "server/legacy/service.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "common/utf8.h"
#include "server/core/auth/jwt.h"
#include "server/core/auth/password.h"
#include "server/core/auth/rate_limiter.h"
#include "server/core/auth/revocations.h"
#include "server/core/auth/tokens.h"
#include "server/core/delayed_calls.h"
#include "server/core/http/forms.h"
#include "server/core/http/multipart.h"
#include "server/core/log.h"
#include "server/core/storage/group_committer.h"
#include "server/core/storage/sqlite_database.h"
#include "server/core/storage/write_probe.h"
#include "server/core/words/dawg.h"
#include "server/core/words/dealer.h"
#include "server/core/words/posting_window.h"
#include "server/core/words/round_clock.h"
#include "server/legacy/badges.h"
#include "server/legacy/blocking_pool.h"
#include "server/legacy/judge.h"
#include "server/legacy/names.h"
#include "server/legacy/pictures.h"
#include "server/legacy/player_slots.h"
#include "server/legacy/providers_client.h"
#include "server/legacy/ranking.h"
#include "server/legacy/room.h"
#include "server/legacy/round_tables.h"
#include "server/legacy/settings.h"
#include "server/legacy/store.h"

namespace wz::legacy {

namespace {

using nlohmann::json;
using wz::server::Database;
using wz::server::Params;
using wz::server::Reply;
using wz::server::Request;
using wz::server::Response;
using wz::server::Router;

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Response json_body(std::string body) {
    Response r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

Response bad_request(std::string_view message) { return Response::error(400, message); }
Response unauthorized() { return Response::error(401, "access_token missing, unknown or expired"); }
Response storage_failure() { return Response::error(503, "storage unavailable, try again"); }

std::optional<std::string> param(const Params& p, const char* name) {
    auto it = p.find(name);
    if (it == p.end()) return std::nullopt;
    return it->second;
}

bool is_client_id(const std::string& id) {
    if (id.size() != 24) return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Device identifiers are generated on the phone; accept the shapes a UUID
// generator produces and nothing that could smuggle markup or paths.
bool is_phone_id(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// A deliberately plain check: one "@" with text on both sides, a dot in the
// domain, no spaces or control characters. Delivery is what proves an address.
std::optional<std::string> normalise_email(const std::string& raw) {
    std::string e = trimmed(raw);
    if (e.size() < 3 || e.size() > 254) return std::nullopt;
    auto at = e.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= e.size() || e.find('@', at + 1) != std::string::npos)
        return std::nullopt;
    if (e.find('.', at) == std::string::npos || e.back() == '.') return std::nullopt;
    for (char& c : e) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return std::nullopt;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return e;
}

std::int64_t random_id() {
    std::string b = wz::server::random_bytes(8);
    std::uint64_t v = 0;
    for (unsigned char c : b) v = (v << 8) | c;
    v &= (1ULL << 53) - 1;  // stays exact in every JSON reader
    return v == 0 ? 1 : static_cast<std::int64_t>(v);
}

std::string random_digits(int n) {
    std::string b = wz::server::random_bytes(static_cast<std::size_t>(n));
    std::string out;
    for (unsigned char c : b) out += static_cast<char>('0' + c % 10);
    return out;
}

// Writes the file beside its final name, syncs it and renames it over, so a
// reader or a crash never sees half a picture.
wz::Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return wz::failure("cannot create " + tmp.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            std::filesystem::remove(tmp);
            return wz::failure("cannot write " + tmp.string());
        }
        done += static_cast<std::size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (!synced) {
        std::filesystem::remove(tmp, ec);
        return wz::failure("cannot sync " + tmp.string());
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) return wz::failure("cannot rename " + tmp.string() + ": " + ec.message());
    return wz::success();
}

// What one round hands out about its board, computed once per (room, round).
struct RoundBoard {
    BoardWords words;
    std::string board_json_tail;  // ,"Letters":…,"Points":…,"Hashs":…}
    std::string answers_json;     // the "Answers" array
};

// Checked tokens and player counts are cached per I/O thread, so the hot
// requests take no lock; a generation number, bumped whenever a cached fact
// may have become wrong (a deletion, a renewal, a new player in a round),
// makes every thread look again.
struct CachedSession {
    std::int64_t player_id = 0;
    std::int64_t expires_ms = 0;
    std::int64_t checked_ms = 0;
    std::uint64_t generation = 0;
};

struct CachedCount {
    std::int64_t round = -1;
    std::int64_t players = 0;
    std::int64_t fetched_ms = 0;
    std::uint64_t generation = 0;
};

struct ThreadCaches {
    const void* owner = nullptr;
    std::unordered_map<std::string, CachedSession> sessions;
    std::unordered_map<std::string, CachedCount> counts;
    std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const RoundBoard>> boards;
};

ThreadCaches& thread_caches(const void* owner) {
    thread_local ThreadCaches caches;
    if (caches.owner != owner) caches = ThreadCaches{owner, {}, {}, {}};
    return caches;
}

struct ProviderRoute;

class LegacyService : public std::enable_shared_from_this<LegacyService> {
public:
    LegacyService(wz::server::ServiceContext& ctx, LegacySettings settings, std::unique_ptr<Database> db,
                  std::unique_ptr<wz::server::RevocationList> revocations, wz::server::Dawg dawg)
        : metrics_(ctx.metrics),
          s_(std::move(settings)),
          db_(std::move(db)),
          revocations_(std::move(revocations)),
          store_(*db_),
          committer_(*db_),
          dawg_(std::move(dawg)),
          clock_(s_.stages),
          accounts_pool_(s_.blocking_threads, kAccountsQueue),
          pictures_pool_(s_.picture_threads, kPicturesQueue),
          handler_timeout_(ctx.handler_timeout),
          providers_(s_.providers),
          limiter_(s_.sign_in_limits) {
        for (const auto& b : all_badges()) {
            auto png = encode_png(draw_badge(b.colour, b.rays));
            if (png.ok()) badge_pictures_[b.id + ".png"] = png.value();
        }
        auto avatar = encode_png(draw_default_avatar());
        if (avatar.ok()) default_avatar_ = avatar.value();
    }

    void install(Router& r);
    // The committer's last answers may be held: flush those after it.
    void stop() {
        committer_.stop();
        held_answers_.stop();
    }
    void tick_gauges();
    void clean_up();
    wz::Status probe_storage() { return wz::server::probe_write(*db_); }

private:
    // --- sessions -------------------------------------------------------
    std::optional<std::int64_t> session_player(const Params& query);
    void forget_player_sessions(std::int64_t player_id);
    Response issue_tokens(const Player& p, bool with_phone_id);

    // --- accounts -------------------------------------------------------
    using Job = std::function<Response()>;
    void run_blocking(Reply reply, Job job) { run_on(accounts_pool_, std::move(reply), std::move(job)); }
    void run_on(BlockingPool& pool, Reply reply, Job job);
    Response get_or_create(AccountKind kind, const std::string& login_key, std::string preferred_name,
                           bool with_phone_id);
    std::string display_name_for(const std::string& preferred);

    void phone_auth(const Request& req, Reply reply);
    void email_auth(const Request& req, Reply reply);
    void create_account(const Request& req, Reply reply);
    void provider_auth(const Request& req, Reply reply, const ProviderRoute& route);
    void facebook_auth(const Request& req, Reply reply);
    void apple_auth(const Request& req, Reply reply);
    void renew_token(const Request& req, Reply reply);
    void profile(const Request& req, Reply reply);
    void update_username(const Request& req, Reply reply);
    void delete_account(const Request& req, Reply reply);
    void upload_avatar(const Request& req, Reply reply);
    void serve_avatar(const Request& req, Reply reply);
    void serve_badge(const Request& req, Reply reply);

    // --- rounds ---------------------------------------------------------
    struct Caller {
        std::int64_t player_id = 0;
        std::string room;
    };
    // The player and room of a Classic request, or the answer that refuses it.
    std::variant<Caller, Response> classic_caller(const Request& req, bool with_room);
    std::shared_ptr<const RoundBoard> board_for(const std::string& room, std::int64_t round);
    std::int64_t players_in(const std::string& room, std::int64_t round);
    wz::Result<std::shared_ptr<const ResultsTable>> results_for(const std::string& room, std::int64_t round,
                                                                bool final_results);
    void forget_tables();

    void status(const Request& req, Reply reply);
    void board(const Request& req, Reply reply);
    void answers(const Request& req, Reply reply);
    void results(const Request& req, Reply reply);
    void week_rank(const Request& req, Reply reply);

    std::string avatar_url(const std::string& stored) const {
        return s_.public_url + "/avatars/" + (stored.empty() ? std::string("default.png") : stored);
    }

    wz::server::Metrics& metrics_;
    LegacySettings s_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<wz::server::RevocationList> revocations_;
    LegacyStore store_;
    wz::server::DelayedCalls held_answers_;  // outlives the committer, whose answers it holds
    wz::server::GroupCommitter committer_;
    wz::server::Dawg dawg_;
    wz::server::RoundClock clock_;
    // Sign-in waits on hashing, never behind pictures; a picture queue of
    // whole upload bodies is kept short.
    static constexpr std::size_t kAccountsQueue = 4096;
    static constexpr std::size_t kPicturesQueue = 64;
    PlayerSlots uploads_;
    BlockingPool accounts_pool_;
    BlockingPool pictures_pool_;
    std::chrono::milliseconds handler_timeout_;
    ProvidersClient providers_;
    wz::server::SignInRateLimiter limiter_;
    std::map<std::string, std::string> badge_pictures_;
    std::string default_avatar_;

    std::atomic<std::uint64_t> sessions_generation_{0};
    std::atomic<std::uint64_t> counts_generation_{0};

    std::mutex boards_mutex_;
    std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const RoundBoard>> boards_;


    std::mutex tables_mutex_;
    std::map<std::pair<std::string, std::int64_t>, std::shared_ptr<const ResultsTable>> results_;
    std::shared_ptr<const RankTable> rank_;
    std::string rank_week_;
    std::int64_t rank_built_ms_ = 0;
};

// ------------------------------------------------------------------ sessions

std::optional<std::int64_t> LegacyService::session_player(const Params& query) {
    auto token = param(query, "access_token");
    if (!token || token->empty() || token->size() > 256) return std::nullopt;
    std::string hash = wz::server::token_digest(*token);
    std::int64_t now = now_ms();
    auto& cache = thread_caches(this).sessions;
    std::uint64_t generation = sessions_generation_.load(std::memory_order_acquire);
    if (auto it = cache.find(hash); it != cache.end()) {
        const auto& c = it->second;
        if (c.generation == generation && c.expires_ms > now && now - c.checked_ms < s_.session_cache_ms)
            return c.player_id;
        cache.erase(it);
    }
    auto found = store_.find_session(hash, now);
    if (!found.ok() || !found.value()) return std::nullopt;
    if (cache.size() > 100000) cache.clear();
    cache[hash] = CachedSession{found.value()->first, found.value()->second, now, generation};
    return found.value()->first;
}

void LegacyService::forget_player_sessions(std::int64_t) {
    sessions_generation_.fetch_add(1, std::memory_order_acq_rel);
}

Response LegacyService::issue_tokens(const Player& p, bool with_phone_id) {
    std::string token = wz::server::random_token_hex();
    std::int64_t now = now_ms();
    std::int64_t expires = now + s_.token_seconds * 1000;
    if (auto added = store_.add_session(wz::server::token_digest(token), p.id, expires); !added.ok()) {
        wz::server::log_line("session not stored: " + added.error().message);
        return storage_failure();
    }
    json claims = {{"iss", s_.jwt_issuer},
                   {"aud", s_.jwt_audience},
                   {"sub", std::to_string(p.id)},
                   {"uid", p.id},
                   {"name", p.display_name},
                   {"avatar", avatar_url(p.avatar)},
                   {"iat", now / 1000},
                   {"exp", expires / 1000}};
    json answer = {{"AccessToken", token},
                   {"NewToken", wz::server::jwt_sign(claims, *s_.jwt_key, s_.jwt_kid)},
                   {"ExpireIn", s_.token_seconds},
                   {"UserId", p.id}};
    if (with_phone_id) answer["PhoneId"] = p.login_key;
    return Response::json(200, answer);
}

// ------------------------------------------------------------------ accounts

void LegacyService::run_on(BlockingPool& pool, Reply reply, Job job) {
    auto shared_reply = std::make_shared<Reply>(std::move(reply));
    auto deadline = BlockingPool::Clock::now() + handler_timeout_;
    auto dropped = [shared_reply] { (*shared_reply)(Response::error(503, "server busy, try again")); };
    bool queued = pool.post([self = shared_from_this(), shared_reply, job = std::move(job)] {
        Response r;
        try {
            r = job();
        } catch (const std::exception& e) {
            wz::server::log_line(std::string("account job failed: ") + e.what());
            r = Response::error(500, "internal error");
        }
        (*shared_reply)(std::move(r));
    }, deadline, dropped);
    if (!queued) dropped();
}

std::string LegacyService::display_name_for(const std::string& preferred) {
    auto name = normalise_display_name(preferred);
    if (name.ok()) {
        auto taken = store_.name_taken(name.value(), 0);
        if (taken.ok() && !taken.value()) return name.value();
        // A provider name that is taken gets a number; cut so it stays within 30.
        std::string base = wz::utf8::substring(name.value(), 0, kMaxNameLength - 5);
        return base + " " + random_digits(4);
    }
    return "Gracz " + random_digits(6);
}

Response LegacyService::get_or_create(AccountKind kind, const std::string& login_key, std::string preferred_name,
                                      bool with_phone_id) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto existing = store_.find_by_login(kind, login_key);
        if (!existing.ok()) return storage_failure();
        if (existing.value()) return issue_tokens(*existing.value(), with_phone_id);
        Player p;
        p.id = random_id();
        p.kind = kind;
        p.login_key = login_key;
        p.display_name = display_name_for(attempt == 0 ? preferred_name : "");
        p.added_ms = now_ms();
        auto outcome = store_.create_player(p);
        if (!outcome.ok()) return storage_failure();
        if (outcome.value() == CreateOutcome::created) return issue_tokens(p, with_phone_id);
        // login taken: someone created it at the same moment; the next pass signs in to it.
    }
    return storage_failure();
}

void LegacyService::phone_auth(const Request& req, Reply reply) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto phone = param(*form, "phone_id");
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_request("client_id must be 24 hexadecimal digits"));
    if (!phone || !is_phone_id(*phone)) return reply(bad_request("phone_id must be 1-64 letters, digits or '-'"));
    // The device identifier is the device account's only credential, so an
    // unknown one (a phone whose account was deleted) simply gets a new account.
    run_blocking(std::move(reply), [this, id = *phone] { return get_or_create(AccountKind::device, id, "", true); });
}

void LegacyService::email_auth(const Request& req, Reply reply) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto email = param(*form, "email");
    auto password = param(*form, "password");
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_request("client_id must be 24 hexadecimal digits"));
    if (!email || !password || password->empty()) return reply(bad_request("email and password are required"));
    auto address = normalise_email(*email);
    // Guesses at a malformed address are counted under what was sent.
    std::string account = address ? *address : email->substr(0, 254);
    if (auto wait = limiter_.admit(req.remote_address, account))
        return reply(wz::server::SignInRateLimiter::too_many_attempts(*wait));
    run_blocking(std::move(reply), [this, address, account, password = *password,
                                    remote = req.remote_address]() -> Response {
        std::optional<Player> player;
        if (address) {
            auto found = store_.find_by_login(AccountKind::email, *address);
            if (!found.ok()) return storage_failure();
            player = found.value();
        }
        // Verify against a hash even for unknown addresses, so timing does not
        // tell which addresses have accounts.
        static const std::string dummy = wz::server::hash_password("dummy-password", s_.password_cost).value();
        bool good = wz::server::verify_password(password, player ? player->password_hash : dummy) && player;
        if (!good) return Response::error(401, "e-mail address or password is wrong");
        limiter_.succeeded(remote, account);
        return issue_tokens(*player, false);
    });
}

void LegacyService::create_account(const Request& req, Reply reply) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto username = param(*form, "username");
    auto email = param(*form, "email");
    auto password = param(*form, "password");
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_request("client_id must be 24 hexadecimal digits"));
    if (!username || !email || !password) return reply(bad_request("username, email and password are required"));
    auto name = normalise_display_name(*username);
    if (!name.ok()) return reply(Response::error(460, name.error().message));
    auto address = normalise_email(*email);
    if (!address) return reply(bad_request("email is not an e-mail address"));
    if (password->size() < 6 || password->size() > 1024)
        return reply(bad_request("password must be 6 to 1024 bytes"));
    run_blocking(std::move(reply), [this, name = name.value(), address = *address, password = *password]() -> Response {
        auto existing = store_.find_by_login(AccountKind::email, address);
        if (!existing.ok()) return storage_failure();
        if (existing.value()) return Response::error(461, "e-mail address already registered");
        auto taken = store_.name_taken(name, 0);
        if (!taken.ok()) return storage_failure();
        if (taken.value()) return Response::error(463, "name already taken");
        auto hash = wz::server::hash_password(password, s_.password_cost);
        if (!hash.ok()) return Response::error(500, "password hashing failed");
        for (int attempt = 0; attempt < 4; ++attempt) {
            Player p;
            p.id = random_id();
            p.kind = AccountKind::email;
            p.login_key = address;
            p.display_name = name;
            p.password_hash = hash.value();
            p.added_ms = now_ms();
            auto outcome = store_.create_player(p);
            if (!outcome.ok()) return storage_failure();
            if (outcome.value() == CreateOutcome::created) return issue_tokens(p, false);
            if (outcome.value() == CreateOutcome::login_taken) return Response::error(461, "e-mail address already registered");
            auto still = store_.name_taken(name, 0);
            if (still.ok() && still.value()) return Response::error(463, "name already taken");
        }
        return storage_failure();
    });
}

// What tells the two provider sign-ins apart; the flow is the same.
struct ProviderRoute {
    const char* token_field;
    std::size_t max_token_bytes;
    const char* provider;  // as the log and the refusal name it
    const char* refusal;
    AccountKind kind;
    std::variant<ProviderIdentity, ProviderFailure> (ProvidersClient::*verify)(const std::string&, std::int64_t);
};

void LegacyService::provider_auth(const Request& req, Reply reply, const ProviderRoute& route) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto token = param(*form, route.token_field);
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_request("client_id must be 24 hexadecimal digits"));
    if (!token || token->empty() || token->size() > route.max_token_bytes)
        return reply(bad_request(std::string(route.token_field) + " is required"));
    run_blocking(std::move(reply), [this, route, token = *token]() -> Response {
        auto verdict = (providers_.*route.verify)(token, now_ms() / 1000);
        if (auto* failure = std::get_if<ProviderFailure>(&verdict)) {
            wz::server::log_line(wz::utf8::lower(route.provider) + " sign-in refused: " + failure->message);
            return failure->unavailable ? Response::error(502, std::string(route.provider) + " could not be asked")
                                        : Response::error(401, route.refusal);
        }
        const auto& who = std::get<ProviderIdentity>(verdict);
        return get_or_create(route.kind, who.subject, who.display_name, false);
    });
}

void LegacyService::facebook_auth(const Request& req, Reply reply) {
    static const ProviderRoute route{"fb_access_token", 4096, "Facebook", "Facebook token refused",
                                     AccountKind::facebook, &ProvidersClient::verify_facebook};
    provider_auth(req, std::move(reply), route);
}

void LegacyService::apple_auth(const Request& req, Reply reply) {
    static const ProviderRoute route{"token", 8192, "Apple", "Apple identity token refused", AccountKind::apple,
                                     &ProvidersClient::verify_apple};
    provider_auth(req, std::move(reply), route);
}

void LegacyService::renew_token(const Request& req, Reply reply) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_request("client_id must be 24 hexadecimal digits"));
    auto player_id = session_player(*form);
    if (!player_id) return reply(unauthorized());
    auto player = store_.find_by_id(*player_id);
    if (!player.ok()) return reply(storage_failure());
    if (!player.value()) return reply(unauthorized());
    Response answer = issue_tokens(*player.value(), player.value()->kind == AccountKind::device);
    if (answer.status == 200) {
        // The old token stays usable for a short while: an answer lost on the
        // way must not leave the app with a dead token until it expires.
        std::string old_hash = wz::server::token_digest(form->at("access_token"));
        (void)store_.shorten_session(old_hash, now_ms() + s_.renewed_token_grace_seconds * 1000);
        sessions_generation_.fetch_add(1, std::memory_order_acq_rel);
    }
    reply(std::move(answer));
}

void LegacyService::profile(const Request& req, Reply reply) {
    auto query = wz::server::query_params(req);
    if (!query.ok()) return reply(bad_request(query.error().message));
    auto player_id = session_player(*query);
    if (!player_id) return reply(unauthorized());
    auto player = store_.find_by_id(*player_id);
    if (!player.ok()) return reply(storage_failure());
    if (!player.value()) return reply(unauthorized());
    auto stats = store_.stats(*player_id);
    if (!stats.ok()) return reply(storage_failure());
    const auto& st = stats.value();
    json badges = json::array();
    for (const auto& b : earned_badges(st)) badges.push_back({{"Name", b.name}, {"Url", s_.public_url + "/badges/" + b.id + ".png"}});
    json body = {{"DisplayName", player.value()->display_name},
                 {"AvatarL", avatar_url(player.value()->avatar)},
                 {"Points", st.points},
                 {"AvgPoints", st.games ? static_cast<double>(st.points) / static_cast<double>(st.games) : 0.0},
                 {"Games", st.games},
                 {"Words", st.words},
                 {"MaxWords", st.max_words},
                 {"Added", "/Date(" + std::to_string(player.value()->added_ms) + ")/"},
                 {"Badges", badges}};
    reply(Response::json(200, body));
}

void LegacyService::update_username(const Request& req, Reply reply) {
    auto query = wz::server::query_params(req);
    if (!query.ok()) return reply(bad_request(query.error().message));
    auto player_id = session_player(*query);
    if (!player_id) return reply(unauthorized());
    auto form = wz::server::parse_form(req.body);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto username = param(*form, "username");
    if (!username) return reply(Response::error(460, "username is required"));
    auto name = normalise_display_name(*username);
    if (!name.ok()) return reply(Response::error(460, name.error().message));
    auto renamed = store_.rename(*player_id, name.value());
    if (!renamed.ok()) return reply(storage_failure());
    if (!renamed.value()) return reply(Response::error(463, "name already taken"));
    forget_tables();
    reply(Response::json(200, json{{"DisplayName", name.value()}}));
}

void LegacyService::delete_account(const Request& req, Reply reply) {
    auto query = wz::server::query_params(req);
    if (!query.ok()) return reply(bad_request(query.error().message));
    auto player_id = session_player(*query);
    if (!player_id) return reply(unauthorized());
    auto player = store_.find_by_id(*player_id);
    if (!player.ok()) return reply(storage_failure());
    // The royale server reads this list: revoked first, so a deleted account
    // never keeps a token it honours. Should the deletion then fail, signing
    // in again gives a token issued after the revocation.
    if (auto revoked = revocations_->revoke(std::to_string(*player_id), now_ms() / 1000); !revoked.ok()) {
        wz::server::log_line("account tokens not revoked: " + revoked.error().message);
        return reply(storage_failure());
    }
    if (auto deleted = store_.delete_player(*player_id); !deleted.ok()) {
        wz::server::log_line("account not deleted: " + deleted.error().message);
        return reply(storage_failure());
    }
    forget_player_sessions(*player_id);
    forget_tables();
    if (player.value() && !player.value()->avatar.empty()) {
        std::error_code ec;
        std::filesystem::remove(s_.avatars_dir / player.value()->avatar, ec);
    }
    reply(Response::json(200, json::object()));
}

void LegacyService::upload_avatar(const Request& req, Reply reply) {
    auto query = wz::server::query_params(req);
    if (!query.ok()) return reply(bad_request(query.error().message));
    auto player_id = session_player(*query);
    if (!player_id) return reply(unauthorized());
    auto content_type = req.header("content-type");
    if (!content_type) return reply(bad_request("multipart/form-data body expected"));
    wz::server::MultipartLimits limits;
    limits.max_body_bytes = s_.avatar_max_bytes + 64 * 1024;
    auto parts = wz::server::parse_multipart(req.body, *content_type, limits);
    if (!parts.ok()) return reply(bad_request(parts.error().message));
    const auto* part = wz::server::find_part(parts.value(), "avatar");
    if (!part) return reply(bad_request("field avatar is missing"));
    if (part->data.size() > s_.avatar_max_bytes) return reply(Response::error(413, "picture is too large"));
    // The header is cheap to read here, so a refused picture never takes a
    // place in the pool, and one player's uploads take one place at most.
    auto size = picture_size(part->data);
    if (!size.ok()) return reply(bad_request(size.error().message));
    if (!fits_avatar(size.value())) {
        auto side = std::to_string(kAvatarSide);
        return reply(Response::error(413, "picture is larger than " + side + " x " + side));
    }
    auto claim = uploads_.claim(*player_id);
    if (!claim) return reply(Response::error(429, "an upload of this player is in progress"));
    run_on(pictures_pool_, std::move(reply), [this, claim, id = *player_id, data = part->data]() -> Response {
        auto png = avatar_from_upload(data);
        if (!png.ok()) return bad_request(png.error().message);
        auto player = store_.find_by_id(id);
        if (!player.ok()) return storage_failure();
        if (!player.value()) return unauthorized();
        std::string name = wz::server::random_token_hex(16) + ".png";
        std::error_code ec;
        std::filesystem::create_directories(s_.avatars_dir, ec);
        if (auto written = write_file_atomically(s_.avatars_dir / name, png.value()); !written.ok()) {
            wz::server::log_line("avatar not stored: " + written.error().message);
            return storage_failure();
        }
        if (auto set = store_.set_avatar(id, name); !set.ok()) {
            std::filesystem::remove(s_.avatars_dir / name, ec);
            return storage_failure();
        }
        if (!player.value()->avatar.empty()) std::filesystem::remove(s_.avatars_dir / player.value()->avatar, ec);
        forget_tables();
        return Response::json(200, json{{"AvatarL", avatar_url(name)}});
    });
}

bool is_avatar_file_name(std::string_view name) {
    if (name.size() != 36 || name.substr(32) != ".png") return false;
    for (char c : name.substr(0, 32))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void LegacyService::serve_avatar(const Request& req, Reply reply) {
    std::string_view name = std::string_view(req.path).substr(std::string_view("/avatars/").size());
    Response r;
    r.content_type = "image/png";
    r.headers.emplace_back("Cache-Control", "public, max-age=86400");
    if (name == "default.png") {
        r.body = default_avatar_;
        return reply(std::move(r));
    }
    if (!is_avatar_file_name(name)) return reply(Response::error(404, "no such avatar"));
    auto bytes = wz::server::read_whole_file(s_.avatars_dir / std::string(name));
    if (!bytes.ok()) return reply(Response::error(404, "no such avatar"));
    r.body = std::move(bytes).value();
    reply(std::move(r));
}

void LegacyService::serve_badge(const Request& req, Reply reply) {
    std::string name(std::string_view(req.path).substr(std::string_view("/badges/").size()));
    auto it = badge_pictures_.find(name);
    if (it == badge_pictures_.end()) return reply(Response::error(404, "no such badge"));
    Response r;
    r.content_type = "image/png";
    r.body = it->second;
    r.headers.emplace_back("Cache-Control", "public, max-age=86400");
    reply(std::move(r));
}

// ------------------------------------------------------------------ rounds

std::variant<LegacyService::Caller, Response> LegacyService::classic_caller(const Request& req, bool with_room) {
    auto query = wz::server::query_params(req);
    if (!query.ok()) return bad_request(query.error().message);
    auto player_id = session_player(*query);
    if (!player_id) return unauthorized();
    Caller c;
    c.player_id = *player_id;
    if (with_room) {
        auto room = parse_room(param(*query, "room_id"));
        if (!room.ok()) return bad_request(room.error().message);
        c.room = room.value();
    }
    return c;
}

std::shared_ptr<const RoundBoard> LegacyService::board_for(const std::string& room, std::int64_t round) {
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
    auto [it, inserted] = boards_.emplace(key, b);
    return it->second;
}

std::int64_t LegacyService::players_in(const std::string& room, std::int64_t round) {
    std::int64_t now = now_ms();
    auto& cache = thread_caches(this).counts;
    std::uint64_t generation = counts_generation_.load(std::memory_order_acquire);
    if (auto it = cache.find(room); it != cache.end()) {
        const auto& c = it->second;
        if (c.generation == generation && c.round == round && now - c.fetched_ms < 1000) return c.players;
    }
    auto n = store_.count_round_players(round, room);
    std::int64_t players = n.ok() ? n.value() : 0;
    if (cache.size() > 20000) cache.clear();
    cache[room] = CachedCount{round, players, now, generation};
    return players;
}

void LegacyService::status(const Request& req, Reply reply) {
    auto caller = classic_caller(req, true);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    const auto& c = std::get<Caller>(caller);
    auto moment = clock_.at(now_ms());
    std::int64_t players = players_in(c.room, moment.round_number);
    reply(json_body("{\"Players\":" + std::to_string(players) + ",\"Time\":" +
                    std::to_string(moment.ms_left_in_round) + "}"));
}

void LegacyService::board(const Request& req, Reply reply) {
    auto caller = classic_caller(req, true);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    const auto& c = std::get<Caller>(caller);
    auto moment = clock_.at(now_ms());
    auto b = board_for(c.room, moment.round_number);
    bool playing = moment.stage == wz::server::kStageGame;
    if (playing) {
        committer_.submit(
            [round = moment.round_number, room = c.room, id = c.player_id](Database& db) {
                return LegacyStore::insert_round_player(db, round, room, id);
            },
            [self = shared_from_this()](wz::Status stored) {
                // A new player is in: the next status counts again.
                if (stored.ok()) self->counts_generation_.fetch_add(1, std::memory_order_acq_rel);
            });
    }
    reply(json_body("{\"Time\":" + std::to_string(playing ? moment.ms_left_in_stage : 0) + "," + b->board_json_tail));
}

void LegacyService::answers(const Request& req, Reply reply) {
    auto caller = classic_caller(req, true);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    const auto& c = std::get<Caller>(caller);
    auto form = wz::server::parse_form(req.body);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto word_list = param(*form, "word_list");
    if (!word_list) return reply(bad_request("word_list is required"));

    using wz::server::PostingPhase;
    auto posting = wz::server::posting_moment(clock_, s_.posting, now_ms());
    if (posting.phase == PostingPhase::play) return reply(Response::error(409, wz::server::refusal_reason(posting.phase)));
    auto b = board_for(c.room, posting.round);
    Verdict v = judge(b->words, *word_list);
    StoredAnswer a;
    a.round = posting.round;
    a.room = c.room;
    a.player_id = c.player_id;
    a.points = v.points;
    a.words = static_cast<int>(v.accepted.size());
    a.longest = v.longest;
    a.longest_length = static_cast<int>(v.longest_length);
    a.posted_us = now_us();
    a.week = week_key(iso_week_warsaw(clock_.round_start_ms(posting.round)));
    for (std::size_t i = 0; i < v.accepted.size(); ++i) a.word_list += (i ? "," : "") + v.accepted[i];
    auto answered = std::make_shared<bool>(false);
    auto shared_reply = std::make_shared<Reply>(std::move(reply));
    // The committer writes every post of a batch together; the checks of a
    // post there see the posts before it, so two first posts cannot both find
    // the round unposted.
    committer_.submit(&LegacyStore::write_answer_posts, AnswerPost{std::move(a), posting.phase, answered},
        [self = shared_from_this(), shared_reply, answered, posting,
         body = "{\"Time\":" + std::to_string(posting.ms_left_at_reply) + ",\"Answers\":" + b->answers_json + "}"](
            wz::Status stored) {
            if (!stored.ok()) return (*shared_reply)(storage_failure());
            if (!*answered) return (*shared_reply)(Response::error(409, wz::server::refusal_reason(posting.phase)));
            self->held_answers_.after(posting.reply_at_ms - now_ms(),
                                      [shared_reply, body] { (*shared_reply)(json_body(body)); });
        });
}

wz::Result<std::shared_ptr<const ResultsTable>> LegacyService::results_for(const std::string& room, std::int64_t round,
                                                                           bool final_results) {
    auto key = std::pair(room, round);
    if (final_results) {
        std::lock_guard lock(tables_mutex_);
        if (auto it = results_.find(key); it != results_.end()) return it->second;
    }
    auto rows = store_.round_results(round, room);
    if (!rows.ok()) return rows.error();
    auto table = std::make_shared<const ResultsTable>(
        build_results_table(std::move(rows).value(), [this](const std::string& a) { return avatar_url(a); }));
    if (final_results) {
        std::lock_guard lock(tables_mutex_);
        std::erase_if(results_, [round](const auto& kv) { return kv.first.second < round - 2; });
        if (results_.size() > 20000) results_.clear();
        results_[key] = table;
    }
    return std::shared_ptr<const ResultsTable>(table);
}

void LegacyService::forget_tables() {
    std::lock_guard lock(tables_mutex_);
    results_.clear();
    rank_.reset();
}

void LegacyService::results(const Request& req, Reply reply) {
    auto caller = classic_caller(req, true);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    const auto& c = std::get<Caller>(caller);
    auto moment = clock_.at(now_ms());
    const auto& lengths = clock_.lengths();
    std::int64_t round = moment.round_number;
    std::int64_t time_ms = moment.ms_left_in_stage;
    bool final_results = false;
    if (moment.stage == wz::server::kStageGame) {
        round -= 1;  // a late ask: the round that just ended
        time_ms = 0;
        final_results = true;
    } else if (moment.stage == wz::server::kStageAnswers) {
        time_ms += lengths.results_ms;
    } else {
        // Posts still being committed when the stage turned are in after a moment.
        final_results = lengths.results_ms - moment.ms_left_in_stage > 1000;
    }
    auto table = results_for(c.room, round, final_results);
    if (!table.ok()) return reply(storage_failure());
    reply(json_body(results_body(*table.value(), time_ms, c.player_id)));
}

void LegacyService::week_rank(const Request& req, Reply reply) {
    auto caller = classic_caller(req, false);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    const auto& c = std::get<Caller>(caller);
    std::int64_t now = now_ms();
    IsoWeek week = iso_week_warsaw(now);
    std::string key = week_key(week);
    std::shared_ptr<const RankTable> table;
    {
        std::lock_guard lock(tables_mutex_);
        if (rank_ && rank_week_ == key && now - rank_built_ms_ < s_.rank_cache_ms) table = rank_;
    }
    if (!table) {
        auto scores = store_.week_scores(key);
        if (!scores.ok()) return reply(storage_failure());
        table = std::make_shared<const RankTable>(build_rank_table(
            scores.value(), week_title(week), s_.rank_rows, [this](const std::string& a) { return avatar_url(a); }));
        std::lock_guard lock(tables_mutex_);
        rank_ = table;
        rank_week_ = key;
        rank_built_ms_ = now;
    }
    auto player = store_.find_by_id(c.player_id);
    if (!player.ok()) return reply(storage_failure());
    if (!player.value()) return reply(unauthorized());
    reply(json_body(rank_body(*table, c.player_id, player.value()->display_name, avatar_url(player.value()->avatar))));
}

void LegacyService::tick_gauges() {
    auto moment = clock_.at(now_ms());
    metrics_.set_gauge("wyrazomat_legacy_round_players", static_cast<double>(players_in("", moment.round_number)),
                       "Players who fetched the board of the current public round");
}

void LegacyService::clean_up() {
    (void)store_.delete_expired_sessions(now_ms());
    // A day beyond the longest token life, so no clock skew revives one.
    (void)revocations_->prune(now_ms() / 1000 - s_.token_seconds - 86400);
}

void LegacyService::install(Router& r) {
    auto self = shared_from_this();
    auto bind = [self](void (LegacyService::*fn)(const Request&, Reply)) {
        return [self, fn](const Request& req, Reply reply) { ((*self).*fn)(req, std::move(reply)); };
    };
    r.add("POST", "/api/phoneauth", bind(&LegacyService::phone_auth));
    r.add("POST", "/api/createphoneaccount", bind(&LegacyService::phone_auth));
    r.add("POST", "/api/simpleauth", bind(&LegacyService::email_auth));
    r.add("POST", "/api/createaccount", bind(&LegacyService::create_account));
    r.add("POST", "/api/fbauth", bind(&LegacyService::facebook_auth));
    r.add("POST", "/api/appleauth", bind(&LegacyService::apple_auth));
    r.add("POST", "/api/renewtoken", bind(&LegacyService::renew_token));
    r.add("GET", "/api/user", bind(&LegacyService::profile));
    r.add("PUT", "/api/updateusername", bind(&LegacyService::update_username));
    r.add("POST", "/api/deleteaccount", bind(&LegacyService::delete_account));
    wz::server::RouteOptions upload;
    upload.body_limit = s_.avatar_max_bytes + 64 * 1024;
    r.add("POST", "/api/avatar", bind(&LegacyService::upload_avatar), upload);
    r.add_prefix("GET", "/avatars/", bind(&LegacyService::serve_avatar));
    r.add_prefix("GET", "/badges/", bind(&LegacyService::serve_badge));
    r.add("GET", "/api/status", bind(&LegacyService::status));
    r.add("GET", "/api/board", bind(&LegacyService::board));
    r.add("POST", "/api/answers", bind(&LegacyService::answers));
    r.add("GET", "/api/results", bind(&LegacyService::results));
    r.add("GET", "/api/weekrank", bind(&LegacyService::week_rank));
}

}  // namespace

wz::Status setup_legacy(wz::server::ServiceContext& ctx, Router& router) {
    auto settings = load_settings(ctx);
    if (!settings.ok()) return settings.error();
    auto dawg = wz::server::Dawg::load(settings->dictionary_file);
    if (!dawg.ok()) return ctx.config.error_at("dictionary", dawg.error().message);
    auto db = wz::server::SqliteDatabase::open(settings->database_file);
    if (!db.ok()) return ctx.config.error_at("database", db.error().message);
    if (auto schema = LegacyStore::create_schema(*db.value()); !schema.ok())
        return ctx.config.error_at("database", schema.error().message);
    auto revocations = wz::server::RevocationList::open(settings->revoked_file);
    if (!revocations.ok()) return ctx.config.error_at("tokens.revokedFile", revocations.error().message);
    std::error_code ec;
    std::filesystem::create_directories(settings->avatars_dir, ec);
    if (ec) return ctx.config.error_at("avatars.dir", "cannot create " + settings->avatars_dir.string() + ": " + ec.message());

    auto service = std::make_shared<LegacyService>(ctx, std::move(settings).value(), std::move(db).value(),
                                                   std::move(revocations).value(), std::move(dawg).value());
    service->install(router);
    service->tick_gauges();
    std::weak_ptr<LegacyService> weak = service;
    ctx.every(std::chrono::milliseconds(1000), [weak] {
        if (auto s = weak.lock()) s->tick_gauges();
    });
    ctx.every(std::chrono::minutes(10), [weak] {
        if (auto s = weak.lock()) s->clean_up();
    });
    ctx.add_health_check("storage", [weak]() -> wz::Status {
        if (auto s = weak.lock()) return s->probe_storage();
        return wz::failure("the service has stopped");
    });
    ctx.at_stop([service] { service->stop(); });
    return wz::success();
}

}  // namespace wz::legacy
