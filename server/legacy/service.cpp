/*
 * Connects the game's HTTP routes to the account, avatar and round objects and starts their
 * periodic work. A handler checks its request on the calling thread, turns the access_token into a
 * player where the route needs one, and refuses early. Sign-ins, account creation and picture
 * storing then go through run_on to a worker pool; other handlers answer directly or hand their
 * Reply to the rounds. LegacyService owns the database and what is built on it, so its member
 * order matters. setup_legacy opens the files, builds the service, installs the routes and
 * registers the timers, health check and stop hook.
 */
#include "server/legacy/service.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <variant>

#include "server/core/auth/revocations.h"
#include "server/core/delayed_calls.h"
#include "server/core/http/forms.h"
#include "server/core/http/multipart.h"
#include "server/core/log.h"
#include "server/core/storage/group_committer.h"
#include "server/core/storage/open_database.h"
#include "server/core/storage/write_probe.h"
#include "server/core/words/dawg.h"
#include "server/legacy/accounts.h"
#include "server/legacy/avatars.h"
#include "server/legacy/blocking_pool.h"
#include "server/legacy/classic_rounds.h"
#include "server/legacy/names.h"
#include "server/legacy/refusals.h"
#include "server/legacy/room.h"
#include "server/legacy/settings.h"
#include "server/legacy/store.h"

namespace wz::legacy {

namespace {

using wz::server::Database;
using wz::server::Params;
using wz::server::Reply;
using wz::server::Request;
using wz::server::Response;
using wz::server::Router;

// The one reading of the wall clock: everything below is handed the moment.
std::int64_t wall_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
// Integer division drops the part below a millisecond: 5,123,999 µs becomes 5,123 ms.
std::int64_t wall_ms() { return wall_us() / 1000; }

// Keeps an absent parameter (nullopt) apart from one sent empty (""), a difference that parse_room
// relies on. The value is copied, so it outlives the Params it came from.
std::optional<std::string> param(const Params& p, const char* name) {
    auto it = p.find(name);
    if (it == p.end()) return std::nullopt;
    return it->second;
}

// Checks the shape alone: exactly 24 characters, hexadecimal digits in either case.
bool is_client_id(const std::string& id) {
    if (id.size() != 24) return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Device identifiers are generated on the phone; accept the shapes a UUID
// generator produces and nothing that could smuggle markup or paths.
bool is_phone_id(const std::string& id) {
    // The empty string has to be refused here, since the loop below would find nothing wrong with
    // it.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

// Walks two indexes inwards over the blanks at both ends. A string of blanks alone ends with b ==
// e and gives "". The casts matter because std::isspace is undefined for negative char values.
std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// A deliberately plain check: one "@" with text on both sides, a dot in the
// domain, no spaces or control characters. Delivery is what proves an address.
std::optional<std::string> normalise_email(const std::string& raw) {
    // Outer blanks are forgiven and removed before the length is measured; blanks inside the
    // address are refused in the loop below.
    std::string e = trimmed(raw);
    if (e.size() < 3 || e.size() > 254) return std::nullopt;
    auto at = e.find('@');
    // Refuses no "@", nothing before it, nothing after it, or a second one, in that order. The at
    // + 1 >= size test comes before the second search.
    if (at == std::string::npos || at == 0 || at + 1 >= e.size() || e.find('@', at + 1) != std::string::npos)
        return std::nullopt;
    if (e.find('.', at) == std::string::npos || e.back() == '.') return std::nullopt;
    for (char& c : e) {
        // Through unsigned char, bytes from 0x80 up compare as large numbers and pass; as a signed
        // char they would be negative and look like control characters.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return std::nullopt;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return e;
}

Response bad_client_id() { return bad_request("client_id must be 24 hexadecimal digits"); }

// The provider routes live at namespace scope because the installed handlers and the queued jobs
// refer to them by reference.
const ProviderRoute kFacebook{"fb_access_token", 4096, "Facebook", "Facebook token refused", AccountKind::facebook,
                              &ProvidersClient::verify_facebook};
const ProviderRoute kApple{"token", 8192, "Apple", "Apple identity token refused", AccountKind::apple,
                           &ProvidersClient::verify_apple};

// The player of a request and the parameters their token came with.
struct SignedIn {
    // Set from the session lookup; a SignedIn is built once that lookup has succeeded.
    std::int64_t player_id = 0;
    // Kept because handlers read more from the same parameters: classic_caller takes room_id,
    // renew_token the access_token itself.
    Params params;
};

// Must be owned by a shared_ptr before install or run_on is called, since both use
// shared_from_this. That is why the constructor registers no routes. Jobs and routes hold that
// pointer, so a queued job cannot outlive the service whose members it uses.
class LegacyService : public std::enable_shared_from_this<LegacyService> {
public:
    // Members are initialised in the order they are declared, not in the order of this list.
    // store_ and committer_ take *db_, accounts_ takes *revocations_ and avatars_, and rounds_
    // takes several of the others, so each of these must be declared after what it is given.
    LegacyService(wz::server::ServiceContext& ctx, LegacySettings settings, std::unique_ptr<Database> db,
                  std::unique_ptr<wz::server::RevocationList> revocations, wz::server::Dawg dawg)
        : metrics_(ctx.metrics),
          s_(std::move(settings)),
          db_(std::move(db)),
          revocations_(std::move(revocations)),
          store_(*db_),
          committer_(*db_),
          dawg_(std::move(dawg)),
          avatars_(s_, store_),
          accounts_(s_, store_, *revocations_, avatars_),
          rounds_(s_, store_, committer_, dawg_, [this](const std::string& a) { return avatars_.url_of(a); },
                  [this](std::int64_t at_ms, std::function<void()> fn) {
                      // The rounds name an absolute moment while the timer is given a delay: an
                      // answer due at 10,000 ms and handed over at 9,400 ms is held for 600 ms.
                      held_answers_.after(at_ms - wall_ms(), std::move(fn));
                  }),
          accounts_pool_(s_.blocking_threads, kAccountsQueue),
          pictures_pool_(s_.picture_threads, kPicturesQueue),
          handler_timeout_(ctx.handler_timeout) {}
    // The committer's `done` calls come back into the rounds, which go first.
    ~LegacyService() { stop(); }

    // Call it after a shared_ptr owns the service; the handlers it registers share that ownership.
    void install(Router& r);
    // The committer's last answers may be held: flush those after it.
    void stop() {
        // setup_legacy's stop hook calls this and the destructor calls it again, so both of these
        // calls must bear being repeated.
        committer_.stop();
        held_answers_.stop();
    }
    // Run once at setup, so the gauge exists from the start, and then every second.
    void tick_gauges() {
        metrics_.set_gauge("wyrazomat_legacy_round_players", static_cast<double>(rounds_.public_players(wall_ms())),
                           "Players who fetched the board of the current public round");
    }
    void clean_up() { accounts_.clean_up(wall_ms()); }
    void take_in_revocations() { accounts_.take_in_revocations(wall_ms()); }
    // Returns the outcome of a trial write to the database as the "storage" health check's result.
    wz::Status probe_storage() { return wz::server::probe_write(*db_); }

private:
    // The player whose access_token is among `params`, or the 401 that refuses the request.
    std::variant<SignedIn, Response> signed_in(Params params);
    // The same with the token from the query.
    std::variant<SignedIn, Response> signed_in(const Request& req);
    // The player and room of a Classic request, or the answer that refuses it.
    std::variant<std::pair<SignedIn, std::string>, Response> classic_caller(const Request& req);

    using Job = std::function<Response()>;
    // Runs the job on the pool and sends its Response through reply; the handler returns without
    // waiting.
    void run_on(BlockingPool& pool, Reply reply, Job job);
    // A name, an avatar or an account that the round tables show has changed.
    Response forgetting_tables(Response answer) {
        // A refused or failed change leaves the built tables as they are, so it costs no rebuild.
        // Avatar jobs call this on a pool thread while renaming and deleting call it on the
        // handler's thread, so forget_tables must cope with both.
        if (answer.status == 200) rounds_.forget_tables();
        return answer;
    }

    void phone_auth(const Request& req, Reply reply);
    void email_auth(const Request& req, Reply reply);
    void create_account(const Request& req, Reply reply);
    void provider_auth(const Request& req, Reply reply, const ProviderRoute& route);
    void renew_token(const Request& req, Reply reply);
    void profile(const Request& req, Reply reply);
    void update_username(const Request& req, Reply reply);
    void delete_account(const Request& req, Reply reply);
    void upload_avatar(const Request& req, Reply reply);
    void status(const Request& req, Reply reply);
    void board(const Request& req, Reply reply);
    void answers(const Request& req, Reply reply);
    void results(const Request& req, Reply reply);
    void week_rank(const Request& req, Reply reply);

    // Belongs to the service context, which therefore has to outlive this object.
    wz::server::Metrics& metrics_;
    // Declared ahead of the members that are given it, and of the pools that take their thread
    // counts from it.
    LegacySettings s_;
    // Comes before store_ and committer_, which are built on it, so that it is closed after both
    // are gone.
    std::unique_ptr<Database> db_;
    // Held by pointer and lent to accounts_ as a reference, so it must be declared before
    // accounts_.
    std::unique_ptr<wz::server::RevocationList> revocations_;
    LegacyStore store_;
    wz::server::DelayedCalls held_answers_;  // outlives the committer, whose answers it holds
    wz::server::GroupCommitter committer_;
    // The word graph, moved in at construction and lent to rounds_.
    wz::server::Dawg dawg_;
    Avatars avatars_;
    Accounts accounts_;
    // Its callbacks reach avatars_ and held_answers_, which are both declared earlier and so are
    // destroyed later.
    ClassicRounds rounds_;
    // Sign-in waits on hashing, never behind pictures; a picture queue of
    // whole upload bodies is kept short.
    static constexpr std::size_t kAccountsQueue = 4096;
    // A waiting job carries its own copy of the picture: at the default limit of 2 MiB, 64
    // full-sized ones hold about 128 MiB.
    static constexpr std::size_t kPicturesQueue = 64;
    // The pools are declared after everything their jobs touch, so they are destroyed before it.
    BlockingPool accounts_pool_;
    BlockingPool pictures_pool_;
    // Copied from the context; run_on turns it into a deadline for a queued job.
    std::chrono::milliseconds handler_timeout_;
};

std::variant<SignedIn, Response> LegacyService::signed_in(Params params) {
    // The lookup reads params before the return statement moves them into the result; swapping the
    // two would search an emptied map.
    auto player_id = accounts_.session_player(params, wall_ms());
    if (!player_id) return unauthorized();
    return SignedIn{*player_id, std::move(params)};
}

// A query that cannot be parsed is a 400; a token that names no player is the 401 from the other
// overload.
std::variant<SignedIn, Response> LegacyService::signed_in(const Request& req) {
    auto query = wz::server::query_params(req);
    if (!query.ok()) return bad_request(query.error().message);
    return signed_in(std::move(query).value());
}

// Checks the token before the room, so a caller with a bad token and a bad room_id gets the 401.
// On success the first alternative holds the player and the room, "" meaning the public one.
std::variant<std::pair<SignedIn, std::string>, Response> LegacyService::classic_caller(const Request& req) {
    auto caller = signed_in(req);
    if (auto* refused = std::get_if<Response>(&caller)) return std::move(*refused);
    auto& who = std::get<SignedIn>(caller);
    // The room is read out of who.params here because who is moved into the result below.
    auto room = parse_room(param(who.params, "room_id"));
    if (!room.ok()) return bad_request(room.error().message);
    return std::pair(std::move(who), std::move(room).value());
}

void LegacyService::run_on(BlockingPool& pool, Reply reply, Job job) {
    // The job and the drop handler both need the one Reply, so it moves into shared ownership.
    auto shared_reply = std::make_shared<Reply>(std::move(reply));
    // Counted from queueing, so the time a job waits for a thread uses up its allowance.
    auto deadline = BlockingPool::Clock::now() + handler_timeout_;
    auto dropped = [shared_reply] { (*shared_reply)(Response::error(503, "server busy, try again")); };
    // The jobs capture a bare this; holding self here is what keeps the service alive until the
    // job has run or been discarded.
    bool queued = pool.post([self = shared_from_this(), shared_reply, job = std::move(job)] {
        Response r;
        try {
            // The try block covers the job but not the sending of the reply, so an exception from
            // the reply itself does not lead to a second answer for the same request.
            r = job();
        } catch (const std::exception& e) {
            // The exception's text goes to the log; the client gets a fixed 500 that shows nothing
            // of the cause.
            wz::server::log_line(std::string("account job failed: ") + e.what());
            r = Response::error(500, "internal error");
        }
        (*shared_reply)(std::move(r));
    }, deadline, dropped);
    // A job the pool did not take will not run, so the 503 is sent here. For this reason dropped
    // is passed to post as a copy and not moved.
    if (!queued) dropped();
}

// ------------------------------------------------------------------ accounts

void LegacyService::phone_auth(const Request& req, Reply reply) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto phone = param(*form, "phone_id");
    auto client = param(*form, "client_id");
    // client_id is tested first, so it is the fault reported when both fields are wrong.
    if (!client || !is_client_id(*client)) return reply(bad_client_id());
    if (!phone || !is_phone_id(*phone)) return reply(bad_request("phone_id must be 1-64 letters, digits or '-'"));
    // The id is copied into the job because the form is gone once this handler returns. The clock
    // is read when the job runs, not when it was queued.
    run_on(accounts_pool_, std::move(reply),
           [this, id = *phone] { return accounts_.device_sign_in(id, wall_ms()); });
}

void LegacyService::email_auth(const Request& req, Reply reply) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto email = param(*form, "email");
    auto password = param(*form, "password");
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_client_id());
    // An empty password is refused along with a missing one, before the attempt limit is
    // consulted.
    if (!email || !password || password->empty()) return reply(bad_request("email and password are required"));
    // A malformed address is not refused here. It travels on as nullopt, so the attempt still
    // passes through the limit and is answered by email_sign_in.
    auto address = normalise_email(*email);
    // Guesses at a malformed address are counted under what was sent.
    std::string account = address ? *address : email->substr(0, 254);
    // Asked before queueing, so a caller who is locked out takes no place in the queue and costs
    // no password hashing.
    if (auto refused = accounts_.admit_email_sign_in(req.remote_address, account)) return reply(std::move(*refused));
    // address is what to look up and may be nullopt; account is the key the attempts are counted
    // under. For a well-formed address the two are equal.
    run_on(accounts_pool_, std::move(reply), [this, address, account, password = *password, remote = req.remote_address] {
        return accounts_.email_sign_in(address, account, password, remote, wall_ms());
    });
}

void LegacyService::create_account(const Request& req, Reply reply) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto username = param(*form, "username");
    auto email = param(*form, "email");
    auto password = param(*form, "password");
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_client_id());
    if (!username || !email || !password) return reply(bad_request("username, email and password are required"));
    // Name faults answer 460 rather than 400, here as in update_username, so a client can tell
    // them from other bad fields.
    auto name = normalise_display_name(*username);
    if (!name.ok()) return reply(Response::error(460, name.error().message));
    auto address = normalise_email(*email);
    if (!address) return reply(bad_request("email is not an e-mail address"));
    // The limits count bytes, not letters: three two-byte UTF-8 letters such as "ąęó" make 6 and
    // pass. The upper bound also limits what is handed on to be hashed.
    if (password->size() < 6 || password->size() > 1024)
        return reply(bad_request("password must be 6 to 1024 bytes"));
    run_on(accounts_pool_, std::move(reply), [this, name = name.value(), address = *address, password = *password] {
        return accounts_.create_email_account(name, address, password, wall_ms());
    });
}

void LegacyService::provider_auth(const Request& req, Reply reply, const ProviderRoute& route) {
    // Serves both providers; the route supplies the name of the token field, its size limit and
    // what provider_sign_in needs.
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto token = param(*form, route.token_field);
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_client_id());
    // Missing, empty and oversized tokens share one answer. The size is tested before the token is
    // copied into a job.
    if (!token || token->empty() || token->size() > route.max_token_bytes)
        return reply(bad_request(std::string(route.token_field) + " is required"));
    // route is captured by reference and used after this handler has returned, so it must be one
    // of the namespace constants, not a local object.
    run_on(accounts_pool_, std::move(reply), [this, &route, token = *token] {
        return accounts_.provider_sign_in(route, token, wall_ms());
    });
}

void LegacyService::renew_token(const Request& req, Reply reply) {
    auto form = wz::server::form_params(req);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto client = param(*form, "client_id");
    if (!client || !is_client_id(*client)) return reply(bad_client_id());
    // The token is taken from the form here, not from the query, hence the Params overload. The
    // form is emptied by this move, so client_id has to be read before it.
    auto caller = signed_in(std::move(form).value());
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    const auto& who = std::get<SignedIn>(caller);
    // Passes on the very token the caller signed in with, together with the player it belongs to.
    reply(accounts_.renew(who.player_id, who.params.at("access_token"), wall_ms()));
}

void LegacyService::profile(const Request& req, Reply reply) {
    auto caller = signed_in(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    // Answered on the handler's own thread, without a pool.
    reply(accounts_.profile(std::get<SignedIn>(caller).player_id));
}

void LegacyService::update_username(const Request& req, Reply reply) {
    // The token comes from the query and the new name from the body; the body is not parsed until
    // the token is accepted.
    auto caller = signed_in(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    auto form = wz::server::parse_form(req.body);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto username = param(*form, "username");
    // A missing name answers 460 like an unacceptable one, unlike create_account, where a missing
    // field is a 400.
    if (!username) return reply(Response::error(460, "username is required"));
    auto name = normalise_display_name(*username);
    if (!name.ok()) return reply(Response::error(460, name.error().message));
    reply(forgetting_tables(accounts_.rename(std::get<SignedIn>(caller).player_id, name.value())));
}

void LegacyService::delete_account(const Request& req, Reply reply) {
    auto caller = signed_in(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    // A deleted player may still stand in the built round tables, so success discards them.
    reply(forgetting_tables(accounts_.delete_account(std::get<SignedIn>(caller).player_id, wall_ms())));
}

void LegacyService::upload_avatar(const Request& req, Reply reply) {
    auto caller = signed_in(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    std::int64_t player_id = std::get<SignedIn>(caller).player_id;
    auto content_type = req.header("content-type");
    if (!content_type) return reply(bad_request("multipart/form-data body expected"));
    wz::server::MultipartLimits limits;
    // Leaves 64 KiB beside the picture for multipart boundaries, headers and other fields:
    // 2,097,152 + 65,536 = 2,162,688 bytes by default. install gives the route the same sum as its
    // body limit, so change the two together.
    limits.max_body_bytes = s_.avatar_max_bytes + 64 * 1024;
    auto parts = wz::server::parse_multipart(req.body, *content_type, limits);
    if (!parts.ok()) return reply(bad_request(parts.error().message));
    const auto* part = wz::server::find_part(parts.value(), "avatar");
    if (!part) return reply(bad_request("field avatar is missing"));
    // Decided before queueing: the result is either a refusal to send at once or a claim that goes
    // with the job.
    auto admitted = avatars_.admit(player_id, part->data);
    if (auto* refused = std::get_if<Response>(&admitted)) return reply(std::move(*refused));
    // The job does not read claim; capturing it makes the claim last as long as the job, whether
    // that runs or is dropped. The picture is copied because part points into parts, which ends
    // with this handler.
    run_on(pictures_pool_, std::move(reply),
           [this, claim = std::get<PlayerSlots::Claim>(admitted), player_id, data = part->data] {
               return forgetting_tables(avatars_.store(player_id, data));
           });
}

// ------------------------------------------------------------------ rounds

void LegacyService::status(const Request& req, Reply reply) {
    auto caller = classic_caller(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    // Index 0 is the success alternative, the pair of player and room; status needs the room
    // alone.
    reply(rounds_.status(std::get<0>(caller).second, wall_ms()));
}

void LegacyService::board(const Request& req, Reply reply) {
    auto caller = classic_caller(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    // who and room are references into caller, so caller must stay in scope until the call below
    // returns.
    const auto& [who, room] = std::get<0>(caller);
    reply(rounds_.board(who.player_id, room, wall_ms()));
}

void LegacyService::answers(const Request& req, Reply reply) {
    auto caller = classic_caller(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    const auto& [who, room] = std::get<0>(caller);
    auto form = wz::server::parse_form(req.body);
    if (!form.ok()) return reply(bad_request(form.error().message));
    auto word_list = param(*form, "word_list");
    if (!word_list) return reply(bad_request("word_list is required"));
    // Takes the time in microseconds, unlike the other round calls. The Reply is handed over
    // because the answer may come later, from the committer or the held answers; nothing here may
    // use it afterwards.
    rounds_.answers(who.player_id, room, *word_list, wall_us(), std::move(reply));
}

void LegacyService::results(const Request& req, Reply reply) {
    auto caller = classic_caller(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    const auto& [who, room] = std::get<0>(caller);
    // Asks for the results of the caller's room at this moment; the player is passed because their
    // own place is part of the body.
    reply(rounds_.results(who.player_id, room, wall_ms()));
}

void LegacyService::week_rank(const Request& req, Reply reply) {
    // The ranking belongs to no room, so signed_in is enough and a room_id in the query is not
    // looked at.
    auto caller = signed_in(req);
    if (auto* refused = std::get_if<Response>(&caller)) return reply(std::move(*refused));
    reply(rounds_.week_rank(std::get<SignedIn>(caller).player_id, wall_ms()));
}

void LegacyService::install(Router& r) {
    auto self = shared_from_this();
    // Wraps a member handler in a callable that owns a share of the service, so the router can
    // call it for as long as it keeps the route.
    auto bind = [self](void (LegacyService::*fn)(const Request&, Reply)) {
        return [self, fn](const Request& req, Reply reply) { ((*self).*fn)(req, std::move(reply)); };
    };
    // Captures the route by reference, which is sound for kFacebook and kApple because they last
    // as long as the program.
    auto bind_provider = [self](const ProviderRoute& route) {
        return [self, &route](const Request& req, Reply reply) { self->provider_auth(req, std::move(reply), route); };
    };
    r.add("POST", "/api/phoneauth", bind(&LegacyService::phone_auth));
    // Creating a phone account and signing in with one are the same operation, so both paths lead
    // to one handler.
    r.add("POST", "/api/createphoneaccount", bind(&LegacyService::phone_auth));
    r.add("POST", "/api/simpleauth", bind(&LegacyService::email_auth));
    r.add("POST", "/api/createaccount", bind(&LegacyService::create_account));
    r.add("POST", "/api/fbauth", bind_provider(kFacebook));
    r.add("POST", "/api/appleauth", bind_provider(kApple));
    r.add("POST", "/api/renewtoken", bind(&LegacyService::renew_token));
    r.add("GET", "/api/user", bind(&LegacyService::profile));
    r.add("PUT", "/api/updateusername", bind(&LegacyService::update_username));
    r.add("POST", "/api/deleteaccount", bind(&LegacyService::delete_account));
    wz::server::RouteOptions upload;
    // Set for this route alone; the other routes keep the router's default options.
    upload.body_limit = s_.avatar_max_bytes + 64 * 1024;
    r.add("POST", "/api/avatar", bind(&LegacyService::upload_avatar), upload);
    // Takes no token. What follows the prefix names the picture: "/avatars/x.png" asks serve for
    // "x.png". The view points into req.path and is valid for this call only.
    r.add_prefix("GET", "/avatars/", [self](const Request& req, Reply reply) {
        reply(self->avatars_.serve(std::string_view(req.path).substr(std::string_view("/avatars/").size())));
    });
    // Same scheme as the avatars, also without a token, but badge_picture is given a string of its
    // own.
    r.add_prefix("GET", "/badges/", [self](const Request& req, Reply reply) {
        reply(self->accounts_.badge_picture(std::string(std::string_view(req.path).substr(std::string_view("/badges/").size()))));
    });
    r.add("GET", "/api/status", bind(&LegacyService::status));
    r.add("GET", "/api/board", bind(&LegacyService::board));
    r.add("POST", "/api/answers", bind(&LegacyService::answers));
    r.add("GET", "/api/results", bind(&LegacyService::results));
    r.add("GET", "/api/weekrank", bind(&LegacyService::week_rank));
}

}  // namespace

// Everything that can fail comes first, and a failure returns before any route or timer is
// registered. Most errors are tied to the configuration key at fault, so the operator sees which
// setting to look at.
wz::Status setup_legacy(wz::server::ServiceContext& ctx, Router& router) {
    auto settings = load_settings(ctx);
    if (!settings.ok()) return settings.error();
    auto dawg = wz::server::Dawg::load(settings->dictionary_file);
    if (!dawg.ok()) return ctx.config.error_at("dictionary", dawg.error().message);
    auto db = wz::server::open_database(ctx.config, settings->storage, settings->database_file, "database");
    if (!db.ok()) return db.error();
    // The tables must exist before the service is built, since its store and committer work on
    // this database from then on.
    if (auto schema = LegacyStore::create_schema(*db.value()); !schema.ok())
        return ctx.config.error_at("database", schema.error().message);
    auto revocations = wz::server::RevocationList::open(settings->revoked_file);
    if (!revocations.ok()) return ctx.config.error_at("tokens.revokedFile", revocations.error().message);
    std::error_code ec;
    // A directory that is already there makes this return false without setting ec, so ec is what
    // gets tested.
    std::filesystem::create_directories(settings->avatars_dir, ec);
    if (ec) return ctx.config.error_at("avatars.dir", "cannot create " + settings->avatars_dir.string() + ": " + ec.message());

    // settings is emptied by this call; the paths taken from it above have to be read earlier.
    auto service = std::make_shared<LegacyService>(ctx, std::move(settings).value(), std::move(db).value(),
                                                   std::move(revocations).value(), std::move(dawg).value());
    service->install(router);
    service->tick_gauges();
    // The timers and the health check hold a weak pointer, so they do not keep the service alive
    // and do nothing once it is gone.
    std::weak_ptr<LegacyService> weak = service;
    // Read once here so that revocations already on file count from the start instead of waiting
    // for the timer.
    service->take_in_revocations();
    ctx.every(std::chrono::milliseconds(1000), [weak] {
        if (auto s = weak.lock()) {
            s->tick_gauges();
            s->take_in_revocations();
        }
    });
    ctx.every(std::chrono::minutes(10), [weak] {
        if (auto s = weak.lock()) s->clean_up();
    });
    // A service that is gone reports unhealthy instead of being touched.
    ctx.add_health_check("storage", [weak]() -> wz::Status {
        if (auto s = weak.lock()) return s->probe_storage();
        return wz::failure("the service has stopped");
    });
    // Holds a strong pointer, so the service is still there when the hook runs.
    ctx.at_stop([service] { service->stop(); });
    return wz::success();
}

}  // namespace wz::legacy
