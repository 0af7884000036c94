/*
 * Turns calls for the Classic rounds into HTTP requests, and the JSON answers into flat data for
 * one listener. The request methods hand send an endpoint name, a path and a body; send adds the
 * token and room to the query, takes the next call number of that endpoint and picks the matching
 * data function. When an answer arrives and its call is still the newest, answer_to_event gets
 * that function and the resulting event goes to the listener. Listener and call numbers live in a
 * shared Core that the callbacks hold weakly. The data functions stop at the first field that
 * fails and return its error, without partial data.
 */
#include "client/app/api/legacyClassic.h"

#include "client/app/api/hedgedRequest.h"
#include "client/app/api/requestEncoding.h"
#include "client/app/helpers/settings.h"
#include "client/engine/engine.h"

namespace wz::app {

using nlohmann::json;

// Kept apart from the client so that callbacks can reach the listener and the call numbers through
// a weak_ptr, without touching a LegacyClassic that may be gone.
struct LegacyClassic::Core {
    ApiListener listener;
    // A missing entry starts at 0, so the first call gets 1. After two getBoard calls the entry is
    // 2, and the answer that carries 1 is dropped. The room is not part of the key: asking for
    // another room's board outdates the first request too.
    std::map<std::string, std::uint64_t> generation;  // per endpoint: the current call
};

namespace {

// Names an array element in error texts, counting from 0: "Letters" and 3 give "Letters[3]".
std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// One element of another type rejects the whole array. Without `exact` any length passes, also an
// empty array.
wz::Result<json> text_array(const json& body, const std::string& key, std::optional<std::size_t> exact = {}) {
    auto arr = json_array(body, key);
    if (!arr.ok()) return arr.error();
    const json& a = *arr.value();
    // Comes before the element check, so 15 letters give "Letters: expected 16 texts, got 15"
    // whatever they hold.
    if (exact && a.size() != *exact)
        return wz::Error{key + ": expected " + std::to_string(*exact) + " texts, got " + std::to_string(a.size())};
    json out = json::array();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_string()) return wz::Error{at(key, i) + ": expected a text"};
        out.push_back(a[i]);
    }
    return out;
}

// A ranking row from {Place, Rank, User: {Id, DisplayName, AvatarL}}.
wz::Result<json> rank_row(const json& entry, const std::string& path) {
    // The names cross here: the position comes from Place, while the server's Rank goes out as
    // "points".
    auto place = json_integer(entry, "Place", path);
    if (!place.ok()) return place.error();
    auto points = json_number(entry, "Rank", path);
    if (!points.ok()) return points.error();
    auto user = json_field(entry, "User", path);
    if (!user.ok()) return user.error();
    // The longer path lets an error in the nested object name its row, such as "Rank[2].User" or
    // "Me.User".
    const std::string upath = path + ".User";
    auto id = json_id(*user.value(), "Id", upath);
    if (!id.ok()) return id.error();
    auto name = json_text(*user.value(), "DisplayName", upath);
    if (!name.ok()) return name.error();
    auto avatar = json_text(*user.value(), "AvatarL", upath);
    if (!avatar.ok()) return avatar.error();
    return json{{"place", place.value()},
                {"points", points.value()},
                {"user_id", id.value()},
                {"user", name.value()},
                {"avatar", avatar.value()}};
}

}  // namespace

wz::Result<json> classic_status_data(const json& body) {
    auto players = json_integer(body, "Players");
    if (!players.ok()) return players.error();
    auto time = json_integer(body, "Time");
    if (!time.ok()) return time.error();
    return json{{"players", players.value()}, {"time", time.value()}};
}

// Letters must hold exactly 16 texts; Hashs may have any length, including none.
wz::Result<json> classic_board_data(const json& body) {
    auto letters = text_array(body, "Letters", 16);
    if (!letters.ok()) return letters.error();
    auto points = json_integer(body, "Points");
    if (!points.ok()) return points.error();
    auto time = json_integer(body, "Time");
    if (!time.ok()) return time.error();
    auto hashs = text_array(body, "Hashs");
    if (!hashs.ok()) return hashs.error();
    return json{{"letters", letters.value()},
                {"points", points.value()},
                {"time", time.value()},
                {"hashs", hashs.value()}};
}

// Reduces each answer object to its Word, in the server's order. A single entry without a usable
// Word fails the whole answer.
wz::Result<json> classic_answers_data(const json& body) {
    auto time = json_integer(body, "Time");
    if (!time.ok()) return time.error();
    auto answers = json_array(body, "Answers");
    if (!answers.ok()) return answers.error();
    json words = json::array();
    for (std::size_t i = 0; i < answers.value()->size(); ++i) {
        auto w = json_text((*answers.value())[i], "Word", at("Answers", i));
        if (!w.ok()) return w.error();
        words.push_back(w.value());
    }
    return json{{"time", time.value()}, {"words", words}};
}

// The player's own place is the server's number, but the rows are numbered by their position in
// Results and "players" is their count. The order of the array therefore decides the places shown.
wz::Result<json> classic_results_data(const json& body) {
    auto time = json_integer(body, "Time");
    if (!time.ok()) return time.error();
    auto place = json_integer(body, "Place");
    if (!place.ok()) return place.error();
    auto user_id = json_id(body, "UserId");
    if (!user_id.ok()) return user_id.error();
    auto results = json_array(body, "Results");
    if (!results.ok()) return results.error();
    json rows = json::array();
    for (std::size_t i = 0; i < results.value()->size(); ++i) {
        const json& r = (*results.value())[i];
        const std::string path = at("Results", i);
        auto id = json_id(r, "UserId", path);
        if (!id.ok()) return id.error();
        auto user = json_text(r, "User", path);
        if (!user.ok()) return user.error();
        auto avatar = json_text(r, "Avatar", path);
        if (!avatar.ok()) return avatar.error();
        auto points = json_number(r, "Points", path);
        if (!points.ok()) return points.error();
        auto longest = json_text(r, "Longest", path);
        if (!longest.ok()) return longest.error();
        // The index counts from 0 and places from 1: Results[2] becomes place 3.
        rows.push_back({{"place", i + 1},
                        {"user_id", id.value()},
                        {"user", user.value()},
                        {"avatar", avatar.value()},
                        {"points", points.value()},
                        {"longest", longest.value()}});
    }
    return json{{"time", time.value()},
                {"place", place.value()},
                {"user_id", user_id.value()},
                {"players", rows.size()},
                {"results", rows}};
}

// Me must be complete even for a player without a place, since it is read before the place is
// looked at.
wz::Result<json> classic_rank_data(const json& body) {
    auto total = json_integer(body, "Total");
    if (!total.ok()) return total.error();
    auto name = json_text(body, "Name");
    if (!name.ok()) return name.error();
    auto rank = json_array(body, "Rank");
    if (!rank.ok()) return rank.error();
    auto me = json_field(body, "Me");
    if (!me.ok()) return me.error();
    json rows = json::array();
    for (std::size_t i = 0; i < rank.value()->size(); ++i) {
        auto row = rank_row((*rank.value())[i], at("Rank", i));
        if (!row.ok()) return row.error();
        rows.push_back(std::move(row.value()));
    }
    // Me has the shape of a listed entry, so the same function reads it and an added row has the
    // same fields as the others.
    auto mine = rank_row(*me.value(), "Me");
    if (!mine.ok()) return mine.error();
    json data{{"total", total.value()}, {"name", name.value()}};
    const long long my_place = mine.value()["place"].get<long long>();
    // A place of 0 or less counts as unranked: "user_id" is left out and no row is added. With 100
    // listed rows, place 40 sets only "user_id", as that row is taken to be in the list, while
    // place 250 also appends a 101st row.
    if (my_place > 0) {
        data["user_id"] = mine.value()["user_id"];
        // Ranked below the listed rows: the player still sees their own place.
        if (my_place > static_cast<long long>(rows.size())) rows.push_back(mine.value());
    }
    data["results"] = std::move(rows);
    return data;
}

// The client keeps references to http, engine and session, so all three must outlive it.
LegacyClassic::LegacyClassic(platform::HttpClient& http, engine::Engine& engine, SessionSection& session,
                             std::string base_url)
    : http_(http), engine_(engine), session_(session), base_url_(std::move(base_url)),
      core_(std::make_shared<Core>()) {}

// Cancels no request itself. Late answers are dropped because the callbacks hold the Core only
// weakly and return when it is gone.
LegacyClassic::~LegacyClassic() = default;

// Also takes effect for requests already under way, because the listener is looked up when the
// answer arrives. An empty listener lets events vanish.
void LegacyClassic::setEventListener(ApiListener listener) { core_->listener = std::move(listener); }

void LegacyClassic::getStatus(const std::optional<std::string>& room) {
    send("status", "GET", "/api/status", room, {}, true);
}

void LegacyClassic::getBoard(const std::optional<std::string>& room) {
    send("board", "GET", "/api/board", room, {}, true);
}

// The words travel as one field: "cat" and "dog" are joined to "cat,dog", which form_body turns
// into "word_list=cat%2Cdog". An empty list still sends the field, without a value.
void LegacyClassic::postAnswers(const std::vector<std::string>& words, const std::optional<std::string>& room) {
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) list += (i ? "," : "") + words[i];
    send("answers", "POST", "/api/answers", room, form_body({{"word_list", list}}), true);
}

void LegacyClassic::getResults(const std::optional<std::string>& room) {
    send("results", "GET", "/api/results", room, {}, true);
}

void LegacyClassic::getRank() { send("rank", "GET", "/api/weekrank", std::nullopt, {}, false); }

// The endpoint name is the key of the call counter, selects the data function and is passed on to
// the event, so these uses must agree on its spelling.
void LegacyClassic::send(const std::string& endpoint, std::string method, const std::string& path,
                         const std::optional<std::string>& room, std::string body, bool hedged) {
    // Read now, not at construction: a token renewed since is used at once.
    FormFields query{{"access_token", session_.getString("token").value_or("")}};
    // Without a room the parameter is left out; an empty text would still send "room_id=".
    if (room) query.emplace_back("room_id", *room);
    platform::HttpRequest request;
    request.method = std::move(method);
    request.url = url_with_query(base_url_, path, query);
    if (request.method == "POST") {
        request.headers.emplace_back("Content-Type", kFormContentType);
        request.body = std::move(body);
    }
    // Counted before the request goes out, so an older call is outdated from here on, even if this
    // one later fails.
    const std::uint64_t generation = ++core_->generation[endpoint];
    DataBuilder build;
    // A name not listed here falls through to the ranking, so a new endpoint needs a branch of its
    // own.
    if (endpoint == "status") build = classic_status_data;
    else if (endpoint == "board") build = classic_board_data;
    else if (endpoint == "answers") build = classic_answers_data;
    else if (endpoint == "results") build = classic_results_data;
    else build = classic_rank_data;

    std::weak_ptr<Core> weak = core_;
    // Captures copies and a weak reference but not `this`, so it may run after the client's end.
    // The locked pointer keeps the Core alive while the listener runs.
    HttpDone done = [weak, endpoint, generation, build](const platform::HttpResponse& r) {
        auto core = weak.lock();
        if (!core || core->generation[endpoint] != generation) return;
        ApiEvent event = answer_to_event(endpoint, r, build);
        // A copy: the listener may replace itself or destroy the client.
        ApiListener listener = core->listener;
        if (listener) listener(event);
    };
    if (hedged) {
        // The same test as in the callback above, passed along so that send_hedged can ask whether
        // this call still counts.
        auto current = [weak, endpoint, generation] {
            auto core = weak.lock();
            return core && core->generation[endpoint] == generation;
        };
        send_hedged(http_, engine_, std::move(request), core_, std::move(done), kHedgeDelayMs, current);
    } else {
        http_.send(std::move(request), std::move(done));
    }
}

}  // namespace wz::app
